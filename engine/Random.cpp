/*
 * Keeps one process-wide generator state that every draw advances. InitState fills it, Next steps
 * it, and the integer Range and Value turn its 32-bit words into numbers. The float Range builds
 * on Value, and the vector methods build on that, so the order of calls decides what each caller
 * gets.
 */
#include "engine/Random.h"

#include <cmath>

namespace Engine {
namespace {
// xoshiro128** state: small, fast and identical everywhere (std distributions are not).
// Any non-zero state works until the runtime seeds it.
std::uint32_t g_state[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x85A308D3u};
// k must stay within 1 to 31: a shift by 32 is undefined for a 32-bit value.
std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void Random::InitState(std::uint32_t seed) {
    // splitmix32 spreads a small seed over the whole state.
    std::uint32_t z = seed;
    // The mixing is one-to-one and z differs on each pass, so the four words differ. The state
    // thus cannot become all zero, where Next would return zero forever.
    for (auto& s : g_state) {
        z += 0x9E3779B9u;
        std::uint32_t x = z;
        x = (x ^ (x >> 16)) * 0x85EBCA6Bu;
        x = (x ^ (x >> 13)) * 0xC2B2AE35u;
        s = x ^ (x >> 16);
    }
}

void Random::GetState(std::uint32_t out[4]) {
    for (int i = 0; i < 4; ++i) out[i] = g_state[i];
}

std::uint32_t Random::Next() {
    const std::uint32_t result = Rotl(g_state[1] * 5, 7) * 9;
    const std::uint32_t t = g_state[1] << 9;
    g_state[2] ^= g_state[0];
    g_state[3] ^= g_state[1];
    g_state[1] ^= g_state[2];
    g_state[0] ^= g_state[3];
    g_state[2] ^= t;
    g_state[3] = Rotl(g_state[3], 11);
    return result;
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // Widened to 64 bits because the span can exceed int. The high half of draw * span picks the
    // value: for 0 to 10, a draw of 0x80000000 gives 5.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    return static_cast<int>(min + static_cast<std::int64_t>((static_cast<std::uint64_t>(Next()) * span) >> 32));
}

float Random::Value() { return static_cast<float>(Next() / 4294967295.0); }

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

glm::vec3 Random::InsideUnitSphere() {
    for (;;) {
        // Points of the cube outside the sphere are redrawn, so the number of draws varies.
        glm::vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

glm::vec2 Random::InsideUnitCircle() {
    for (;;) {
        glm::vec2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

glm::vec3 Random::OnUnitSphere() {
    for (;;) {
        glm::vec3 p = InsideUnitSphere();
        const float len = glm::length(p);
        // Retries near the centre, where dividing by a tiny length would magnify rounding.
        if (len > 1e-4f) return p / len;
    }
}

glm::quat Random::RotationUniform() {
    // Shoemake's method: uniform over the unit quaternions.
    const float u1 = Value(), u2 = Value() * 6.2831853f, u3 = Value() * 6.2831853f;
    const float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
    return glm::normalize(glm::quat(b * std::cos(u3), a * std::sin(u2), a * std::cos(u2), b * std::sin(u3)));
}

}  // namespace Engine
