#include "app/content/LevelContent.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/content/ContentColors.h"
#include "app/content/ContentMaterials.h"
#include "app/content/MeshKit.h"
#include "engine/Runtime.h"
#include "engine/TemplateRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "game/climbers/ClimberPhysics.h"
#include "game/climbers/IkTarget.h"
#include "game/climbers/IkTargetsController.h"
#include "game/level/FinishChunk.h"

namespace Content {
namespace {

using MeshPtr = std::shared_ptr<const Engine::Mesh>;
constexpr float kPi = 3.14159265f;

// The rock face spans this far to each side; its edges bend back into the mountain.
constexpr float kFaceHalfWidth = 10.0f;
constexpr float kEdgeBend = 0.06f;
// Holds are set where climbers can reach them: the board's columns lie within this.
constexpr float kHoldHalfWidth = 3.3f;
// The summit's plateau is level this far back from its edge (past every finish point).
constexpr float kPlateauFlatDepth = 6.0f;

/// One rock face variant: its bulge along the height and the seed of its facets.
struct FaceShape {
    float bulge;
    float waves;
    std::uint32_t seed;
};

/// What a chunk is made of; built once per level look in use and shared by every copy of the chunk.
struct ChunkArt {
    MeshPtr rock, ledge, holds;
    std::vector<glm::vec3> holdPositions;
    /// Collider bands: centre height, front depth.
    std::vector<glm::vec2> bands;
};

float Profile(const FaceShape& s, float y, float height) { return s.bulge * std::sin(kPi * s.waves * y / height); }
float Edge(float x) { return kEdgeBend * x * x; }

/// Triangles facing up enough to hold snow (or sand, ice, embers) go to the ledge mesh.
void AddFacet(MeshBuilder& rock, MeshBuilder& ledge, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    const glm::vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    if (len < 1e-9f) return;
    (n.y / len > 0.42f ? ledge : rock).Triangle(a, b, c);
}

ChunkArt BuildFace(const FaceShape& shape) {
    ChunkArt art;
    ShapeRandom random(shape.seed);
    const int cols = 20, rows = 20;
    const float height = kChunkHeight;
    std::vector<glm::vec3> grid(static_cast<size_t>((cols + 1) * (rows + 1)));
    for (int r = 0; r <= rows; ++r) {
        for (int c = 0; c <= cols; ++c) {
            float x = -kFaceHalfWidth + 2.0f * kFaceHalfWidth * static_cast<float>(c) / cols;
            float y = height * static_cast<float>(r) / rows;
            const bool seam = r == 0 || r == rows;
            const bool side = c == 0 || c == cols;
            float z = Profile(shape, y, height) + Edge(x);
            if (!seam) {
                // Rough at the sides, nearly even where the climbers go.
                const float rough = std::abs(x) < 4.0f ? 0.1f : 0.55f;
                if (!side) x += random.Range(-0.3f, 0.3f);
                y += random.Range(-0.3f, 0.3f);
                z += random.Range(-rough, rough);
            }
            grid[static_cast<size_t>(r * (cols + 1) + c)] = {x, y, z};
        }
    }
    MeshBuilder rock, ledge, holds;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const glm::vec3& p00 = grid[static_cast<size_t>(r * (cols + 1) + c)];
            const glm::vec3& p10 = grid[static_cast<size_t>(r * (cols + 1) + c + 1)];
            const glm::vec3& p01 = grid[static_cast<size_t>((r + 1) * (cols + 1) + c)];
            const glm::vec3& p11 = grid[static_cast<size_t>((r + 1) * (cols + 1) + c + 1)];
            // Alternate the diagonal so the facets do not line up.
            if ((r + c) % 2 == 0) {
                AddFacet(rock, ledge, p00, p01, p10);
                AddFacet(rock, ledge, p10, p01, p11);
            } else {
                AddFacet(rock, ledge, p00, p01, p11);
                AddFacet(rock, ledge, p00, p11, p10);
            }
        }
    }
    // No separate snow patches: blobs set at the face's mean depth floated in front of the rough
    // sides wherever their facets lie deeper, and showed as flat discs on the outline. The
    // up-facing facets above carry the ledge tone instead.
    // Holds: a jittered grid of small nubs standing proud of the face.
    const float colStep = 0.55f, rowStep = 1.05f;
    for (float y = 0.45f; y < height - 0.2f; y += rowStep) {
        for (float x = -kHoldHalfWidth; x <= kHoldHalfWidth + 1e-3f; x += colStep) {
            const float hx = x + random.Range(-0.15f, 0.15f);
            const float hy = y + random.Range(-0.25f, 0.25f);
            const float hz = Profile(shape, hy, height) + Edge(hx) - 0.06f;
            art.holdPositions.push_back({hx, hy, hz});
            const float size = random.Range(0.09f, 0.13f);
            holds.Rock({hx, hy, hz}, {size, size * 0.8f, size * 0.9f}, 0.3f, random, 0);
        }
    }
    for (float y = 1.25f; y < height; y += 2.5f) art.bands.push_back({y, Profile(shape, y, height)});
    art.rock = rock.Build("RockFace");
    art.ledge = ledge.Build("RockLedges");
    art.holds = holds.Build("Holds");
    return art;
}

