#pragma once

namespace Engine {
class Runtime;
}

namespace Content {

struct LevelLook;

/// Height of one mountain chunk (world units); LevelSettings.json's ChunksOffset must agree.
inline constexpr float kChunkHeight = 20.0f;
/// Height of the finish chunk's summit plateau above its base.
inline constexpr float kPlateauHeight = 0.6f;

/// Registers, for each of the five level looks, its sky, fog-matched materials, surroundings,
/// distant view, three rock chunks and the finish chunk in the runtime's template registry:
/// "Env_<id>", "FullMountains_<id>", "Chunk_<id>_A/B/C", "FinishChunk_<id>", sky "Sky_<id>"
/// (id: Alpine, Desert, Glacier, Volcanic, Night). The meshes of a look are built when one of
/// its templates is first instantiated (the level's scene load) and let go when another look is
/// used, so one look's meshes live at a time.
void RegisterLevelContent(Engine::Runtime& runtime);

/// Re-colours the registered materials of a look's mountains (sky, rock, ledges, holds,
/// ground, foliage, far range) for one of its changed forms (see LookOfLevel). The materials
/// are shared by every level of the look, so the scene of each level sets its own.
void ColorLevelMaterials(Engine::Runtime& runtime, const LevelLook& look);

}  // namespace Content
