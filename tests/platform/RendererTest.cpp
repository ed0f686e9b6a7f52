// The renderer drawing display trees into the software canvas: each kind of object, the
// composition of transforms, opacity and blending, caching in steady frames, and one reference
// picture of a scene with every script the keyboards show.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include "platform/display/Group.hpp"
#include "platform/display/ImageObject.hpp"
#include "platform/display/Shapes.hpp"
#include "platform/display/TextObject.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/ShapeBaker.hpp"
#include "platform/render/SoftwareCanvas.hpp"

namespace quillet {
namespace {

const std::string kFontDir = std::string(QUILLET_DEFAULT_ASSET_DIR) + "/fonts";
const std::string kReference = std::string(QUILLET_TEST_DATA_DIR) + "/platform/data/RendererScene.png";

struct Rgb {
    int r, g, b;
};

Rgb pixel(SDL_Surface* s, int x, int y) {
    const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
    Uint8 r, g, b;
    SDL_GetRGB(reinterpret_cast<const Uint32*>(row)[x], s->format, &r, &g, &b);
    return {r, g, b};
}

bool near(Rgb a, Rgb b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

std::ostream& operator<<(std::ostream& o, Rgb c) {
    return o << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// A picture made in memory: four coloured quadrants, so turns and flips show.
ImageDataPtr quadrants(int size) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ABGR8888);
    const Uint32 colours[4] = {
        SDL_MapRGBA(s->format, 230, 60, 60, 255), SDL_MapRGBA(s->format, 60, 200, 80, 255),
        SDL_MapRGBA(s->format, 60, 90, 230, 255), SDL_MapRGBA(s->format, 240, 220, 60, 255)};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
            row[x] = colours[(y >= size / 2) * 2 + (x >= size / 2)];
        }
    return std::make_shared<const ImageData>("quadrants", s);
}

ImageDataPtr whiteImage(int size) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ABGR8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
    return std::make_shared<const ImageData>("white", s);
}

template <class T, class... A>
std::shared_ptr<T> add(const GroupPtr& parent, A&&... args) {
    auto o = std::make_shared<T>(std::forward<A>(args)...);
    parent->insert(o);
    return o;
}

const Color kBlack{0, 0, 0, 255};

// One object (or a small tree) on a black 100×100 canvas, and the colour expected at a point.
struct PixelCase {
    const char* name;
    std::function<void(const GroupPtr&)> build;
    int x, y;
    Rgb expected;
    int tolerance = 3;
};

