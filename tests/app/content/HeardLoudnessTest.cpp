#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RuntimeFixture.h"
#include "app/content/ContentSounds.h"
#include "appcore/audio/AudioStream.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/SoundClip.h"
#include "tests/engine/audio/WaveCapture.h"

using Content::ContentSounds;

// What a player hears, measured by sox on the real mixer's output (OpenAL Soft's wave writer):
// every sound played as the game plays it (a pooled stream of the default group, at the game's
// volume), then its loudness taken over its own length through the BS.1770 K-weighting filters
// (sox's shelf and high pass with the standard's frequencies and Q), the power of both channels
// summed; and its sample peak. The music over one whole loop.
namespace {

struct Measure {
    double lufs = -200.0;
    double peakDb = 0.0;
};

std::string Run(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        std::array<char, 512> buf{};
        while (std::fgets(buf.data(), buf.size(), p)) out += buf.data();
        ::pclose(p);
    }
    return out;
}

// The numbers of one row of sox's stats ("RMS lev dB  -20.1  -21.0  -21.0"): overall, then
// each channel.
std::vector<double> Row(const std::string& stats, const std::string& name) {
    std::vector<double> values;
    const auto at = stats.find(name);
    if (at == std::string::npos) return values;
    const auto end = stats.find('\n', at);
    std::string line = stats.substr(at + name.size(), end - at - name.size());
    char* p = line.data();
    while (*p) {
        char* next = nullptr;
        const double v = std::strtod(p, &next);
        if (next == p) {
            ++p;
            continue;
        }
        values.push_back(v);
        p = next;
    }
    return values;
}

bool HaveSox() { return Run("command -v sox").find("sox") != std::string::npos; }

Measure Sox(const std::string& wav, double start, double length) {
    Measure m;
    char range[96];
    std::snprintf(range, sizeof range, " trim %.4f %.4f", start, length);
    const std::string weighted = Run("sox '" + wav + "' -n" + range +
                                     " treble 3.99984 1681.974 0.7071752q highpass 38.13547 0.5003270q stats 2>&1");
    const std::vector<double> rms = Row(weighted, "RMS lev dB");
    if (rms.size() >= 3) {
        double power = 0.0;
        for (size_t c = 1; c < rms.size(); ++c) power += std::pow(10.0, rms[c] / 10.0);
        m.lufs = -0.691 + 10.0 * std::log10(power);
    }
    const std::vector<double> peak = Row(Run("sox '" + wav + "' -n" + range + " stats 2>&1"), "Pk lev dB");
    if (!peak.empty()) m.peakDb = peak[0];
    return m;
}

struct Sound {
    const char* what;
    std::shared_ptr<Engine::SoundClip> clip;
    float volume;
    bool loop = false;
    double at = 0.0;  // seconds of real time after the start
    bool started = false;
};

/// Plays the sounds one after the other through the wave writer and measures each.
std::vector<Measure> PlayAndMeasure(Engine::Runtime& runtime, std::vector<Sound>& sounds, double gap) {
    WaveCapture capture("loudness");
    Engine::AudioDevice& device = runtime.GetModule<Engine::AudioDevice>();
    std::string why;
    EXPECT_TRUE(capture.Open(device, why)) << "the wave writer is needed for this test: " << why;
    if (!why.empty()) return {};
    double t = 0.3;
    for (Sound& s : sounds) {
        s.at = t;
        t += s.clip->Length() + gap;
    }
    std::vector<double> startedAt(sounds.size(), 0.0);
    WaveCapture::RunRealTime(runtime, t + 0.3, [&](double now) {
        for (size_t i = 0; i < sounds.size(); ++i) {
            Sound& s = sounds[i];
            if (s.started || now < s.at) continue;
            s.started = true;
            startedAt[i] = now;
            AppCore::AudioStream::Play(s.clip, {.volume = s.volume, .loop = s.loop});
        }
    });
    const WaveCapture::Wave wave = capture.Finish(device);
    EXPECT_GT(wave.Frames(), 0u);
    if (wave.Frames() == 0) return {};
    // Each sound's onset: the first loud sample from where the clock started it (the output
    // runs behind the clock, never ahead).
    std::vector<Measure> out;
    const std::vector<WaveCapture::Burst> bursts = WaveCapture::Bursts(wave, 0.002f, 10.0);
    const double offset = bursts.empty() ? 0.0 : bursts.front().start - startedAt.front();
    for (size_t i = 0; i < sounds.size(); ++i) {
        const size_t from = static_cast<size_t>(std::max(0.0, startedAt[i] + offset - 0.03) * wave.rate);
        size_t onset = from;
        while (onset < wave.Frames() && wave.At(onset) <= 0.002f) ++onset;
        out.push_back(Sox(capture.Path().string(), static_cast<double>(onset) / wave.rate, sounds[i].clip->Length()));
    }
    return out;
}

}  // namespace

