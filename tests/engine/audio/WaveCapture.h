#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "engine/Runtime.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/OpenAlOutput.h"

/// Hears what a player would: the real mixer (OpenAL Soft) writing its output into a WAV file
/// through its wave writer, which mixes at the pace of the wall clock. The game is stepped by
/// the real time that passed, so the game clock and the mixer run apart as they do on a phone.
/// One capture per process: OpenAL reads its configuration once (ctest runs each test alone).
class WaveCapture {
public:
    static constexpr int kRate = 44100;

    /// Interleaved stereo samples in [-1, 1].
    struct Wave {
        int rate = 0;
        int channels = 0;
        std::vector<float> samples;
        std::size_t Frames() const { return channels ? samples.size() / static_cast<std::size_t>(channels) : 0; }
        /// Loudest channel of a frame, as a magnitude.
        float At(std::size_t frame) const {
            float m = 0.0f;
            for (int c = 0; c < channels; ++c)
                m = std::max(m, std::fabs(samples[frame * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)]));
            return m;
        }
    };

    /// A stretch of sound between silences (seconds from the file's start).
    struct Burst {
        double start = 0.0;
        double end = 0.0;
        float peak = 0.0f;
        double Length() const { return end - start; }
    };

    explicit WaveCapture(const std::string& name)
        : _dir(std::filesystem::temp_directory_path() /
               ("ropeteam-wave-" + name + "-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(_dir);
        _wav = _dir / "out.wav";
        const std::filesystem::path conf = _dir / "alsoft.conf";
        std::ofstream(conf) << "[general]\ndrivers=wave\nchannels=stereo\nsample-type=int16\nfrequency=" << kRate
                            << "\nperiod_size=1024\nperiods=3\n[wave]\nfile=" << _wav.string() << "\n";
        ::setenv("ALSOFT_CONF", conf.c_str(), 1);
        ::setenv("ALSOFT_DRIVERS", "wave", 1);
    }
    ~WaveCapture() {
        std::error_code ec;
        if (!::getenv("ROPETEAM_KEEP_WAVE")) std::filesystem::remove_all(_dir, ec);
    }

    /// Sends the runtime's sound to the wave writer from now on; false (with why) when the
    /// writer cannot be opened.
    bool Open(Engine::AudioDevice& device, std::string& why) {
        std::unique_ptr<Engine::OpenAlOutput> out = Engine::OpenAlOutput::Open("", why);
        if (!out) return false;
        // Every back end calls itself "OpenAL Soft": the writer shows by its file.
        if (!std::filesystem::exists(_wav)) {
            why = "OpenAL opened a device other than its wave writer (no " + _wav.string() + ")";
            return false;
        }
        device.UseOutput(std::move(out));
        return true;
    }

    /// Steps the runtime in real time: every ~1/60 s of wall clock, one frame of the time
    /// that really passed. `each` runs before every frame with the game time so far.
    template <class Each>
    static void RunRealTime(Engine::Runtime& runtime, double seconds, Each each) {
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        auto last = start;
        double elapsed = 0.0;
        while (elapsed < seconds) {
            std::this_thread::sleep_for(std::chrono::microseconds(16667));
            const auto now = Clock::now();
            const double dt = std::chrono::duration<double>(now - last).count();
            last = now;
            elapsed = std::chrono::duration<double>(now - start).count();
            each(elapsed);
            runtime.StepFrames(1, static_cast<float>(dt));
        }
    }

    /// Closes the writer (which completes the file) and reads what it wrote.
    Wave Finish(Engine::AudioDevice& device) {
        device.UseOutput(nullptr);
        return Read(_wav);
    }

    const std::filesystem::path& Path() const { return _wav; }
    const std::filesystem::path& Dir() const { return _dir; }

    /// A 16-bit PCM WAV file (plain or extensible header).
    static Wave Read(const std::filesystem::path& path) {
        Wave w;
        std::ifstream in(path, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto u32 = [&](std::size_t at) {
            std::uint32_t v = 0;
            for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
            return v;
        };
        auto u16 = [&](std::size_t at) {
            return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                              (static_cast<unsigned char>(bytes[at + 1]) << 8));
        };
        if (bytes.size() < 12 || std::string(bytes.data(), 4) != "RIFF" || std::string(bytes.data() + 8, 4) != "WAVE")
            return w;
        int bits = 0;
        for (std::size_t at = 12; at + 8 <= bytes.size();) {
            const std::string id(bytes.data() + at, 4);
            std::size_t size = u32(at + 4);
            const std::size_t body = at + 8;
            if (id == "fmt " && body + 16 <= bytes.size()) {
                w.channels = u16(body + 2);
                w.rate = static_cast<int>(u32(body + 4));
                bits = u16(body + 14);
            } else if (id == "data") {
                // A writer that was not closed leaves the size unset: take what is there.
                if (size == 0 || body + size > bytes.size()) size = bytes.size() - body;
                if (bits != 16) return w;
                for (std::size_t i = body; i + 1 < body + size; i += 2)
                    w.samples.push_back(static_cast<float>(static_cast<std::int16_t>(u16(i))) / 32768.0f);
                break;
            }
            at = body + size + (size & 1);
        }
        return w;
    }

    /// Stretches louder than threshold, split where it is quiet for longer than gap seconds.
    static std::vector<Burst> Bursts(const Wave& w, float threshold = 0.004f, double gap = 0.03) {
        std::vector<Burst> out;
        const std::size_t gapFrames = static_cast<std::size_t>(gap * w.rate);
        std::size_t lastLoud = 0;
        bool open = false;
        for (std::size_t f = 0; f < w.Frames(); ++f) {
            const float v = w.At(f);
            if (v <= threshold) continue;
            if (!open || f - lastLoud > gapFrames) {
                out.push_back(Burst{static_cast<double>(f) / w.rate, 0.0, 0.0f});
                open = true;
            }
            lastLoud = f;
            out.back().end = static_cast<double>(f + 1) / w.rate;
            out.back().peak = std::max(out.back().peak, v);
        }
        return out;
    }

private:
    std::filesystem::path _dir;
    std::filesystem::path _wav;
};