Engine::SceneObject* MeshChild(Engine::SceneObject& parent, const std::string& name, const MeshPtr& mesh,
                               Engine::Material* material) {
    Engine::SceneObject* child = parent.CreateChild(name);
    auto* renderer = child->AddComponent<Engine::MeshRenderer>();
    renderer->SetSharedMesh(mesh);
    renderer->SetSharedMaterial(material);
    return child;
}

void AddBox(Engine::SceneObject& parent, const std::string& name, const glm::vec3& center, const glm::vec3& size) {
    Engine::SceneObject* box = parent.CreateChild(name);
    box->GetTransform().SetLocalPosition(center);
    auto* collider = box->AddComponent<Engine::BoxCollider>();
    collider->SetSize(size);
    collider->SetCategoryBits(Game::ClimberPhysics::kRock);  // limp climbers lean on it
}

void AddHolds(Engine::SceneObject& root, const std::vector<glm::vec3>& positions) {
    Engine::SceneObject* holds = root.CreateChild("Holds");
    holds->AddComponent<Game::IkTargetsController>();
    int index = 0;
    for (const glm::vec3& p : positions) {
        Engine::SceneObject* hold = holds->CreateChild("Hold" + std::to_string(index++));
        hold->GetTransform().SetLocalPosition(p);
        hold->AddComponent<Game::IkTarget>();
        // Limbs move their IK points onto the hold they take: room for them now, none mid-climb.
        hold->ReserveChildren(4);
        auto* trigger = hold->AddComponent<Engine::SphereCollider>();
        trigger->SetRadius(0.1f);
        trigger->SetIsTrigger(true);
        trigger->SetFilter(Game::ClimberPhysics::HoldFilter());
    }
}

// Confetti in one colour, bursting up from the summit and raining back down.
void AddConfetti(Engine::SceneObject& parent, const std::string& name, const glm::vec3& at, const glm::vec4& color,
                 float delay) {
    Engine::SceneObject* fx = parent.CreateChild(name);
    fx->GetTransform().SetLocalPosition(at);
    auto* p = fx->AddComponent<Engine::ParticleEffect>();
    p->SetDuration(1.6f);
    p->SetLoop(true);
    p->SetEmissionRate(0.0f);
    p->AddBurst(delay, 40);
    p->SetStartLifetime(2.2f);
    p->SetStartSpeed(7.0f);
    p->SetStartSize(0.16f);
    p->SetStartColor(color);
    p->SetGravity({0.0f, -6.0f, 0.0f});
    p->SetConeAngle(35.0f);
    p->SetShapeRadius(0.3f);
    p->SetMaxParticles(200);
    p->SetSimulationSpace(Engine::ParticleSimulationSpace::World);
}

struct LevelMaterials {
    Engine::Material *rock, *ledge, *holds, *ground, *foliage, *far, *trunk, *flag;
};

