/*
 * Turns a line of text into measured runs and then into pixels. The layout step splits the text by
 * face, script and direction and sizes each run; measuring and caret placement read that result,
 * and rasterising draws the same runs on a common baseline. Layouts and rasters are cached
 * separately, both by text and whole pixel size. Direction and script are settings on a font
 * shared between runs, so they have to be set again before a run is sized or drawn.
 */
#include "platform/text/TextEngine.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/render/Resampler.hpp"
#include "platform/text/FaceChain.hpp"
#include "platform/text/LruCache.hpp"
#include "platform/text/TextItemizer.hpp"
#include "platform/text/Unicode.hpp"

namespace quillet {

namespace {

constexpr int kMaxPixelSize = 2048;
constexpr std::size_t kMaxLayouts = 4096;
constexpr std::size_t kMaxLayoutBytes = 4u << 20;
constexpr std::size_t kMaxRasters = 1024;
// Both byte limits are compared with the cost given at insertion. At 4 bytes a pixel, a 1000 by 30
// raster takes 120,000 bytes of this budget.
constexpr std::size_t kMaxRasterBytes = 32u << 20;
constexpr std::uint32_t kClearWhite = 0x00FFFFFFu;  // transparent white: filtering then never darkens edges

// Glyphs that sit inside the line box and have a flat top, to find where a face put its baseline.
constexpr char32_t kBaselineProbes[] = {U'-', U'.', U'l', U'I', U'Ꭰ', U'ㄱ'};

struct TextKey {
    std::string text;
    int size;
};
struct TextKeyView {
    std::string_view text;
    int size;
};
// A lookup by view searches buckets filled by owning keys, so both forms must hash alike; the
// owning overload therefore goes through the view.
struct TextKeyHash {
    using is_transparent = void;
    std::size_t operator()(const TextKeyView& k) const {
        return std::hash<std::string_view>{}(k.text) ^
               (static_cast<std::size_t>(k.size) * 0x9E3779B97F4A7C15ull);
    }
    std::size_t operator()(const TextKey& k) const { return (*this)(TextKeyView{k.text, k.size}); }
};
struct TextKeyEqual {
    using is_transparent = void;
    static TextKeyView view(const TextKey& k) { return {k.text, k.size}; }
    static TextKeyView view(const TextKeyView& k) { return k; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        const TextKeyView x = view(a), y = view(b);
        return x.size == y.size && x.text == y.text;
    }
};

// Colour emoji come as bitmaps of one size whose line is this many em tall; they are scaled to
// the size asked for.
constexpr double kEmojiLinePerEm = 1.17;

// Widths and heights here are already multiplied by `scale`. They stay zero when the font cannot
// be opened, so such a run takes no room.
struct MeasuredRun {
    TextRun run;
    double scale = 1;  // drawn size over the size the face renders at (bitmap faces only)
    int width = 0;
    int surfaceHeight = 0;  // exceeds faceHeight when glyphs reach outside the face's line box
    int faceHeight = 0;
    int faceAscent = 0;
};

// Width is the sum of the runs; height and ascent come from the chain's first face alone, so a
// fallback face does not change the line height.
struct LineLayout {
    std::vector<MeasuredRun> runs;  // visual order
    int width = 0;
    int height = 0;
    int ascent = 0;
};

// Rounds to a whole size from 1 to kMaxPixelSize: 13.5 gives 14, 0 gives 1, 5000 gives 2048.
// Infinities and NaN give 1, and clamping before the cast keeps the value within int.
int pixelSize(double size) {
    if (!std::isfinite(size)) return 1;
    return static_cast<int>(std::clamp(std::round(size), 1.0, static_cast<double>(kMaxPixelSize)));
}

// The same TTF_Font serves every run of its face and size and keeps the last settings, so a Hebrew
// run would otherwise leave right-to-left set for the next one.
void prepare(TTF_Font* font, const TextRun& run) {
    TTF_SetFontDirection(font, run.rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(font, scriptTag(run.script));
}

// SDL_ttf returns ARGB8888 today; anything else is converted so the loops below can read alpha.
SDL_Surface* asArgb(SDL_Surface* s) {
    if (!s || s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    // The source is consumed even when conversion fails, so callers go on with the returned
    // pointer only, which may then be null.
    SDL_FreeSurface(s);
    return converted;
}

std::uint8_t alphaAt(const SDL_Surface* s, int x, int y) {
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch);
    return static_cast<std::uint8_t>(row[x] >> 24);
}

// Lays the run's coverage over the line: source columns [0, width) at (x, y).
void composite(const SDL_Surface* src, SDL_Surface* dst, int x, int y, int width) {
    // Ink past the run's measured width or the right edge of the line is cut off; the column loop
    // below starts later when x is negative.
    const int cols = std::min({src->w, width, dst->w - x});
    for (int row = 0; row < src->h; ++row) {
        const int dy = y + row;
        if (dy < 0 || dy >= dst->h) continue;
        auto* out =
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(dst->pixels) + dy * dst->pitch);
        for (int col = std::max(0, -x); col < cols; ++col) {
            const std::uint32_t a = alphaAt(src, col, row);
            if (a == 0) continue;
            const std::uint32_t below = out[x + col] >> 24;
            // Source-over on alpha alone, with 127 added to round: 128 over 128 gives 128 + (128 *
            // 127 + 127) / 255 = 192. Overlapping marks thus build up without passing 255.
            const std::uint32_t over = a + (below * (255 - a) + 127) / 255;
            out[x + col] = (over << 24) | kClearWhite;
        }
    }
}

}  // namespace

TextRaster::TextRaster(SDL_Surface* surface, SDL_Surface* colour, int top, std::uint64_t id)
    : _surface(surface), _colour(colour), _top(top), _id(id) {}
TextRaster::~TextRaster() {
    if (_surface) SDL_FreeSurface(_surface);
    if (_colour) SDL_FreeSurface(_colour);
}
int TextRaster::width() const {
    return _surface ? _surface->w : 0;
}
int TextRaster::height() const {
    return _surface ? _surface->h : 0;
}

struct TextEngine::Impl {
    explicit Impl(const std::string& fontDir) : faces(fontDir) {}