TEST(RendererTest, DrawsEachKindWhereAndHowItShould) {
    const PixelCase cases[] = {
        {"solid rect",
         [](const GroupPtr& g) {
             auto r = add<RectShape>(g, 40, 20);
             r->movePivotKeepingPlace(Pivot::TopLeft);
             r->x = 10, r->y = 10;
             r->setFillColor({200, 40, 40});
         },
         20,
         20,
         {200, 40, 40}},
        {"outside the rect",
         [](const GroupPtr& g) {
             auto r = add<RectShape>(g, 40, 20);
             r->movePivotKeepingPlace(Pivot::TopLeft);
             r->x = 10, r->y = 10;
         },
         55,
         20,
         {0, 0, 0}},
        {"opacity multiplies down the tree",
         [](const GroupPtr& g) {
             auto inner = add<Group>(g);
             inner->alpha = 0.5;
             auto r = add<RectShape>(inner, 100, 100);
             r->x = r->y = 50;
             r->alpha = 0.5;
             r->setFillColor({255, 255, 255});
         },
         50,
         50,
         {64, 64, 64}},
        {"hidden group",
         [](const GroupPtr& g) {
             auto inner = add<Group>(g);
             inner->isVisible = false;
             add<RectShape>(inner, 200, 200);
         },
         50,
         50,
         {0, 0, 0}},
        {"additive blending",
         [](const GroupPtr& g) {
             auto a = add<RectShape>(g, 100, 100);
             a->x = a->y = 50;
             a->setFillColor({200, 0, 0});
             auto b = add<RectShape>(g, 100, 100);
             b->x = b->y = 50;
             b->setFillColor({0, 180, 0});
             b->blendMode = BlendMode::Add;
         },
         50,
         50,
         {200, 180, 0}},
        {"gradient top",
         [](const GroupPtr& g) {
             auto r = add<RectShape>(g, 100, 100);
             r->x = r->y = 50;
             r->setGradient({255, 0, 0}, {0, 0, 255});
         },
         50,
         0,
         {254, 0, 1}},
        {"gradient middle",
         [](const GroupPtr& g) {
             auto r = add<RectShape>(g, 100, 100);
             r->x = r->y = 50;
             r->setGradient({255, 0, 0}, {0, 0, 255});
         },
         50,
         50,
         {125, 0, 130},
         4},
        {"gradient bottom",
         [](const GroupPtr& g) {
             auto r = add<RectShape>(g, 100, 100);
             r->x = r->y = 50;
             r->setGradient({255, 0, 0}, {0, 0, 255});
         },
         50,
         99,
         {1, 0, 254}},
        {"rect turned a quarter",
         [](const GroupPtr& g) {
             auto r = add<RectShape>(g, 60, 10);
             r->x = r->y = 50;
             r->rotation = 90;
             r->setFillColor({0, 200, 0});
         },
         50,
         25,
         {0, 200, 0}},
        {"beside the turned rect",
         [](const GroupPtr& g) {
             auto r = add<RectShape>(g, 60, 10);
             r->x = r->y = 50;
             r->rotation = 90;
         },
         75,
         50,
         {0, 0, 0}},
        {"rect turned 45 degrees",
         [](const GroupPtr& g) {
             auto r = add<RectShape>(g, 40, 40);
             r->x = r->y = 50;
             r->rotation = 45;
             r->setFillColor({0, 0, 220});
         },
         50,
         30,
         {0, 0, 220}},
        {"line",
         [](const GroupPtr& g) {
             auto l = add<LineShape>(g, 10, 20, 90, 20, 2);
             l->color = {250, 250, 0};
         },
         50,
         20,
         {250, 250, 0}},
        {"beside the line",
         [](const GroupPtr& g) { add<LineShape>(g, 10, 20, 90, 20, 2); },
         50,
         23,
         {0, 0, 0}},
        {"diagonal line",
         [](const GroupPtr& g) {
             auto l = add<LineShape>(g, 0, 0, 100, 100, 4);
             l->color = {0, 250, 250};
         },
         60,
         60,
         {0, 250, 250}},
        {"line reaching far off the screen",
         [](const GroupPtr& g) {
             auto l = add<LineShape>(g, -3000, -3000, 3000, 3000, 6);
             l->color = {250, 0, 250};
         },
         50,
         50,
         {250, 0, 250}},
        {"circle centre",
         [](const GroupPtr& g) {
             auto c = add<CircleShape>(g, 30);
             c->x = c->y = 50;
             c->setFillColor({240, 120, 0});
         },
         50,
         50,
         {240, 120, 0}},
        {"outside the circle, inside its box",
         [](const GroupPtr& g) {
             auto c = add<CircleShape>(g, 30);
             c->x = c->y = 50;
         },
         23,
         23,
         {0, 0, 0}},
        {"circle scaled unevenly is an ellipse",
         [](const GroupPtr& g) {
             auto c = add<CircleShape>(g, 20);
             c->x = c->y = 50;
             c->xScale = 2;
             c->setFillColor({240, 120, 0});
         },
         17,
         35,
         {0, 0, 0}},
        {"inside the ellipse",
         [](const GroupPtr& g) {
             auto c = add<CircleShape>(g, 20);
             c->x = c->y = 50;
             c->xScale = 2;
             c->setFillColor({240, 120, 0});
         },
         16,
         50,
         {240, 120, 0}},
        {"circle stroke",
         [](const GroupPtr& g) {
             auto c = add<CircleShape>(g, 30);
             c->x = c->y = 50;
             c->setFillColor({0, 0, 255});
             c->stroke = {4, {255, 0, 0}};
         },
         50,
         22,
         {255, 0, 0}},
        {"rounded corner is cut",
         [](const GroupPtr& g) {
             auto r = add<RectShape>(g, 80, 80, 20);
             r->x = r->y = 50;
         },
         12,
         12,
         {0, 0, 0}},
        {"rounded rect fill",
         [](const GroupPtr& g) {
             auto r = add<RectShape>(g, 80, 80, 20);
             r->x = r->y = 50;
             r->setFillColor({90, 10, 200});
         },
         30,
         12,
         {90, 10, 200}},
        {"stroke inside the edge",
         [](const GroupPtr& g) {
             auto r = add<RectShape>(g, 80, 80);
             r->x = r->y = 50;
             r->setFillColor({0, 0, 255});
             r->stroke = {6, {255, 0, 0}};
         },
         12,
         50,
         {255, 0, 0}},
        {"fill within the stroke",
         [](const GroupPtr& g) {
             auto r = add<RectShape>(g, 80, 80);
             r->x = r->y = 50;
             r->setFillColor({0, 0, 255});
             r->stroke = {6, {255, 0, 0}};
         },
         18,
         50,
         {0, 0, 255}},
        {"image tinted",
         [](const GroupPtr& g) {
             auto i = add<ImageObject>(g, whiteImage(20));
             i->x = i->y = 50;
             i->tint = {255, 128, 0};
         },
         50,
         50,
         {255, 128, 0}},
        {"image resized",
         [](const GroupPtr& g) {
             auto i = add<ImageObject>(g, whiteImage(10));
             i->setSize(80, 80);
             i->x = i->y = 50;
         },
         15,
         15,
         {255, 255, 255}},
        {"image quadrant",
         [](const GroupPtr& g) {
             auto i = add<ImageObject>(g, quadrants(40));
             i->x = i->y = 50;
         },
         40,
         40,
         {230, 60, 60}},
        {"image turned a half",
         [](const GroupPtr& g) {
             auto i = add<ImageObject>(g, quadrants(40));
             i->x = i->y = 50;
             i->rotation = 180;
         },
         40,
         40,
         {240, 220, 60}},
        {"image mirrored",
         [](const GroupPtr& g) {
             auto i = add<ImageObject>(g, quadrants(40));
             i->x = i->y = 50;
             i->xScale = -1;
         },
         40,
         40,
         {60, 200, 80}},
        {"image skewed by its parents",
         [](const GroupPtr& g) {
             auto outer = add<Group>(g);
             outer->x = outer->y = 50;
             outer->xScale = 2;
             auto inner = add<Group>(outer);
             inner->rotation = 45;
             auto i = add<ImageObject>(inner, whiteImage(20));
             i->tint = {0, 255, 0};
         },
         50,
         50,
         {0, 255, 0}},
        {"scale of a group moves its children",
         [](const GroupPtr& g) {
             auto outer = add<Group>(g);
             outer->xScale = outer->yScale = 2;
             auto r = add<RectShape>(outer, 4, 4);
             r->x = r->y = 40;  // 80 on screen
             r->setFillColor({255, 0, 255});
         },
         80,
         80,
         {255, 0, 255}},
    };
    for (const PixelCase& c : cases) {
        SoftwareCanvas canvas(100, 100);
        auto root = std::make_shared<Group>();
        c.build(root);
        canvas.render(*root, kBlack);
        const Rgb got = pixel(canvas.surface(), c.x, c.y);
        EXPECT_TRUE(near(got, c.expected, c.tolerance))
            << c.name << ": " << got << " instead of " << c.expected;
    }
}

