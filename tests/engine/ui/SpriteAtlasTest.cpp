#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/SpriteAtlas.h"

using namespace Engine;

namespace {
class SpriteAtlasTest : public UiFixture {};

// Fraction of a sprite's texels with some ink.
float InkShare(const SpriteAtlas& atlas, const Sprite& s) {
    int inked = 0;
    for (int y = 0; y < s.rect.w; ++y)
        for (int x = 0; x < s.rect.z; ++x)
            inked += atlas.Pixels()[((s.rect.y + y) * atlas.Width() + s.rect.x + x) * 4 + 3] > 0 ? 1 : 0;
    return static_cast<float>(inked) / static_cast<float>(s.rect.z * s.rect.w);
}
}  // namespace

TEST_F(SpriteAtlasTest, EveryBuiltInSpriteIsFoundAndPainted) {
    SpriteAtlas& atlas = Ui().Atlas();
    const char* names[] = {"white", "rounded_rect", "panel", "circle", "ring", "coin", "gear", "hand", "cloud",
                           "padlock", "flag", "button_green", "button_blue", "button_orange", "button_grey",
                           "icon_buy_climber", "icon_merge", "icon_speed", "icon_stamina", "icon_music_on",
                           "icon_music_off", "icon_sound_on", "icon_sound_off", "icon_vibration_on",
                           "icon_vibration_off"};
    for (const char* name : names) {
        const Sprite* s = atlas.Find(name);
        ASSERT_NE(s, nullptr) << name;
        const float share = InkShare(atlas, *s);
        // Something drawn, and not just a filled square (except the plain ones).
        EXPECT_GT(share, 0.1f) << name;
        if (std::string(name) != "white") {
            EXPECT_LT(share, 0.999f) << name;
        }
        EXPECT_LE(s->rect.x + s->rect.z, atlas.Width());
        EXPECT_LE(s->uv.x, s->uv.z);
        EXPECT_LT(s->uv.y, s->uv.w) << "v follows the rows";
    }
    EXPECT_TRUE(log.Lines().empty());

    // On and off icons differ.
    const Sprite* on = atlas.Find("icon_music_on");
    const Sprite* off = atlas.Find("icon_music_off");
    EXPECT_NE(InkShare(atlas, *on), InkShare(atlas, *off));
}

TEST_F(SpriteAtlasTest, UnknownNameWarnsOnce) {
    SpriteAtlas& atlas = Ui().Atlas();
    EXPECT_EQ(atlas.Find("no_such_sprite"), nullptr);
    EXPECT_EQ(atlas.Find("no_such_sprite"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Sprite not found: no_such_sprite"));
}

TEST_F(SpriteAtlasTest, AFullAtlasRefusesWithOneWarning) {
    SpriteAtlas small(64, 64);
    auto paint = [](glm::vec2) { return glm::vec4(1.0f); };
    EXPECT_NE(small.Add("a", 40, 40, paint), nullptr);
    EXPECT_EQ(small.Add("b", 40, 40, paint), nullptr);
    EXPECT_EQ(small.Add("c", 40, 40, paint), nullptr);
    EXPECT_EQ(small.Find("a"), small.Add("a", 10, 10, paint)) << "a taken name returns the existing sprite";
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

// The atlas is sized to what the game paints: the built-in sprites and the glyphs of every
// text size the interface uses fit with room to spare, and a game process paints its one atlas
// straight into its runtime (tests keep a painted copy to copy from).
TEST_F(SpriteAtlasTest, TheAtlasFitsWhatIsPaintedInOneCopy) {
    SpriteAtlas& atlas = Ui().Atlas();
    EXPECT_LE(static_cast<size_t>(atlas.Width()) * atlas.Height() * 4, 4u << 20) << "a 2048 x 512 atlas or smaller";
    int bottom = 0;
    for (const std::string& name : atlas.Names()) bottom = std::max(bottom, atlas.Find(name)->rect.y + atlas.Find(name)->rect.w);
    EXPECT_LE(bottom, 300) << "the built-in sprites fill about 260 rows";
    // Beside them, printable ASCII at four more text sizes than a whole game draws.
    for (int px : {18, 24, 32, 48})
        for (int c = 32; c < 127; ++c) ASSERT_TRUE(atlas.Allocate(px * 3 / 4, px)) << px << " px, char " << c;
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);

}

TEST(SpriteAtlasProcessTest, AGameProcessPaintsItsOneAtlasStraightIntoItsRuntime) {
    CanvasSystem::KeepPaintedAtlas(false);
    std::vector<std::string> painted, copied;
    {
        Runtime::Options options;
        options.headless = true;
        Runtime own(options);
        painted = CanvasSystem::Of(own).Atlas().Names();
    }
    CanvasSystem::KeepPaintedAtlas(true);
    {
        Runtime::Options options;
        options.headless = true;
        Runtime own(options);
        copied = CanvasSystem::Of(own).Atlas().Names();
    }
    EXPECT_GT(painted.size(), 20u);
    EXPECT_EQ(painted, copied);
}
