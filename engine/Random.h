#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine {

/// The runtime's random numbers: one seedable stream, same sequence on every platform.
class Random {
public:
    static void InitState(std::uint32_t seed);
    /// Integer in [min, maxExclusive); min when the range is empty.
    static int Range(int min, int maxExclusive);
    /// Float in [min, max], both ends included.
    static float Range(float min, float max);
    /// Float in [0, 1].
    static float Value();
    static glm::vec3 InsideUnitSphere();
    static glm::vec2 InsideUnitCircle();
    static glm::vec3 OnUnitSphere();
    /// Uniformly distributed orientation.
    static glm::quat RotationUniform();

    /// The stream's position (four words), for state checks; reading it draws nothing.
    static void GetState(std::uint32_t out[4]);

private:
    static std::uint32_t Next();
};

}  // namespace Engine
