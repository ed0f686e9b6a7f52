#include "platform/render/Renderer.hpp"

#include <SDL.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/display/Group.hpp"
#include "platform/display/ImageObject.hpp"
#include "platform/display/Shapes.hpp"
#include "platform/display/TextObject.hpp"
#include "platform/render/Resampler.hpp"
#include "platform/render/ShapeBaker.hpp"
#include "platform/render/TextureCache.hpp"

namespace quillet {

namespace {

constexpr double kAxisEpsilon = 1e-9;
constexpr double kOrthoEpsilon = 1e-6;
constexpr int kMaxBake = 2048;  // largest side of a baked texture
constexpr long kMaxResizedPixels = 1 << 20;
constexpr double kFarAway = 1 << 24;
const Color kWhite{255, 255, 255, 255};

enum class Placement { Axis, Orthogonal, General };

Placement classify(const Affine& m) {
    const double scale = std::fabs(m.a) + std::fabs(m.b) + std::fabs(m.c) + std::fabs(m.d);
    if (std::fabs(m.b) <= kAxisEpsilon * scale && std::fabs(m.c) <= kAxisEpsilon * scale)
        return Placement::Axis;
    const double sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
    if (std::fabs(m.a * m.c + m.b * m.d) <= kOrthoEpsilon * sx * sy) return Placement::Orthogonal;
    return Placement::General;
}

bool upright(const Affine& m) {
    return classify(m) == Placement::Axis && m.a > 0 && m.d > 0;
}

int snap(double v) {
    return static_cast<int>(std::floor(std::clamp(v, -kFarAway, kFarAway) + 0.5));
}

// The pixels an upright box covers: edges rounded to the pixel grid, so that neighbours tile
// and a box of whole pixels is copied pixel for pixel.
SDL_Rect pixelRect(const Bounds& b) {
    const int x0 = snap(b.xMin), y0 = snap(b.yMin);
    return {x0, y0, snap(b.xMax) - x0, snap(b.yMax) - y0};
}

// Baked textures are made at the on-screen scale rounded to quarter octaves, so a steady object
// is drawn pixel for pixel and a scaling animation makes only a handful of them.
double bakeScale(double s) {
    if (!(s > 0) || !std::isfinite(s)) return 0;
    return std::exp2(std::round(4 * std::log2(s)) / 4);
}

int bakedSize(double v) {
    return std::clamp(static_cast<int>(std::lround(v)), 1, kMaxBake);
}

std::uint32_t quarterPixels(double v) {
    return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 16000.0) * 4));
}

SDL_Color sdlColor(const Color& c, double alpha) {
    return {Color::channel(c.r), Color::channel(c.g), Color::channel(c.b), Color::channel(c.a * alpha)};
}

std::uint32_t rendererFormat(SDL_Renderer* sdl) {
    SDL_RendererInfo info;
    if (sdl && SDL_GetRendererInfo(sdl, &info) == 0) {
        for (Uint32 i = 0; i < info.num_texture_formats; ++i)
            if (info.texture_formats[i] == SDL_PIXELFORMAT_ARGB8888) return SDL_PIXELFORMAT_ARGB8888;
        if (info.num_texture_formats > 0 && SDL_ISPIXELFORMAT_ALPHA(info.texture_formats[0]))
            return info.texture_formats[0];
    }
    return SDL_PIXELFORMAT_ARGB8888;
}

bool isSoftware(SDL_Renderer* sdl) {
    SDL_RendererInfo info;
    return sdl && SDL_GetRendererInfo(sdl, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

std::uint64_t packColours(const Rgba8& top, const Rgba8& bottom) {
    return std::uint64_t{top.packed()} << 32 | bottom.packed();
}

#ifdef __SSE2__
// Two pixels' channels in 16-bit lanes, divided by 255 rounded down: exact for any product of two
// channels.
__m128i div255(__m128i v) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, _mm_set1_epi16(1)), _mm_srli_epi16(v, 8)), 8);
}

// Blends the source pixels (all of them `s[0]` when `step` is 0) over `d` as SDL's blitter does with
// a tint and fade `mod`, four at a time; returns how many were done, the rest being left over.
int blendRowSse2(const std::uint32_t* s, int step, std::uint32_t* d, int n, SDL_Color mod) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i factor = _mm_setr_epi16(mod.b, mod.g, mod.r, mod.a, mod.b, mod.g, mod.r, mod.a);
    const __m128i alphaLanes = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
    const __m128i full = _mm_set1_epi16(255);
    const auto half = [&](__m128i src, __m128i dst) {
        src = div255(_mm_mullo_epi16(src, factor));
        const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(src, 0xFF), 0xFF);
        // Colours multiplied by their alpha, the alpha itself kept.
        const __m128i by = _mm_or_si128(_mm_andnot_si128(alphaLanes, alpha), _mm_and_si128(alphaLanes, full));
        src = div255(_mm_mullo_epi16(src, by));
        return _mm_add_epi16(src, div255(_mm_mullo_epi16(dst, _mm_sub_epi16(full, alpha))));
    };
    int x = 0;
    for (; x + 4 <= n; x += 4) {
        const __m128i sp = step ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x))
                                : _mm_set1_epi32(static_cast<int>(s[0]));
        const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
        const __m128i lo = half(_mm_unpacklo_epi8(sp, zero), _mm_unpacklo_epi8(dp, zero));
        const __m128i hi = half(_mm_unpackhi_epi8(sp, zero), _mm_unpackhi_epi8(dp, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_packus_epi16(lo, hi));
    }
    return x;
}
#endif

}  // namespace

