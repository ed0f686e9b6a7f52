/*
 * Builds the table of keyboard layouts and fills a registry with it. Three small builders turn
 * table entries into layouts: one for languages, one that adjusts a language for right-to-left
 * scripts, one for symbol pages. makeKeyboardLayouts lists the finished layouts in order, and
 * makeLayoutRegistry hands them one after another to registerKeyboard, which numbers them by that
 * order. A layout's place in the list therefore decides its number, while the number comments
 * beside the entries set nothing. No state is kept here, so each call builds new data.
 */
#include "keyboard/KeyboardLayouts.hpp"

#include <string>
#include <utility>

namespace quillet {

namespace {

// Takes its arguments by value and moves them into the layout, so the strings and key rows built
// for the call are not copied here. The fields it leaves alone keep their defaults: capitals
// enabled, left to right, no symbol page, number 0 until registration and an empty sort index.
KeyboardLayout language(std::string id, std::string name, std::string country, KeyRows buttons) {
    KeyboardLayout layout;
    layout.id = std::move(id);
    layout.name = std::move(name);
    // This makes the optional country present, even for an empty string. Entries that share an id
    // need different countries to be told apart: "nl" appears with "NL" and "BE", "fr" with "FR",
    // "CA" and "CH".
    layout.country = std::move(country);
    // Rows run from top to bottom. KeyboardGeometry derives widths from the number of keys, so
    // adding a key to a row narrows its neighbours: at a width of 320, ten keys in row 1 are 30.9
    // px wide and eleven are 28.
    layout.buttons = std::move(buttons);
    return layout;
}

// Scripts without letter case, written right to left.
KeyboardLayout rightToLeft(std::string id, std::string name, std::string country, KeyRows buttons) {
    // Starts from an ordinary language, so that id, name, country and rows are filled in one
    // place; only the two flags below differ.
    KeyboardLayout layout = language(std::move(id), std::move(name), std::move(country), std::move(buttons));
    // Without case, KeyboardGeometry holds back 15% of the width in row 3 instead of 30%, and
    // starts rows at the left edge instead of centring them. A width of 320 leaves the nine keys
    // of the Hebrew third row 320 - 9 - 1 - 48 = 262 px to share, about 29 each.
    layout.capsEnabled = false;
    // The direction has its own flag, and KeyboardGeometry does not read it: the keys are still
    // placed left to right in the order they are listed.
    layout.backwards = true;
    return layout;
}

// The NUMERIC and MATH pages: reached through the page key, never chosen as a language.
KeyboardLayout symbols(SymbolPage page, std::string name, KeyRows buttons) {
    // Built from an empty layout and not through language(), which would make the country present;
    // symbol pages leave it absent.
    KeyboardLayout layout;
    // KeyboardPage takes its id from the same layoutId function, so a page asked for by SymbolPage
    // and the layout registered here carry the same id. A text typed by hand could drift from it.
    layout.id = std::string(layoutId(page));
    layout.name = std::move(name);
    // The case flag stays true, so row 3 keeps room at both ends, just like a language with
    // capitals. At a width of 320 its five keys share 320 - 5 - 1 - 96 = 218 px, which makes each
    // 43.6 px wide.
    layout.buttons = std::move(buttons);
    // isNumeric() tests only whether this is present, so it answers true for the MATH page as well
    // as the NUMERIC one.
    layout.symbolPage = page;
    return layout;
}

}  // namespace

// Each key string holds the drawn character first and its alternates after it: "eèé" draws e and
// has a chart, "q" has none. An empty string still counts as a key and takes its width, so the
// blank ends of two Cherokee rows keep ten columns. The opening braces stand for the array, its
// storage and the first row; a fourth row would not compile, while a missing one would become an
// empty row. Entries may share an id or even their keys, as the two German ones do, and stay
// separate by number.
std::vector<KeyboardLayout> makeKeyboardLayouts() {
    // Registration order is the stored language number: append only.
    return {
        // 1: QWERTY
        language("bs", "Bosnian", "BA",
                 {{{"q", "w", "e", "r", "t", "y", "u", "i", "o", "p"},
                   {"a", "sš", "dđ", "f", "g", "h", "j", "k", "l"},
                   {"zž", "x", "cčć", "v", "b", "n", "m"}}}),
        // 2: no alternates
        language("bg", "Bulgarian", "BG",
                 {{{"Я", "в", "е", "р", "т", "ъ", "у", "и", "о", "п", "ю"},
                   {"А", "с", "д", "ф", "г", "х", "й", "к", "л", "ш", "щ"},
                   {"З", "ь", "ц", "ж", "б", "н", "м", "ч"}}}),
        // 3: QWERTY
        language("ca", "Catalan", "ES",
                 {{{"q", "w", "eèé", "r", "t", "y", "uúü", "iíï", "oòó", "p"},
                   {"aà", "s", "d", "f", "g", "h", "j", "k", "lŀ"},
                   {"z", "x", "cç", "v", "b", "n", "m"}}}),
        // 4: QWERTZ with the two accent keys
        language("cs", "Czech", "CZ",
                 {{{"q", "w", "eěé", "rř", "tť", "zž", "uúů", "ií", "oó", "p"},
                   {"aá", "sš", "dď", "f", "g", "h", "j", "k", "l", "´"},
                   {"yý", "x", "cč", "v", "b", "nň", "m", "ˇ"}}}),
        // 5: the empty keys end rows 1 and 2
        language("cherokee", "Cherokee", "US",
                 {{{"ᏣᏤᏥᏦᏧᏨ", "ᏔᏖᏘ", "Ꭷ", "Ꮏ", "Ꮐ", "Ꮝ", "Ꮬ", "ᏩᏪᏫᏬᏭᏮ", "ᏯᏰᏱᏲᏳᏴ", ""},
                   {"ᎦᎨᎩᎪᎫᎬ", "ᎭᎮᎯᎰᎱᎲ", "ᎳᎴᎵᎶᎷᎸ", "ᎹᎺᎻᎼᎽᏵ", "ᎾᏁᏂᏃᏄᏅ", "ᏆᏇᏈᏉᏊᏋ", "ᏌᏎᏏᏐᏑᏒ",
                    "ᏓᏕᏗᏙᏚᏛ", "ᏝᏞᏟᏠᏡᏢ", ""},
                   {"Ꭰ", "Ꭱ", "Ꭲ", "Ꭳ", "Ꭴ", "Ꭵ"}}}),
        // 6: QWERTZ
        language("hr", "Croatian", "HR",
                 {{{"q", "w", "e", "r", "t", "zž", "u", "i", "o", "p"},
                   {"a", "sš", "dđ", "f", "g", "h", "j", "k", "l"},
                   {"y", "x", "cčć", "v", "b", "n", "m"}}}),
        // 7: QWERTY
        language("nl", "Dutch", "NL",
                 {{{"q", "w", "eéëè", "r", "t", "y", "uüú", "iïíĳ", "oóö", "p"},
                   {"aá", "s", "d", "f", "g", "h", "j", "k", "l"},
                   {"z", "x", "c", "v", "b", "n", "m"}}}),
        // 8: AZERTY
        language("nl", "Dutch Belgium", "BE",
                 {{{"aá", "z", "eéëè", "r", "t", "y", "uüú", "iïíĳ", "oóö", "p"},
                   {"q", "s", "d", "f", "g", "h", "j", "k", "l", "m"},
                   {"w", "x", "c", "v", "b", "n"}}}),
        // 9: QWERTY
        language("en", "English", "GB",
                 {{{"q", "w", "eèéêëēėę", "r", "t", "yÿ", "uûüùúū", "iîïíīįì", "oôöòóœøōõ", "p"},
                   {"aàáâäæãåā", "sßśš", "d", "f", "g", "h", "j", "k", "lł"},
                   {"zžźż", "x", "cçćč", "v", "b", "nñń", "m"}}}),
        // 10: QWERTY
        language("et", "Estonian", "EE",
                 {{{"q", "w", "e", "r", "t", "y", "uü", "i", "oõö", "p"},
                   {"aä", "sš", "d", "f", "g", "h", "j", "k", "l"},
                   {"zž", "x", "c", "v", "b", "n", "m"}}}),
        // 11: QWERTY with ü, å, ö, ä
        language("fi", "Finish", "FI",
                 {{{"q", "w", "eé", "r", "t", "y", "u", "ü", "i", "o", "p", "å"},
                   {"a", "sš", "d", "f", "g", "h", "j", "k", "l", "ö", "ä"},
                   {"zž", "x", "c", "v", "b", "n", "m"}}}),
        // 12: AZERTY
        language("fr", "French, France", "FR",
                 {{{"aàâæáäãåāª", "z", "eéèêëęėē", "r", "t", "yÿ", "uûùüúū", "iîïìíįī", "oôœöòóõøōº", "p"},
                   {"q", "s", "d", "f", "g", "h", "j", "k", "l", "m"},
                   {"w", "x", "cçćč", "v", "b", "nñń"}}}),
        // 13: QWERTY, French alternates
        language("fr", "French, Canada", "CA",
                 {{{"q", "w", "eéèêëęėē", "r", "t", "yÿ", "uûùüúū", "iîïìíįī", "oôœöòóõøōº", "p"},
                   {"aàâæáäãåāª", "s", "d", "f", "g", "h", "j", "k", "l"},
                   {"z", "x", "cçćč", "v", "b", "nñń", "m"}}}),
        // 14: QWERTZ, French alternates
        language("fr", "French, Switzerland", "CH",
                 {{{"q", "w", "eéèêëęėē", "r", "t", "z", "uûùüúū", "iîïìíįī", "oôœöòóõøōº", "p"},
                   {"aàâæáäãåāª", "s", "d", "f", "g", "h", "j", "k", "l"},
                   {"yÿ", "x", "cçćč", "v", "b", "nñń", "m"}}}),
        // 15: QWERTZ
        language("de", "German, Germany", "DE",
                 {{{"q", "w", "eéèêëė", "r", "t", "z", "uüûùúū", "iîïíīì", "oöôòóõœøō", "p"},
                   {"aäâàáæãåā", "sßśš", "d", "f", "g", "h", "j", "k", "l"},
                   {"yÿ", "x", "cçćč", "v", "b", "nñń", "m"}}}),
        // 16: same keys as German, Germany
        language("de", "German, Switzerland", "CH",
                 {{{"q", "w", "eéèêëė", "r", "t", "z", "uüûùúū", "iîïíīì", "oöôòóõœøō", "p"},
                   {"aäâàáæãåā", "sßśš", "d", "f", "g", "h", "j", "k", "l"},
                   {"yÿ", "x", "cçćč", "v", "b", "nñń", "m"}}}),
        // 17
        language("el", "Greek", "GR",
                 {{{"εέ", "ρ", "τ", "υύϋΰ", "θ", "ιίϊΐ", "οό", "π", "´"},
                   {"αά", "σ", "ς", "δ", "φ", "γ", "ηή", "ξ", "κ", "λ"},
                   {"ζ", "χ", "ψ", "ω", "ώ", "β", "ν", "μ"}}}),
        // 18: QWERTY with ʻokina and macron keys
        language("haw", "Hawaiian", "US",
                 {{{"q", "w", "eē", "r", "t", "y", "uū", "iī", "oō", "p"},
                   {"aā", "s", "d", "f", "g", "h", "j", "k", "l", "ʻ"},
                   {"z", "x", "c", "v", "b", "n", "m", "¯"}}}),
        // 19: QWERTZ
        language("hu", "Hungarian", "HU",
                 {{{"q", "w", "eé", "r", "t", "z", "uúüű", "ií", "oóöő", "p"},
                   {"aá", "s", "d", "f", "g", "h", "j", "k", "l"},
                   {"y", "x", "c", "v", "b", "n", "m"}}}),
        // 20: QWERTY
        language("is", "Icelandic", "IS",
                 {{{"q", "w", "eé", "r", "tþ", "yý", "uú", "ií", "oóö", "p"},
                   {"aáæ", "s", "dð", "f", "g", "h", "j", "k", "l"},
                   {"z", "x", "c", "v", "b", "n", "m"}}}),
        // 21: QWERTY, no alternates
        language("bjn", "Indonesian", "ID",
                 {{{"q", "w", "e", "r", "t", "y", "u", "i", "o", "p"},
                   {"a", "s", "d", "f", "g", "h", "j", "k", "l"},
                   {"z", "x", "c", "v", "b", "n", "m"}}}),
        // 22: QWERTY
        language("it", "Italian", "IT",
                 {{{"q", "w", "eèé", "r", "t", "y", "uù", "iì", "oò", "p"},
                   {"aà", "s", "d", "f", "g", "h", "j", "k", "l"},
                   {"z", "x", "c", "v", "b", "n", "m"}}}),
        // 23: jamo typed one by one, never composed
        language("ko", "Korean", "KR",
                 {{{"ㅂㅃ", "ㅈㅉ", "ㄷㄸ", "ㄱㄲ", "ㅅㅆ", "ㅛ", "ㅕ", "ㅑ", "ㅐㅒ", "ㅔㅖ"},
                   {"ㅁ", "ㄴ", "ㅇ", "ㄹ", "ㅎ", "ㅗ", "ㅓ", "ㅏ", "ㅣ"},
                   {"ㅋ", "ㅌ", "ㅊ", "ㅍ", "ㅠ", "ㅜ", "ㅡ"}}}),
        // 24: QWERTY
        language("lv", "Latvian", "LV",
                 {{{"q", "w", "eē", "r", "t", "y", "uū", "iī", "o", "p"},
                   {"aā", "sš", "d", "f", "gģ", "h", "j", "kķ", "lļ"},
                   {"zž", "x", "cč", "v", "b", "nņ", "m"}}}),
        // 25: QWERTY
        language("lt", "lithuanian", "LT",
                 {{{"q", "w", "eęė", "r", "t", "y", "uųū", "iį", "o", "p"},
                   {"aą", "sš", "d", "f", "g", "h", "j", "k", "l"},
                   {"zž", "x", "cč", "v", "b", "n", "m"}}}),
        // 26: no alternates
        language("mk", "Macedonian", "MK",
                 {{{"Љ", "њ", "е", "р", "т", "ѕ", "у", "и", "о", "п", "ш"},
                   {"А", "с", "д", "ф", "г", "х", "ј", "к", "л", "ч", "ќ"},
                   {"З", "џ", "ц", "в", "б", "н", "м", "ѓ", "ж"}}}),
        // 27: QWERTY with å, ø, æ
        language("no", "Norwegian", "NO",
                 {{{"q", "w", "eéèê", "r", "t", "y", "uü", "i", "oóòô", "p", "å"},
                   {"aà", "s", "d", "f", "g", "h", "j", "k", "l", "ø", "æ"},
                   {"z", "x", "c", "v", "b", "n", "m"}}}),
        // 28: QWERTY
        language("pl", "Polish", "PL",
                 {{{"q", "w", "eę", "r", "t", "y", "u", "i", "oó", "p"},
                   {"aą", "sś", "d", "f", "g", "h", "j", "k", "lł"},
                   {"zżź", "x", "cć", "v", "b", "nń", "m"}}}),
        // 29: QWERTY
        language("pt", "Portuguese", "PT",
                 {{{"q", "w", "eéê", "r", "t", "y", "uú", "ií", "oóôõ", "p"},
                   {"aáàâã", "s", "d", "f", "g", "h", "j", "k", "l"},
                   {"z", "x", "cç", "v", "b", "n", "m"}}}),
        // 30: QWERTY
        language("ro", "Romenian", "RO",
                 {{{"q", "w", "e", "r", "tț", "y", "u", "iî", "o", "p"},
                   {"aăâ", "sș", "d", "f", "g", "h", "j", "k", "l"},
                   {"z", "x", "c", "v", "b", "n", "m"}}}),
        // 31
        language("ru", "Russian", "RU",
                 {{{"Й", "ц", "у", "к", "её", "н", "г", "ш", "щ", "з", "х"},
                   {"Ф", "ы", "в", "а", "п", "р", "о", "л", "д", "ж", "э"},
                   {"Я", "ч", "с", "м", "и", "т", "ьъ", "б", "ю"}}}),
        // 32: QWERTZ with the two accent keys
        language("sk", "Slovak", "SK",
                 {{{"q", "w", "eé", "rŕ", "tť", "zž", "uú", "ií", "oóô", "p"},
                   {"aáä", "sš", "dď", "f", "g", "h", "j", "k", "lĺľ", "´"},
                   {"yý", "x", "cč", "v", "b", "nň", "m", "ˇ"}}}),
        // 33: QWERTY
        language("es", "Spanish", "ES",
                 {{{"q", "w", "eé", "r", "t", "y", "uúü", "ií", "oó", "p"},
                   {"aá", "s", "d", "f", "g", "h", "j", "k", "l"},
                   {"z", "x", "c", "v", "b", "nñ", "m"}}}),
        // 34: QWERTY with å, ö, ä
        language("sv", "Swedish", "SE",
                 {{{"q", "w", "eéè", "r", "t", "y", "uü", "i", "o", "p", "å"},
                   {"aà", "s", "d", "f", "g", "h", "j", "k", "l", "ö", "ä"},
                   {"z", "x", "c", "v", "b", "n", "m"}}}),
        // 35
        language("th", "Thai", "TH",
                 {{{"ต", "คฅ", "พ", "ะ", "ขฃ", "ว", "ร", "น", "ย", "ไ", "ใ"},
                   {"ห", "ก", "ด", "เ", "จ", "บ", "าำๅ", "ล", "ส", "แ"},
                   {"ผ", "ป", "อ", "ง", "ช", "ท", "ม"}}}),
        // 36: QWERTY
        language("tr", "Turkish", "TR",
                 {{{"q", "w", "e", "r", "t", "y", "uü", "iı", "oö", "p"},
                   {"a", "sş", "d", "f", "gğ", "h", "j", "k", "l"},
                   {"z", "x", "cç", "v", "b", "n", "m"}}}),
        // 37
        language("uk", "Ukrainian", "UA",
                 {{{"Й", "ц", "у", "к", "её", "н", "гґ", "ш", "щ", "з", "х"},
                   {"Ф", "ії", "в", "а", "п", "р", "о", "л", "д", "ж", "єэ"},
                   {"Я", "ч", "с", "м", "иы", "т", "ьъ", "б", "Ю"}}}),
        // 38: QWERTY with å, æ, ø
        language("da", "Danish", "DK",
                 {{{"q", "w", "eé", "r", "t", "yý", "uúü", "ií", "oó", "p", "å"},
                   {"aá", "s", "d", "f", "g", "h", "j", "k", "l", "æ", "ø"},
                   {"z", "x", "c", "v", "b", "n", "m"}}}),
        // 39: geresh keys; the yod key ends with the bare patah point, written escaped so no editor
        // recombines it
        rightToLeft("he", "Hebrew", "hb",
                    {{{"ק", "ר", "א", "ט", "ו", "ן", "ם", "פ"},
                      {"ש", "ד", "ג׳", "כ", "ע", "\u05D9\u05F2\u05B7", "ח׳", "ל", "ך", "ף"},
                      {"ז׳", "ס", "ב", "ה", "נ", "מ", "צ׳", "ת׳", "ץ׳"}}}),
        // 40
        rightToLeft("ar", "Arabic", "ar",
                    {{{"ض", "ص", "ق", "فڤ", "غ", "ع", "ههـ", "خ", "ح", "جچ"},
                      {"ش", "س", "يىئ", "بپ", "للا", "اأإآء", "ت", "ن", "م", "كگ"},
                      {"ظ", "ط", "ذ", "د", "زژ", "ر", "وؤ", "ة", "ث"}}}),
        // 41
        symbols(SymbolPage::MATH, "Math",
                {{{"[", "]", "{", "}", "#", "%", "^", "*", "+", "="},
                  {"_", "\\", "|", "~", "<", ">", "€", "£", "¥", "•"},
                  {".", ",", "?", "!", "'"}}}),
        // 42
        symbols(SymbolPage::NUMERIC, "Numeric",
                {{{"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"},
                  {"-", "/", ":", ";", "(", ")", "$", "&", "@", "\""},
                  {".", ",", "?", "!", "'"}}}),
    };
}

// The number a layout gets is the count of those already in the registry plus one, so starting
// from an empty registry matters: the first entry, Bosnian, becomes 1 and the last, Numeric, 42.
// With layouts already in it, the same list would get higher numbers, and a stored language number
// would lead to another layout.
LayoutRegistry makeLayoutRegistry() {
    LayoutRegistry registry;
    // The list lives until the loop ends, so its elements can be moved from; each is used once.
    // The loop must run front to back, one call per layout, for the numbers to match the list.
    for (auto& layout : makeKeyboardLayouts()) registry.registerKeyboard(std::move(layout));
    // Here position and number still agree, with number n at index n - 1. Once the vector is
    // sorted, only the number can be relied on.
    return registry;
}

}  // namespace quillet