// Holds read as a lighter tone of the rock; the far range is the rock half lost in the fog.
glm::vec4 HoldColor(const LevelLook& look) { return Mix(look.rock, Hex(0xFFFFFF), 0.3f); }
glm::vec4 FarColor(const LevelLook& look) { return Mix(look.rock, look.fog, 0.35f); }

LevelMaterials MakeMaterials(Engine::Runtime& runtime, const LevelLook& look) {
    const std::string id = look.id;
    AddMaterial(runtime, "Sky_" + id, look.skyTop, "Sky", &look.skyHorizon);
    LevelMaterials m{};
    m.rock = AddMaterial(runtime, "Rock_" + id, look.rock);
    m.ledge = AddMaterial(runtime, "Ledge_" + id, look.ledge, look.ledgeGlows ? "Unlit" : "Lit");
    m.holds = AddMaterial(runtime, "Hold_" + id, HoldColor(look));
    m.ground = AddMaterial(runtime, "Ground_" + id, look.ground);
    m.foliage = AddMaterial(runtime, "Foliage_" + id, look.foliage);
    m.far = AddMaterial(runtime, "FarRock_" + id, FarColor(look));
    m.trunk = AddMaterial(runtime, "Trunk_" + id, Hex(0x5A4032));
    m.flag = AddMaterial(runtime, "SummitFlag_" + id, Hex(0xFFC107));
    return m;
}

MeshPtr BuildGround(std::uint32_t seed) {
    ShapeRandom random(seed);
    MeshBuilder b;
    const float x0 = -80.0f, z0 = -60.0f, step = 8.0f;
    const int nx = 20, nz = 18;
    std::vector<glm::vec3> grid(static_cast<size_t>((nx + 1) * (nz + 1)));
    for (int j = 0; j <= nz; ++j)
        for (int i = 0; i <= nx; ++i) {
            const float x = x0 + step * static_cast<float>(i), z = z0 + step * static_cast<float>(j);
            // Flat where the board stands, gently rolling elsewhere, rising towards the mountain's foot.
            const bool board = std::abs(x) < 10.0f && z > -20.0f && z < 4.0f;
            const float y = board ? -0.02f : random.Range(-0.4f, 0.6f) + (z > 4.0f ? 0.15f * (z - 4.0f) : 0.0f);
            grid[static_cast<size_t>(j * (nx + 1) + i)] = {x + (board ? 0.0f : random.Range(-2.0f, 2.0f)), y, z};
        }
    for (int j = 0; j < nz; ++j)
        for (int i = 0; i < nx; ++i) {
            const glm::vec3& a = grid[static_cast<size_t>(j * (nx + 1) + i)];
            const glm::vec3& bb = grid[static_cast<size_t>(j * (nx + 1) + i + 1)];
            const glm::vec3& c = grid[static_cast<size_t>((j + 1) * (nx + 1) + i)];
            const glm::vec3& d = grid[static_cast<size_t>((j + 1) * (nx + 1) + i + 1)];
            b.TriangleFacingAway(a, c, bb, a - glm::vec3(0, 1, 0));
            b.TriangleFacingAway(bb, c, d, bb - glm::vec3(0, 1, 0));
        }
    return b.Build("Ground");
}

struct EnvArt {
    MeshPtr ground, flanks, flankSnow, boulders, foliage, trunks, far;
};