struct Renderer::Impl {
    Impl(SDL_Renderer* r, SDL_Surface* t)
        : sdl(r),
          software(isSoftware(r)),
          target(software && t && t->format->format == SDL_PIXELFORMAT_ARGB8888 ? t : nullptr),
          cache(r, rendererFormat(r), target != nullptr) {}

    void draw(const DisplayObject& o, const Affine& parent, double parentAlpha, bool parentAdd);
    void drawGroup(const Group& g, const Affine& m, double alpha, bool add);
    void drawRect(const RectShape& r, const Affine& m, double alpha, bool add);
    void drawCircle(const CircleShape& c, const Affine& m, double alpha, bool add);
    void drawLine(const LineShape& l, const Affine& m, double alpha, bool add);
    void drawImage(const ImageObject& img, const Affine& m, double alpha, bool add);
    void drawText(const TextObject& t, const Affine& m, double alpha, bool add);

    // The local box [x0, x1] × [y0, y1] under m filled with one colour.
    void fillBox(const Affine& m, double x0, double y0, double x1, double y1, const Color& c, double alpha,
                 bool add);
    bool fillTurnedBox(const Point (&corners)[4], SDL_Color col, bool add);
    void fillGeometry(const Affine& m, double x0, double y0, double x1, double y1, SDL_Color col, bool add);
    // The texture stretched over the local box [0, w] × [0, h] under m. `nearest` keeps unfiltered
    // sampling for stretched strips whose columns are all alike.
    void drawTexture(const CachedTexture& t, const Affine& m, double w, double h, const Color& mod,
                     double alpha, bool add, bool opaque = false, bool nearest = false);
    // A one-pixel strip copied unblended and stretched sideways only, drawn as the runs of rows it
    // fills with one colour each: the same pixels as the stretch, without sampling every one.
    // False when SDL would cut or scale the copy in a way the runs would not follow.
    bool fillStrip(const CachedTexture& t, const SDL_Rect& dst, const SDL_Rect& src, SDL_Color mod);
    // A blended copy done straight into the target: one to one and tinted or faded, or a strip one
    // pixel wide stretched sideways.
    bool blendInto(const CachedTexture& t, SDL_Rect dst, SDL_Rect src, SDL_Color mod);
    // A rounded box of local size w × h (a circle when the radius is half the side): filled with
    // `fill`, or with `stroke` > 0 the ring inside its edge, white to be tinted.
    const CachedTexture* roundedBox(const Affine& m, double w, double h, double radius, double stroke,
                                    const Fill& fill);
    const CachedTexture* gradientStrip(const Affine& m, double h, const Fill& fill);
    // The texture of a picture or text raster; on the software renderer, resampled to the size it
    // shows at when that differs from its own.
    template <class Owner>
    const CachedTexture* pictureTexture(TextureKind kind, std::uint64_t id, SDL_Surface* pixels,
                                        const std::shared_ptr<Owner>& owner, const Affine& m, double w,
                                        double h);

    // Cuts a copy down to the part of the screen drawn along each axis where the texture maps one
    // to one (or is a single pixel across, as gradient strips are): SDL's software renderer
    // otherwise stretches a copy that reaches past the screen edge through a surface made for it,
    // and cuts a stretched strip's one pixel away where its clip cuts the copy.
    void clipToView(SDL_Rect& dst, SDL_Rect& src) const {
        auto clip = [](int& d, int& dLen, int& s, int& sLen, int low, int high) {
            const bool oneToOne = dLen == sLen;
            if (!oneToOne && sLen != 1) return;
            const int cutLow = std::max(0, low - d), cutHigh = std::max(0, d + dLen - high);
            if (cutLow + cutHigh >= dLen) return;
            d += cutLow, dLen -= cutLow + cutHigh;
            if (oneToOne) s += cutLow, sLen -= cutLow + cutHigh;
        };
        clip(dst.x, dst.w, src.x, src.w, part.x, part.x + part.w);
        clip(dst.y, dst.h, src.y, src.h, part.y, part.y + part.h);
    }
    bool visible(const Bounds& b) const {
        return b.xMax > drawnX0 && b.yMax > drawnY0 && b.xMin < drawnX1 && b.yMin < drawnY1;
    }
    // Sets the view and the part of it drawn; SDL clips to the part, and what lies wholly
    // outside it (by more than the pixel a shape's fringe reaches) is not even drawn.
    void begin(const PixelRect& region);
    void setDrawBlend(bool add, bool opaque) {
        SDL_SetRenderDrawBlendMode(sdl, add      ? SDL_BLENDMODE_ADD
                                        : opaque ? SDL_BLENDMODE_NONE
                                                 : SDL_BLENDMODE_BLEND);
    }

    SDL_Renderer* sdl;
    bool software;
    SDL_Surface* target;  // the software renderer's own pixels, when known
    TextureCache cache;
    RenderStats stats;
    int viewW = 0, viewH = 0;
    SDL_Rect part{0, 0, 0, 0};  // of the view, drawn in this frame
    double drawnX0 = 0, drawnY0 = 0, drawnX1 = 0, drawnY1 = 0;
    long areaDrawn = 0;                // since the texture cache's clock last moved on
    std::optional<SDL_Rect> clipRect;  // of the clipped groups being drawn, all of them at once
};

