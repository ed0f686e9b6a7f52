// Every script drawn whole: a sheet of rows in the scripts whose marks reach farthest from the
// line (Arabic dots below, Hebrew points, stacked Thai marks, Devanagari conjuncts), the CJK
// scripts and an emoji family, compared with a reference picture; no mark is cut off at the
// edge of its image and no character is left to a face that lacks it.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <SDL_ttf.h>

#include "platform/display/Group.hpp"
#include "platform/display/Shapes.hpp"
#include "platform/display/TextObject.hpp"
#include "platform/render/SoftwareCanvas.hpp"
#include "platform/text/FaceChain.hpp"
#include "platform/text/TextEngine.hpp"
#include "platform/text/TextItemizer.hpp"
#include "platform/text/Unicode.hpp"

namespace quillet {
namespace {

// Draws a table of lines in several scripts through the text engine and judges the resulting
// pixels. Two helpers sum alpha over a surface and over a raster; the first test sets that sum
// against the same runs drawn one by one with SDL_ttf. Further tests ask FaceChain whether the
// face chosen for a run has its characters, and check that a joined emoji comes back as one
// coloured picture. The last test stacks the lines as bands on a SoftwareCanvas and compares the
// frame with a stored PNG, or writes that PNG when an environment variable asks for it.
const std::string kFontDir = std::string(QUILLET_DEFAULT_ASSET_DIR) + "/fonts";
const std::string kReference = std::string(QUILLET_TEST_DATA_DIR) + "/platform/data/ScriptSheet.png";
// A whole number, so the cast to int that picks the SDL_ttf font in the first test loses nothing
// and both drawings use one pixel size.
constexpr double kSize = 40;

// The order of the rows is the order of the bands in the reference picture. Adding, removing or
// moving a row changes the sheet, so the PNG has to be written again.
const struct Line {
    const char* what;
    const char* text;
} kLines[] = {
    {"Arabic, a final yeh after beh", "عربي"},
    {"Hebrew with points", "שָׁלוֹם עֲלֵיכֶם"},
    {"Thai with stacked marks", "ญี่ปุ่น ปั้น ฟ้า"},
    {"Devanagari conjuncts", "क्षत्रिय हिन्दी"},
    {"simplified Chinese", "简体中文汉字"},
    {"Japanese", "日本語のひらがなとカタカナ"},
    {"Korean", "한국어 글자"},
    {"an emoji family", "👨‍👩‍👧‍👦"},
};

// top and bottom stay -1 when nothing is drawn, which callers test as top < 0. total sums alpha
// rather than counting pixels: one opaque pixel adds 255.
struct Ink {
    int top = -1, bottom = -1;  // rows with ink, in the raster
    long total = 0;
};

// Steps down by pitch, which is in bytes and may include padding, then reads whole 32-bit pixels;
// x and y must lie inside the surface.
std::uint8_t alphaAt(SDL_Surface* s, int x, int y) {
    const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
    Uint8 r, g, b, a;
    SDL_GetRGBA(reinterpret_cast<const Uint32*>(row)[x], s->format, &r, &g, &b, &a);
    return a;
}

// A null surface counts as one without ink, so a raster that lacks one of its two pictures can be
// passed on unchecked. Alpha of 16 or less is ignored, which keeps faint edge pixels from moving
// top and bottom.
Ink inkOf(SDL_Surface* s) {
    Ink ink;
    if (!s) return ink;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if (const int a = alphaAt(s, x, y); a > 16) {
                if (ink.top < 0) ink.top = y;
                ink.bottom = y;
                ink.total += a;
            }
    return ink;
}

// Joins the ink of the white glyphs and of the colour pictures, taking both surfaces to share
// their first row. Rows 5 to 30 in one and 2 to 28 in the other give 2 to 30, and the totals add
// up.
Ink inkOf(const TextRaster& r) {
    Ink mono = inkOf(r.surface()), colour = inkOf(r.colour());
    if (mono.top < 0) return colour;
    if (colour.top >= 0) {
        mono.top = std::min(mono.top, colour.top);
        mono.bottom = std::max(mono.bottom, colour.bottom);
        mono.total += colour.total;
    }
    return mono;
}

TEST(ScriptSheet, NoMarkIsCutOffAtTheEdgeOfItsImage) {
    TextEngine engine(kFontDir);
    FaceChain faces(kFontDir);
    ASSERT_TRUE(engine.ready());
    for (const Line& line : kLines) {
        const TextRasterPtr r = engine.rasterize(line.text, kSize);
        ASSERT_TRUE(r) << line.what;
        const Ink ink = inkOf(*r);
        ASSERT_GE(ink.top, 0) << line.what << " draws nothing";
        // top() is the room above the text box, so the image must hold that room and the full line
        // height under it.
        EXPECT_GE(r->height(), r->top() + engine.measure(line.text, kSize).height) << line.what;
        // Each run drawn alone by its face, in a surface as large as its glyphs need, holds all
        // the ink the line's image must hold.
        long whole = 0;
        // One run in the colour emoji face exempts the whole line from the ink comparison after
        // the loop.
        bool bitmaps = false;
        for (const TextRun& run : itemizeLine(decodeUtf8Lenient(line.text), faces)) {
            bitmaps = bitmaps || faces.role(run.face) == FaceChain::Role::ColourEmoji;
            TTF_Font* font = faces.font(run.face, static_cast<int>(kSize));
            ASSERT_TRUE(font);
            // SDL_ttf keeps direction and script on the font, and the same font may serve several
            // runs, so both are set before each drawing; HarfBuzz shapes by them.
            TTF_SetFontDirection(font, run.rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
            TTF_SetFontScriptName(font, scriptTag(run.script));
            SDL_Surface* alone =
                TTF_RenderUTF8_Blended(font, run.utf8.c_str(), SDL_Color{255, 255, 255, 255});
            whole += inkOf(alone).total;
            SDL_FreeSurface(alone);
        }
        if (!bitmaps) {
            // Half a percent may go missing: if the runs alone sum to 200000, the line needs
            // 199000. More ink than that is no failure.
            EXPECT_GE(ink.total, whole * 0.995) << line.what << " lost ink at the edges of its image";
        }
    }
    // The dots below a final yeh reach below the Latin face's line box: the image grows for them.
    const TextRasterPtr arabic = engine.rasterize("عربي", kSize);
    // The bottom row less top() is a row of the text box, whose own rows end at height - 1; a
    // larger number lies below the box.
    const double box = engine.measure("عربي", kSize).height;
    EXPECT_GT(inkOf(*arabic).bottom - arabic->top(), box) << "the dots below are inside the image";
}

TEST(ScriptSheet, EveryCharacterHasAFaceThatDrawsIt) {
    FaceChain faces(kFontDir);
    TextEngine engine(kFontDir);
    for (const Line& line : kLines) {
        const std::u32string text = decodeUtf8Lenient(line.text);
        for (const TextRun& run : itemizeLine(text, faces)) {
            for (char32_t cp : decodeUtf8Lenient(run.utf8)) {
                // Space and the zero width joiner have no shape of their own, so no face is asked
                // for them.
                if (cp == U' ' || cp == 0x200D) continue;
                // The face a character is drawn with has that character: no empty box.
                EXPECT_TRUE(faces.provides(run.face, cp))
                    << line.what << ": U+" << std::hex << static_cast<unsigned>(cp) << " in "
                    << faces.fileName(run.face);
            }
        }
        // Each character alone leaves ink: none is blank. (Marks and joiners need a base.)
        for (char32_t cp : text) {
            if (cp == U' ' || cp == 0x200D || scriptOf(cp) == Script::Common) continue;
            std::string one;
            appendUtf8(one, cp);
            const TextRasterPtr r = engine.rasterize(one, kSize);
            if (!r) continue;  // a mark without advance
            // A blank character fails only if it also takes more than a quarter of the size, 10
            // pixels here; narrow ones may be empty.
            if (inkOf(*r).total == 0 && engine.measure(one, kSize).width > kSize / 4)
                ADD_FAILURE() << line.what << ": U+" << std::hex << static_cast<unsigned>(cp) << " is blank";
        }
    }
}

TEST(ScriptSheet, AnEmojiFamilyIsOneColouredPicture) {
    TextEngine engine(kFontDir);
    // With one emoji 48 pixels wide, the family may measure 36 to 60, while four side by side
    // would come to about 192.
    const double one = engine.measure("👨", kSize).width;
    const double family = engine.measure("👨‍👩‍👧‍👦", kSize).width;
    EXPECT_GT(one, kSize * 0.8);
    EXPECT_LT(one, kSize * 1.6) << "an emoji is drawn at the size of the text";
    EXPECT_NEAR(family, one, one * 0.25) << "joined into one picture, not four";
    // Drawn from the face's own pictures, not tinted: dark silhouettes a white text never has.
    const TextRasterPtr r = engine.rasterize("👨‍👩‍👧‍👦", kSize);
    ASSERT_TRUE(r && r->colour());
    EXPECT_EQ(inkOf(r->surface()).total, 0);
    long dark = 0;
    for (int y = 0; y < r->colour()->h; ++y)
        for (int x = 0; x < r->colour()->w; ++x) {
            const auto* row = static_cast<const std::uint8_t*>(r->colour()->pixels) + y * r->colour()->pitch;
            Uint8 cr, cg, cb, ca;
            SDL_GetRGBA(reinterpret_cast<const Uint32*>(row)[x], r->colour()->format, &cr, &cg, &cb, &ca);
            // Counts nearly opaque pixels that are dark in all three channels. At a width of 48
            // more than 48 * 48 / 8 = 288 are needed.
            dark += ca > 200 && cr < 60 && cg < 60 && cb < 60;
        }
    EXPECT_GT(dark, one * one / 8);
    const TextRasterPtr smile = engine.rasterize("😀", kSize);
    ASSERT_TRUE(smile && smile->colour());
    long coloured = 0;
    SDL_Surface* c = smile->colour();
    for (int y = 0; y < c->h; ++y)
        for (int x = 0; x < c->w; ++x) {
            const auto* row = static_cast<const std::uint8_t*>(c->pixels) + y * c->pitch;
            Uint8 cr, cg, cb, ca;
            SDL_GetRGBA(reinterpret_cast<const Uint32*>(row)[x], c->format, &cr, &cg, &cb, &ca);
            // Unequal channels mean a hue; white or grey glyphs would add nothing here.
            coloured += ca > 128 && (cr != cg || cg != cb);
        }
    EXPECT_GT(coloured, one * one / 8) << "drawn in its own colours";
    // Text around an emoji stays in the text face.
    FaceChain faces(kFontDir);
    // Digits carry Unicode's Emoji property too, so choosing a face by that property alone would
    // pull the 12 out of the text face.
    const auto runs = itemizeLine(decodeUtf8Lenient("👍 12 eggs"), faces);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(faces.fileName(runs[1].face), "NotoSans-Bold.ttf");
}

// Returns a surface the caller must free, or null if loading or converting fails. The fixed 32-bit
// format is what lets the comparison read pixels as Uint32.
SDL_Surface* loadArgb(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return nullptr;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    return argb;
}

TEST(ScriptSheet, SheetMatchesTheReferencePicture) {
    auto engine = std::make_shared<TextEngine>(kFontDir);
    const int W = 520, S = 76;
    const int n = static_cast<int>(std::size(kLines));
    auto root = std::make_shared<Group>();
    for (int i = 0; i < n; ++i) {
        auto band = std::make_shared<RectShape>(W, S);
        band->pivotX = band->pivotY = 0;
        band->y = i * S;
        band->setGradient(i % 2 ? Color{18, 147, 175} : Color{154, 117, 238},
                          i % 2 ? Color{16, 129, 154} : Color{136, 103, 209});
        root->insert(band);
        auto text = std::make_shared<TextObject>(engine, kLines[i].text, "font", kSize);
        text->pivotX = text->pivotY = 0;
        text->x = 20;
        // Centres the line in its band: a text 56 high starts (76 - 56) / 2 = 10 below the band's
        // top.
        text->y = i * S + (S - text->height()) / 2;
        text->shadowColor = {0, 0, 0, 70};
        text->shadowOffset = 1;
        root->insert(text);
    }
    SoftwareCanvas canvas(W, n * S);
    canvas.render(*root);

    const char* update = std::getenv("QUILLET_UPDATE_REFERENCES");
    // Only the exact value 1 writes the reference. The test then reports itself skipped, since a
    // picture just written proves nothing about the drawing.
    if (update && std::string(update) == "1") {
        ASSERT_TRUE(canvas.savePng(kReference));
        GTEST_SKIP() << "wrote " << kReference;
    }
    SDL_Surface* reference = loadArgb(kReference);
    ASSERT_NE(reference, nullptr) << "missing " << kReference << " (QUILLET_UPDATE_REFERENCES=1 makes it)";
    SDL_Surface* actual = canvas.surface();
    // The loop reads both surfaces at the same coordinates, so unequal sizes must stop the test
    // first.
    ASSERT_EQ(reference->w, actual->w);
    ASSERT_EQ(reference->h, actual->h);
    long differing = 0;
    for (int y = 0; y < actual->h; ++y)
        for (int x = 0; x < actual->w; ++x) {
            Uint8 a[3], b[3];
            const auto get = [](SDL_Surface* s, int px, int py, Uint8* c) {
                const auto* row = static_cast<const std::uint8_t*>(s->pixels) + py * s->pitch;
                SDL_GetRGB(reinterpret_cast<const Uint32*>(row)[px], s->format, &c[0], &c[1], &c[2]);
            };
            get(actual, x, y, a);
            get(reference, x, y, b);
            // A pixel counts once if any channel is off by more than 24, which leaves room for
            // small differences in antialiasing.
            differing +=
                std::abs(a[0] - b[0]) > 24 || std::abs(a[1] - b[1]) > 24 || std::abs(a[2] - b[2]) > 24;
        }
    SDL_FreeSurface(reference);
    const std::string kept = ::testing::TempDir() + "ScriptSheet.actual.png";
    // 520 by 608 pixels allow 316160 / 200 = 1580 differing ones. The frame is kept only beyond
    // that, so the message names a file that exists just when it is shown.
    if (differing > actual->w * actual->h / 200) canvas.savePng(kept);
    EXPECT_LE(differing, actual->w * actual->h / 200) << "the frame drawn is in " << kept;
}

}  // namespace
}  // namespace quillet
