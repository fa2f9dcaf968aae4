/*
 * Runs mono samples through two filters in series, averages the squared output and expresses that
 * mean in LUFS; the peak and decibel helpers work on unfiltered magnitudes. Each measurement
 * builds its own filter pair, so nothing carries over between calls. Samples must go in strictly
 * in order, because each output depends on the two inputs and outputs before it.
 */
#include "engine/audio/Loudness.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace Engine {
namespace {

// One biquad section, direct form I, in double precision (a long loop must not drift).
struct Biquad {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double Step(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older value moves first; the other way round, x2 would receive the new sample and
        // the history would be lost.
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The two K-weighting stages, designed for the given rate from the standard's analogue
// parameters (shelf 1681.97 Hz, +4.0 dB, Q 0.7072; high pass 38.135 Hz, Q 0.5003).
struct KWeighting {
    Biquad shelf{}, highPass{};
    explicit KWeighting(int rate) {
        const double fs = static_cast<double>(rate);
        {
            // A is the square root of the shelf's linear gain: about 1.259 here, and 1.259 squared
            // is 1.585, or +4 dB.
            const double A = std::pow(10.0, 3.99984385397 / 40.0);
            const double w0 = 2.0 * std::numbers::pi * 1681.9744509555319 / fs;
            const double alpha = std::sin(w0) / (2.0 * 0.7071752369554193);
            const double c = std::cos(w0), sA = std::sqrt(A);
            // Dividing each coefficient by a0 makes the output's own factor 1, which Step relies
            // on.
            const double a0 = (A + 1) - (A - 1) * c + 2 * sA * alpha;
            shelf.b0 = A * ((A + 1) + (A - 1) * c + 2 * sA * alpha) / a0;
            shelf.b1 = -2 * A * ((A - 1) + (A + 1) * c) / a0;
            shelf.b2 = A * ((A + 1) + (A - 1) * c - 2 * sA * alpha) / a0;
            shelf.a1 = 2 * ((A - 1) - (A + 1) * c) / a0;
            shelf.a2 = ((A + 1) - (A - 1) * c - 2 * sA * alpha) / a0;
        }
        {
            const double w0 = 2.0 * std::numbers::pi * 38.13547087613982 / fs;
            const double alpha = std::sin(w0) / (2.0 * 0.5003270373253953);
            const double c = std::cos(w0);
            const double a0 = 1 + alpha;
            highPass.b0 = (1 + c) / 2 / a0;
            // The three b coefficients sum to zero, so a constant offset in the samples adds no
            // loudness once the filter has settled.
            highPass.b1 = -(1 + c) / a0;
            highPass.b2 = (1 + c) / 2 / a0;
            highPass.a1 = -2 * c / a0;
            highPass.a2 = (1 - alpha) / a0;
        }
    }
    double Step(double x) { return highPass.Step(shelf.Step(x)); }
};

double ToLufs(double meanSquare) {
    // Written as a negation so that NaN also ends up as -inf.
    if (!(meanSquare > 0.0)) return -std::numeric_limits<double>::infinity();
    return -0.691 + 10.0 * std::log10(meanSquare);
}

}  // namespace

double Loudness::Lufs(const std::vector<float>& samples, int sampleRate) {
    if (samples.empty() || sampleRate <= 0) return -std::numeric_limits<double>::infinity();
    KWeighting k(sampleRate);
    double sum = 0.0;
    for (float s : samples) {
        const double y = k.Step(s);
        sum += y * y;
    }
    return ToLufs(sum / static_cast<double>(samples.size()));
}

double Loudness::LoopLufs(const std::vector<float>& samples, int sampleRate) {
    if (samples.empty() || sampleRate <= 0) return -std::numeric_limits<double>::infinity();
    KWeighting k(sampleRate);
    // Settle the filters on the loop's last second.
    const std::size_t settle = std::min(samples.size(), static_cast<std::size_t>(sampleRate));
    // The outputs are dropped and only the filter state is kept. A 3 s loop at 48000 Hz starts
    // here at sample 96000; a loop shorter than a second is run through once whole.
    for (std::size_t i = samples.size() - settle; i < samples.size(); ++i) k.Step(samples[i]);
    double sum = 0.0;
    for (float s : samples) {
        const double y = k.Step(s);
        sum += y * y;
    }
    return ToLufs(sum / static_cast<double>(samples.size()));
}

float Loudness::Peak(const std::vector<float>& samples) {
    float peak = 0.0f;
    // A NaN sample is passed over, since std::max keeps its first argument when the comparison
    // fails.
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    return peak;
}

double Loudness::Dbfs(float magnitude) {
    if (!(magnitude > 0.0f)) return -std::numeric_limits<double>::infinity();
    // The factor is 20 because this is an amplitude, not a power: 0.5 gives about -6.02 dB.
    return 20.0 * std::log10(static_cast<double>(magnitude));
}

}  // namespace Engine