void Renderer::Impl::drawGroup(const Group& g, const Affine& m, double alpha, bool add) {
    if (!g.clip()) {
        for (const auto& child : g.children()) draw(*child, m, alpha, add);
        return;
    }
    const Bounds& c = *g.clip();
    SDL_Rect box = pixelRect(m.mapBounds(c.xMin, c.yMin, c.xMax, c.yMax));
    const std::optional<SDL_Rect> outer = clipRect;
    if (outer && !SDL_IntersectRect(&box, &*outer, &box)) return;
    if (box.w <= 0 || box.h <= 0) return;
    clipRect = box;
    SDL_RenderSetClipRect(sdl, &box);
    for (const auto& child : g.children()) draw(*child, m, alpha, add);
    clipRect = outer;
    SDL_RenderSetClipRect(sdl, outer ? &*outer : nullptr);
}

void Renderer::Impl::draw(const DisplayObject& o, const Affine& parent, double parentAlpha, bool parentAdd) {
    const auto drawn = o.drawnUnder({parent, parentAlpha, parentAdd});
    if (!drawn) return;
    const Affine& m = drawn->transform;
    const double alpha = drawn->alpha;
    const bool add = drawn->additive;
    switch (o.kind()) {
        case DisplayObject::Kind::Group:
            drawGroup(static_cast<const Group&>(o), m, alpha, add);
            break;
        case DisplayObject::Kind::Rect:
            drawRect(static_cast<const RectShape&>(o), m, alpha, add);
            break;
        case DisplayObject::Kind::Circle:
            drawCircle(static_cast<const CircleShape&>(o), m, alpha, add);
            break;
        case DisplayObject::Kind::Line:
            drawLine(static_cast<const LineShape&>(o), m, alpha, add);
            break;
        case DisplayObject::Kind::Image:
            drawImage(static_cast<const ImageObject&>(o), m, alpha, add);
            break;
        case DisplayObject::Kind::Text:
            drawText(static_cast<const TextObject&>(o), m, alpha, add);
            break;
    }
}

void Renderer::Impl::fillBox(const Affine& m, double x0, double y0, double x1, double y1, const Color& c,
                             double alpha, bool add) {
    const Bounds b = m.mapBounds(x0, y0, x1, y1);
    if (!visible(b)) return;
    SDL_Color col = sdlColor(c, alpha);
    if (col.a == 0) return;

    if (classify(m) == Placement::Axis) {
        SDL_Rect rect = pixelRect(b);
        // A hairline thinner than a pixel still shows, as a faint pixel-wide line.
        double coverage = 1;
        if (rect.w == 0) {
            rect.w = 1;
            coverage *= b.width();
        }
        if (rect.h == 0) {
            rect.h = 1;
            coverage *= b.height();
        }
        col.a = static_cast<Uint8>(std::lround(col.a * std::clamp(coverage, 0.0, 1.0)));
        if (col.a == 0) return;
        setDrawBlend(add, col.a == 255);
        SDL_SetRenderDrawColor(sdl, col.r, col.g, col.b, col.a);
        SDL_RenderFillRect(sdl, &rect);
        ++stats.drawCalls;
        return;
    }
    const Point corners[4] = {m.apply({x0, y0}), m.apply({x1, y0}), m.apply({x1, y1}), m.apply({x0, y1})};
    if (!software || !fillTurnedBox(corners, col, add)) fillGeometry(m, x0, y0, x1, y1, col, add);
}

// SDL's software renderer blends each triangle through a surface of its own, made and freed on
// every draw; a turned box is baked once as a coverage mask at its place within the pixel grid
// and copied, so steady lines and hands cost a copy.
bool Renderer::Impl::fillTurnedBox(const Point (&corners)[4], SDL_Color col, bool add) {
    double minX = corners[0].x, minY = corners[0].y, maxX = minX, maxY = minY;
    for (const Point& p : corners) {
        minX = std::min(minX, p.x), minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x), maxY = std::max(maxY, p.y);
    }
    // Only the part on screen is baked.
    const int x0 = std::max(static_cast<int>(std::floor(minX)) - 1, -1);
    const int y0 = std::max(static_cast<int>(std::floor(minY)) - 1, -1);
    const int x1 = std::min(static_cast<int>(std::ceil(maxX)) + 1, viewW + 1);
    const int y1 = std::min(static_cast<int>(std::ceil(maxY)) + 1, viewH + 1);
    if (x1 <= x0 || y1 <= y0) return true;
    if (x1 - x0 > kMaxBake || y1 - y0 > kMaxBake) return false;
    // The key holds the corners in eighths of a pixel, 16 bits each, offset so that corners off
    // the screen edge fit too; a shape reaching farther out is left to the geometry path.
    double xs[4], ys[4];
    std::uint64_t packed[2] = {0, 0};
    for (int i = 0; i < 4; ++i) {
        const long qx = std::lround((corners[i].x - x0) * 8) + 16384,
                   qy = std::lround((corners[i].y - y0) * 8) + 16384;
        if (qx < 0 || qx >= 65536 || qy < 0 || qy >= 65536) return false;
        xs[i] = (qx - 16384) / 8.0, ys[i] = (qy - 16384) / 8.0;
        packed[i / 2] |= (static_cast<std::uint64_t>(qx) << 16 | static_cast<std::uint64_t>(qy))
                         << (32 * (i % 2));
    }
    const TextureKey key{TextureKind::Parallelogram,
                         static_cast<std::uint32_t>(x1 - x0),
                         static_cast<std::uint32_t>(y1 - y0),
                         0,
                         packed[0],
                         packed[1]};
    const CachedTexture* t = cache.find(key);
    if (!t) {
        SDL_Surface* s = bakeParallelogram(x1 - x0, y1 - y0, xs, ys);
        t = cache.insert(key, s);
        SDL_FreeSurface(s);
        if (!t) return false;
    }
    SDL_SetTextureBlendMode(t->texture, add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t->texture, SDL_ScaleModeNearest);
    SDL_SetTextureColorMod(t->texture, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(t->texture, col.a);
    const SDL_Rect dst{x0, y0, t->width, t->height};
    SDL_RenderCopy(sdl, t->texture, nullptr, &dst);
    ++stats.drawCalls;
    return true;
}

