// The text chain: every character of the keyboards draws, scripts are shaped and ordered, and
// measuring and drawing agree.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/text/FaceChain.hpp"
#include "platform/text/SystemFonts.hpp"
#include "platform/text/TextEngine.hpp"
#include "platform/text/TextItemizer.hpp"
#include "platform/text/Unicode.hpp"

namespace quillet {
namespace {

// Follows a string on its way to pixels: decodeUtf8Lenient turns bytes into code points,
// itemizeLine splits them into runs with a face and a direction, and TextEngine measures and draws
// the line. The tests on FaceChain look at coverage, face order, run order and marks without
// drawing; the layout tables feed the first of them. The fixture's tests mostly read pixels
// through alpha(), whose rows count from the text box and not from the raster, so images with
// different room above the box can be compared. The last two tests take the UTF-8 decoder and
// encoder by themselves.
const std::string kFontDir = std::string(QUILLET_DEFAULT_ASSET_DIR) + "/fonts";

// One string is one key, with its alternates after the base character: "sßśš" is the key s and
// three more. The strings of a row are also joined and checked as one text.
struct LayoutKeys {
    const char* name;
    std::vector<std::vector<std::string>> rows;
};

// Every key string of the layouts given in full, and the base rows (with the alternates named)
// of the others; the Latin layouts share the letters of their arrangement.
const std::vector<LayoutKeys> kLayouts = {
    {"English",
     {{"q", "w", "eèéêëēėę", "r", "t", "yÿ", "uûüùúū", "iîïíīįì", "oôöòóœøōõ", "p"},
      {"aàáâäæãåā", "sßśš", "d", "f", "g", "h", "j", "k", "lł"},
      {"zžźż", "x", "cçćč", "v", "b", "nñń", "m"}}},
    {"French, France",
     {{"aàâæáäãåāª", "z", "eéèêëęėē", "r", "t", "yÿ", "uûùüúū", "iîïìíįī", "oôœöòóõøōº", "p"},
      {"q", "s", "d", "f", "g", "h", "j", "k", "l", "m"},
      {"w", "x", "cçćč", "v", "b", "nñń"}}},
    {"German, Germany",
     {{"q", "w", "eéèêëė", "r", "t", "z", "uüûùúū", "iîïíīì", "oöôòóõœøō", "p"},
      {"aäâàáæãåā", "sßśš", "d", "f", "g", "h", "j", "k", "l"},
      {"yÿ", "x", "cçćč", "v", "b", "nñń", "m"}}},
    {"Korean",
     {{"ㅂㅃ", "ㅈㅉ", "ㄷㄸ", "ㄱㄲ", "ㅅㅆ", "ㅛ", "ㅕ", "ㅑ", "ㅐㅒ", "ㅔㅖ"},
      {"ㅁ", "ㄴ", "ㅇ", "ㄹ", "ㅎ", "ㅗ", "ㅓ", "ㅏ", "ㅣ"},
      {"ㅋ", "ㅌ", "ㅊ", "ㅍ", "ㅠ", "ㅜ", "ㅡ"}}},
    {"Russian",
     {{"Й", "ц", "у", "к", "её", "н", "г", "ш", "щ", "з", "х"},
      {"Ф", "ы", "в", "а", "п", "р", "о", "л", "д", "ж", "э"},
      {"Я", "ч", "с", "м", "и", "т", "ьъ", "б", "ю"}}},
    {"Hebrew",
     {{"ק", "ר", "א", "ט", "ו", "ן", "ם", "פ"},
      {"ש", "ד", "ג׳", "כ", "ע", "יײַ", "ח׳", "ל", "ך", "ף"},
      {"ז׳", "ס", "ב", "ה", "נ", "מ", "צ׳", "ת׳", "ץ׳"}}},
    {"Arabic",
     {{"ض", "ص", "ق", "فڤ", "غ", "ع", "ههـ", "خ", "ح", "جچ"},
      {"ش", "س", "يىئ", "بپ", "للا", "اأإآء", "ت", "ن", "م", "كگ"},
      {"ظ", "ط", "ذ", "د", "زژ", "ر", "وؤ", "ة", "ث"}}},
    {"Math",
     {{"[", "]", "{", "}", "#", "%", "^", "*", "+", "="},
      {"_", "\\", "|", "~", "<", ">", "€", "£", "¥", "•"},
      {".", ",", "?", "!", "'"}}},
    {"Numeric",
     {{"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"},
      {"-", "/", ":", ";", "(", ")", "$", "&", "@", "\""},
      {".", ",", "?", "!", "'"}}},
    {"Bulgarian",
     {{"Я", "в", "е", "р", "т", "ъ", "у", "и", "о", "п", "ю"},
      {"А", "с", "д", "ф", "г", "х", "й", "к", "л", "ш", "щ"},
      {"З", "ь", "ц", "ж", "б", "н", "м", "ч"}}},
    {"Cherokee",
     {{"Ꮳ", "Ꮤ", "Ꭷ", "Ꮏ", "Ꮐ", "Ꮝ", "Ꮬ", "Ꮹ", "Ꮿ", ""},
      {"Ꭶ", "Ꭽ", "Ꮃ", "Ꮉ", "Ꮎ", "Ꮖ", "Ꮜ", "Ꮣ", "Ꮭ", ""},
      {"Ꭰ", "Ꭱ", "Ꭲ", "Ꭳ", "Ꭴ", "Ꭵ"}}},
    {"Greek",
     {{"ε", "ρ", "τ", "υ", "θ", "ι", "ο", "π", "´"},
      {"α", "σ", "ς", "δ", "φ", "γ", "η", "ξ", "κ", "λ"},
      {"ζ", "χ", "ψ", "ω", "ώ", "β", "ν", "μ"}}},
    {"Macedonian",
     {{"Љ", "њ", "е", "р", "т", "ѕ", "у", "и", "о", "п", "ш"},
      {"А", "с", "д", "ф", "г", "х", "ј", "к", "л", "ч", "ќ"},
      {"З", "џ", "ц", "в", "б", "н", "м", "ѓ", "ж"}}},
    {"Thai",
     {{"ต", "คฅ", "พ", "ะ", "ขฃ", "ว", "ร", "น", "ย", "ไ", "ใ"},
      {"ห", "ก", "ด", "เ", "จ", "บ", "าำๅ", "ล", "ส", "แ"},
      {"ผ", "ป", "อ", "ง", "ช", "ท", "ม"}}},
    {"Ukrainian",
     {{"Й", "ц", "у", "к", "её", "н", "гґ", "ш", "щ", "з", "х"},
      {"Ф", "ії", "в", "а", "п", "р", "о", "л", "д", "ж", "єэ"},
      {"Я", "ч", "с", "м", "иы", "т", "ьъ", "б", "Ю"}}},
    {"QWERTY, QWERTZ and AZERTY letters with the added keys",
     {{"q", "w", "e", "r", "t", "y", "u", "i", "o", "p"},
      {"a", "s", "d", "f", "g", "h", "j", "k", "l"},
      {"z", "x", "c", "v", "b", "n", "m"},
      {"´", "ˇ", "ü", "å", "ö", "ä", "ø", "æ", "ʻ", "¯"}}},
};

// Keys are drawn in the case that shift selects.
const std::vector<std::string> kCapitals = {
    "ABCDEFGHIJKLMNOPQRSTUVWXYZÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÑÒÓÔÕÖØÙÚÛÜŸĀĆČĖĒĘĪĮŁŃŒŚŠŪŹŻŽẞªº",
    "ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩΆΈΉΊΌΎΏ",
    "АБВГҐДЕЁЄЖЗИІЇЙЈКЛЉМНЊОПРСТЋЌУФХЦЧЏШЩЪЫЬЭЮЯЅЃ",
};

// Pads to at least four digits, as in U+0041, and grows for higher planes, as in U+1F600. Even
// eight digits with the prefix and the final zero fit the 16 bytes.
std::string hex(char32_t cp) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
    return buf;
}

// Every character has a glyph in some face, and the run it lands in is drawn by a face that has it.
void expectDrawable(FaceChain& faces, const std::string& text, const std::string& where) {
    // The two checks fail for different reasons. The first finds a character that no face covers;
    // the second finds one that is covered, but was put in a run whose face lacks it.
    const std::u32string cps = decodeUtf8Lenient(text);
    for (char32_t cp : cps) {
        bool any = false;
        for (std::size_t f = 0; f < faces.size(); ++f) any = any || faces.provides(f, cp);
        EXPECT_TRUE(any) << where << ": no face has " << hex(cp);
    }
    for (const TextRun& run : itemizeLine(cps, faces))
        for (char32_t cp : decodeUtf8Lenient(run.utf8))
            EXPECT_TRUE(faces.provides(run.face, cp))
                << where << ": " << hex(cp) << " drawn with " << faces.fileName(run.face);
}

TEST(TextChainTest, EveryKeyOfEveryLayoutDraws) {
    FaceChain faces(kFontDir);
    // Stops at once when the chain is not complete, instead of reporting one failure after another
    // for the characters of the absent face.
    ASSERT_EQ(faces.size(), 20u) << "fonts missing from " << kFontDir;
    for (const LayoutKeys& layout : kLayouts) {
        for (const auto& row : layout.rows) {
            std::string whole;
            for (const std::string& key : row) {
                expectDrawable(faces, key, std::string(layout.name) + " key \"" + key + "\"");
                whole += key;
            }
            // The keys are tried again side by side, because neighbours can influence how the
            // itemizer cuts runs: a character that is fine alone could be drawn into the run of
            // the one before it.
            expectDrawable(faces, whole, std::string(layout.name) + " row");
        }
    }
    for (const std::string& caps : kCapitals) expectDrawable(faces, caps, "capitals");
    expectDrawable(faces, "✓", "check mark");
}

// The build copies its faces from the system's font packages, so the system has every one.
TEST(TextChainTest, FacesMissingFromTheFolderComeFromTheSystemInTheSameOrder) {
    const std::filesystem::path empty = std::filesystem::path(testing::TempDir()) / "quillet-no-fonts";
    // Does not mind a folder left by an earlier run, so the test can be repeated. Nothing is put
    // in it, which leaves the system as the source of the faces.
    std::filesystem::create_directories(empty);
    FaceChain bundled(kFontDir), system(empty.string());
    // Must hold before the loop, which uses one index for both chains. Position matters as much as
    // presence, since a TextRun names its face by index.
    ASSERT_EQ(system.size(), bundled.size());
    for (std::size_t f = 0; f < bundled.size(); ++f) {
        EXPECT_EQ(system.fileName(f), bundled.fileName(f)) << f;
        EXPECT_EQ(system.role(f), bundled.role(f)) << f;
    }
    // Matching names and roles say little about the font itself, so the first face is also asked
    // for a letter.
    EXPECT_TRUE(system.provides(0, U'A'));

    const auto files = systemFontFiles();
    const auto noto = files.find("NotoSans-Bold.ttf");
    // Fatal, because the iterator is dereferenced on the next line. The map goes from file name to
    // full path.
    ASSERT_NE(noto, files.end());
    EXPECT_TRUE(std::filesystem::is_regular_file(noto->second)) << noto->second;
    EXPECT_EQ(files.count("no-such-face.ttf"), 0u);
}

TEST(TextChainTest, SymbolsComeFromDejaVuAndScriptsFromTheirOwnFaces) {
    FaceChain faces(kFontDir);
    const struct {
        const char* text;
        const char* face;
    } cases[] = {
        {"✓", "DejaVuSans-Bold.ttf"},
        {"Hello", "NotoSans-Bold.ttf"},
        {"Привет", "NotoSans-Bold.ttf"},
        {"שלום", "NotoSansHebrew-Bold.ttf"},
        {"مرحبا", "NotoSansArabic-Bold.ttf"},
        {"สวัสดี", "NotoSansThai-Bold.ttf"},
        {"Բարեւ", "NotoSansArmenian-Bold.ttf"},
        {"ᏣᎳᎩ", "NotoSansCherokee-Bold.ttf"},
        {"ㅂㅈㄷ", "NanumBarunGothicBold.ttf"},
        {"한국어", "NanumBarunGothicBold.ttf"},
        {"हिन्दी", "NotoSansDevanagari-Bold.ttf"},
        {"தமிழ்", "NotoSansTamil-Bold.ttf"},
        {"中文", "wqy-microhei.ttc"},
        {"ひらがな", "wqy-microhei.ttc"},
        {"😀", "NotoColorEmoji.ttf"},
    };
    // Each text is of one script and must stay one run, even where vowel signs or other marks
    // follow a letter, as in the Thai, Devanagari and Tamil words. The size is asserted first
    // because runs[0] is read next.
    for (const auto& c : cases) {
        const auto runs = itemizeLine(decodeUtf8Lenient(c.text), faces);
        ASSERT_EQ(runs.size(), 1u) << c.text;
        EXPECT_EQ(faces.fileName(runs[0].face), c.face) << c.text;
    }
}

// The line as it shows, left to right: right-to-left runs turned round.
std::string visualOrder(const std::vector<TextRun>& runs) {
    // Relies on itemizeLine giving runs in the order they show, with the text inside a run still
    // in logical order. It reverses code point by code point, which would put a combining mark
    // before its base, so it suits only texts without marks.
    std::string out;
    for (const TextRun& run : runs) {
        std::u32string cps = decodeUtf8Lenient(run.utf8);
        if (run.rtl) std::reverse(cps.begin(), cps.end());
        for (char32_t cp : cps) appendUtf8(out, cp);
    }
    return out;
}

TEST(TextChainTest, RunsAreOrderedByTheBidirectionalAlgorithm) {
    FaceChain faces(kFontDir);
    // The first strong letter sets the direction of the line. "אבג abc" is a right-to-left line,
    // so its Latin word moves to the left and it looks the same as "abc אבג". Digits read left to
    // right even there: "אבג 123" shows 123 first, not 321.
    const struct {
        const char* logical;
        const char* visual;
    } cases[] = {
        {"abc אבג", "abc גבא"},   {"אבג abc", "abc גבא"},
        {"אבג 123", "123 גבא"},   {"abc (אבג) def", "abc (גבא) def"},
        {"سلام abc", "abc مالس"}, {"Quillet", "Quillet"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(visualOrder(itemizeLine(decodeUtf8Lenient(c.logical), faces)), c.visual) << c.logical;
}

// A mark in a run of its own would be shaped without its letter, and HarfBuzz could not place it
// on or under that letter. One run for the whole text rules this out.
TEST(TextChainTest, MarksStayWithTheirBase) {
    FaceChain faces(kFontDir);
    for (const char* text : {"ก่", "ต่ำ", "יַ", "é"}) {
        const auto runs = itemizeLine(decodeUtf8Lenient(text), faces);
        EXPECT_EQ(runs.size(), 1u) << text;
    }
}

// GoogleTest builds a new fixture for each test, so every test starts with an engine of its own,
// and with it fresh caches and a fresh count of rasterizations.
class TextEngineTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests need not ask again
    // whether the engine is ready.
    void SetUp() override { ASSERT_TRUE(engine.ready()) << "fonts missing from " << kFontDir; }

    // Alpha at (x, y) of the text's box; the raster may reach above and below it.
    static std::uint8_t alpha(const TextRaster& r, int x, int y) {
        const SDL_Surface* s = r.surface();
        // Moves from the box to the raster: with top() at 6, y = -6 is the raster's first row and
        // y = 0 its seventh. Anything outside reads as transparent, so a small image can be
        // compared with a larger one without trimming.
        y += r.top();
        if (x < 0 || y < 0 || x >= s->w || y >= s->h) return 0;
        Uint8 cr, cg, cb, ca;
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
        SDL_GetRGBA(reinterpret_cast<const Uint32*>(row)[x], s->format, &cr, &cg, &cb, &ca);
        return ca;
    }
    static bool columnHasInk(const TextRaster& r, int x) {
        // Walks the rows of the whole raster, written in box coordinates because alpha() adds
        // top() back. Alpha up to 32 does not count as ink.
        for (int y = -r.top(); y < r.height() - r.top(); ++y)
            if (alpha(r, x, y) > 32) return true;
        return false;
    }

    TextEngine engine{kFontDir};
};

TEST_F(TextEngineTest, RasterCoversTheMeasuredBox) {
    for (const char* text : {"Milk", "ㅂㅃ ㅈㅉ", "שלום עולם", "مرحبا بالعالم", "สวัสดีครับ", "ᏣᎳᎩ",
                             "Hello שלום 123 مرحبا", "✓ Done", "  ", "ײַ", "ﻻ"}) {
        // Fractional sizes are included because measuring and drawing have to round them the same
        // way. The text of two spaces must still give an image with its measured width, though
        // there is nothing to see in it.
        for (double size : {11.0, 24.0, 36.6}) {
            const TextMetrics m = engine.measure(text, size);
            const TextRasterPtr r = engine.rasterize(text, size);
            ASSERT_TRUE(r) << text;
            EXPECT_EQ(r->width(), static_cast<int>(std::ceil(m.width))) << text << " at " << size;
            EXPECT_GE(r->top(), 0) << text << " at " << size;
            EXPECT_GE(r->height(), r->top() + static_cast<int>(std::ceil(m.height)))
                << text << " at " << size;
        }
    }
}

// The height belongs to the size and not to the characters, so lines in different scripts can be
// stacked evenly. It holds for the empty text as well, which has a height although rasterize()
// gives no image for it.
TEST_F(TextEngineTest, EveryTextOfASizeHasTheSameHeight) {
    const double h = engine.measure("Milk", 30).height;
    EXPECT_GT(h, 30);
    for (const char* text : {"", "ㅂ", "ต่ำ", "מ", "ك", "Ꮳ", "✓", "Ագ"})
        EXPECT_EQ(engine.measure(text, 30).height, h) << text;
}

TEST_F(TextEngineTest, PixelSizeIsTheRoundedSizeAndAtLeastOne) {
    EXPECT_EQ(engine.measure("Milk", 20.4).width, engine.measure("Milk", 20).width);
    EXPECT_EQ(engine.measure("Milk", 20.6).width, engine.measure("Milk", 21).width);
    // Sizes that round to zero or lie below it are raised to 1, so 0.2 and -5 measure the same as
    // 1.
    EXPECT_EQ(engine.measure("Milk", 0.2).height, engine.measure("Milk", 1).height);
    EXPECT_EQ(engine.measure("Milk", -5).height, engine.measure("Milk", 1).height);
    // NaN fails ordered comparisons, so the cases above do not cover it; it has to end in a usable
    // size too.
    EXPECT_GT(engine.measure("Milk", std::nan("")).height, 0);
    EXPECT_LT(engine.measure("Milk", 10).width, engine.measure("Milk", 40).width);
}

TEST_F(TextEngineTest, RightToLeftTextShowsLatinAtItsLeft) {
    // In a right-to-left line the Latin word comes last logically but shows first: the left of the
    // line is exactly the word drawn alone.
    for (const char* text : {"שלום abc", "مرحبا abc"}) {
        const TextRasterPtr mixed = engine.rasterize(text, 32);
        const TextRasterPtr latin = engine.rasterize("abc", 32);
        ASSERT_TRUE(mixed && latin);
        int differing = 0;
        // Rows run over the Latin word's box, from its raster's first to its last. The mixed line
        // may have more room above the box, so comparing raw raster rows could set different
        // heights side by side.
        for (int y = -latin->top(); y < latin->height() - latin->top(); ++y)
            for (int x = 0; x < latin->width(); ++x) differing += alpha(*mixed, x, y) != alpha(*latin, x, y);
        EXPECT_EQ(differing, 0) << text;
    }
    // A left-to-right line keeps its first word at the left.
    const TextRasterPtr ltr = engine.rasterize("abc שלום", 32);
    const TextRasterPtr latin = engine.rasterize("abc", 32);
    int differing = 0;
    // The word's last two columns are left out, so pixels where it meets the rest of the line do
    // not count as a difference.
    for (int y = -latin->top(); y < latin->height() - latin->top(); ++y)
        for (int x = 0; x < latin->width() - 2; ++x) differing += alpha(*ltr, x, y) != alpha(*latin, x, y);
    EXPECT_EQ(differing, 0);
}

TEST_F(TextEngineTest, ArabicLettersJoin) {
    // Joined, medial beh is a short stroke: the word is far narrower than its letters apart,
    // and its ink runs unbroken from end to end.
    const double joined = engine.measure("ببببب", 40).width;
    const double apart = engine.measure("ب", 40).width * 5;
    // If a letter alone measures 36, five apart make 180 and the joined word must stay under 126.
    // Letters left in their isolated forms would come close to 180.
    EXPECT_LT(joined, 0.7 * apart);

    const TextRasterPtr word = engine.rasterize("ببببب", 40);
    ASSERT_TRUE(word);
    int first = -1, last = -1;
    for (int x = 0; x < word->width(); ++x)
        if (columnHasInk(*word, x)) {
            if (first < 0) first = x;
            last = x;
        }
    // Without ink both ends would still be -1 and the loop below would look at a column that does
    // not exist.
    ASSERT_GE(first, 0);
    for (int x = first; x <= last; ++x) EXPECT_TRUE(columnHasInk(*word, x)) << "gap at column " << x;
}

// A full stop has no direction of its own and takes that of the line, which the Hebrew letter
// sets. The line's left edge must equal the stop drawn alone pixel for pixel, so a shift of one
// column fails as well.
TEST_F(TextEngineTest, HebrewLaysOutRightToLeft) {
    // "א." : the full stop follows the letter logically, so it shows at the left.
    const TextRasterPtr line = engine.rasterize("א.", 40);
    const TextRasterPtr stop = engine.rasterize(".", 40);
    ASSERT_TRUE(line && stop);
    for (int y = -stop->top(); y < stop->height() - stop->top(); ++y)
        for (int x = 0; x < stop->width(); ++x)
            EXPECT_EQ(alpha(*line, x, y), alpha(*stop, x, y)) << x << "," << y;
}

TEST_F(TextEngineTest, RunsOfDifferentFacesShareTheBaseline) {
    // Stacked Thai marks reach above their face's line box, so SDL_ttf draws that run lower in a
    // taller surface; the letters must still stand on the Latin baseline.
    for (double size : {13.0, 24.0, 40.0, 57.0}) {
        // The space keeps a gap between the scripts, so cutting the line at the measured width of
        // this prefix does not slice through a letter.
        const std::string latin = "x ";
        const TextRasterPtr line = engine.rasterize(latin + "ก่ี่้ก", size);
        ASSERT_TRUE(line);
        const int split = static_cast<int>(engine.measure(latin, size).width);
        // Finds the lowest row with ink between two columns by searching upwards from the raster's
        // last row. The threshold of 128 passes over soft edges, which could make one script seem
        // to reach lower than the other.
        auto bottom = [&](int from, int to) {
            for (int y = line->height() - line->top() - 1; y >= -line->top(); --y)
                for (int x = from; x < to; ++x)
                    if (alpha(*line, x, y) > 128) return y;
            return -1;
        };
        const int latinBottom = bottom(0, split), thaiBottom = bottom(split, line->width());
        ASSERT_GE(latinBottom, 0);
        // One row of difference is allowed. A run placed by the top of its surface instead of its
        // baseline would sink by the extra height its stacked marks need.
        EXPECT_NEAR(thaiBottom, latinBottom, 1) << "at " << size;
    }
}

TEST_F(TextEngineTest, RasterIsWhiteWithAntialiasedAlpha) {
    const TextRasterPtr r = engine.rasterize("Quillet", 30);
    ASSERT_TRUE(r);
    int opaque = 0, partial = 0;
    for (int y = 0; y < r->height(); ++y)
        for (int x = 0; x < r->width(); ++x) {
            Uint8 cr, cg, cb, ca;
            const auto* row =
                static_cast<const std::uint8_t*>(r->surface()->pixels) + y * r->surface()->pitch;
            SDL_GetRGBA(reinterpret_cast<const Uint32*>(row)[x], r->surface()->format, &cr, &cg, &cb, &ca);
            // The bitwise and is 255 only if each of the three channels is 255. Transparent pixels
            // are held to this too, so the shape of the letters lives in alpha alone.
            ASSERT_EQ(cr & cg & cb, 255);
            opaque += ca == 255;
            partial += ca > 0 && ca < 255;
        }
    // Both kinds are needed: solid strokes give opaque pixels, smoothed edges partly transparent
    // ones. Letters with hard edges would leave the second count at 0.
    EXPECT_GT(opaque, 50);
    EXPECT_GT(partial, 20);
}

TEST_F(TextEngineTest, RastersAreCachedAndCounted) {
    const auto before = engine.rasterizations();
    const TextRasterPtr a = engine.rasterize("Eggs", 24);
    // 24.2 rounds to 24, so this finds the raster made one line earlier: the same pointer comes
    // back and the count goes up by one, not two. Size 30 is another entry with its own id.
    const TextRasterPtr b = engine.rasterize("Eggs", 24.2);
    EXPECT_EQ(a, b);
    EXPECT_EQ(engine.rasterizations(), before + 1);
    const TextRasterPtr c = engine.rasterize("Eggs", 30);
    EXPECT_NE(a->id(), c->id());
    EXPECT_EQ(engine.rasterizations(), before + 2);
    // Empty text gives a null pointer, so callers have to check before they use the raster.
    EXPECT_EQ(engine.rasterize("", 24), nullptr);
}

TEST_F(TextEngineTest, CachesStayBoundedInALongSession) {
    engine.rasterize("first", 20);
    const auto made = engine.rasterizations();
    // 1500 different texts are meant to overrun the cache. If its limit were raised beyond that,
    // "first" would still be there, the count would stay at made + 1500 and the check after the
    // loop would fail.
    for (int i = 0; i < 1500; ++i) engine.rasterize("row " + std::to_string(i), 20);
    EXPECT_EQ(engine.rasterizations(), made + 1500);
    // The first text was forgotten to make room, and comes back the same when asked again.
    const TextRasterPtr again = engine.rasterize("first", 20);
    EXPECT_EQ(engine.rasterizations(), made + 1501);
    EXPECT_EQ(again->width(), static_cast<int>(engine.measure("first", 20).width));
}

TEST_F(TextEngineTest, InvalidUtf8IsDrawnAsReplacementCharacters) {
    // These three bytes are U+FFFD in UTF-8. A single bad byte must measure exactly as wide as
    // that character.
    const double replacement = engine.measure("\xEF\xBF\xBD", 20).width;
    EXPECT_GT(replacement, 0);
    EXPECT_EQ(engine.measure("\xFF", 20).width, replacement);
    // The text with a zero byte is given its length, because a string_view made from a plain
    // pointer would end at the zero and test only "a".
    for (std::string_view bad :
         {std::string_view("\xFF\xFE"), std::string_view("abc\xE2\x82"), std::string_view("\xED\xA0\x80"),
          std::string_view("\xC0\xAF"), std::string_view("a\0b", 3), std::string_view("\xF4\x90\x80\x80"),
          std::string_view("\xE2"), std::string_view("\x80\x80\x80")}) {
        const TextMetrics m = engine.measure(bad, 20);
        const TextRasterPtr r = engine.rasterize(bad, 20);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->width(), static_cast<int>(m.width));
    }
}

TEST(Utf8DecodeTest, MalformedSequencesBecomeReplacementCharacters) {
    // Bytes that begin a valid sequence but break off become one replacement together, so E2 82
    // gives one. Where the second byte can never follow the first, the bytes are replaced singly:
    // C0 AF gives two, ED A0 80 three and F4 90 80 80 four. A zero byte is replaced as well,
    // although it is valid UTF-8.
    const struct {
        std::string_view bytes;
        std::u32string expected;
    } cases[] = {
        {"a€b", U"a€b"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"\xC0\xAF", U"\uFFFD\uFFFD"},                      // overlong
        {"\xE2\x82", U"\uFFFD"},                            // cut short
        {"\xE2\x82x", U"\uFFFDx"},                          // broken off, next character kept
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},            // surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
        {std::string_view("a\0b", 3), U"a\uFFFDb"},
        {"\x80", U"\uFFFD"},
    };
    for (const auto& c : cases) EXPECT_EQ(decodeUtf8Lenient(c.bytes), c.expected) << c.bytes;
}

TEST(Utf8DecodeTest, EncodingRoundTrips) {
    std::string out;
    // The characters cover the four lengths of UTF-8: a takes one byte, é two, € and ㅂ three, the
    // emoji four.
    for (char32_t cp : std::u32string(U"aé€\U0001F600ㅂ")) appendUtf8(out, cp);
    EXPECT_EQ(out, "aé€\U0001F600ㅂ");
}

}  // namespace
}  // namespace quillet