EnvArt BuildEnv(int level, bool pines) {
    ShapeRandom random(100u + static_cast<std::uint32_t>(level));
    EnvArt art;
    art.ground = BuildGround(200u + static_cast<std::uint32_t>(level));
    MeshBuilder flanks, snow, boulders, foliage, trunks, far;
    // The mountain's shoulders beside the face, up its whole height.
    for (int side = -1; side <= 1; side += 2)
        for (float y = 0.0f; y < 130.0f; y += 12.0f) {
            const float s = static_cast<float>(side);
            const float spread = 1.0f - y / 260.0f;
            flanks.Rock({s * (17.0f + random.Range(0.0f, 4.0f)) * spread, y, 12.0f + random.Range(0.0f, 6.0f)},
                        {9.0f, 11.0f, 9.0f}, 0.28f, random);
            if (random.Range(0.0f, 1.0f) < 0.5f)
                snow.Rock({s * (12.5f + random.Range(0.0f, 2.0f)) * spread, y + 6.0f, 7.0f + random.Range(0.0f, 2.0f)},
                          {2.5f, 0.7f, 2.0f}, 0.3f, random, 0);
        }
    // Boulders at the foot, clear of the board.
    for (int i = 0; i < 16; ++i) {
        const float s = (i % 2 == 0) ? -1.0f : 1.0f;
        const glm::vec3 p{s * random.Range(5.0f, 16.0f), 0.0f, random.Range(-18.0f, 2.0f)};
        const float r = random.Range(0.4f, 1.4f);
        boulders.Rock(p + glm::vec3(0, r * 0.4f, 0), {r, r * 0.7f, r}, 0.3f, random, 0);
    }
    // Trees (pines or, elsewhere, shrubs and crystals) scattered over the ground.
    for (int i = 0; i < 60; ++i) {
        const float s = (i % 2 == 0) ? -1.0f : 1.0f;
        const glm::vec3 p{s * random.Range(7.0f, 45.0f), 0.0f, random.Range(-45.0f, 10.0f)};
        if (pines) {
            const float h = random.Range(2.0f, 4.5f);
            trunks.Cone(p, 0.18f, h * 0.35f, 5, 0.1f, random);
            foliage.Cone(p + glm::vec3(0, h * 0.25f, 0), h * 0.32f, h * 0.75f, 7, 0.15f, random);
        } else {
            const float r = random.Range(0.4f, 1.0f);
            foliage.Rock(p + glm::vec3(0, r * 0.3f, 0), {r, r * 0.8f, r}, 0.35f, random, 0);
        }
    }
    // The distant range, fading into the horizon.
    for (int i = 0; i < 18; ++i) {
        const float x = -220.0f + 440.0f * static_cast<float>(i) / 17.0f + random.Range(-10.0f, 10.0f);
        const float z = random.Range(130.0f, 230.0f);
        far.Cone({x, -5.0f, z}, random.Range(35.0f, 60.0f), random.Range(60.0f, 170.0f), 7, 0.25f, random);
    }
    for (int i = 0; i < 6; ++i) {
        const float s = (i % 2 == 0) ? -1.0f : 1.0f;
        far.Cone({s * random.Range(45.0f, 110.0f), -5.0f, random.Range(40.0f, 90.0f)}, random.Range(20.0f, 35.0f),
                 random.Range(70.0f, 140.0f), 7, 0.25f, random);
    }
    art.flanks = flanks.Build("Flanks");
    art.flankSnow = snow.Build("FlankSnow");
    art.boulders = boulders.Build("Boulders");
    art.foliage = foliage.Build("Foliage");
    art.trunks = trunks.Build("Trunks");
    art.far = far.Build("FarRange");
    return art;
}

struct FinishArt {
    MeshPtr rock, ledge, summit, summitCap, cairn, pole, cloth;
};