// Two triangles for the box, with a transparent ring half a pixel out and a full-colour core half
// a pixel in, since SDL draws geometry without antialiasing.
void Renderer::Impl::fillGeometry(const Affine& m, double x0, double y0, double x1, double y1, SDL_Color col,
                                  bool add) {
    const double ex = 0.5 / std::max(std::hypot(m.a, m.b), 1e-12);
    const double ey = 0.5 / std::max(std::hypot(m.c, m.d), 1e-12);
    double ix0 = x0 + ex, ix1 = x1 - ex, iy0 = y0 + ey, iy1 = y1 - ey;
    double core = 1;
    if (ix0 > ix1) {
        core *= (x1 - x0) / (2 * ex);
        ix0 = ix1 = (x0 + x1) / 2;
    }
    if (iy0 > iy1) {
        core *= (y1 - y0) / (2 * ey);
        iy0 = iy1 = (y0 + y1) / 2;
    }
    SDL_Color inner = col;
    inner.a = static_cast<Uint8>(std::lround(col.a * std::clamp(core, 0.0, 1.0)));
    SDL_Color outer = col;
    outer.a = 0;
    const Point pts[8] = {m.apply({ix0, iy0}),         m.apply({ix1, iy0}),
                          m.apply({ix1, iy1}),         m.apply({ix0, iy1}),
                          m.apply({x0 - ex, y0 - ey}), m.apply({x1 + ex, y0 - ey}),
                          m.apply({x1 + ex, y1 + ey}), m.apply({x0 - ex, y1 + ey})};
    SDL_Vertex v[8];
    for (int i = 0; i < 8; ++i)
        v[i] = SDL_Vertex{
            {static_cast<float>(pts[i].x), static_cast<float>(pts[i].y)}, i < 4 ? inner : outer, {0, 0}};
    static constexpr int kIndices[30] = {0, 1, 2, 0, 2, 3,                     // core
                                         4, 5, 1, 4, 1, 0, 5, 6, 2, 5, 2, 1,   // top, right
                                         6, 7, 3, 6, 3, 2, 7, 4, 0, 7, 0, 3};  // bottom, left
    setDrawBlend(add, false);
    SDL_RenderGeometry(sdl, nullptr, v, 8, kIndices, 30);
    ++stats.drawCalls;
}

