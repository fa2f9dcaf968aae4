#include <gtest/gtest.h>

#include "RuntimeFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

using namespace Engine;

namespace {
// The hanging spring: pulls a physical body towards a point below the one that holds it.
class Spring : public Component {
public:
    glm::vec3 restPoint{0.0f};
    float strength = 50.0f;
    void FixedUpdate() override {
        RigidBody* rb = GetComponent<RigidBody>();
        if (!rb || rb->IsKinematic()) return;
        rb->AddForce((restPoint - GetTransform().Position()) * strength);
    }
};

class RagdollTest : public RuntimeFixture {
protected:
    // Pelvis with a leg hanging from it by a joint; both kinematic (animated) to begin with.
    void Build() {
        pelvis = R().CreateObject("pelvis");
        pelvis->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.3f});
        pelvisBody = pelvis->AddComponent<RigidBody>();
        pelvisBody->SetIsKinematic(true);
        pelvisBody->SetDrag(0.9f);
        spring = pelvis->AddComponent<Spring>();
        spring->restPoint = {0, 4, 0};

        leg = pelvis->CreateChild("leg");
        leg->GetTransform().SetLocalPosition({0, -1, 0});
        auto* capsule = leg->AddComponent<CapsuleCollider>();
        capsule->SetRadius(0.12f);
        capsule->SetHeight(0.9f);
        legBody = leg->AddComponent<RigidBody>();
        legBody->SetIsKinematic(true);
        legBody->SetDrag(0.9f);
        joint = leg->AddComponent<Joint>();
        joint->SetConnectedBody(pelvisBody);
        joint->SetAnchor({0, 0.5f, 0});
    }
    void GoLimp() {
        pelvisBody->SetIsKinematic(false);
        legBody->SetIsKinematic(false);
    }

    SceneObject* pelvis = nullptr;
    SceneObject* leg = nullptr;
    RigidBody* pelvisBody = nullptr;
    RigidBody* legBody = nullptr;
    Spring* spring = nullptr;
    Joint* joint = nullptr;
};
}  // namespace

TEST_F(RagdollTest, TwoBodyRagdollHangsUnderTheSpring) {
    Build();
    Seconds(1.0);
    // Animated: the spring and gravity do nothing.
    EXPECT_EQ(pelvis->GetTransform().Position(), glm::vec3(0, 0, 0));
    EXPECT_EQ(leg->GetTransform().Position(), glm::vec3(0, -1, 0));
    EXPECT_TRUE(joint->IsBuilt());

    GoLimp();
    Seconds(12.0);
    // Hangs where the spring balances the weight of both bodies: 2 kg x 9.81 / 50 below the point.
    const glm::vec3 p = pelvis->GetTransform().Position();
    EXPECT_NEAR(p.y, 4.0f - 2.0f * 9.81f / 50.0f, 0.05f);
    EXPECT_NEAR(p.x, 0.0f, 0.02f);
    EXPECT_NEAR(p.z, 0.0f, 0.02f);
    EXPECT_LT(glm::length(pelvisBody->Velocity()), 0.05f);
    // The joint keeps the leg hanging straight under the pelvis.
    const glm::vec3 l = leg->GetTransform().Position();
    EXPECT_NEAR(l.y, p.y - 1.0f, 0.03f);
    EXPECT_NEAR(l.x, p.x, 0.03f);
    EXPECT_NEAR(l.z, p.z, 0.03f);
}

TEST_F(RagdollTest, WithoutTheJointTheLegFallsAway) {
    Build();
    R().Destroy(joint);
    Frames(1);
    GoLimp();
    Seconds(2.0);
    EXPECT_LT(leg->GetTransform().Position().y, pelvis->GetTransform().Position().y - 5.0f);
}

TEST_F(RagdollTest, DestroyingTheConnectedBodyUnbuildsTheJoint) {
    Build();
    Frames(2);
    ASSERT_TRUE(joint->IsBuilt());
    GoLimp();
    Frames(2);
    legBody->SetDrag(0.0f);
    R().Destroy(pelvisBody);  // the pelvis object stays; only its body goes
    Frames(2);
    EXPECT_FALSE(joint->IsBuilt());
    const float y = leg->GetTransform().Position().y;
    Seconds(1.0);
    EXPECT_LT(leg->GetTransform().Position().y, y - 3.0f);  // falls freely, no crash
}