// A clipped group draws its children only inside its box, which moves and turns with the group;
// a clip inside another is held inside both.
TEST(RendererTest, ClippedGroupsDrawOnlyInsideTheirBox) {
    SoftwareCanvas canvas(100, 100);
    auto root = std::make_shared<Group>();
    auto field = add<Group>(root);
    field->x = 10, field->y = 10;
    auto wide = add<RectShape>(field, 200, 30);  // runs past the field's right edge
    wide->movePivotKeepingPlace(Pivot::TopLeft);
    wide->x = wide->y = 0;
    wide->setFillColor({250, 0, 0});
    field->clipTo(Bounds{0, 0, 50, 30});
    auto after = add<RectShape>(root, 10, 10);  // drawn after the clipped group: not clipped
    after->movePivotKeepingPlace(Pivot::TopLeft);
    after->x = 85, after->y = 85;
    after->setFillColor({0, 0, 250});
    canvas.render(*root, kBlack);
    EXPECT_TRUE(near(pixel(canvas.surface(), 30, 20), {250, 0, 0}));
    EXPECT_TRUE(near(pixel(canvas.surface(), 59, 20), {250, 0, 0}));
    EXPECT_TRUE(near(pixel(canvas.surface(), 61, 20), {0, 0, 0})) << pixel(canvas.surface(), 61, 20);
    EXPECT_TRUE(near(pixel(canvas.surface(), 90, 20), {0, 0, 0}));
    EXPECT_TRUE(near(pixel(canvas.surface(), 90, 90), {0, 0, 250})) << "the clip ends with its group";

    // Moved with its group, and narrowed by an outer clip.
    field->x = 30;
    root->clipTo(Bounds{0, 0, 50, 100});
    canvas.render(*root, kBlack);
    EXPECT_TRUE(near(pixel(canvas.surface(), 45, 20), {250, 0, 0}));
    EXPECT_TRUE(near(pixel(canvas.surface(), 55, 20), {0, 0, 0})) << "outside the outer clip";
    EXPECT_TRUE(near(pixel(canvas.surface(), 20, 20), {0, 0, 0})) << "left of the moved field";
    EXPECT_TRUE(near(pixel(canvas.surface(), 90, 90), {0, 0, 0})) << "outside the outer clip";

    root->clipTo(std::nullopt);
    field->clipTo(std::nullopt);
    canvas.render(*root, kBlack);
    EXPECT_TRUE(near(pixel(canvas.surface(), 90, 20), {250, 0, 0})) << "unclipped again";
}