FinishArt BuildFinish(int level) {
    ShapeRandom random(300u + static_cast<std::uint32_t>(level));
    FinishArt art;
    MeshBuilder rock, ledge, summit, cap, cairn, pole, cloth;
    const int cols = 20;
    // The face's last stretch up to the plateau, then the plateau back to the summit.
    // The plateau is level where the team stands (up to kPlateauFlatDepth back from the edge,
    // at exactly kPlateauHeight like its collider and the finish points) and undulates behind.
    std::vector<glm::vec3> bottom, top, flat, back;
    for (int c = 0; c <= cols; ++c) {
        const float x = -kFaceHalfWidth + 2.0f * kFaceHalfWidth * static_cast<float>(c) / cols;
        bottom.push_back({x, 0.0f, Edge(x)});
        top.push_back({x, kPlateauHeight, Edge(x)});
        flat.push_back({x, kPlateauHeight, kPlateauFlatDepth});
        back.push_back({x + (c == 0 || c == cols ? 0.0f : random.Range(-0.3f, 0.3f)),
                        kPlateauHeight + random.Range(0.0f, 0.12f), 14.0f});
    }
    auto strip = [&ledge](const glm::vec3& a0, const glm::vec3& b0, const glm::vec3& a1, const glm::vec3& b1) {
        ledge.TriangleFacingAway(a0, b0, a1, a0 - glm::vec3(0, 1, 0));
        ledge.TriangleFacingAway(a1, b0, b1, a1 - glm::vec3(0, 1, 0));
    };
    for (int c = 0; c < cols; ++c) {
        const size_t i = static_cast<size_t>(c);
        rock.Quad(bottom[i], top[i], top[i + 1], bottom[i + 1]);
        strip(top[i], flat[i], top[i + 1], flat[i + 1]);
        strip(flat[i], back[i], flat[i + 1], back[i + 1]);
    }
    summit.Cone({0.0f, kPlateauHeight - 0.5f, 10.0f}, 6.5f, 8.5f, 8, 0.2f, random);
    summit.Cone({-6.0f, kPlateauHeight - 0.5f, 12.0f}, 4.0f, 5.0f, 7, 0.2f, random);
    summit.Cone({6.5f, kPlateauHeight - 0.5f, 11.0f}, 4.5f, 5.5f, 7, 0.2f, random);
    cap.Cone({0.0f, kPlateauHeight + 5.4f, 10.0f}, 2.6f, 2.6f, 8, 0.15f, random);
    for (int i = 0; i < 5; ++i)
        cairn.Rock({3.2f + random.Range(-0.2f, 0.2f), kPlateauHeight + 0.18f + 0.28f * static_cast<float>(i), 4.0f},
                   glm::vec3(0.38f - 0.05f * static_cast<float>(i)), 0.2f, random, 0);
    pole.Append(Engine::Mesh::Cylinder(0.04f, 2.2f, 8), glm::mat4(1.0f));
    cloth.Quad({0.0f, 0.3f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.9f, 0.85f, 0.0f}, {0.9f, 0.45f, 0.0f});
    cloth.Quad({0.9f, 0.45f, 0.0f}, {0.9f, 0.85f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.3f, 0.0f});
    art.rock = rock.Build("FinishFace");
    art.ledge = ledge.Build("Plateau");
    art.summit = summit.Build("Summit");
    art.summitCap = cap.Build("SummitCap");
    art.cairn = cairn.Build("Cairn");
    art.pole = pole.Build("SummitPole");
    art.cloth = cloth.Build("SummitFlag");
    return art;
}

struct FullArt {
    MeshPtr peaks, caps;
};

FullArt BuildFullMountains(int level) {
    ShapeRandom random(400u + static_cast<std::uint32_t>(level));
    MeshBuilder peaks, caps;
    // The whole mountain, summit at the origin, with its neighbours.
    peaks.Cone({0.0f, -48.0f, 0.0f}, 26.0f, 48.0f, 9, 0.18f, random);
    caps.Cone({0.0f, -11.0f, 0.0f}, 6.2f, 11.2f, 9, 0.12f, random);
    peaks.Cone({-24.0f, -50.0f, 14.0f}, 20.0f, 32.0f, 8, 0.2f, random);
    caps.Cone({-24.0f, -25.0f, 14.0f}, 5.0f, 7.5f, 8, 0.15f, random);
    peaks.Cone({26.0f, -50.0f, 10.0f}, 22.0f, 36.0f, 8, 0.2f, random);
    caps.Cone({26.0f, -22.0f, 10.0f}, 5.5f, 8.5f, 8, 0.15f, random);
    for (int i = 0; i < 8; ++i)
        peaks.Cone({random.Range(-90.0f, 90.0f), -52.0f, random.Range(30.0f, 80.0f)}, random.Range(15.0f, 25.0f),
                   random.Range(20.0f, 40.0f), 7, 0.2f, random);
    return {peaks.Build("FullPeaks"), caps.Build("FullCaps")};
}

