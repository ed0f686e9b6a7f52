/*
 * Keeps SDL textures under hashed keys, with a running byte total and a frame counter that stamps
 * their use. `find` looks up a key and `insert` uploads pixels for one, while `beginFrame`
 * advances the counter and periodically lets `evict` drop textures that are idle, orphaned or over
 * the byte budget. Returned pointers refer into the entries, so they last only until their entry
 * is evicted, replaced or cleared.
 */
#include "platform/render/TextureCache.hpp"

#include <SDL.h>

#include <algorithm>

namespace quillet {

namespace {

constexpr std::uint64_t kSweepEvery = 30;   // frames
constexpr std::uint64_t kIdleFrames = 180;  // three seconds at 60 Hz
constexpr std::size_t kMaxBytes = 128u << 20;

// Folds one value into the running hash; the shifted copies of `h` make the result depend on the
// order of the values.
std::size_t mix(std::size_t h, std::uint64_t v) {
    return h ^ (static_cast<std::size_t>(v) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2));
}

// The box of the pixels whose alpha is not zero; all of them when the format has no alpha.
void findInk(const SDL_Surface* s, CachedTexture& t) {
    const Uint32 amask = s->format->Amask;
    if (amask == 0 || s->format->BytesPerPixel != 4) {
        t.inkX = t.inkY = 0, t.inkW = s->w, t.inkH = s->h;
        return;
    }
    // Starts inside out, so the first row with ink sets every bound. `x1` and `y1` are exclusive:
    // ink in columns 3 to 6 gives x0 = 3, x1 = 7 and a width of 4.
    int x0 = s->w, y0 = s->h, x1 = 0, y1 = 0;
    for (int y = 0; y < s->h; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        int first = 0;
        while (first < s->w && (row[first] & amask) == 0) ++first;
        if (first == s->w) continue;
        // Needs no lower bound, since the scan from the left has already found a pixel with ink in
        // this row.
        int last = s->w - 1;
        while ((row[last] & amask) == 0) --last;
        x0 = std::min(x0, first), x1 = std::max(x1, last + 1);
        y0 = std::min(y0, y), y1 = y + 1;
    }
    if (x1 <= x0) {
        t.inkX = t.inkY = t.inkW = t.inkH = 0;
        return;
    }
    t.inkX = x0, t.inkY = y0, t.inkW = x1 - x0, t.inkH = y1 - y0;
}

}  // namespace

std::size_t TextureKeyHash::operator()(const TextureKey& k) const {
    std::size_t h = static_cast<std::size_t>(k.kind);
    h = mix(h, k.a);
    h = mix(h, k.b);
    h = mix(h, k.c);
    h = mix(h, k.d);
    return mix(h, k.e);
}

TextureCache::TextureCache(SDL_Renderer* sdl, std::uint32_t format, bool readable)
    : _sdl(sdl), _format(format), _readable(readable) {}

TextureCache::~TextureCache() {
    clear();
}

// Destroys the textures through SDL, so it must run while their SDL renderer still exists. The
// count of textures created is kept.
void TextureCache::clear() {
    for (auto& [key, e] : _entries) SDL_DestroyTexture(e.tex.texture);
    _entries.clear();
    _bytes = 0;
}

const CachedTexture* TextureCache::find(const TextureKey& key) {
    auto it = _entries.find(key);
    return it == _entries.end() ? nullptr : touch(it->second);
}

// Leaves `pixels` to the caller to free. On failure it returns null and an entry already under
// this key stays as it was.
const CachedTexture* TextureCache::insert(const TextureKey& key, SDL_Surface* pixels,
                                          std::weak_ptr<const void> owner) {
    if (!pixels || !_sdl) return nullptr;
    SDL_Surface* source = pixels;
    if (pixels->format->format != _format) {
        source = SDL_ConvertSurfaceFormat(pixels, _format, 0);
        if (!source) return nullptr;
    }
    // Streaming access is what lets a texture be locked later; static textures cannot be.
    SDL_Texture* tex =
        SDL_CreateTexture(_sdl, _format, _readable ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC,
                          source->w, source->h);
    if (tex) {
        SDL_UpdateTexture(tex, nullptr, source->pixels, source->pitch);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    }
    const int w = source->w, h = source->h;
    CachedTexture made;
    made.texture = tex;
    made.width = w;
    made.height = h;
    if (tex) {
        findInk(source, made);
        // Textures one pixel wide also keep their pixels in ordinary memory, top to bottom.
        if (w == 1 && _format == SDL_PIXELFORMAT_ARGB8888) {
            made.column.resize(static_cast<std::size_t>(h));
            for (int y = 0; y < h; ++y)
                made.column[static_cast<std::size_t>(y)] = *reinterpret_cast<const Uint32*>(
                    static_cast<const Uint8*>(source->pixels) + y * source->pitch);
        }
    }
    if (source != pixels) SDL_FreeSurface(source);
    if (!tex) return nullptr;

    // The map does not free SDL textures, so a replaced one is destroyed and its bytes subtracted
    // by hand.
    if (auto it = _entries.find(key); it != _entries.end()) {
        SDL_DestroyTexture(it->second.tex.texture);
        _bytes -= it->second.bytes;
        _entries.erase(it);
    }
    Entry e;
    e.tex = std::move(made);
    e.bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    e.lastUsed = _frame;
    // An empty `owner` also counts as expired, so this flag tells an entry that had no owner from
    // one whose owner has since gone. It must be read before `owner` is moved from.
    e.owned = !owner.expired();
    e.owner = std::move(owner);
    _bytes += e.bytes;
    ++_created;
    const CachedTexture* out = &_entries.insert_or_assign(key, std::move(e)).first->second.tex;
    // The new entry carries the current frame number, which `evict` spares, so `out` stays valid.
    if (_bytes > kMaxBytes) evict(true);
    return out;
}

// The counter moves first, so entries last used in the previous frame can already be evicted here.
void TextureCache::beginFrame() {
    ++_frame;
    if (_frame % kSweepEvery == 0 || _bytes > kMaxBytes) evict(_bytes > kMaxBytes);
}

void TextureCache::evict(bool overBudget) {
    // Idle or orphaned textures go first; over budget, the least recently used of the rest follow,
    // but never one drawn in this frame.
    for (auto it = _entries.begin(); it != _entries.end();) {
        const Entry& e = it->second;
        // An entry last used in frame 100 turns idle in frame 281 and, within budget, goes at the
        // next sweep, frame 300.
        const bool idle = _frame - e.lastUsed > kIdleFrames;
        const bool orphaned = e.owned && e.owner.expired();
        if ((idle || orphaned) && e.lastUsed != _frame) {
            SDL_DestroyTexture(e.tex.texture);
            _bytes -= e.bytes;
            it = _entries.erase(it);
        } else {
            ++it;
        }
    }
    // Each pass scans all entries and removes one. When only entries of the current frame are left
    // it stops, even if the total is still over budget.
    while (overBudget && _bytes > kMaxBytes) {
        auto oldest = _entries.end();
        for (auto it = _entries.begin(); it != _entries.end(); ++it)
            if (it->second.lastUsed != _frame &&
                (oldest == _entries.end() || it->second.lastUsed < oldest->second.lastUsed))
                oldest = it;
        if (oldest == _entries.end()) break;
        SDL_DestroyTexture(oldest->second.tex.texture);
        _bytes -= oldest->second.bytes;
        _entries.erase(oldest);
    }
}

}  // namespace quillet
