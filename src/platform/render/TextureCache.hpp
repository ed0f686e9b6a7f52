#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace quillet {

enum class TextureKind : std::uint8_t { Image, Text, TextColour, Gradient, Shape, Parallelogram, Resized };

// What a texture shows: an image or text raster by id, or the parameters of a baked shape.
struct TextureKey {
    TextureKind kind = TextureKind::Image;
    std::uint32_t a = 0, b = 0, c = 0;
    std::uint64_t d = 0, e = 0;
    bool operator==(const TextureKey&) const = default;
};

struct TextureKeyHash {
    std::size_t operator()(const TextureKey& k) const;
};

struct CachedTexture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    // The box holding every pixel that is not wholly transparent: a blended copy changes nothing
    // outside it, so a one-to-one copy need not go through the rest. Empty when nothing shows.
    int inkX = 0, inkY = 0, inkW = 0, inkH = 0;
    // The pixels of a texture one pixel wide, top down, as 0xAARRGGBB: a strip stretched sideways
    // without blending is filled row by row instead.
    std::vector<std::uint32_t> column;
};

// The renderer's textures, made once and dropped when not drawn for a while (or when the
// picture they were made from is gone), so memory follows what is on screen.
class TextureCache {
public:
    // `readable` textures can be locked to read their pixels (on the software renderer, without
    // a copy).
    TextureCache(SDL_Renderer* sdl, std::uint32_t format, bool readable = false);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // nullptr when absent. With an owner, an entry made for another owner (a reused id) is absent.
    const CachedTexture* find(const TextureKey& key);
    template <class T>
    const CachedTexture* find(const TextureKey& key, const std::shared_ptr<T>& owner) {
        auto it = _entries.find(key);
        if (it == _entries.end()) return nullptr;
        const auto& o = it->second.owner;
        if (o.owner_before(owner) || owner.owner_before(o)) return nullptr;
        return touch(it->second);
    }
    // Uploads `pixels` (not taken) under `key`, replacing what was there.
    const CachedTexture* insert(const TextureKey& key, SDL_Surface* pixels,
                                std::weak_ptr<const void> owner = {});

    // Starts a frame: every so often, textures unused for a while are destroyed.
    void beginFrame();
    void clear();

    std::uint64_t created() const { return _created; }
    std::size_t size() const { return _entries.size(); }
    std::size_t bytes() const { return _bytes; }

private:
    struct Entry {
        CachedTexture tex;
        std::size_t bytes = 0;
        std::uint64_t lastUsed = 0;
        bool owned = false;
        std::weak_ptr<const void> owner;
    };
    const CachedTexture* touch(Entry& e) {
        e.lastUsed = _frame;
        return &e.tex;
    }
    void evict(bool overBudgetOnly);

    SDL_Renderer* _sdl;
    std::uint32_t _format;
    bool _readable;
    std::unordered_map<TextureKey, Entry, TextureKeyHash> _entries;
    std::uint64_t _frame = 0;
    std::uint64_t _created = 0;
    std::size_t _bytes = 0;
};

}  // namespace quillet
