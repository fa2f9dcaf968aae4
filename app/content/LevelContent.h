#pragma once

namespace Engine {
class Runtime;
}

namespace Content {

/// Collision categories of the world, shared by the rock, the holds and the climbers: limbs
/// listen to holds only, ragdoll bodies meet the rock and each other, sweeps find the rock.
inline constexpr unsigned kRockCategory = 2, kHoldCategory = 4, kLimbCategory = 8, kBodyCategory = 16;

/// Height of one mountain chunk (world units); LevelSettings.json's ChunksOffset must agree.
inline constexpr float kChunkHeight = 20.0f;
/// Height of the finish chunk's summit plateau above its base.
inline constexpr float kPlateauHeight = 0.6f;

/// Registers, for each of the five level looks, its sky, fog-matched materials, surroundings,
/// distant view, three rock chunks and the finish chunk in the runtime's template registry:
/// "Env_<id>", "FullMountains_<id>", "Chunk_<id>_A/B/C", "FinishChunk_<id>", sky "Sky_<id>"
/// (id: Alpine, Desert, Glacier, Volcanic, Night).
void RegisterLevelContent(Engine::Runtime& runtime);

}  // namespace Content
