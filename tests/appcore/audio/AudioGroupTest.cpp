/*
 * Pins down how audio groups and the streams in them are found. The fixture has already created
 * the services, so a stream joins a group as soon as it is played and can be looked up by id, clip
 * or clip name. A single group searches its own streams, while the manager gathers results from
 * its groups. Where several streams match, join order decides which comes first.
 */
#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "appcore/audio/AudioStream.h"

using namespace AppCore;

class AudioGroupTest : public AudioFixture {};

TEST_F(AudioGroupTest, StandardGroupsAndNamesAreCaseSensitive) {
    AudioGroupManager& groups = Groups();
    ASSERT_NE(groups.MusicGroup(), nullptr);
    ASSERT_NE(groups.DefaultGroup(), nullptr);
    EXPECT_EQ(groups.MusicGroup()->ID(), "Music");
    EXPECT_EQ(groups.DefaultGroup()->ID(), "Default");
    EXPECT_EQ(groups.GetGroup("Music"), groups.MusicGroup());
    // A name in another case names another group. Asking for it again must give the same pointer,
    // not one more new group.
    IAudioGroup* lower = groups.GetGroup("music");
    EXPECT_NE(lower, groups.MusicGroup());
    EXPECT_NE(lower, groups.DefaultGroup());
    EXPECT_EQ(groups.GetGroup("music"), lower);
    EXPECT_EQ(groups.GetGroup(std::nullopt), nullptr);
}

TEST_F(AudioGroupTest, LookupsByIdClipAndClipNameInJoinOrder) {
    AudioGroupManager& groups = Groups();
    auto theme = Clip(5.0, "Theme");
    auto click = Clip(5.0, "Click");
    // The four streams overlap on purpose: m1 and m2 share a clip but not an id, while m2 and d1
    // share the id "x" across two groups. d1 and noClip name no group and so join the default one.
    IAudioStream* m1 = AudioStream::Play(theme, {.group = groups.MusicGroup(), .id = std::string("bg")});
    IAudioStream* m2 = AudioStream::Play(theme, {.group = groups.MusicGroup(), .id = std::string("x")});
    IAudioStream* d1 = AudioStream::Play(click, {.id = std::string("x")});
    IAudioStream* noClip = AudioStream::Play(nullptr, {.id = std::string("silent")});
    IAudioGroup* music = groups.MusicGroup();

    EXPECT_EQ(music->GetStreamByClip(theme), m1);
    EXPECT_EQ(*music->GetStreamsByClip(theme), (IAudioGroup::StreamList{m1, m2}));
    EXPECT_EQ(*music->GetStreamsByClip(std::optional<std::string>("Theme")), (IAudioGroup::StreamList{m1, m2}));
    // "Click" is playing, but only in the default group, and a group does not look beyond its own
    // streams.
    EXPECT_EQ(music->GetStreamByClip(std::optional<std::string>("Click")), nullptr);
    EXPECT_EQ(music->GetStream("bg"), m1);
    EXPECT_EQ(music->GetStream("BG"), nullptr);
    // An unknown id gives a list that exists and is empty, so it can be dereferenced.
    EXPECT_TRUE(music->GetStreams("none")->empty());

    // Missing arguments: a group answers with no list at all, the service with an empty one.
    EXPECT_FALSE(music->GetStreams(std::nullopt).has_value());
    EXPECT_FALSE(music->GetStreamsByClip(std::shared_ptr<Engine::SoundClip>{}).has_value());
    EXPECT_EQ(music->GetStream(std::nullopt), nullptr);
    EXPECT_TRUE(groups.GetStreams(std::nullopt).empty());
    EXPECT_TRUE(groups.GetStreamsByClip(std::shared_ptr<Engine::SoundClip>{}).empty());
    EXPECT_EQ(groups.GetStreamByClip(std::optional<std::string>{}), nullptr);

    // The service walks the music group before the default group.
    EXPECT_EQ(groups.GetStreams("x"), (IAudioGroup::StreamList{m2, d1}));
    EXPECT_EQ(groups.GetStream("x"), m2);
    EXPECT_EQ(groups.GetStreamByClip(click), d1);
    EXPECT_EQ(groups.GetStreamsByClip(std::optional<std::string>("Click")), IAudioGroup::StreamList{d1});
    EXPECT_EQ(groups.GetStream("silent"), noClip);
    EXPECT_EQ(groups.GetStreamByClip(std::optional<std::string>("")), nullptr)
        << "a stream without a clip has no clip name";

    // A stream without a clip ends at its first check, so one frame is enough to remove it.
    Frames(1);
    EXPECT_EQ(groups.GetStream("silent"), nullptr) << "ended, back in the pool, out of the group";
}
