#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct SDL_Surface;

namespace quillet {

struct TextMetrics {
    double width = 0;   // advance width of the laid-out line
    double height = 0;  // line height of the font at that size
};

// One line of text rasterised in white with antialiased alpha, drawn tinted by the text colour,
// and the glyphs that have colours of their own (emoji), drawn untinted over it. The image is
// as wide as the line and as tall as the glyphs of every face in it reach: `top` rows above the
// line box's top edge, and as far below its bottom edge as the deepest mark.
class TextRaster {
public:
    // Takes ownership of both surfaces; `colour` may be null.
    TextRaster(SDL_Surface* surface, SDL_Surface* colour, int top, std::uint64_t id);
    ~TextRaster();
    TextRaster(const TextRaster&) = delete;
    TextRaster& operator=(const TextRaster&) = delete;
    SDL_Surface* surface() const { return _surface; }
    SDL_Surface* colour() const { return _colour; }
    std::uint64_t id() const { return _id; }
    int width() const;
    int height() const;
    int top() const { return _top; }

private:
    SDL_Surface* _surface;
    SDL_Surface* _colour;
    int _top;
    std::uint64_t _id;
};

using TextRasterPtr = std::shared_ptr<const TextRaster>;

// Lays out and rasterises single lines in the application's one font, a chain of faces with a
// fallback per run of characters, shaped with direction and script set per run and ordered
// by the bidirectional algorithm. Results are cached by (text, pixel size).
class TextEngine {
public:
    // `fontDir` holds the face files of the chain.
    explicit TextEngine(std::string fontDir);
    ~TextEngine();
    TextEngine(const TextEngine&) = delete;
    TextEngine& operator=(const TextEngine&) = delete;

    // False when no face could be opened; measuring then gives zero sizes and nothing is drawn.
    bool ready() const;

    // The font name is accepted for any value: the application has one font.
    TextMetrics measure(std::string_view text, double size);
    // Same layout as `measure`; the raster is as wide as the measured width (rounded up) and
    // covers the measured box and whatever the glyphs draw above or below it.
    // Nothing (nullptr) for a text without width.
    TextRasterPtr rasterize(std::string_view text, double size);
    // Where a caret before the character at `index` (counting characters from 0) stands, from
    // the line's left edge, in the layout `measure` makes: at the edge where the character
    // before it ends as its text runs (its right in left-to-right text, its left in
    // right-to-left text); at index 0 where the first character begins.
    double caretX(std::string_view text, double size, std::size_t index);

    // How many rasters have been made since start; steady frames must not add any.
    std::uint64_t rasterizations() const;

    struct Impl;

private:
    std::unique_ptr<Impl> _impl;
};

}  // namespace quillet
