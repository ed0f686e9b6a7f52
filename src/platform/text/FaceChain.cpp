#include "platform/text/FaceChain.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <fstream>
#include <iterator>
#include <map>
#include <optional>

#include "platform/text/SystemFonts.hpp"
#include "platform/text/Unicode.hpp"

namespace quillet {

namespace {

struct FaceFile {
    const char* name;
    FaceChain::Role role = FaceChain::Role::Text;
};

// Latin, Greek and Cyrillic first, then the script faces; the colour emoji before DejaVu, so
// that pictographs draw in colour; DejaVu after them, so that it serves the symbols (✓) and not
// Hebrew, Arabic or Armenian, which it also covers; the Hangul face, which leaves Han and kana to
// the CJK face so that a Chinese or Japanese text is drawn in one style; the CJK face, which
// comes in one regular weight and is emboldened to match the others.
constexpr FaceFile kFaceFiles[] = {
    {"NotoSans-Bold.ttf"},
    {"NotoSansHebrew-Bold.ttf"},
    {"NotoSansArabic-Bold.ttf"},
    {"NotoSansThai-Bold.ttf"},
    {"NotoSansArmenian-Bold.ttf"},
    {"NotoSansCherokee-Bold.ttf"},
    {"NotoSansDevanagari-Bold.ttf"},
    {"NotoSansBengali-Bold.ttf"},
    {"NotoSansGurmukhi-Bold.ttf"},
    {"NotoSansGujarati-Bold.ttf"},
    {"NotoSansOriya-Bold.ttf"},
    {"NotoSansTamil-Bold.ttf"},
    {"NotoSansTelugu-Bold.ttf"},
    {"NotoSansKannada-Bold.ttf"},
    {"NotoSansMalayalam-Bold.ttf"},
    {"NotoSansSinhala-Bold.ttf"},
    {"NotoColorEmoji.ttf", FaceChain::Role::ColourEmoji},
    {"DejaVuSans-Bold.ttf"},
    {"NanumBarunGothicBold.ttf", FaceChain::Role::HangulOnly},
    {"wqy-microhei.ttc", FaceChain::Role::Emboldened},
};
static_assert(std::size(kFaceFiles) <= 32, "coverage keeps a bit per face");

bool hanOrKana(char32_t cp) {
    const Script s = scriptOf(cp);
    return s == Script::Han || s == Script::Hiragana || s == Script::Katakana;
}

constexpr std::size_t kMaxOpenFonts = 96;
constexpr std::size_t kMaxCoverageEntries = 1 << 16;
constexpr int kCoverageSize = 16;

}  // namespace

FaceChain::Library::Library() : ok(TTF_Init() == 0) {}
FaceChain::Library::~Library() {
    if (ok) TTF_Quit();
}

void FaceChain::FontCloser::operator()(TTF_Font* f) const {
    if (f) TTF_CloseFont(f);
}

FaceChain::FaceChain(const std::string& fontDir) : _fonts(kMaxOpenFonts, kMaxOpenFonts) {
    // A face missing from the folder is taken from the system's fonts by its file name: an
    // installed package depends on the font packages instead of carrying copies. Fontconfig is
    // asked only then, so a build with its own copies draws exactly those.
    std::optional<std::map<std::string, std::string>> system;
    for (const FaceFile& file : kFaceFiles) {
        if (!_library.ok) break;
        const std::string name = file.name;
        std::ifstream in(fontDir + "/" + name, std::ios::binary | std::ios::ate);
        if (!in) {
            if (!system) system = systemFontFiles();
            const auto found = system->find(name);
            if (found == system->end()) continue;
            in.open(found->second, std::ios::binary | std::ios::ate);
        }
        if (!in) continue;
        const std::streamoff length = in.tellg();
        if (length <= 0) continue;
        Face face{name, std::vector<unsigned char>(static_cast<std::size_t>(length)), file.role};
        in.seekg(0);
        if (!in.read(reinterpret_cast<char*>(face.bytes.data()), length)) continue;
        _faces.push_back(std::move(face));
        // A file that FreeType cannot read is left out of the chain altogether.
        if (!font(_faces.size() - 1, kCoverageSize)) _faces.pop_back();
    }
}

FaceChain::~FaceChain() {
    _fonts.clear();
}

TTF_Font* FaceChain::font(std::size_t face, int pixelSize) {
    if (face >= _faces.size()) return nullptr;
    const FontKey key{face, pixelSize};
    if (FontHandle* f = _fonts.find(key)) return f->get();
    const auto& bytes = _faces[face].bytes;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    TTF_Font* opened = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
    if (!opened) return nullptr;
    TTF_SetFontKerning(opened, 1);
    if (_faces[face].role == Role::Emboldened) TTF_SetFontStyle(opened, TTF_STYLE_BOLD);
    _fonts.insert(key, FontHandle(opened), 1);
    return opened;
}

bool FaceChain::provides(std::size_t face, char32_t cp) {
    auto it = _coverage.find(cp);
    if (it == _coverage.end()) {
        if (_coverage.size() >= kMaxCoverageEntries) _coverage.clear();
        std::uint32_t bits = 0;
        for (std::size_t f = 0; f < _faces.size(); ++f) {
            TTF_Font* font = this->font(f, kCoverageSize);
            if (_faces[f].role == Role::HangulOnly && hanOrKana(cp)) continue;
            if (font && TTF_GlyphIsProvided32(font, cp)) bits |= 1u << f;
        }
        it = _coverage.emplace(cp, bits).first;
    }
    return (it->second >> face) & 1u;
}

}  // namespace quillet
