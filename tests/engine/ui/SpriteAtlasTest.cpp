#include <gtest/gtest.h>

#include "UiFixture.h"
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
