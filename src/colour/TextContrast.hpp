#pragma once
#include <initializer_list>

#include "platform/display/Color.hpp"

namespace quillet {

// A text colour and the shadow drawn behind it.
struct TextLook {
    Color color;
    Color shadow;
    bool operator==(const TextLook&) const = default;
};

// Choosing text colours that read on the bright bands the lists are drawn in, by the contrast
// measure of the web's accessibility guidelines (WCAG 2): 4.5:1 for body text, 3:1 for text
// that is meant to recede.
namespace TextContrast {

constexpr double kReadable = 4.5;
constexpr double kFaded = 3;
// A highlight this far from the band it marks is seen as a mark, not as a shade of the band.
constexpr double kApart = 1.4;

// Relative luminance of an sRGB colour on the 0–255 scale (alpha ignored), 0 for black, 1 for white.
double luminance(Color c);
// (lighter + 0.05) / (darker + 0.05): 1 for equal colours, 21 for black on white.
double contrastRatio(Color a, Color b);
// What the eye sees: `top` drawn at `opacity` over the opaque `under`.
Color over(Color top, double opacity, Color under);

// The design's white text with a faint dark shadow.
TextLook lightLook();
// Dark text in a deep shade of the band's own hue (its channels times `shade`), with a faint
// light shadow below it.
TextLook darkLook(Color band, double shade);

// The look whose text reaches `floor` against every colour of `bands` (the shades a band shows
// behind the text): the white one where it does, else the dark one in the lightest shade of the
// band's hue that does; where no look does, the one that comes closest.
TextLook readableOn(std::initializer_list<Color> bands, double floor = kReadable);
inline TextLook readableOn(Color band) {
    return readableOn({band});
}

// The least contrast of `look` drawn at `opacity` against any of `bands`.
double worstContrast(const TextLook& look, double opacity, std::initializer_list<Color> bands);
// The lowest opacity, no lower than `wanted`, at which `look` still reaches `floor` against
// every colour of `bands`: a fade that goes as far as it can while the text stays legible.
double fadeOpacity(const TextLook& look, double wanted, std::initializer_list<Color> bands,
                   double floor = kFaded);

// The fill of a highlight drawn behind `look` (at `opacity`) on `bands`: the band's middle shade
// lightened towards white behind dark text, deepened towards black behind light text, as little
// as leaves the text at `floor` against it and the highlight kApart from every shade of `bands`;
// where nothing does, white or black itself.
Color highlightBehind(const TextLook& look, double opacity, std::initializer_list<Color> bands,
                      double floor = kReadable);

}  // namespace TextContrast
}  // namespace quillet