void Renderer::Impl::drawTexture(const CachedTexture& t, const Affine& m, double w, double h,
                                 const Color& mod, double alpha, bool add, bool opaque, bool nearest) {
    const Bounds b = m.mapBounds(0, 0, w, h);
    if (!visible(b)) return;
    const SDL_Color col = sdlColor(mod, alpha);
    if (col.a == 0) return;
    SDL_Texture* tex = t.texture;
    const bool replaces = !add && opaque && col.a == 255;
    SDL_SetTextureBlendMode(tex, add        ? SDL_BLENDMODE_ADD
                                 : replaces ? SDL_BLENDMODE_NONE
                                            : SDL_BLENDMODE_BLEND);

    const Placement p = classify(m);
    if (p == Placement::Axis && m.a > 0 && m.d > 0) {
        SDL_Rect dst = pixelRect(b);
        if (dst.w <= 0 || dst.h <= 0) return;
        const bool exact = dst.w == t.width && dst.h == t.height;
        SDL_Rect src{0, 0, t.width, t.height};
        if (exact && !replaces) {
            // Blended, a wholly transparent pixel leaves the one below as it was.
            if (t.inkW <= 0 || t.inkH <= 0) return;
            src = {t.inkX, t.inkY, t.inkW, t.inkH};
            dst = {dst.x + t.inkX, dst.y + t.inkY, t.inkW, t.inkH};
        }
        clipToView(dst, src);
        if (replaces && nearest && fillStrip(t, dst, src, col)) return;
        if (!add && !replaces && dst.h == src.h && (dst.w == src.w || (nearest && src.w == 1)) &&
            blendInto(t, dst, src, col))
            return;
        SDL_SetTextureScaleMode(tex, exact || nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
        SDL_SetTextureAlphaMod(tex, col.a);
        SDL_RenderCopy(sdl, tex, &src, &dst);
        ++stats.drawCalls;
        return;
    }

    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    if (p != Placement::General) {
        // Turned (or mirrored) without skew: scale, then turn about the centre.
        const double sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
        const double angle = std::atan2(m.b, m.a) * 180.0 / M_PI;
        const SDL_RendererFlip flip = m.determinant() < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
        const Point c = m.apply({w / 2, h / 2});
        const float dw = static_cast<float>(w * sx), dh = static_cast<float>(h * sy);
        const SDL_FRect dst{static_cast<float>(c.x) - dw / 2, static_cast<float>(c.y) - dh / 2, dw, dh};
        const SDL_FPoint centre{dw / 2, dh / 2};
        SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
        SDL_SetTextureAlphaMod(tex, col.a);
        SDL_RenderCopyExF(sdl, tex, nullptr, &dst, angle, &centre, flip);
        ++stats.drawCalls;
        return;
    }

    // Skewed: two textured triangles, the colour riding on the vertices.
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    const Point pts[4] = {m.apply({0, 0}), m.apply({w, 0}), m.apply({w, h}), m.apply({0, h})};
    static constexpr float kUv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = SDL_Vertex{
            {static_cast<float>(pts[i].x), static_cast<float>(pts[i].y)}, col, {kUv[i][0], kUv[i][1]}};
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(sdl, tex, v, 4, kIndices, 6);
    ++stats.drawCalls;
}

bool Renderer::Impl::fillStrip(const CachedTexture& t, const SDL_Rect& dst, const SDL_Rect& src,
                               SDL_Color mod) {
    if (!software || t.width != 1 || src.w != 1 || src.h != dst.h || src.y < 0 ||
        src.y + src.h > static_cast<int>(t.column.size()))
        return false;
    if (mod.r != 255 || mod.g != 255 || mod.b != 255) return false;
    float sx = 1, sy = 1;
    SDL_RenderGetScale(sdl, &sx, &sy);
    if (sx != 1 || sy != 1) return false;
    // Only where the clip leaves the strip's full width: SDL clips a stretch by cutting its source.
    SDL_Rect clip = clipRect ? *clipRect : SDL_Rect{0, 0, viewW, viewH};
    if (dst.x < clip.x || dst.x + dst.w > clip.x + clip.w) return false;
    const int y0 = std::max(dst.y, clip.y), y1 = std::min(dst.y + dst.h, clip.y + clip.h);
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
    for (int y = y0; y < y1;) {
        const std::uint32_t c = t.column[static_cast<std::size_t>(src.y + y - dst.y)];
        int end = y + 1;
        while (end < y1 && t.column[static_cast<std::size_t>(src.y + end - dst.y)] == c) ++end;
        SDL_SetRenderDrawColor(sdl, static_cast<Uint8>(c >> 16), static_cast<Uint8>(c >> 8),
                               static_cast<Uint8>(c), static_cast<Uint8>(c >> 24));
        const SDL_Rect run{dst.x, y, dst.w, end - y};
        SDL_RenderFillRect(sdl, &run);
        y = end;
    }
    ++stats.drawCalls;
    return true;
}

// SDL blends a tinted or faded copy, and any stretched one, through its generic blitter, every
// pixel of the box, even the wholly transparent ones that change nothing. The same sums in the
// same order, skipping those, leave every pixel as SDL would; untinted one-to-one copies take
// SDL's own faster path and stay with it.
bool Renderer::Impl::blendInto(const CachedTexture& t, SDL_Rect dst, SDL_Rect src, SDL_Color mod) {
    if (!target) return false;
    const bool tinted = mod.r != 255 || mod.g != 255 || mod.b != 255;
    const bool strip = dst.w != src.w;
    if (!strip && !tinted && mod.a == 255) return false;
    float sx = 1, sy = 1;
    SDL_RenderGetScale(sdl, &sx, &sy);
    if (sx != 1 || sy != 1) return false;
    Uint32 format = 0;
    if (SDL_QueryTexture(t.texture, &format, nullptr, nullptr, nullptr) != 0 ||
        format != SDL_PIXELFORMAT_ARGB8888)
        return false;
    // Cut as SDL cuts an unscaled copy: to the clip, the source moving with the destination.
    const SDL_Rect clip = clipRect ? *clipRect : SDL_Rect{0, 0, target->w, target->h};
    // A stretch cut at its side loses its source pixel in SDL's hands; that is left to SDL.
    if (strip && (src.w != 1 || dst.x < clip.x || dst.x + dst.w > clip.x + clip.w)) return false;
    SDL_Rect cut;
    if (!SDL_IntersectRect(&dst, &clip, &cut)) return true;
    src.y += cut.y - dst.y, src.h = cut.h;
    if (!strip) src.x += cut.x - dst.x, src.w = cut.w;
    if (src.x < 0 || src.y < 0 || src.x + src.w > t.width || src.y + src.h > t.height) return false;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(t.texture, nullptr, &pixels, &pitch) != 0) return false;
    SDL_RenderFlush(sdl);  // what SDL still holds lies below
    // v / 255 rounded down, exactly, for any product of two channels.
    const auto div255 = [](std::uint32_t v) { return (v + 1 + (v >> 8)) >> 8; };
    const std::uint32_t mr = mod.r, mg = mod.g, mb = mod.b, ma = mod.a;
    // The source pixel tinted, faded and multiplied by its alpha, as SDL does before blending.
    const auto prepare = [&](std::uint32_t sp) {
        std::uint32_t sa = sp >> 24, sr = (sp >> 16) & 0xFF, sg = (sp >> 8) & 0xFF, sb = sp & 0xFF;
        if (tinted) sr = div255(sr * mr), sg = div255(sg * mg), sb = div255(sb * mb);
        if (ma != 255) sa = div255(sa * ma);
        if (sa != 255) sr = div255(sr * sa), sg = div255(sg * sa), sb = div255(sb * sa);
        return sa << 24 | sr << 16 | sg << 8 | sb;
    };
    const auto over = [&](std::uint32_t s, std::uint32_t dp) {
        const std::uint32_t keep = 255 - (s >> 24);
        const std::uint32_t da = (s >> 24) + div255(keep * (dp >> 24));
        const std::uint32_t dr = ((s >> 16) & 0xFF) + div255(keep * ((dp >> 16) & 0xFF));
        const std::uint32_t dg = ((s >> 8) & 0xFF) + div255(keep * ((dp >> 8) & 0xFF));
        const std::uint32_t db = (s & 0xFF) + div255(keep * (dp & 0xFF));
        return da << 24 | dr << 16 | dg << 8 | db;
    };
    for (int y = 0; y < cut.h; ++y) {
        const auto* s = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(pixels) +
                                                               (src.y + y) * pitch) +
                        src.x;
        auto* d = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(target->pixels) +
                                                   (cut.y + y) * target->pitch) +
                  cut.x;
        if (strip) {
            if ((s[0] >> 24) == 0) continue;
            const std::uint32_t one = prepare(s[0]);
            if ((one >> 24) == 255) {
                std::fill(d, d + cut.w, one);
                continue;
            }
            int x = 0;
#ifdef __SSE2__
            x = blendRowSse2(s, 0, d, cut.w, mod);
#endif
            for (; x < cut.w; ++x) d[x] = over(one, d[x]);
            continue;
        }
        int x = 0;