    std::shared_ptr<const LineLayout> layout(std::string_view text, int size);
    TextRasterPtr raster(std::string_view text, int size);
    int baselineOffset(TTF_Font* font, const MeasuredRun& m);

    FaceChain faces;
    LruCache<TextKey, std::shared_ptr<const LineLayout>, TextKeyHash, TextKeyEqual> layouts{kMaxLayouts,
                                                                                            kMaxLayoutBytes};
    LruCache<TextKey, TextRasterPtr, TextKeyHash, TextKeyEqual> rasters{kMaxRasters, kMaxRasterBytes};
    std::uint64_t rasterCount = 0;
    // Advances with each raster made, so a text drawn again after leaving the cache gets a new id.
    std::uint64_t nextRasterId = 1;
};

std::shared_ptr<const LineLayout> TextEngine::Impl::layout(std::string_view text, int size) {
    if (auto* hit = layouts.find(TextKeyView{text, size})) return *hit;
    auto out = std::make_shared<LineLayout>();
    // If the first face does not open at this size, the height stays 0 and raster() returns
    // nothing.
    if (TTF_Font* primary = faces.font(0, size)) {
        out->height = TTF_FontHeight(primary);
        out->ascent = TTF_FontAscent(primary);
    }
    std::size_t cost = sizeof(LineLayout) + text.size();
    for (TextRun& run : itemizeLine(decodeUtf8Lenient(text), faces)) {
        MeasuredRun m{std::move(run)};
        if (TTF_Font* font = faces.font(m.run.face, size)) {
            prepare(font, m.run);
            if (faces.role(m.run.face) == FaceChain::Role::ColourEmoji && TTF_FontHeight(font) > 0)
                m.scale = size * kEmojiLinePerEm / TTF_FontHeight(font);
            const auto scaled = [&](int v) { return static_cast<int>(std::lround(v * m.scale)); };
            int w = 0, h = 0;
            if (TTF_SizeUTF8(font, m.run.utf8.c_str(), &w, &h) == 0) {
                m.width = scaled(w);
                m.surfaceHeight = scaled(h);
            }
            m.faceHeight = scaled(TTF_FontHeight(font));
            m.faceAscent = scaled(TTF_FontAscent(font));
        }
        out->width += m.width;
        cost += sizeof(MeasuredRun) + m.run.utf8.size();
        out->runs.push_back(std::move(m));
    }
    // The key owns a copy of the text, since the caller's view may not last. A layout too costly
    // for the cache is still returned through its shared pointer.
    layouts.insert(TextKey{std::string(text), size}, out, cost);
    return out;
}

// Where, below the top of a run's own surface, SDL_ttf put the face's line box: zero unless a
// glyph reached above it. SDL_ttf does not say, so the run is drawn once more followed by a
// probe glyph of known height, whose top row gives it away.
int TextEngine::Impl::baselineOffset(TTF_Font* font, const MeasuredRun& m) {
    // Used when no probe gives an answer: all the extra height is taken to lie above the line box,
    // so a surface of 30 for a face of 24 gives 6.
    const int fallback = std::max(0, m.surfaceHeight - m.faceHeight);
    for (char32_t probe : kBaselineProbes) {
        if (!TTF_GlyphIsProvided32(font, probe)) continue;
        int minx = 0, maxx = 0, miny = 0, top = 0, advance = 0;
        if (TTF_GlyphMetrics32(font, probe, &minx, &maxx, &miny, &top, &advance) != 0) continue;
        std::string probeUtf8;
        appendUtf8(probeUtf8, probe);
        // Right-to-left, the logically first character shows at the right end.
        const std::string probed = m.run.rtl ? probeUtf8 + m.run.utf8 : m.run.utf8 + probeUtf8;
        SDL_Surface* s = asArgb(TTF_RenderUTF8_Blended(font, probed.c_str(), SDL_Color{255, 255, 255, 255}));
        if (!s) return fallback;
        int found = -1;
        // Columns before the run's width hold the run itself; the search starts after them to meet
        // the probe's ink first.
        for (int row = 0; row < s->h && found < 0; ++row)
            for (int col = m.width; col < s->w; ++col)
                if (alphaAt(s, col, row) != 0) {
                    found = row;
                    break;
                }
        SDL_FreeSurface(s);
        if (found < 0) return fallback;
        // With ascent 15 and a probe reaching 10 above the baseline, its top belongs on row 5 of
        // the line box. Found on row 8, it shows that the box starts 3 rows down. Only unscaled
        // runs come here, so all these values are in the same pixels.
        return std::max(0, found - (m.faceAscent - top));
    }
    return fallback;
}

TextRasterPtr TextEngine::Impl::raster(std::string_view text, int size) {
    if (auto* hit = rasters.find(TextKeyView{text, size})) return *hit;
    const auto line = layout(text, size);
    if (line->width <= 0 || line->height <= 0) return nullptr;

    // Each run drawn first, to learn how far its glyphs reach above and below the line box.
    struct Drawn {
        SDL_Surface* pixels = nullptr;
        int x = 0, y = 0;  // top left in line box coordinates
        int width = 0;
        bool colour = false;
    };
    std::vector<Drawn> drawn;
    drawn.reserve(line->runs.size());
    int top = 0, bottom = line->height, x = 0;
    for (const MeasuredRun& m : line->runs) {
        // The pointer holds until the next faces.font() call, and this pass makes no other.
        TTF_Font* font = m.width > 0 ? faces.font(m.run.face, size) : nullptr;
        if (font) {
            prepare(font, m.run);
            const bool colour = faces.role(m.run.face) == FaceChain::Role::ColourEmoji;
            SDL_Surface* s =
                asArgb(TTF_RenderUTF8_Blended(font, m.run.utf8.c_str(), SDL_Color{255, 255, 255, 255}));
            int offset = 0;
            if (s && colour && m.scale != 1) {
                SDL_Surface* scaled =
                    resampleSurface(s, std::max(1, static_cast<int>(std::lround(s->w * m.scale))),
                                    std::max(1, static_cast<int>(std::lround(s->h * m.scale))));
                // The resampled copy replaces the original, which is released here. If resampling
                // gave null, the run is not drawn but still takes its width below.
                SDL_FreeSurface(s);
                s = scaled;
            } else if (s && m.surfaceHeight != m.faceHeight) {
                offset = baselineOffset(font, m);
            }
            if (s) {
                // Every run's baseline on the primary face's baseline.
                const Drawn d{s, x, line->ascent - m.faceAscent - offset, m.width, colour};
                top = std::min(top, d.y);
                bottom = std::max(bottom, d.y + s->h);
                drawn.push_back(d);
            }
        }
        // Runs that could not be drawn advance too, so later ones stay where measure() and
        // caretX() place them.
        x += m.width;
    }

    // `top` is at most 0 and `bottom` at least the line height. From -4 to 26 makes 30 rows, and
    // subtracting `top` from a run's y below gives its row in the image.
    const int height = bottom - top;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, line->width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* colourOut = nullptr;
    if (out) SDL_FillRect(out, nullptr, kClearWhite);
    for (const Drawn& d : drawn) {
        if (out && !d.colour) composite(d.pixels, out, d.x, d.y - top, d.width);
        if (out && d.colour) {
            // The colour surface is made at the first emoji run, so a line without one carries a
            // single surface.
            if (!colourOut) {
                colourOut =
                    SDL_CreateRGBSurfaceWithFormat(0, line->width, height, 32, SDL_PIXELFORMAT_ARGB8888);
                if (colourOut) SDL_FillRect(colourOut, nullptr, 0);
            }
            if (colourOut) {
                // Runs do not overlap: a plain copy keeps the emoji's own alpha.
                SDL_Rect src{0, 0, std::min(d.pixels->w, d.width), d.pixels->h};
                SDL_Rect dst{d.x, d.y - top, src.w, src.h};
                SDL_SetSurfaceBlendMode(d.pixels, SDL_BLENDMODE_NONE);
                SDL_BlitSurface(d.pixels, &src, colourOut, &dst);
            }
        }
        // Freed on every pass, even if the output surface could not be made, because nothing else
        // owns these surfaces.
        SDL_FreeSurface(d.pixels);
    }
    if (!out) {
        if (colourOut) SDL_FreeSurface(colourOut);
        return nullptr;
    }
    ++rasterCount;
    // The raster takes over both surfaces. -top is stored as the count of rows above the line box.
    auto raster = std::make_shared<const TextRaster>(out, colourOut, -top, nextRasterId++);
    const std::size_t bytes = static_cast<std::size_t>(line->width) * static_cast<std::size_t>(height) * 4;
    rasters.insert(TextKey{std::string(text), size}, raster, colourOut ? 2 * bytes : bytes);
    return raster;
}

TextEngine::TextEngine(std::string fontDir) : _impl(std::make_unique<Impl>(fontDir)) {}
TextEngine::~TextEngine() = default;

bool TextEngine::ready() const {
    return _impl->faces.size() > 0;
}

TextMetrics TextEngine::measure(std::string_view text, double size) {
    if (!ready()) return {};
    const auto line = _impl->layout(text, pixelSize(size));
    return {static_cast<double>(line->width), static_cast<double>(line->height)};
}

double TextEngine::caretX(std::string_view text, double size, std::size_t index) {
    if (!ready()) return 0;
    const int px = pixelSize(size);
    const auto line = _impl->layout(text, px);
    std::size_t count = 0;
    for (const MeasuredRun& m : line->runs) count += m.run.length;
    if (count == 0) return 0;
    // The character the caret stands beside, and how many characters of its run lie before the caret.
    const bool after = index > 0;
    // An index past the end counts as the end. For index 5 the caret follows character 4; in a run
    // starting at 3, `before` becomes 4 - 3 + 1 = 2.
    const std::size_t c = after ? std::min(index, count) - 1 : 0;
    double x = 0;
    for (const MeasuredRun& m : line->runs) {
        // Runs come in screen order while `start` counts in text order, so the widths added here
        // are those of the runs to the left on screen, whatever their place in the text.
        if (c < m.run.start || c >= m.run.start + m.run.length) {
            x += m.width;
            continue;
        }
        const std::size_t before = c - m.run.start + (after ? 1 : 0);
        // At either edge of the run the width is known without measuring: 0 before it, the full
        // width after it.
        double w = before == m.run.length ? m.width : 0;
        if (before > 0 && before < m.run.length) {
            std::size_t bytes = 0;
            // Finds the byte where character number `before` starts by counting bytes that are not
            // UTF-8 continuations. In "aéb" with `before` 2 it stops at byte 3, as é takes two.
            for (std::size_t n = 0; bytes < m.run.utf8.size(); ++bytes)
                if ((static_cast<unsigned char>(m.run.utf8[bytes]) & 0xC0) != 0x80 && n++ == before) break;
            TTF_Font* font = _impl->faces.font(m.run.face, px);
            int tw = 0, th = 0;
            if (font) {
                prepare(font, m.run);
                if (TTF_SizeUTF8(font, m.run.utf8.substr(0, bytes).c_str(), &tw, &th) == 0)
                    w = std::min<double>(m.width, std::lround(tw * m.scale));
            }
        }
        // Right-to-left text grows from the run's right edge: for a run at 10, 50 wide, with 20
        // before the caret, it stands at 40 instead of 30.
        return m.run.rtl ? x + m.width - w : x + w;
    }
    return x;
}

TextRasterPtr TextEngine::rasterize(std::string_view text, double size) {
    if (!ready() || text.empty()) return nullptr;
    return _impl->raster(text, pixelSize(size));
}

std::uint64_t TextEngine::rasterizations() const {
    return _impl->rasterCount;
}

}  // namespace quillet
