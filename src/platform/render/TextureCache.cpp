#include "platform/render/TextureCache.hpp"

#include <SDL.h>

namespace quillet {

namespace {

constexpr std::uint64_t kSweepEvery = 30;   // frames
constexpr std::uint64_t kIdleFrames = 180;  // three seconds at 60 Hz
constexpr std::size_t kMaxBytes = 128u << 20;

std::size_t mix(std::size_t h, std::uint64_t v) {
    return h ^ (static_cast<std::size_t>(v) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2));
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

TextureCache::TextureCache(SDL_Renderer* sdl, std::uint32_t format) : sdl_(sdl), format_(format) {}

TextureCache::~TextureCache() {
    clear();
}

void TextureCache::clear() {
    for (auto& [key, e] : entries_) SDL_DestroyTexture(e.tex.texture);
    entries_.clear();
    bytes_ = 0;
}

const CachedTexture* TextureCache::find(const TextureKey& key) {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : touch(it->second);
}

const CachedTexture* TextureCache::insert(const TextureKey& key, SDL_Surface* pixels,
                                          std::weak_ptr<const void> owner) {
    if (!pixels || !sdl_) return nullptr;
    SDL_Surface* source = pixels;
    if (pixels->format->format != format_) {
        source = SDL_ConvertSurfaceFormat(pixels, format_, 0);
        if (!source) return nullptr;
    }
    SDL_Texture* tex = SDL_CreateTexture(sdl_, format_, SDL_TEXTUREACCESS_STATIC, source->w, source->h);
    if (tex) {
        SDL_UpdateTexture(tex, nullptr, source->pixels, source->pitch);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    }
    const int w = source->w, h = source->h;
    if (source != pixels) SDL_FreeSurface(source);
    if (!tex) return nullptr;

    if (auto it = entries_.find(key); it != entries_.end()) {
        SDL_DestroyTexture(it->second.tex.texture);
        bytes_ -= it->second.bytes;
        entries_.erase(it);
    }
    Entry e;
    e.tex = {tex, w, h};
    e.bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    e.lastUsed = frame_;
    e.owned = !owner.expired();
    e.owner = std::move(owner);
    bytes_ += e.bytes;
    ++created_;
    const CachedTexture* out = &entries_.insert_or_assign(key, std::move(e)).first->second.tex;
    if (bytes_ > kMaxBytes) evict(true);
    return out;
}

void TextureCache::beginFrame() {
    ++frame_;
    if (frame_ % kSweepEvery == 0 || bytes_ > kMaxBytes) evict(bytes_ > kMaxBytes);
}

void TextureCache::evict(bool overBudget) {
    // Idle or orphaned textures go first; over budget, the least recently used of the rest follow,
    // but never one drawn in this frame.
    for (auto it = entries_.begin(); it != entries_.end();) {
        const Entry& e = it->second;
        const bool idle = frame_ - e.lastUsed > kIdleFrames;
        const bool orphaned = e.owned && e.owner.expired();
        if ((idle || orphaned) && e.lastUsed != frame_) {
            SDL_DestroyTexture(e.tex.texture);
            bytes_ -= e.bytes;
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    while (overBudget && bytes_ > kMaxBytes) {
        auto oldest = entries_.end();
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->second.lastUsed != frame_ &&
                (oldest == entries_.end() || it->second.lastUsed < oldest->second.lastUsed))
                oldest = it;
        if (oldest == entries_.end()) break;
        SDL_DestroyTexture(oldest->second.tex.texture);
        bytes_ -= oldest->second.bytes;
        entries_.erase(oldest);
    }
}

}  // namespace quillet
