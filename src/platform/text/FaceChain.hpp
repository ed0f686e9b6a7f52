#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/text/LruCache.hpp"

typedef struct _TTF_Font TTF_Font;

namespace quillet {

// The faces that together draw the application's one font, in order of preference, and their
// opened sizes. Face files are read into memory once; a TTF_Font per (face, pixel size) is
// opened on demand and the least recently used ones are closed.
class FaceChain {
public:
    enum class Role {
        Text,
        ColourEmoji,  // drawn in its own colours from bitmaps of one size, scaled to the text
        HangulOnly,   // serves everything it has but Han and kana
        Emboldened,   // a regular face drawn bold
    };

    explicit FaceChain(const std::string& fontDir);
    ~FaceChain();
    FaceChain(const FaceChain&) = delete;
    FaceChain& operator=(const FaceChain&) = delete;

    std::size_t size() const { return _faces.size(); }
    const std::string& fileName(std::size_t face) const { return _faces[face].fileName; }
    Role role(std::size_t face) const { return _faces[face].role; }

    // Valid until the next call of font(); nullptr if the face cannot be opened at that size.
    TTF_Font* font(std::size_t face, int pixelSize);
    // Whether the face has a glyph for the character (any size).
    bool provides(std::size_t face, char32_t cp);

private:
    struct Face {
        std::string fileName;
        std::vector<unsigned char> bytes;
        Role role = Role::Text;
    };
    struct FontKey {
        std::size_t face;
        int size;
        bool operator==(const FontKey&) const = default;
    };
    struct FontKeyHash {
        std::size_t operator()(const FontKey& k) const {
            return k.face * 7919u + static_cast<std::size_t>(k.size);
        }
    };
    struct FontCloser {
        void operator()(TTF_Font* f) const;
    };
    using FontHandle = std::unique_ptr<TTF_Font, FontCloser>;

    struct Library {
        Library();
        ~Library();
        bool ok;
    };

    Library _library;  // first: outlives every font
    std::vector<Face> _faces;
    LruCache<FontKey, FontHandle, FontKeyHash, std::equal_to<>> _fonts;
    std::unordered_map<char32_t, std::uint32_t> _coverage;  // bit per face
};

}  // namespace quillet
