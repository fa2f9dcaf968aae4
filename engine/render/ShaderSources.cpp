/*
 * Holds the GLSL of the drawing passes and pairs a vertex with a fragment stage by pass name. The
 * lit, particle and rope fragments use uFogColor and FogKeep without declaring them, so the fog
 * text has to be put in front. Rigid and skinned meshes write the same world position and normal,
 * which lets them share one lit fragment.
 */
#include "engine/render/ShaderSources.h"

namespace Engine {
namespace {
// Squared-exponential fog: the share of a surface's own colour left at a world point.
const char* kFog = R"(
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform float uFogDensity;
float FogKeep(vec3 world) {
    float fd = uFogDensity * length(world - uCameraPos);
    return exp(-fd * fd);
}
)";

// Shared by the lit passes: one directional light, an ambient term and squared-exponential fog.
const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
out vec4 oColor;
uniform vec4 uColor;
uniform int uUnlit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
void main() {
    vec3 c = uColor.rgb;
    if (uUnlit == 0) {
        vec3 n = normalize(vNormal);
        float d = max(dot(n, -uLightDir), 0.0);
        c *= uAmbient + uLightColor * d;
    }
    oColor = vec4(mix(uFogColor, c, FogKeep(vWorld)), uColor.a);
}
)";

// A mat4 attribute fills four locations, here 5 to 8, so the normal matrix columns start at 9. The
// normal may leave here at any length, as the fragment stage normalizes it.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 5) in mat4 aModel;
layout(location = 9) in vec3 aN0;
layout(location = 10) in vec3 aN1;
layout(location = 11) in vec3 aN2;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
void main() {
    vec4 w = aModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = mat3(aN0, aN1, aN2) * aNormal;
    gl_Position = uViewProj * w;
}
)";

// Blends four bone matrices per vertex. The weights are not rescaled, so they must sum to 1.
// Indices are clamped to the last bone: with 20 bones, index 25 reads bone 19. uBoneCount must be
// 1 to 64.
const char* kSkinnedVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in uvec4 aBones;
layout(location = 4) in vec4 aWeights;
uniform mat4 uViewProj;
uniform mat4 uBones[64];
uniform int uBoneCount;
out vec3 vWorld;
out vec3 vNormal;
void main() {
    uvec4 b = min(aBones, uvec4(uint(uBoneCount - 1)));
    mat4 s = uBones[b.x] * aWeights.x + uBones[b.y] * aWeights.y + uBones[b.z] * aWeights.z +
             uBones[b.w] * aWeights.w;
    vec4 w = s * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = mat3(s) * aNormal;
    gl_Position = uViewProj * w;
}
)";

// Needs no vertex attributes: ids 0, 1 and 2 give (-1,-1), (3,-1) and (-1,3), which covers the
// view. With depth cleared to 1.0, the depth test must accept equal values.
const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
    // One triangle over the whole view.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    // On the far plane, so it fills only what the opaque scene left uncovered.
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Unprojects the pixel's far-plane point to get the view direction. The square root makes the
// gradient leave the horizon quickly: dir.y 0.25 is already halfway to uTop. Below the horizon the
// clamp keeps plain uHorizon.
const char* kSkyFragment = R"(
in vec2 vNdc;
out vec4 oColor;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec4 uTop;
uniform vec4 uHorizon;
void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPos);
    float t = sqrt(clamp(dir.y, 0.0, 1.0));
    oColor = vec4(mix(uHorizon.rgb, uTop.rgb, t), 1.0);
}
)";

// Positions arrive already placed, so there is no model matrix.
const char* kColorVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec4 vColor;
out vec2 vUv;
void main() {
    vWorld = aPos;
    vColor = aColor;
    vUv = aUv;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Opacity is full up to radius 0.6, half at 0.8 and gone at 1.0. Additive sprites fade towards
// black in fog, since adding the fog colour would brighten the scene behind them.
const char* kParticleFragment = R"(
in vec3 vWorld;
in vec4 vColor;
in vec2 vUv;
out vec4 oColor;
uniform int uAdditive;
void main() {
    // Round, soft-edged sprites.
    float edge = 1.0 - smoothstep(0.6, 1.0, length(vUv));
    if (edge <= 0.0) discard;
    float f = FogKeep(vWorld);
    vec3 c = uAdditive != 0 ? vColor.rgb * f : mix(uFogColor, vColor.rgb, f);
    oColor = vec4(c, vColor.a * edge);
}
)";

// vUv.x is 0 at the centre line, with full colour; at 1 or -1 it drops to 65%.
const char* kRopeFragment = R"(
in vec3 vWorld;
in vec4 vColor;
in vec2 vUv;
out vec4 oColor;
void main() {
    // A little shading across the band so it reads as round.
    vec3 c = vColor.rgb * (1.0 - 0.35 * vUv.x * vUv.x);
    oColor = vec4(mix(uFogColor, c, FogKeep(vWorld)), vColor.a);
}
)";

const char* kInterfaceFragment = R"(
in vec4 vColor;
in vec2 vUv;
out vec4 oColor;
uniform sampler2D uAtlas;
void main() {
    oColor = texture(uAtlas, vUv) * vColor;
}
)";
}  // namespace

ShaderSource BuiltInShaderSource(const std::string& pass) {
    if (pass == "Sky") return {kSkyVertex, kSkyFragment};
    // A std::string, because two char pointers cannot be joined with +.
    const std::string fog = kFog;
    if (pass == "Lit") return {kLitVertex, fog + kLitFragment};
    if (pass == "Skinned") return {kSkinnedVertex, fog + kLitFragment};
    if (pass == "Particle") return {kColorVertex, fog + kParticleFragment};
    if (pass == "Rope") return {kColorVertex, fog + kRopeFragment};
    // The interface's vertices carry the same attributes; uViewProj is the screen or the camera.
    if (pass == "Interface") return {kColorVertex, kInterfaceFragment};
    return {};
}

}  // namespace Engine