TEST(RendererTest, TextTakesItsColour) {
    auto engine = std::make_shared<TextEngine>(kFontDir);
    ASSERT_TRUE(engine->ready());
    SoftwareCanvas canvas(200, 60);
    auto root = std::make_shared<Group>();
    auto t = add<TextObject>(root, engine, "MMMM", "HelveticaNeueLTCom-Bd", 40);
    t->x = 100, t->y = 30;
    t->setTextColor({0, 200, 100});
    canvas.render(*root, kBlack);
    int inked = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x) {
            const Rgb p = pixel(canvas.surface(), x, y);
            EXPECT_EQ(p.r, 0);
            if (p.g < 100) continue;
            ++inked;
            EXPECT_NEAR(p.g * 100.0 / p.b, 200.0, 6.0);
        }
    EXPECT_GT(inked, 400);
}

// The reference scene: a gradient bar, text in the scripts of the keyboards, round shapes, a
// turned picture and additive blending.
GroupPtr buildScene(const std::shared_ptr<TextEngine>& engine) {
    auto root = std::make_shared<Group>();
    auto bar = add<RectShape>(root, 360, 56);
    bar->movePivotKeepingPlace(Pivot::TopLeft);
    bar->x = 0, bar->y = 0;
    bar->setGradient({40, 90, 200}, {120, 30, 150});
    const struct {
        const char* text;
        double y;
        Color color;
    } lines[] = {
        {"Quillet lists ✓", 28, {255, 255, 255}}, {"Milk & Ærøskøbing", 76, {250, 220, 120}},
        {"שלום עולם 123", 108, {160, 220, 255}},  {"مرحبا بالعالم", 140, {160, 255, 170}},
        {"สวัสดีครับ ต่ำ", 174, {255, 180, 200}},     {"ㅂㅈㄷㄱㅅ ㅛㅕㅑㅐㅔ", 208, {255, 255, 255}},
        {"ᏣᎳᎩ ᎦᏬᏂᎯᏍᏗ", 242, {230, 200, 255}},
    };
    for (const auto& l : lines) {
        auto t = add<TextObject>(root, engine, l.text, "HelveticaNeueLTCom-Bd", 24);
        t->movePivotKeepingPlace(Pivot::CenterLeft);
        t->x = 12;
        t->y = l.y;
        t->setTextColor(l.color);
    }
    auto card = add<RectShape>(root, 100, 60, 14);
    card->x = 300, card->y = 110;
    card->setFillColor({250, 250, 250, 230});
    card->stroke = {3, {220, 60, 60}};
    auto pill = add<RectShape>(root, 100, 36, 18);
    pill->x = 300, pill->y = 170;
    pill->setGradient({255, 200, 0}, {255, 90, 0});
    auto ring = add<CircleShape>(root, 26);
    ring->x = 280, ring->y = 232;
    ring->setFillColor({30, 160, 120});
    ring->stroke = {4, {255, 255, 255}};
    auto picture = add<ImageObject>(root, quadrants(44));
    picture->x = 330, picture->y = 240;
    picture->rotation = 30;
    auto glow = add<Group>(root);
    glow->blendMode = BlendMode::Add;
    for (int i = 0; i < 3; ++i) {
        auto c = add<CircleShape>(glow, 22);
        c->x = 250 + 26 * i, c->y = 290;
        c->setFillColor(i == 0 ? Color{220, 0, 0} : i == 1 ? Color{0, 200, 0} : Color{0, 0, 230});
    }
    auto slash = add<LineShape>(root, 10, 300, 200, 284, 3);
    slash->color = {255, 255, 255, 180};
    return root;
}