class HeardLoudnessTest : public RuntimeFixture {
protected:
    void SetUp() override {
        if (!HaveSox()) {
            std::fprintf(stderr, "\n*** FAILED: sox is not installed (scripts/deps.sh installs it) ***\n\n");
            FAIL() << "sox is needed to measure loudness";
        }
    }
};

// Every effect as the game plays it is heard at the common loudness with peaks under -1 dBFS;
// the fall, which the game plays at a quarter volume, is quieter but clearly heard.
TEST_F(HeardLoudnessTest, EffectsAreHeardAtTheCommonLoudness) {
    std::vector<Sound> sounds = {
        {"button click", ContentSounds::SoftClick(), 1.0f},
        {"merge chime", ContentSounds::MergeChime(), 1.0f},
        {"fall thud", ContentSounds::LowThud(), 0.25f},
        {"tap", ContentSounds::TapTock(), 1.0f},
        {"coin", ContentSounds::CoinPing(), 1.0f},
        {"tiredness warning", ContentSounds::TiredWarning(), 1.0f},
        {"win stinger", ContentSounds::WinStinger(), 1.0f},
        {"lose stinger", ContentSounds::LoseStinger(), 1.0f},
        {"purchase", ContentSounds::Purchase(), 1.0f},
        {"refused purchase", ContentSounds::PurchaseRefused(), 1.0f},
    };
    const std::vector<Measure> heard = PlayAndMeasure(R(), sounds, 0.35);
    ASSERT_EQ(heard.size(), sounds.size());
    for (size_t i = 0; i < sounds.size(); ++i) {
        SCOPED_TRACE(sounds[i].what);
        std::printf("%-18s heard at %6.2f LUFS, peak %6.2f dBFS\n", sounds[i].what, heard[i].lufs, heard[i].peakDb);
        EXPECT_LE(heard[i].peakDb, -1.0);
        if (std::string(sounds[i].what) == "fall thud") {
            EXPECT_GE(heard[i].lufs, ContentSounds::kHeardLufs - 7.0);
            EXPECT_LE(heard[i].lufs, ContentSounds::kHeardLufs);
        } else {
            EXPECT_NEAR(heard[i].lufs, ContentSounds::kHeardLufs, 1.0);
        }
    }
}

// One whole loop of the first look's music, heard at the common loudness.
TEST_F(HeardLoudnessTest, MusicIsHeardAtTheCommonLoudness) {
    std::vector<Sound> sounds = {{"music", ContentSounds::Music(0), 1.0f, true}};
    const std::vector<Measure> heard = PlayAndMeasure(R(), sounds, 0.2);
    ASSERT_EQ(heard.size(), 1u);
    std::printf("music heard at %6.2f LUFS, peak %6.2f dBFS\n", heard[0].lufs, heard[0].peakDb);
    EXPECT_NEAR(heard[0].lufs, ContentSounds::kHeardLufs, 1.0);
    EXPECT_LE(heard[0].peakDb, -1.0);
}
