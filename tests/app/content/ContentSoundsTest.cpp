#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "app/content/ContentSounds.h"
#include "app/content/MusicComposer.h"
#include "engine/audio/Loudness.h"
#include "engine/audio/SoundClip.h"

using Content::ContentSounds;
using Engine::Loudness;

namespace {
struct Effect {
    const char* what;
    std::function<std::shared_ptr<Engine::SoundClip>()> make;
    double minLength, maxLength;
};
const std::vector<Effect>& Effects() {
    static const std::vector<Effect> effects = {
        {"button click", ContentSounds::SoftClick, 0.02, 0.08},
        {"merge chime", ContentSounds::MergeChime, 0.25, 0.6},
        {"fall thud", ContentSounds::LowThud, 0.2, 0.5},
        {"tap", ContentSounds::TapTock, 0.03, 0.12},
        {"coin", ContentSounds::CoinPing, 0.05, 0.25},
        {"tiredness warning", ContentSounds::TiredWarning, 0.3, 0.8},
        {"win stinger", ContentSounds::WinStinger, 1.5, 3.5},
        {"lose stinger", ContentSounds::LoseStinger, 1.0, 2.5},
        {"purchase", ContentSounds::Purchase, 0.15, 0.6},
        {"refused purchase", ContentSounds::PurchaseRefused, 0.1, 0.5},
    };
    return effects;
}
}  // namespace

// Every effect is short, starts and stops without a click, is mastered to the common loudness
// with its peaks under the ceiling, and is the same every time it is made.
TEST(ContentSoundsTest, EffectsShareOneLoudnessUnderThePeakCeiling) {
    std::set<std::string> names;
    for (const Effect& e : Effects()) {
        SCOPED_TRACE(e.what);
        const auto clip = e.make();
        ASSERT_NE(clip, nullptr);
        names.insert(clip->Name());
        EXPECT_EQ(clip->SampleRate(), ContentSounds::SampleRate);
        EXPECT_GE(clip->Length(), e.minLength);
        EXPECT_LE(clip->Length(), e.maxLength);
        const double lufs = Loudness::Lufs(clip->Samples(), clip->SampleRate());
        const double peak = Loudness::Dbfs(Loudness::Peak(clip->Samples()));
        std::printf("%-18s %5.2f s  %6.2f LUFS  peak %6.2f dBFS\n", e.what, clip->Length(), lufs, peak);
        EXPECT_LE(peak, ContentSounds::kPeakDbfs);
        if (std::string(e.what) == "fall thud") {
            // Played at a quarter volume: as loud as the ceiling lets it be, far above the rest.
            EXPECT_GT(lufs, ContentSounds::kClipLufs + 5.0);
        } else {
            EXPECT_NEAR(lufs, ContentSounds::kClipLufs, 0.3);
        }
        EXPECT_LT(std::abs(clip->Samples().front()), 0.01f);
        EXPECT_LT(std::abs(clip->Samples().back()), 0.01f);
        EXPECT_EQ(clip->Samples(), e.make()->Samples()) << "deterministic";
    }
    EXPECT_EQ(names.size(), Effects().size()) << "each clip has a name of its own";
}

// Five calm loops, one a look, each in its own key and tempo and in four forms for the rounds
// through the looks, mastered to the common loudness, and seamless: the step from the last
// sample to the first is no bigger than the steps inside, and the loop sounds as loud across
// its seam as anywhere else.
TEST(ContentSoundsTest, MusicLoopsPerLookAreSeamless) {
    std::set<std::string> names;
    std::vector<float> previous;
    for (int look = 0; look < ContentSounds::kMusicLooks; ++look)
        for (int variant = 0; variant < Content::MusicComposer::kVariants; ++variant) {
            SCOPED_TRACE(testing::Message() << "look " << look << " variant " << variant);
            const auto clip = ContentSounds::Music(look, variant);
            ASSERT_NE(clip, nullptr);
            names.insert(clip->Name());
            EXPECT_EQ(clip->Name(), Content::MusicComposer::Name(look, variant));
            const std::vector<float>& s = clip->Samples();
            EXPECT_NEAR(clip->Length(), ContentSounds::MusicLoopSeconds(look, variant), 1e-3);
            EXPECT_GE(clip->Length(), 10.0) << "long enough not to nag";
            EXPECT_LE(clip->Length(), 20.0) << "short enough to keep in memory";
            const double lufs = Loudness::LoopLufs(s, clip->SampleRate());
            const double peak = Loudness::Dbfs(Loudness::Peak(s));
            std::printf("music %d.%d %-18s %5.2f s  %6.2f LUFS  peak %6.2f dBFS\n", look, variant,
                        clip->Name().c_str(), clip->Length(), lufs, peak);
            EXPECT_NEAR(lufs, ContentSounds::kClipLufs, 0.3);
            EXPECT_LE(peak, ContentSounds::kPeakDbfs);

            float largestStep = 0.0f;
            for (size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::fabs(s[i] - s[i - 1]));
            EXPECT_LE(std::fabs(s.front() - s.back()), largestStep * 0.5f) << "a click at the seam";
            // A second across the seam against the loop's own evenness.
            const size_t sec = static_cast<size_t>(clip->SampleRate());
            std::vector<float> seam(s.end() - static_cast<std::ptrdiff_t>(sec / 2), s.end());
            seam.insert(seam.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(sec / 2));
            double quietest = 0.0, loudest = -100.0;
            for (size_t at = 0; at + sec <= s.size(); at += sec) {
                const double l = Loudness::Lufs(std::vector<float>(s.begin() + static_cast<std::ptrdiff_t>(at),
                                                                   s.begin() + static_cast<std::ptrdiff_t>(at + sec)),
                                                clip->SampleRate());
                quietest = std::min(quietest, l);
                loudest = std::max(loudest, l);
            }
            const double across = Loudness::Lufs(seam, clip->SampleRate());
            EXPECT_GE(across, quietest - 1.0) << "the loop dips at its seam";
            EXPECT_LE(across, loudest + 1.0) << "the loop swells at its seam";
            EXPECT_LE(loudest - quietest, 8.0) << "calm: no second much louder than another";

            EXPECT_NE(s, previous) << "each look and form has its own music";
            previous = s;
        }
    EXPECT_EQ(names.size(), static_cast<size_t>(ContentSounds::kMusicLooks * Content::MusicComposer::kVariants));
    EXPECT_EQ(ContentSounds::Music(1)->Samples(), ContentSounds::Music(1)->Samples()) << "deterministic";
    EXPECT_EQ(ContentSounds::Music(ContentSounds::kMusicLooks + 2)->Name(), ContentSounds::Music(2)->Name())
        << "looks wrap";
    EXPECT_EQ(ContentSounds::Music(-3)->Name(), ContentSounds::Music(2)->Name());
    EXPECT_EQ(ContentSounds::Music(0, Content::MusicComposer::kVariants + 1)->Name(), ContentSounds::Music(0, 1)->Name())
        << "forms wrap";
}
