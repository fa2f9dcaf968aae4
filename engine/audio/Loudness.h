#pragma once
#include <cstddef>
#include <vector>

namespace Engine {

/// Loudness of a stretch of mono samples as a listener hears it: the ITU-R BS.1770 K-weighted
/// mean power in LUFS (a high shelf of +4 dB above about 1.7 kHz and a high pass at about
/// 38 Hz, at any sample rate), without gating: the sounds measured here are single effects or
/// one steady music loop, shorter than or as even as the standard's gating assumes.
class Loudness {
public:
    /// LUFS of samples (mono, sampleRate Hz); -inf for silence or no samples.
    static double Lufs(const std::vector<float>& samples, int sampleRate);
    /// Same, for a loop: the filters are first run over the end, so the start is measured as
    /// it sounds after the loop's seam rather than after silence.
    static double LoopLufs(const std::vector<float>& samples, int sampleRate);
    /// Largest magnitude of a sample (1 = full scale).
    static float Peak(const std::vector<float>& samples);
    /// dB relative to full scale of a magnitude (-inf for 0).
    static double Dbfs(float magnitude);
};

}  // namespace Engine