#ifdef __SSE2__
        x = blendRowSse2(s, 1, d, cut.w, mod);
#endif
        for (; x < cut.w; ++x) {
            if ((s[x] >> 24) == 0) continue;
            const std::uint32_t one = prepare(s[x]);
            d[x] = (one >> 24) == 255 ? one : over(one, d[x]);
        }
    }
    SDL_UnlockTexture(t.texture);
    ++stats.drawCalls;
    return true;
}

const CachedTexture* Renderer::Impl::roundedBox(const Affine& m, double w, double h, double radius,
                                                double stroke, const Fill& fill) {
    int bw = 0, bh = 0;
    double q = 0, yStretch = 1;
    if (software && upright(m)) {
        // Baked at exactly the pixels it covers, so it is copied and never stretched; scaled
        // unevenly, its corners turn elliptical as they would stretched.
        const SDL_Rect dst = pixelRect(m.mapBounds(0, 0, w, h));
        if (dst.w <= 0 || dst.h <= 0 || dst.w > kMaxBake || dst.h > kMaxBake) return nullptr;
        bw = dst.w, bh = dst.h;
        q = bw / w;
        yStretch = q / (bh / h);
    } else {
        q = bakeScale(std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d)));
        if (q <= 0) return nullptr;
        q = std::min(q, kMaxBake / std::max(w, h));
        bw = bakedSize(w * q), bh = bakedSize(h * q);
    }
    const bool gradient = fill.kind == Fill::Kind::Gradient && stroke <= 0;
    const Rgba8 top = gradient ? Rgba8::from(fill.top) : Rgba8{};
    const Rgba8 bottom = gradient ? Rgba8::from(fill.bottom) : Rgba8{};
    const TextureKey key{TextureKind::Shape,
                         static_cast<std::uint32_t>(bw),
                         static_cast<std::uint32_t>(bh),
                         quarterPixels(radius * q) | (quarterPixels(stroke * q) << 16),
                         gradient ? packColours(top, bottom) : 0,
                         (gradient ? 1u : 0u) | std::uint64_t{quarterPixels(yStretch * 256)} << 1};
    if (const CachedTexture* t = cache.find(key)) return t;
    SDL_Surface* s = bakeRoundedBox(bw, bh, radius * q, stroke * q, yStretch, top, bottom);
    const CachedTexture* t = cache.insert(key, s);
    SDL_FreeSurface(s);
    return t;
}

const CachedTexture* Renderer::Impl::gradientStrip(const Affine& m, double h, const Fill& fill) {
    int bh = 0;
    if (software && upright(m)) {
        // As many rows as it covers, so the strip is only ever stretched sideways.
        bh = pixelRect(m.mapBounds(0, 0, 1, h)).h;
        if (bh <= 0) return nullptr;
        bh = std::min(bh, kMaxBake);
    } else {
        const double q = bakeScale(std::hypot(m.c, m.d));
        if (q <= 0) return nullptr;
        bh = bakedSize(h * q);
    }
    const Rgba8 top = Rgba8::from(fill.top), bottom = Rgba8::from(fill.bottom);
    const TextureKey key{
        TextureKind::Gradient, static_cast<std::uint32_t>(bh), 0, 0, packColours(top, bottom), 0};
    if (const CachedTexture* t = cache.find(key)) return t;
    SDL_Surface* s = bakeGradientStrip(bh, top, bottom);
    const CachedTexture* t = cache.insert(key, s);
    SDL_FreeSurface(s);
    return t;
}

