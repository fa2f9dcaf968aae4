// The arrival on the summit, measured frame by frame against the finish chunk's own meshes:
// no part of a climber goes into the ledge's rock while it climbs over the edge, walks to its
// place and stands there, and the ropes between the climbers neither loop far from the line
// between their ends nor run through the rock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "GameSceneFixture.h"
#include "ScreenBoxes.h"
#include "engine/PreferenceStore.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/physics/RopeSolver.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/climbers/ClimberAssembly.h"
#include "game/climbers/Unit.h"
#include "game/climbers/UnitsMergeController.h"
#include "game/climbers/UnitsMovementController.h"
#include "game/flow/LevelManager.h"
#include "game/level/FinishChunk.h"

namespace {

struct Triangle {
    glm::vec3 a, b, c;
};

// Distance along dir from p to the nearest triangle hit (Moller-Trumbore), or infinity.
float RayHit(const std::vector<Triangle>& tris, const glm::vec3& p, const glm::vec3& dir) {
    float best = std::numeric_limits<float>::infinity();
    for (const Triangle& t : tris) {
        const glm::vec3 e1 = t.b - t.a, e2 = t.c - t.a;
        const glm::vec3 h = glm::cross(dir, e2);
        const float det = glm::dot(e1, h);
        if (std::abs(det) < 1e-9f) continue;
        const float inv = 1.0f / det;
        const glm::vec3 s = p - t.a;
        const float u = glm::dot(s, h) * inv;
        if (u < 0.0f || u > 1.0f) continue;
        const glm::vec3 q = glm::cross(s, e1);
        const float v = glm::dot(dir, q) * inv;
        if (v < 0.0f || u + v > 1.0f) continue;
        const float d = glm::dot(e2, q) * inv;
        if (d >= 0.0f) best = std::min(best, d);
    }
    return best;
}

/// The summit ledge as drawn: the face's last stretch and the plateau above it, in world space.
/// A point is in the rock when the plateau's surface is above it and the face is in front of it
/// (towards the climbers, -z); how deep is the nearer of the two.
struct Ledge {
    std::vector<Triangle> face, plateau;

    static Ledge Of(const Game::FinishChunk& chunk) {
        Ledge ledge;
        for (auto* r : chunk.GetObject().GetComponentsInChildren<Engine::MeshRenderer>()) {
            const std::string& name = r->GetObject().Name();
            std::vector<Triangle>* into = name == "Face" ? &ledge.face : name == "Plateau" ? &ledge.plateau : nullptr;
            if (!into || !r->SharedMesh()) continue;
            const glm::mat4& m = r->GetTransform().LocalToWorld();
            const auto& v = r->SharedMesh()->Vertices();
            const auto& idx = r->SharedMesh()->Indices();
            auto world = [&](std::uint32_t i) { return glm::vec3(m * glm::vec4(v[i], 1.0f)); };
            for (size_t i = 0; i + 2 < idx.size(); i += 3)
                into->push_back({world(idx[i]), world(idx[i + 1]), world(idx[i + 2])});
        }
        return ledge;
    }

    float Depth(const glm::vec3& p) const {
        const float below = RayHit(plateau, p, {0.0f, 1.0f, 0.0f});
        const float behind = RayHit(face, p, {0.0f, 0.0f, -1.0f});
        // Beneath the face's foot is the ordinary chunk below, not the ledge.
        if (!std::isfinite(below) || !std::isfinite(behind)) return 0.0f;
        return std::min(below, behind);
    }
};

// How far the rope's points stray from the straight line between its two ends, and how much
// longer the rope runs than that line.
struct RopeShape {
    float stray = 0.0f, excess = 0.0f;
};
RopeShape ShapeOf(const Engine::RopeSolver& rope) {
    RopeShape shape;
    const int n = rope.PointCount();
    if (n < 2) return shape;
    const glm::vec3 a = rope.Point(0), b = rope.Point(n - 1);
    const glm::vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    float along = 0.0f;
    for (int i = 1; i < n; ++i) {
        const glm::vec3 p = rope.Point(i);
        along += glm::length(p - rope.Point(i - 1));
        const float t = len2 > 1e-12f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        shape.stray = std::max(shape.stray, glm::length(p - (a + t * ab)));
    }
    shape.excess = along - std::sqrt(len2);
    return shape;
}

/// The worst of each measure over the arrival, and when it was taken.
struct Worst {
    struct Measure {
        float value = 0.0f;
        std::string when;
        void Take(float v, const std::string& at) {
            if (v > value) *this = {v, at};
        }
    };
    Measure jointDepth, skinDepth, ropeDepth, ropeStray, ropeExcess, restingStray;
    int framesWatched = 0;
};

struct Arrival {
    const char* name;
    int level;     // saved level, 0 = the first
    int climbers;  // all of level 1
    int limp;      // the rearmost climbers that hang limp when the summit is reached
    bool restored; // the team is the saved board at the scene's load (else bought onto it)
    // The test runner prints a case by its name, not its bytes.
    friend void PrintTo(const Arrival& a, std::ostream* os) { *os << a.name; }
};

class SummitArrivalTest : public GameSceneFixture, public ::testing::WithParamInterface<Arrival> {
protected:
    void SetUp() override {
        R().Prefs().SetInt("tutorial_compliete", 1);
        R().Prefs().SetInt("tutorial_already_lost", 1);
        R().Prefs().SetInt("level", GetParam().level);
        if (GetParam().restored)
            for (int i = 1; i <= GetParam().climbers; ++i)
                R().Prefs().SetInt("Place" + std::to_string(i) + "_saved_unit_lvl", 1);
        GameSceneFixture::SetUp();
    }

