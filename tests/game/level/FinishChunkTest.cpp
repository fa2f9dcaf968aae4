// The summit's ledge as the finish chunk knows it: a point in its rock goes out the shorter way,
// onto its top or out in front of its face; anything outside it stays where it is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RuntimeFixture.h"
#include "engine/SceneObject.h"
#include "game/level/FinishChunk.h"

namespace {

using FinishChunkTest = RuntimeFixture;

TEST_F(FinishChunkTest, KeepOffLedgeMovesPointsInItsRockOutTheShorterWay) {
    Engine::SceneObject* root = R().CreateObject("Finish");
    root->GetTransform().SetPosition({1.0f, 100.0f, 0.0f});
    auto* chunk = root->AddComponent<Game::FinishChunk>();
    glm::vec3 untouched{1.5f, 100.2f, 2.0f};
    chunk->KeepOffLedge(untouched, 0.03f);  // nothing authored: nothing to keep off
    EXPECT_EQ(untouched, glm::vec3(1.5f, 100.2f, 2.0f));

    // Top 0.6 above the chunk's base, face at z = 0, 14 deep, 9 to each side of x = 1.
    chunk->SetLedge(0.6f, 0.0f, 14.0f, 9.0f);
    ASSERT_TRUE(chunk->HasLedge());
    struct Case {
        const char* what;
        glm::vec3 in, out;
    };
    const std::vector<Case> cases = {
        {"just under the top", {1.5f, 100.5f, 2.0f}, {1.5f, 100.63f, 2.0f}},
        {"on the top, within the clearance", {1.5f, 100.61f, 2.0f}, {1.5f, 100.63f, 2.0f}},
        {"just behind the face", {1.5f, 100.1f, 0.05f}, {1.5f, 100.1f, -0.03f}},
        {"above the top", {1.5f, 101.0f, 2.0f}, {1.5f, 101.0f, 2.0f}},
        {"in front of the face", {1.5f, 100.3f, -0.2f}, {1.5f, 100.3f, -0.2f}},
        {"below the chunk's base (the chunk under it)", {1.5f, 99.5f, 0.3f}, {1.5f, 99.5f, 0.3f}},
        {"beyond its back", {1.5f, 100.3f, 14.5f}, {1.5f, 100.3f, 14.5f}},
        {"beyond its side", {10.5f, 100.3f, 2.0f}, {10.5f, 100.3f, 2.0f}},
    };
    for (const Case& c : cases) {
        glm::vec3 p = c.in;
        chunk->KeepOffLedge(p, 0.03f);
        EXPECT_NEAR(p.x, c.out.x, 1e-4f) << c.what;
        EXPECT_NEAR(p.y, c.out.y, 1e-4f) << c.what;
        EXPECT_NEAR(p.z, c.out.z, 1e-4f) << c.what;
    }
}

}  // namespace