template <class Owner>
const CachedTexture* Renderer::Impl::pictureTexture(TextureKind kind, std::uint64_t id, SDL_Surface* pixels,
                                                    const std::shared_ptr<Owner>& owner, const Affine& m,
                                                    double w, double h) {
    if (software && upright(m)) {
        // SDL's software renderer stretches through an intermediate surface on every draw; a
        // picture shown at a steady other size is resampled once instead, then copied.
        const SDL_Rect dst = pixelRect(m.mapBounds(0, 0, w, h));
        if (dst.w > 0 && dst.h > 0 && (dst.w != pixels->w || dst.h != pixels->h) &&
            static_cast<long>(dst.w) * dst.h <= kMaxResizedPixels) {
            const TextureKey key{TextureKind::Resized,
                                 static_cast<std::uint32_t>(dst.w),
                                 static_cast<std::uint32_t>(dst.h),
                                 static_cast<std::uint32_t>(kind),
                                 id,
                                 0};
            if (const CachedTexture* t = cache.find(key, owner)) return t;
            SDL_Surface* resized = resampleSurface(pixels, dst.w, dst.h);
            const CachedTexture* t = cache.insert(key, resized, owner);
            SDL_FreeSurface(resized);
            if (t) return t;
        }
    }
    const TextureKey key{kind, 0, 0, 0, id, 0};
    if (const CachedTexture* t = cache.find(key, owner)) return t;
    return cache.insert(key, pixels, owner);
}

void Renderer::Impl::drawRect(const RectShape& r, const Affine& m, double alpha, bool add) {
    const double w = r.width(), h = r.height();
    if (!(w > 0 && h > 0)) return;
    if (!visible(m.mapBounds(0, 0, w, h))) return;
    const double radius = std::clamp(r.cornerRadius, 0.0, std::min(w, h) / 2);
    const double stroke = std::min(r.stroke.width, std::min(w, h) / 2);
    const bool stroked = stroke > 0 && r.stroke.color.a > 0;
    const bool rounded = radius >= 0.25;

    if (rounded) {
        if (r.fill.kind != Fill::Kind::None)
            if (const CachedTexture* t = roundedBox(m, w, h, radius, 0, r.fill))
                drawTexture(*t, m, w, h, r.fill.kind == Fill::Kind::Solid ? r.fill.top : kWhite, alpha, add);
    } else if (r.fill.kind == Fill::Kind::Solid) {
        fillBox(m, 0, 0, w, h, r.fill.top, alpha, add);
    } else if (r.fill.kind == Fill::Kind::Gradient) {
        if (const CachedTexture* t = gradientStrip(m, h, r.fill)) {
            const bool opaque = r.fill.top.a >= 255 && r.fill.bottom.a >= 255;
            drawTexture(*t, m, w, h, kWhite, alpha, add, opaque, classify(m) == Placement::Axis);
        }
    }
    if (!stroked) return;
    if (rounded || classify(m) != Placement::Axis) {
        if (const CachedTexture* t = roundedBox(m, w, h, rounded ? radius : 0, stroke, Fill::solid(kWhite)))
            drawTexture(*t, m, w, h, r.stroke.color, alpha, add);
        return;
    }
    fillBox(m, 0, 0, w, stroke, r.stroke.color, alpha, add);
    fillBox(m, 0, h - stroke, w, h, r.stroke.color, alpha, add);
    fillBox(m, 0, stroke, stroke, h - stroke, r.stroke.color, alpha, add);
    fillBox(m, w - stroke, stroke, w, h - stroke, r.stroke.color, alpha, add);
}

void Renderer::Impl::drawCircle(const CircleShape& c, const Affine& m, double alpha, bool add) {
    const double d = 2 * c.radius;
    if (!(d > 0)) return;
    if (!visible(m.mapBounds(0, 0, d, d))) return;
    Affine placed = m;
    const double sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
    if (c.fill.kind != Fill::Kind::Gradient && classify(m) == Placement::Orthogonal &&
        std::fabs(sx - sy) <= kOrthoEpsilon * sx) {
        // Turning a plain round shape changes nothing: it is drawn upright, which copies.
        const Point centre = m.apply({c.radius, c.radius});
        placed = Affine{sx, 0, 0, sx, centre.x - sx * c.radius, centre.y - sx * c.radius};
    }
    if (c.fill.kind != Fill::Kind::None)
        if (const CachedTexture* t = roundedBox(placed, d, d, c.radius, 0, c.fill))
            drawTexture(*t, placed, d, d, c.fill.kind == Fill::Kind::Solid ? c.fill.top : kWhite, alpha, add);
    const double stroke = std::min(c.stroke.width, c.radius);
    if (stroke > 0 && c.stroke.color.a > 0)
        if (const CachedTexture* t = roundedBox(placed, d, d, c.radius, stroke, Fill::solid(kWhite)))
            drawTexture(*t, placed, d, d, c.stroke.color, alpha, add);
}

void Renderer::Impl::drawLine(const LineShape& l, const Affine& m, double alpha, bool add) {
    const double len = std::hypot(l.dx, l.dy);
    if (!(len > 0) || !(l.strokeWidth > 0)) return;
    const double ux = l.dx / len, uy = l.dy / len;
    const Affine along{ux, uy, -uy, ux, 0, 0};
    const double half = l.strokeWidth / 2;
    fillBox(m * along, 0, -half, len, half, l.color, alpha, add);
}

void Renderer::Impl::drawImage(const ImageObject& img, const Affine& m, double alpha, bool add) {
    const ImageDataPtr& data = img.image();
    const double w = img.width(), h = img.height();
    if (!data || !data->surface() || !(w > 0 && h > 0)) return;
    if (!visible(m.mapBounds(0, 0, w, h))) return;
    if (const CachedTexture* t =
            pictureTexture(TextureKind::Image, data->id(), data->surface(), data, m, w, h))
        drawTexture(*t, m, w, h, img.tint, alpha, add);
}