    // Plays the level to the summit, then follows the arrival for `seconds`, keeping the worst
    // of each measure.
    Worst Arrive(double seconds) {
        const Arrival& c = GetParam();
        auto* board = Level().UnitsMergeController();
        if (!c.restored)
            for (int i = 0; i < c.climbers && board->HasEmptyPlace(); ++i) board->TrySpawnUnit(1);
        Frames(10);
        Level().Play();
        auto* team = Level().UnitsMovementController();
        EXPECT_EQ(team->Units().size(), static_cast<size_t>(c.climbers));
        R().GetInput().SetKeyHeld(Engine::Key::Space, true);
        bool fell = false;
        for (int i = 0; i < 60 * 60 && Level().Stage() == Game::LevelStage::Playing; ++i) {
            // The back climbers give out a little before the top.
            if (!fell && team->TotalClimbedDistance() > 40.0f) {
                fell = true;
                const auto& units = team->Units();
                for (int k = 0; k < c.limp; ++k)
                    if (Game::Unit* u = units[units.size() - 1 - static_cast<size_t>(k)].Get()) u->Fall();
            }
            Frames(1);
        }
        R().GetInput().SetKeyHeld(Engine::Key::Space, false);
        EXPECT_EQ(Level().Stage(), Game::LevelStage::Finish);
        Worst worst;
        auto chunks = R().FindComponents<Game::FinishChunk>(true);
        if (chunks.empty()) {
            ADD_FAILURE() << "no finish chunk";
            return worst;
        }
        const Ledge ledge = Ledge::Of(*chunks.front());
        EXPECT_FALSE(ledge.face.empty());
        EXPECT_FALSE(ledge.plateau.empty());
        std::vector<glm::vec3> vertices;
        const int frames = static_cast<int>(seconds * 60.0);
        for (int f = 0; f < frames && team->GetObject().ActiveInHierarchy(); ++f) {
            Frames(1);
            worst.framesWatched = f + 1;
            const double t = static_cast<double>(f + 1) / 60.0;
            const auto& units = team->Units();
            for (size_t u = 0; u < units.size(); ++u) {
                const Game::Unit* unit = units[u].Get();
                if (!unit) continue;
                const std::string who = "climber " + std::to_string(u) + ", " + std::to_string(t) + " s after the win";
                // The skeleton's joints, and the skin drawn over them.
                for (auto* skin : unit->GetObject().GetComponentsInChildren<Engine::SkinnedMeshRenderer>())
                    for (size_t b = 0; b < skin->BoneCount(); ++b)
                        if (const Engine::Transform* bone = skin->Bone(b))
                            worst.jointDepth.Take(ledge.Depth(bone->Position()), who + ", " + bone->Object().Name());
                ScreenTests::SkinnedVertices(unit->GetObject(), vertices);
                for (const glm::vec3& v : vertices) worst.skinDepth.Take(ledge.Depth(v), who);

                Engine::SceneObject* drawn = Game::ClimberRig::Find(unit->GetObject(), Game::ClimberRig::kRope);
                auto* rope = drawn ? drawn->GetComponent<Engine::RopeSolver>() : nullptr;
                if (u == 0 || !rope) continue;  // the leader's own rope is a short tail
                for (int i = 0; i < rope->PointCount(); ++i) worst.ropeDepth.Take(ledge.Depth(rope->Point(i)), who);
                // From the moment the limp climbers have been stood up and tied in again.
                if (t < 0.5) continue;
                const RopeShape shape = ShapeOf(*rope);
                worst.ropeStray.Take(shape.stray, who);
                worst.ropeExcess.Take(shape.excess, who);
                if (f + 1 == frames) worst.restingStray.Take(shape.stray, who);
            }
        }
        return worst;
    }
};

TEST_P(SummitArrivalTest, ClimbersStayOnTheLedgeAndTheirRopesHangCalmly) {
    // The team stands on its points from about 9 s after the win until the distant view
    // replaces it, about 12 s after.
    const Worst w = Arrive(11.5);
    ASSERT_EQ(w.framesWatched, 690) << "the team left the view before the arrival was watched";
    // No joint goes into the rock; the skin over it may rest on it, no deeper than a limb is thick.
    EXPECT_LT(w.jointDepth.value, 0.03f) << "a climber's joint sinks into the ledge: " << w.jointDepth.when;
    EXPECT_LT(w.skinDepth.value, 0.1f) << "a climber sinks into the ledge: " << w.skinDepth.when;
    EXPECT_LT(w.ropeDepth.value, 0.03f) << "a rope runs through the ledge: " << w.ropeDepth.when;
    // A rope may bend over the edge, but never hangs in a loop: little more rope than the
    // distance it spans, and never far off the line between its ends.
    EXPECT_LT(w.ropeStray.value, 0.35f) << "a rope loops away from its line: " << w.ropeStray.when;
    EXPECT_LT(w.ropeExcess.value, 0.15f) << "a rope hangs in a loop: " << w.ropeExcess.when;
    EXPECT_LT(w.restingStray.value, 0.2f) << "a rope sags between climbers standing side by side: "
                                          << w.restingStray.when;
}

INSTANTIATE_TEST_SUITE_P(Teams, SummitArrivalTest,
                         ::testing::Values(Arrival{"SixBought", 0, 6, 0, false}, Arrival{"SixSaved", 0, 6, 0, true},
                                           Arrival{"ThreeSaved", 0, 3, 0, true},
                                           Arrival{"SixTwoLimpVolcano", 3, 6, 2, true},
                                           Arrival{"OneGlacier", 2, 1, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
