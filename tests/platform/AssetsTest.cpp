// The built asset folder holds exactly the pictures and sounds the application loads, each one
// readable and fit for the way it is shown or played.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kAssets = QUILLET_DEFAULT_ASSET_DIR;

struct ExpectedImage {
    std::string path;
    int width, height;
};

std::vector<ExpectedImage> expectedImages() {
    std::vector<ExpectedImage> images = {
        {"images/checkempty.png", 160, 160}, {"images/checkfilled.png", 160, 160},
        {"images/caramel.png", 768, 128},    {"images/remove.png", 128, 128},
        {"images/edit.png", 128, 128},       {"images/shift.png", 128, 128},
        {"images/backspace.png", 128, 128},  {"images/returnkey.png", 128, 128},
        {"images/spacekey.png", 128, 128},
    };
    // The @N face is for screens whose height / 3 is nearest N; its canvas is N / 6 pixels.
    const std::pair<int, int> sizes[] = {{240, 40}, {360, 60}, {480, 80}, {640, 107}};
    for (const auto& [n, px] : sizes) {
        for (const char* icon :
             {"sort", "clear", "search", "cancel", "share", "close", "goback", "addition", "subtraction"})
            images.push_back(
                {"images/icons/" + std::string(icon) + "@" + std::to_string(n) + ".png", px, px});
        for (const char* icon : {"letters", "letters_reverse", "completed", "completed_reverse"})
            images.push_back(
                {"images/icons/sort/" + std::string(icon) + "@" + std::to_string(n) + ".png", px, px});
    }
    return images;
}

const std::vector<std::string> kSounds = {
    "click.wav",
    "movebegin.wav",
    "remove.wav",
    "remove_small.wav",
    "remove_small2.wav",
    "editremove3.wav",
    "open.wav",
    "sounds/wifi.wav",
    "keyboardpress.wav",
    "sounds/item_clank.wav",
    "sounds/finished-1.wav",
    "sounds/finished-2.wav",
    "sounds/finished-3.wav",
    "sounds/key.wav",
    "sounds/reminder.wav",
    "sounds/flip.wav",
};

// Pixels as RGBA bytes, whatever the file's own format.
struct Rgba {
    int width = 0, height = 0;
    std::vector<Uint8> bytes;
    const Uint8* at(int x, int y) const { return &bytes[static_cast<std::size_t>((y * width + x) * 4)]; }
};

bool loadRgba(const fs::path& path, Rgba& out) {
    SDL_Surface* loaded = IMG_Load(path.string().c_str());
    if (!loaded) return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return false;
    out.width = rgba->w;
    out.height = rgba->h;
    out.bytes.resize(static_cast<std::size_t>(out.width * out.height * 4));
    for (int y = 0; y < out.height; ++y)
        std::memcpy(&out.bytes[static_cast<std::size_t>(y * out.width * 4)],
                    static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<std::size_t>(out.width * 4));
    SDL_FreeSurface(rgba);
    return true;
}

TEST(AssetsTest, FolderHoldsExactlyTheNamedPicturesAndSounds) {
    std::set<std::string> expected(kSounds.begin(), kSounds.end());
    for (const auto& image : expectedImages()) expected.insert(image.path);
    std::set<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(kAssets)) {
        const auto relative = entry.path().lexically_relative(kAssets).generic_string();
        if (entry.is_regular_file() && relative.rfind("fonts/", 0) != 0) found.insert(relative);
    }
    EXPECT_EQ(found, expected);
}

TEST(AssetsTest, PicturesDecodeAtTheirSizesAndDrawSomething) {
    for (const auto& image : expectedImages()) {
        SCOPED_TRACE(image.path);
        Rgba pixels;
        ASSERT_TRUE(loadRgba(kAssets / image.path, pixels)) << IMG_GetError();
        EXPECT_EQ(pixels.width, image.width);
        EXPECT_EQ(pixels.height, image.height);
        // White artwork on transparency: some pixels drawn, the corners left clear.
        int drawn = 0;
        for (int y = 0; y < pixels.height; ++y)
            for (int x = 0; x < pixels.width; ++x) drawn += pixels.at(x, y)[3] > 128;
        EXPECT_GT(drawn, pixels.width * pixels.height / 100);
        if (image.path != "images/caramel.png") {
            EXPECT_EQ(pixels.at(0, 0)[3], 0);
        }
    }
}

// The tiles crawl left by a third of their width and jump back: the pattern must repeat with
// that period (across the seam to the next tile as well), or the band visibly jerks.
TEST(AssetsTest, CaramelRepeatsEveryThirdOfItsWidth) {
    Rgba tile;
    ASSERT_TRUE(loadRgba(kAssets / "images/caramel.png", tile));
    ASSERT_EQ(tile.width % 3, 0);
    const int third = tile.width / 3;
    int worst = 0, lowest = 255, highest = 0;
    for (int y = 0; y < tile.height; ++y)
        for (int x = 0; x < tile.width; ++x) {
            const Uint8* a = tile.at(x, y);
            const Uint8* b = tile.at((x + third) % tile.width, y);
            for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(a[c] - b[c]));
            lowest = std::min<int>(lowest, a[3]);
            highest = std::max<int>(highest, a[3]);
        }
    EXPECT_LE(worst, 1);
    // A translucent pattern, not a flat fill.
    EXPECT_LT(highest, 255);
    EXPECT_GT(highest - lowest, 100);
    // Diagonal: a row is the one above it shifted sideways, so columns differ.
    EXPECT_NE(std::memcmp(tile.at(0, 0), tile.at(0, tile.height / 2), 4), 0);
}

TEST(AssetsTest, SoundsAreShortCleanMonoClips) {
    for (const auto& name : kSounds) {
        SCOPED_TRACE(name);
        SDL_AudioSpec wav;
        Uint8* buffer = nullptr;
        Uint32 length = 0;
        ASSERT_NE(SDL_LoadWAV((kAssets / name).string().c_str(), &wav, &buffer, &length), nullptr)
            << SDL_GetError();
        EXPECT_EQ(wav.freq, 44100);
        EXPECT_EQ(wav.channels, 1);
        EXPECT_EQ(wav.format, AUDIO_S16LSB);
        const auto* samples = reinterpret_cast<const Sint16*>(buffer);
        const std::size_t count = length / 2;
        const double ms = 1000.0 * static_cast<double>(count) / wav.freq;
        EXPECT_GE(ms, 50);
        EXPECT_LE(ms, 400);
        int peak = 0;
        for (std::size_t i = 0; i < count; ++i) peak = std::max(peak, std::abs(int{samples[i]}));
        EXPECT_LT(peak, 32767 * 0.95) << "clipping";
        EXPECT_GT(peak, 32767 * 0.3) << "too quiet";
        // Faded at both ends, so that starting and stopping never clicks.
        ASSERT_GT(count, 2u);
        EXPECT_LT(std::abs(int{samples[0]}), 100);
        EXPECT_LT(std::abs(int{samples[count - 1]}), 100);
        SDL_FreeWAV(buffer);
    }
}

}  // namespace