/// The meshes of one level look: its three faces, finish, surroundings and distant view.
struct LookArt {
    std::shared_ptr<const ChunkArt> faces[3];
    std::shared_ptr<const FinishArt> finish;
    std::shared_ptr<const EnvArt> env;
    std::shared_ptr<const FullArt> full;
};

/// Builds a level look's meshes when one of its templates is first used (the level's scene
/// load), all of them at once so that nothing is built mid-climb, and lets go of the look used
/// before: its meshes are freed as soon as the old level's objects are (meshes are shared by
/// the renderers that draw them). One per runtime, shared by the templates.
class LookCache {
public:
    const LookArt& Get(int index) {
        if (_index != index || !_art) {
            _art.reset();  // the last level's look goes before the next is built: one at a time
            _art = std::make_unique<LookArt>(Build(index));
            _index = index;
        }
        return *_art;
    }

private:
    static LookArt Build(int index) {
        // Three faces per level: a bulge, a double wave and a hollow.
        const FaceShape shapes[3] = {{0.6f, 1.0f, 11u + 7u * static_cast<std::uint32_t>(index)},
                                     {0.45f, 2.0f, 12u + 7u * static_cast<std::uint32_t>(index)},
                                     {-0.5f, 1.0f, 13u + 7u * static_cast<std::uint32_t>(index)}};
        LookArt art;
        for (int v = 0; v < 3; ++v) art.faces[v] = std::make_shared<ChunkArt>(BuildFace(shapes[v]));
        art.finish = std::make_shared<FinishArt>(BuildFinish(index));
        art.env = std::make_shared<EnvArt>(BuildEnv(index, index == 0 || index == 4));
        art.full = std::make_shared<FullArt>(BuildFullMountains(index));
        return art;
    }

    int _index = -1;
    std::unique_ptr<LookArt> _art;
};

