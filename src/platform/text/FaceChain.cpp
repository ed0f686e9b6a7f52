#include "platform/text/FaceChain.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <fstream>

namespace quillet {

namespace {

// Latin, Greek and Cyrillic first, then the script faces; DejaVu after them, so that it serves
// the symbols (✓) and not Hebrew, Arabic or Armenian, which it also covers; the Hangul face last.
constexpr const char* kFaceFiles[] = {
    "NotoSans-Bold.ttf",     "NotoSansHebrew-Bold.ttf",   "NotoSansArabic-Bold.ttf",
    "NotoSansThai-Bold.ttf", "NotoSansArmenian-Bold.ttf", "NotoSansCherokee-Bold.ttf",
    "DejaVuSans-Bold.ttf",   "NanumBarunGothicBold.ttf",
};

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

FaceChain::FaceChain(const std::string& fontDir) : fonts_(kMaxOpenFonts, kMaxOpenFonts) {
    for (const char* name : kFaceFiles) {
        if (!library_.ok) break;
        std::ifstream in(fontDir + "/" + name, std::ios::binary | std::ios::ate);
        if (!in) continue;
        const std::streamoff length = in.tellg();
        if (length <= 0) continue;
        Face face{name, std::vector<unsigned char>(static_cast<std::size_t>(length))};
        in.seekg(0);
        if (!in.read(reinterpret_cast<char*>(face.bytes.data()), length)) continue;
        faces_.push_back(std::move(face));
        // A file that FreeType cannot read is left out of the chain altogether.
        if (!font(faces_.size() - 1, kCoverageSize)) faces_.pop_back();
    }
}

FaceChain::~FaceChain() {
    fonts_.clear();
}

TTF_Font* FaceChain::font(std::size_t face, int pixelSize) {
    if (face >= faces_.size()) return nullptr;
    const FontKey key{face, pixelSize};
    if (FontHandle* f = fonts_.find(key)) return f->get();
    const auto& bytes = faces_[face].bytes;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    TTF_Font* opened = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
    if (!opened) return nullptr;
    TTF_SetFontKerning(opened, 1);
    fonts_.insert(key, FontHandle(opened), 1);
    return opened;
}

bool FaceChain::provides(std::size_t face, char32_t cp) {
    auto it = coverage_.find(cp);
    if (it == coverage_.end()) {
        if (coverage_.size() >= kMaxCoverageEntries) coverage_.clear();
        std::uint32_t bits = 0;
        for (std::size_t f = 0; f < faces_.size(); ++f) {
            TTF_Font* font = this->font(f, kCoverageSize);
            if (font && TTF_GlyphIsProvided32(font, cp)) bits |= 1u << f;
        }
        it = coverage_.emplace(cp, bits).first;
    }
    return (it->second >> face) & 1u;
}

}  // namespace quillet