SDL_Surface* loadArgb(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return nullptr;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    return argb;
}

TEST(RendererTest, SceneMatchesTheReferencePicture) {
    auto engine = std::make_shared<TextEngine>(kFontDir);
    ASSERT_TRUE(engine->ready());
    SoftwareCanvas canvas(360, 320);
    canvas.render(*buildScene(engine), {24, 24, 28, 255});

    const char* update = std::getenv("QUILLET_UPDATE_REFERENCES");
    if (update && std::string(update) == "1") {
        ASSERT_TRUE(canvas.savePng(kReference));
        GTEST_SKIP() << "wrote " << kReference;
    }
    SDL_Surface* reference = loadArgb(kReference);
    ASSERT_NE(reference, nullptr) << "missing " << kReference << " (QUILLET_UPDATE_REFERENCES=1 makes it)";
    SDL_Surface* actual = canvas.surface();
    ASSERT_EQ(reference->w, actual->w);
    ASSERT_EQ(reference->h, actual->h);
    // Font hinting or filtering may move a few edge pixels between library versions; a misplaced
    // glyph, shape or colour moves many.
    long differing = 0;
    for (int y = 0; y < actual->h; ++y)
        for (int x = 0; x < actual->w; ++x)
            differing += !near(pixel(actual, x, y), pixel(reference, x, y), 24);
    SDL_FreeSurface(reference);
    const std::string kept = ::testing::TempDir() + "RendererScene.actual.png";
    if (differing > actual->w * actual->h / 200) canvas.savePng(kept);
    EXPECT_LE(differing, actual->w * actual->h / 200) << "the frame drawn is in " << kept;
}

TEST(RendererTest, SoftwareFramesAreByteIdentical) {
    auto engine = std::make_shared<TextEngine>(kFontDir);
    auto scene = buildScene(engine);
    SoftwareCanvas a(360, 320), b(360, 320);
    a.render(*scene, kBlack);
    b.render(*buildScene(std::make_shared<TextEngine>(kFontDir)), kBlack);
    a.render(*scene, kBlack);  // a second frame from warm caches draws the same
    const SDL_Surface* sa = a.surface();
    const SDL_Surface* sb = b.surface();
    ASSERT_EQ(sa->pitch, sb->pitch);
    EXPECT_EQ(std::memcmp(sa->pixels, sb->pixels, static_cast<std::size_t>(sa->pitch) * sa->h), 0);
}

TEST(RendererTest, SteadyFramesMakeNoTexturesAndNoRasters) {
    auto engine = std::make_shared<TextEngine>(kFontDir);
    auto scene = buildScene(engine);
    SoftwareCanvas canvas(360, 320);
    canvas.render(*scene, kBlack);
    const auto textures = canvas.renderer().stats().texturesCreated;
    const auto rasters = engine->rasterizations();
    EXPECT_GT(textures, 0u);
    for (int i = 0; i < 5; ++i) canvas.render(*scene, kBlack);
    EXPECT_EQ(canvas.renderer().stats().texturesCreated, textures);
    EXPECT_EQ(engine->rasterizations(), rasters);
    EXPECT_GT(canvas.renderer().stats().drawCalls, 10u);
}

TEST(RendererTest, ReleasedTexturesAreMadeAgainTheSame) {
    auto engine = std::make_shared<TextEngine>(kFontDir);
    auto scene = buildScene(engine);
    SoftwareCanvas canvas(360, 320);
    canvas.render(*scene, kBlack);
    const SDL_Surface* s = canvas.surface();
    const std::string before(static_cast<const char*>(s->pixels), static_cast<std::size_t>(s->pitch) * s->h);
    const auto made = canvas.renderer().stats().texturesCreated;
    canvas.renderer().releaseTextures();
    canvas.render(*scene, kBlack);
    EXPECT_EQ(canvas.renderer().stats().texturesCreated, 2 * made);
    EXPECT_EQ(std::string(static_cast<const char*>(s->pixels), before.size()), before);
}

