/*
 * Lists the installed fonts through fontconfig and returns a map from bare file name to full path.
 * Each fontconfig object is held by a smart pointer whose deleter calls the matching destroy
 * function, so every early return still releases what was made.
 */
#include "platform/text/SystemFonts.hpp"

#include <fontconfig/fontconfig.h>

#include <filesystem>
#include <memory>

namespace quillet {

namespace {

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct ObjectSetDeleter {
    void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
struct ConfigDeleter {
    void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};

}  // namespace

std::map<std::string, std::string> systemFontFiles() {
    std::map<std::string, std::string> files;
    // A configuration of our own, so that nothing stays behind in fontconfig's global one.
    const std::unique_ptr<FcConfig, ConfigDeleter> config(FcInitLoadConfigAndFonts());
    if (!config) return files;
    // An empty pattern sets no conditions, so the listing below returns the fonts of the whole
    // configuration.
    const std::unique_ptr<FcPattern, PatternDeleter> any(FcPatternCreate());
    const std::unique_ptr<FcObjectSet, ObjectSetDeleter> fields(FcObjectSetBuild(FC_FILE, nullptr));
    if (!any || !fields) return files;
    const std::unique_ptr<FcFontSet, FontSetDeleter> fonts(FcFontList(config.get(), any.get(), fields.get()));
    if (!fonts) return files;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcChar8* path = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &path) != FcResultMatch || !path) continue;
        // The string belongs to the font set, so it is copied before that is destroyed.
        const std::string full(reinterpret_cast<const char*>(path));
        // emplace leaves an existing key alone, which keeps the first path.
        files.emplace(std::filesystem::path(full).filename().string(), full);
    }
    return files;
}

}  // namespace quillet