void Renderer::Impl::drawText(const TextObject& text, const Affine& m, double alpha, bool add) {
    if (!(text.width() > 0 && text.height() > 0)) return;
    const TextRasterPtr& raster = text.raster();
    if (!raster || !raster->surface()) return;
    // The image reaches above and below the text's box as far as its glyphs do.
    const Affine placed = m * Affine::translation(0, -raster->top());
    const double w = raster->width(), h = raster->height();
    const bool shadow = text.shadowOffset != 0 && text.shadowColor.a > 0;
    const Affine shifted = placed * Affine::translation(text.shadowOffset, text.shadowOffset);
    // The shadow may reach a box the text itself does not.
    Bounds drawn = placed.mapBounds(0, 0, w, h);
    if (shadow) {
        const Bounds s = shifted.mapBounds(0, 0, w, h);
        drawn = {std::min(drawn.xMin, s.xMin), std::min(drawn.yMin, s.yMin), std::max(drawn.xMax, s.xMax),
                 std::max(drawn.yMax, s.yMax)};
    }
    if (!visible(drawn)) return;
    if (shadow) {
        if (const CachedTexture* t =
                pictureTexture(TextureKind::Text, raster->id(), raster->surface(), raster, shifted, w, h))
            drawTexture(*t, shifted, w, h, text.shadowColor, alpha, add);
    }
    if (const CachedTexture* t =
            pictureTexture(TextureKind::Text, raster->id(), raster->surface(), raster, placed, w, h))
        drawTexture(*t, placed, w, h, text.color, alpha, add);
    // Emoji keep their own colours; only the text's opacity reaches them.
    if (raster->colour())
        if (const CachedTexture* t =
                pictureTexture(TextureKind::TextColour, raster->id(), raster->colour(), raster, placed, w, h))
            drawTexture(*t, placed, w, h, kWhite.withAlpha(text.color.a), alpha, add);
}

Renderer::Renderer(SDL_Renderer* sdl) : _impl(std::make_unique<Impl>(sdl, nullptr)) {}
Renderer::Renderer(SDL_Renderer* sdl, SDL_Surface* target) : _impl(std::make_unique<Impl>(sdl, target)) {}
Renderer::~Renderer() = default;

void Renderer::Impl::begin(const PixelRect& region) {
    int lw = 0, lh = 0;
    SDL_RenderGetLogicalSize(sdl, &lw, &lh);
    if (lw <= 0 || lh <= 0) SDL_GetRendererOutputSize(sdl, &lw, &lh);
    viewW = lw;
    viewH = lh;
    const bool whole =
        region.x <= 0 && region.y <= 0 && region.x + region.w >= lw && region.y + region.h >= lh;
    part = whole ? SDL_Rect{0, 0, lw, lh} : SDL_Rect{region.x, region.y, region.w, region.h};
    constexpr double kFringe = 2;
    drawnX0 = whole ? 0 : region.x - kFringe;
    drawnY0 = whole ? 0 : region.y - kFringe;
    drawnX1 = whole ? lw : region.x + region.w + kFringe;
    drawnY1 = whole ? lh : region.y + region.h + kFringe;
    // Textures count as idle by the screens' worth drawn, so those of objects that stay put
    // while only a cursor is drawn again are kept.
    areaDrawn += whole ? static_cast<long>(lw) * lh : region.area();
    if (areaDrawn >= static_cast<long>(lw) * lh) {
        cache.beginFrame();
        areaDrawn = 0;
    }
    stats.drawCalls = 0;
}

void Renderer::render(const Group& root, Color background) {
    Impl& r = *_impl;
    if (!r.sdl) return;
    r.begin({0, 0, 1 << 30, 1 << 30});
    const SDL_Color bg = sdlColor(background, 1);
    SDL_SetRenderDrawBlendMode(r.sdl, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r.sdl, bg.r, bg.g, bg.b, bg.a);
    SDL_RenderClear(r.sdl);
    r.draw(root, Affine{}, 1, false);
    ++r.stats.frames;
    r.stats.texturesCreated = r.cache.created();
    r.stats.texturesLive = r.cache.size();
    r.stats.textureBytes = r.cache.bytes();
}

void Renderer::render(const Group& root, Color background, const PixelRect& region, const Affine& base) {
    Impl& r = *_impl;
    if (!r.sdl || region.empty()) return;
    r.begin(region);
    const SDL_Rect box{region.x, region.y, region.w, region.h};
    r.clipRect = box;
    SDL_RenderSetClipRect(r.sdl, &box);
    // SDL_RenderClear would clear past the clip.
    const SDL_Color bg = sdlColor(background, 1);
    SDL_SetRenderDrawBlendMode(r.sdl, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r.sdl, bg.r, bg.g, bg.b, bg.a);
    SDL_RenderFillRect(r.sdl, &box);
    r.draw(root, base, 1, false);
    r.clipRect.reset();
    SDL_RenderSetClipRect(r.sdl, nullptr);
    ++r.stats.frames;
    r.stats.texturesCreated = r.cache.created();
    r.stats.texturesLive = r.cache.size();
    r.stats.textureBytes = r.cache.bytes();
}

const RenderStats& Renderer::stats() const {
    return _impl->stats;
}

void Renderer::releaseTextures() {
    _impl->cache.clear();
}

}  // namespace quillet