TEST(RendererTest, TexturesOfObjectsNoLongerShownAreReleased) {
    auto engine = std::make_shared<TextEngine>(kFontDir);
    SoftwareCanvas canvas(200, 200);
    auto root = std::make_shared<Group>();
    auto rows = add<Group>(root);
    for (int i = 0; i < 40; ++i) {
        auto t = add<TextObject>(rows, engine, "row " + std::to_string(i), "HelveticaNeueLTCom-Bd", 12);
        t->x = 100, t->y = 5 + i * 4.5;
        auto r = add<RectShape>(rows, 20 + i, 4, 2);
        r->x = 100, r->y = 5 + i * 4.5;
    }
    canvas.render(*root, kBlack);
    const auto shown = canvas.renderer().stats().texturesLive;
    EXPECT_GE(shown, 80u);
    rows->removeSelf();
    rows.reset();
    for (int i = 0; i < 400; ++i) canvas.render(*root, kBlack);
    EXPECT_EQ(canvas.renderer().stats().texturesLive, 0u);
    EXPECT_EQ(canvas.renderer().stats().textureBytes, 0u);
}

TEST(RendererTest, ChangedTextIsDrawnAnew) {
    auto engine = std::make_shared<TextEngine>(kFontDir);
    SoftwareCanvas canvas(200, 60);
    auto root = std::make_shared<Group>();
    auto t = add<TextObject>(root, engine, "I", "HelveticaNeueLTCom-Bd", 40);
    t->movePivotKeepingPlace(Pivot::TopLeft);
    auto ink = [&] {
        canvas.render(*root, kBlack);
        long sum = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 200; ++x) sum += pixel(canvas.surface(), x, y).g;
        return sum;
    };
    const long narrow = ink();
    t->setText("WWWW");
    EXPECT_GT(ink(), 3 * narrow);
}

// Gradient rows and pictures with transparent margins are copied by shortcuts of their own; the
// pixels must come out exactly as SDL's own stretch or blended copy of the whole piece leaves them.
struct CopyCase {
    const char* name;
    bool picture;                     // else a gradient rect
    SDL_Rect box;                     // where the piece lies
    std::optional<Bounds> clip;       // of the group holding it
    std::optional<PixelRect> region;  // drawn again alone after a whole frame
    double alpha = 1;
};

// A 12×10 picture whose outer ring of pixels (and a column inside) is wholly transparent, the rest
// of it spread over the range of every channel.
ImageDataPtr marginPicture() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 12, 10, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const bool ink = x >= 2 && x < 10 && y >= 3 && y < 8 && x != 6;
            const auto v = [&](int k) {
                return static_cast<Uint8>((x * 37 + y * 91 + k) * 2654435761u >> 24);
            };
            auto* row = reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
            row[x] = ink ? SDL_MapRGBA(s->format, v(1), v(2), v(3), x == 2 ? 255 : v(4)) : 0;
        }
    return std::make_shared<const ImageData>("margins", s);
}