void RegisterLevel(Engine::Runtime& runtime, int index, const std::shared_ptr<LookCache>& cache) {
    auto& registry = runtime.GetModule<Engine::TemplateRegistry>();
    const LevelLook& look = LevelLooks()[static_cast<size_t>(index)];
    const std::string id = look.id;
    const LevelMaterials m = MakeMaterials(runtime, look);

    const char* suffix[3] = {"A", "B", "C"};
    for (int v = 0; v < 3; ++v) {
        registry.Register(
            Engine::ObjectTemplate("Chunk_" + id + "_" + suffix[v], [cache, index, v, m](Engine::SceneObject& root) {
                const ChunkArt& art = *cache->Get(index).faces[v];
                MeshChild(root, "Rock", art.rock, m.rock);
                MeshChild(root, "Ledges", art.ledge, m.ledge);
                MeshChild(root, "HoldNubs", art.holds, m.holds);
                for (size_t b = 0; b < art.bands.size(); ++b) {
                    const glm::vec2 band = art.bands[b];
                    AddBox(root, "RockCollider" + std::to_string(b), {0.0f, band.x, band.y + 1.0f}, {9.0f, 2.5f, 2.0f});
                }
                AddHolds(root, art.holdPositions);
            }));
    }

    registry.Register(Engine::ObjectTemplate("FinishChunk_" + id, [cache, index, m](Engine::SceneObject& root) {
        const FinishArt& finish = *cache->Get(index).finish;
        MeshChild(root, "Face", finish.rock, m.rock);
        MeshChild(root, "Plateau", finish.ledge, m.ledge);
        MeshChild(root, "Summit", finish.summit, m.rock);
        MeshChild(root, "SummitCap", finish.summitCap, m.ledge);
        MeshChild(root, "Cairn", finish.cairn, m.holds);
        Engine::SceneObject* pole = MeshChild(root, "SummitPole", finish.pole, m.trunk);
        pole->GetTransform().SetLocalPosition({0.0f, kPlateauHeight + 8.2f + 1.1f, 10.0f});
        Engine::SceneObject* cloth = MeshChild(*pole, "Cloth", finish.cloth, m.flag);
        cloth->GetTransform().SetLocalPosition({0.0f, 0.1f, 0.0f});
        AddBox(root, "FaceCollider", {0.0f, kPlateauHeight * 0.5f - 1.0f, 1.0f}, {9.0f, kPlateauHeight + 2.0f, 2.0f});
        AddBox(root, "PlateauCollider", {0.0f, kPlateauHeight - 0.5f, 7.0f}, {18.0f, 1.0f, 14.0f});
        auto* chunk = root.AddComponent<Game::FinishChunk>();
        // The plateau as its collider has it: the face's front at z = 0, 14 deep, 18 wide.
        chunk->SetLedge(kPlateauHeight, 0.0f, 14.0f, 9.0f);
        std::vector<Engine::Transform*> points;
        // Six places in a shallow arc on the plateau, facing back down the route.
        for (int i = 0; i < 6; ++i) {
            const float x = -2.5f + static_cast<float>(i);
            Engine::SceneObject* p = root.CreateChild("FinishPoint" + std::to_string(i + 1));
            p->GetTransform().SetLocalPosition({x, kPlateauHeight, 2.2f + 0.12f * x * x});
            p->GetTransform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
            points.push_back(&p->GetTransform());
        }
        chunk->SetPoints(points);
        Engine::SceneObject* celebration = root.CreateChild("Celebration");
        AddConfetti(*celebration, "ConfettiGold", {-2.0f, kPlateauHeight, 4.0f}, Hex(0xFFC107), 0.0f);
        AddConfetti(*celebration, "ConfettiTeal", {2.0f, kPlateauHeight, 4.0f}, Hex(0x26A69A), 0.5f);
        AddConfetti(*celebration, "ConfettiRed", {0.0f, kPlateauHeight, 6.0f}, Hex(0xE53935), 1.0f);
        celebration->SetActive(false);
        chunk->SetParticles(celebration);
    }));

    registry.Register(Engine::ObjectTemplate("Env_" + id, [cache, index, m](Engine::SceneObject& root) {
        const EnvArt& env = *cache->Get(index).env;
        MeshChild(root, "Ground", env.ground, m.ground);
        MeshChild(root, "Flanks", env.flanks, m.rock);
        MeshChild(root, "FlankSnow", env.flankSnow, m.ledge);
        MeshChild(root, "Boulders", env.boulders, m.rock);
        MeshChild(root, "Foliage", env.foliage, m.foliage);
        if (!env.trunks->Indices().empty()) MeshChild(root, "Trunks", env.trunks, m.trunk);
        MeshChild(root, "FarRange", env.far, m.far);
    }));

    registry.Register(Engine::ObjectTemplate("FullMountains_" + id, [cache, index, m](Engine::SceneObject& root) {
        const FullArt& full = *cache->Get(index).full;
        MeshChild(root, "Peaks", full.peaks, m.rock);
        MeshChild(root, "Caps", full.caps, m.ledge);
    }));
}

}  // namespace

void ColorLevelMaterials(Engine::Runtime& runtime, const LevelLook& look) {
    const std::string id = look.id;
    auto color = [&](const std::string& name, const glm::vec4& c) {
        if (Engine::Material* m = runtime.GetResources().Load<Engine::Material>(name)) m->SetColor(c);
    };
    if (Engine::Material* sky = runtime.GetResources().Load<Engine::Material>("Sky_" + id)) {
        sky->SetColor(look.skyTop);
        sky->SetHorizonColor(look.skyHorizon);
    }
    color("Rock_" + id, look.rock);
    color("Ledge_" + id, look.ledge);
    color("Hold_" + id, HoldColor(look));
    color("Ground_" + id, look.ground);
    color("Foliage_" + id, look.foliage);
    color("FarRock_" + id, FarColor(look));
}

void RegisterLevelContent(Engine::Runtime& runtime) {
    auto cache = std::make_shared<LookCache>();
    for (int i = 0; i < static_cast<int>(LevelLooks().size()); ++i) RegisterLevel(runtime, i, cache);
}

}  // namespace Content