TEST(RendererTest, ShortcutCopiesMatchSdlsOwnCopies) {
    const Color top{40, 90, 200}, bottom{120, 30, 150}, background{20, 60, 30, 255}, tint{250, 180, 90};
    const CopyCase cases[] = {
        {"gradient", false, {5, 6, 50, 40}, {}, {}},
        {"gradient cut above and below", false, {5, 6, 50, 40}, Bounds{0, 10, 64, 30}, {}},
        {"gradient cut at its side", false, {5, 6, 50, 40}, Bounds{20, 0, 64, 64}, {}},
        {"gradient in a band drawn again", false, {5, 6, 50, 40}, {}, PixelRect{0, 20, 64, 9}},
        {"gradient in a box drawn again", false, {5, 6, 50, 40}, {}, PixelRect{10, 12, 20, 9}},
        {"gradient faded", false, {5, 6, 50, 40}, {}, {}, 0.5},
        {"gradient faded and cut above", false, {5, 6, 50, 40}, Bounds{0, 20, 64, 64}, {}, 0.5},
        {"gradient faded and cut at its side", false, {5, 6, 50, 40}, Bounds{0, 0, 30, 64}, {}, 0.5},
        {"picture", true, {20, 17, 12, 10}, {}, {}},
        {"picture cut by its group", true, {20, 17, 12, 10}, Bounds{23, 0, 64, 22}, {}},
        {"picture in a box drawn again", true, {20, 17, 12, 10}, {}, PixelRect{24, 19, 4, 30}},
        {"picture faded", true, {20, 17, 12, 10}, {}, {}, 0.4},
        {"picture faded and cut", true, {-3, 50, 12, 10}, Bounds{0, 0, 64, 56}, {}, 0.7},
    };
    const ImageDataPtr picture = marginPicture();
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.name);
        SoftwareCanvas canvas(64, 64);
        auto root = std::make_shared<Group>();
        if (c.picture) {  // over a backdrop of every shade
            auto r = add<RectShape>(root, 64, 64);
            r->movePivotKeepingPlace(Pivot::TopLeft);
            r->x = r->y = 0;
            r->setGradient({255, 0, 255}, {0, 255, 0});
        }
        auto holder = add<Group>(root);
        holder->clipTo(c.clip);
        if (c.picture) {
            auto i = add<ImageObject>(holder, picture);
            i->movePivotKeepingPlace(Pivot::TopLeft);
            i->x = c.box.x, i->y = c.box.y;
            i->tint = tint;
            i->alpha = c.alpha;
        } else {
            auto r = add<RectShape>(holder, c.box.w, c.box.h);
            r->movePivotKeepingPlace(Pivot::TopLeft);
            r->x = c.box.x, r->y = c.box.y;
            r->setGradient(top, bottom);
            r->alpha = c.alpha;
        }
        canvas.render(*root, background);
        if (c.region) canvas.render(*root, background, *c.region);

        SDL_Surface* expected = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(expected);
        SDL_SetRenderDrawColor(sdl, 20, 60, 30, 255);
        SDL_RenderClear(sdl);
        if (c.picture) {
            SDL_Surface* strip = bakeGradientStrip(64, Rgba8::from({255, 0, 255}), Rgba8::from({0, 255, 0}));
            SDL_Texture* backdrop = SDL_CreateTextureFromSurface(sdl, strip);
            SDL_SetTextureBlendMode(backdrop, SDL_BLENDMODE_NONE);
            SDL_SetTextureScaleMode(backdrop, SDL_ScaleModeNearest);
            const SDL_Rect all{0, 0, 64, 64};
            SDL_RenderCopy(sdl, backdrop, nullptr, &all);
            SDL_DestroyTexture(backdrop);
            SDL_FreeSurface(strip);
        }
        SDL_Surface* piece = c.picture
                                 ? SDL_ConvertSurfaceFormat(picture->surface(), SDL_PIXELFORMAT_ARGB8888, 0)
                                 : bakeGradientStrip(c.box.h, Rgba8::from(top), Rgba8::from(bottom));
        SDL_Texture* tex = SDL_CreateTextureFromSurface(sdl, piece);
        const auto a = static_cast<Uint8>(std::lround(255 * c.alpha));
        SDL_SetTextureBlendMode(tex, c.picture || a < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
        SDL_SetTextureAlphaMod(tex, a);
        if (c.picture) SDL_SetTextureColorMod(tex, 250, 180, 90);
        if (c.clip) {
            const SDL_Rect clip{static_cast<int>(c.clip->xMin), static_cast<int>(c.clip->yMin),
                                static_cast<int>(c.clip->width()), static_cast<int>(c.clip->height())};
            SDL_RenderSetClipRect(sdl, &clip);
        }
        SDL_RenderCopy(sdl, tex, nullptr, &c.box);
        SDL_RenderFlush(sdl);

        long unlike = 0;
        int firstX = -1, firstY = -1;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const auto at = [&](SDL_Surface* s) {
                    return reinterpret_cast<const Uint32*>(static_cast<const std::uint8_t*>(s->pixels) +
                                                           y * s->pitch)[x];
                };
                if (at(canvas.surface()) != at(expected) && unlike++ == 0) firstX = x, firstY = y;
            }
        EXPECT_EQ(unlike, 0) << "first at " << firstX << "," << firstY;
        SDL_DestroyTexture(tex);
        SDL_FreeSurface(piece);
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(expected);
    }
}

}  // namespace
}  // namespace quillet
