/*
 * Turns a model, or an empty object, into a complete climber. AssembleClimber first finds or makes
 * the body and limbs, then adds animation, ragdoll, rope, tiredness and effects, and last the Unit
 * that ties them together. Part and Effect do the finding and making, so a model's own parts keep
 * their place while gaps are filled with defaults. The order of the sections matters, since later
 * ones look up or collect what earlier ones made.
 */
#include "game/climbers/ClimberAssembly.h"

#include <glm/glm.hpp>

#include "engine/SceneObject.h"
#include "engine/animation/Animator.h"
#include "engine/animation/IkSolver.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/RopeSolver.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleEffect.h"
#include "game/climbers/ClimberAnimation.h"
#include "game/climbers/ClimberPhysics.h"
#include "game/climbers/CustomUnitRopePhysic.h"
#include "game/climbers/IKController.h"
#include "game/climbers/RagdollController.h"
#include "game/climbers/RopeTakeUp.h"
#include "game/climbers/SeparateTrigger.h"
#include "game/climbers/Unit.h"
#include "game/climbers/UnitAnimator.h"
#include "game/climbers/UnitLimb.h"
#include "game/climbers/UnitRope.h"
#include "game/climbers/UnitTiredness.h"
#include "game/climbers/UnitsAnimationEventsReceiver.h"
#include "game/scenery/SmartParticle.h"
#include "game/scenery/WindSubscriber.h"

namespace Game {
namespace ClimberRig {

// A child is compared before its own children, and its whole subtree is searched before the next
// sibling. The root itself is not tested, and where a name occurs twice the first in this order
// wins.
Engine::SceneObject* Find(Engine::SceneObject& root, const std::string& name) {
    for (size_t i = 0; i < root.ChildCount(); ++i) {
        Engine::SceneObject& child = root.Child(i);
        if (child.Name() == name) return &child;
        if (Engine::SceneObject* found = Find(child, name)) return found;
    }
    return nullptr;
}

}  // namespace ClimberRig

namespace {
using namespace ClimberRig;

// Default proportions of a climber about 1.8 units tall, facing +z (the rock).
constexpr glm::vec3 kBodyPos{0.0f, 0.95f, 0.0f};
// Offsets are relative to the parent part, so heights add up: the shoulder sits 0.95 + 0.2 + 0.4 =
// 1.55 above the root and the hip 0.90. Two leg segments of 0.42 then put the foot at 0.06.
constexpr glm::vec3 kSpinePos{0.0f, 0.2f, 0.0f};
constexpr glm::vec3 kHeadPos{0.0f, 0.5f, 0.0f};
constexpr glm::vec3 kShoulder{0.2f, 0.4f, 0.0f};
constexpr glm::vec3 kHip{0.1f, -0.05f, 0.0f};
constexpr float kArmSegment = 0.27f;
constexpr float kLegSegment = 0.42f;
// Rest places of the limbs while climbing (hands up on the face, feet below), from Body.
constexpr glm::vec3 kHandRest{0.25f, 0.95f, 0.2f};
// Rest points have to lie within a limb's length or the IK could not reach them. The hand's is
// about 0.41 from the shoulder, against an arm of 0.54; the foot's is about 0.77 from the hip,
// against a leg of 0.84.
constexpr glm::vec3 kFootRest{0.15f, -0.8f, 0.15f};
constexpr float kHandReach = 0.35f;
constexpr float kFootReach = 0.3f;
// The spring that holds a limp body up: strong enough to hang a body of 1 kg about a quarter
// unit below its rest point against gravity, with drag to settle it.
constexpr float kSpringStrength = 2000.0f;
constexpr float kBodyDrag = 0.95f;

// Searches the whole climber, not just parent, so a model may keep the part elsewhere in its
// hierarchy. The parent and localPos apply only when the part has to be made.
Engine::SceneObject& Part(Engine::SceneObject& root, Engine::SceneObject& parent, const char* name,
                          const glm::vec3& localPos) {
    if (Engine::SceneObject* found = Find(root, name)) return *found;
    Engine::SceneObject* part = parent.CreateChild(name);
    part->GetTransform().SetLocalPosition(localPos);
    return *part;
}

// Only a newly added effect is set to stay silent and play once; one that came with the model
// keeps its own settings.
Engine::ParticleEffect* Effect(Engine::SceneObject& root, const char* name, const glm::vec3& localPos) {
    Engine::SceneObject& fx = Part(root, root, name, localPos);
    auto* effect = fx.GetComponent<Engine::ParticleEffect>();
    if (!effect) {
        effect = fx.AddComponent<Engine::ParticleEffect>();
        effect->SetPlayWhenEnabled(false);
        effect->SetLoop(false);
    }
    return effect;
}

}  // namespace

Unit* AssembleClimber(Engine::SceneObject& root) {
    Engine::SceneObject& body = Part(root, root, kBody, kBodyPos);
    Engine::SceneObject& spine = Part(root, body, kSpine, kSpinePos);
    Part(root, spine, kHead, kHeadPos);

    // Skeleton and IK: one chain per limb, reaching for the IK point of its limb object.
    auto* ik = root.AddComponent<Engine::IkSolver>();
    // The index runs left hand, right hand, left foot, right foot. It picks the names from
    // kLimbBones and kLimbs and is cast to IkLimbKind below, so all three have to keep that order.
    for (int i = 0; i < 4; ++i) {
        const bool arm = i < 2;
        const float side = (i % 2 == 0) ? -1.0f : 1.0f;
        Engine::SceneObject& limbParent = arm ? spine : body;
        const glm::vec3 joint = arm ? kShoulder : kHip;
        const float segment = arm ? kArmSegment : kLegSegment;
        Engine::SceneObject& upper = Part(root, limbParent, kLimbBones[i][0], {joint.x * side, joint.y, joint.z});
        Engine::SceneObject& lower = Part(root, upper, kLimbBones[i][1], {0.0f, -segment, 0.0f});
        Engine::SceneObject& end = Part(root, lower, kLimbBones[i][2], {0.0f, -segment, 0.0f});

        const glm::vec3 rest = arm ? kHandRest : kFootRest;
        // Limb objects hang from the body even for the arms, so a bending spine moves the
        // shoulders while the hands' targets stay put relative to the hips.
        Engine::SceneObject& limbObject = Part(root, body, kLimbs[i], {rest.x * side, rest.y, rest.z});
        // Looked up among this limb's own children because all four limbs use the same child
        // names; Part would search from the root and return the first limb's point for every limb.
        Engine::SceneObject* point = limbObject.FindChild(kIkPoint);
        if (!point) point = limbObject.CreateChild(kIkPoint);
        Engine::SceneObject* triggerObject = limbObject.FindChild(kTrigger);
        if (!triggerObject) triggerObject = limbObject.CreateChild(kTrigger);
        auto* sphere = triggerObject->GetComponent<Engine::SphereCollider>();
        if (!sphere) {
            sphere = triggerObject->AddComponent<Engine::SphereCollider>();
            sphere->SetRadius(arm ? kHandReach : kFootReach);
        }
        // Set on a model's own sphere as well. The ragdoll section collects the non-trigger
        // colliders under the body, and a limb sphere left solid would end up among them.
        sphere->SetIsTrigger(true);
        sphere->SetFilter(ClimberPhysics::LimbFilter(0));
        auto* trigger = triggerObject->GetComponent<SeparateTrigger>();
        if (!trigger) trigger = triggerObject->AddComponent<SeparateTrigger>();
        auto* limb = limbObject.AddComponent<UnitLimb>();
        limb->SetSeparateTrigger(trigger);
        limb->SetLimbIkPoint(&point->GetTransform());

        const auto kind = static_cast<Engine::IkLimbKind>(i);
        ik->SetLimb(kind, &upper.GetTransform(), &lower.GetTransform(), &end.GetTransform());
        ik->SetTarget(kind, &point->GetTransform());
    }

    // Animation.
    auto* animator = root.AddComponent<Engine::Animator>();
    animator->SetController(ClimberAnimation::SharedController(root.GetRuntime()));
    root.AddComponent<UnitsAnimationEventsReceiver>();
    auto* unitAnimator = root.AddComponent<UnitAnimator>();
    // Index 1, 2 is the right hand, the one that PlantFlag animates. The lookup cannot come back
    // empty because the limb loop has already found or made that bone.
    Engine::SceneObject& hand = *Find(root, kLimbBones[1][2]);
    Engine::SceneObject& flag = Part(root, hand, kFlag, {0.0f, 0.0f, 0.0f});
    // Done for a model's own flag too, so that every climber starts with it hidden.
    flag.SetActive(false);
    unitAnimator->SetFlagTransform(&flag.GetTransform());
    unitAnimator->SetFlagParticles(Effect(root, kFlagFx, {0.0f, 0.1f, 0.5f}));

    // Ragdoll: the body is one rigid body, kinematic while animated.
    auto* rb = body.GetComponent<Engine::RigidBody>();
    if (!rb) rb = body.AddComponent<Engine::RigidBody>();
    rb->SetIsKinematic(true);
    rb->SetDrag(kBodyDrag);
    if (!body.GetComponent<Engine::CapsuleCollider>()) {
        auto* capsule = body.AddComponent<Engine::CapsuleCollider>();
        capsule->SetRadius(0.2f);
        capsule->SetHeight(1.0f);
        capsule->SetCenter({0.0f, 0.3f, 0.0f});
    }
    auto* ragdoll = root.AddComponent<RagdollController>();
    ragdoll->SetBody(&body.GetTransform());
    // Gathered after the limbs and the capsule are in place, so the list holds the capsule and the
    // model's own solid colliders but not the limb triggers.
    std::vector<Engine::Collider*> solids;
    for (Engine::Collider* c : body.GetComponentsInChildren<Engine::Collider>(true))
        if (!c->IsTrigger()) solids.push_back(c);
    for (Engine::Collider* c : solids) {
        c->SetFilter(ClimberPhysics::RagdollFilter(0));
        // Off to begin with, matching the kinematic bodies: while the animation drives the climber
        // these shapes take no part in collisions. RagdollController receives the same list.
        c->SetEnabled(false);
    }
    ragdoll->SetColliders(solids);
    std::vector<Engine::RigidBody*> bodies = body.GetComponentsInChildren<Engine::RigidBody>(true);
    for (Engine::RigidBody* b : bodies) b->SetIsKinematic(true);
    ragdoll->SetRigidBodies(bodies);
    // Sits on the body beside its rigid body, not on the root. A spring already on the model keeps
    // its own strength.
    auto* spring = body.GetComponent<CustomUnitRopePhysic>();
    if (!spring) {
        spring = body.AddComponent<CustomUnitRopePhysic>();
        spring->SetStrenght(kSpringStrength);
    }

    // Rope: from this climber's tie point to its free end, drawn by the rope solver.
    auto* rope = root.AddComponent<UnitRope>();
    // UnitRope and the rope solver below are given these same two transforms, so the drawn rope
    // follows wherever the rope's ends are moved.
    Engine::SceneObject& ropeStart = Part(root, body, kRopeStart, {0.0f, 0.15f, -0.15f});
    Engine::SceneObject& ropeEnd = Part(root, body, kRopeEnd, {0.0f, 0.7f, -0.2f});
    rope->SetRopeStart(&ropeStart.GetTransform());
    rope->SetRopeEnd(&ropeEnd.GetTransform());
    Engine::SceneObject& drawn = Part(root, root, kRope, {0.0f, 0.0f, 0.0f});
    auto* solver = drawn.GetComponent<Engine::RopeSolver>();
    if (!solver) {
        solver = drawn.AddComponent<Engine::RopeSolver>();
        solver->SetSegmentCount(8);
        solver->SetMass(0.2f);
    }
    // Anchors are set even on a model's own solver, while the segment count and mass above are
    // defaults for a new one only.
    solver->SetStartAnchor(&ropeStart.GetTransform());
    solver->SetEndAnchor(&ropeEnd.GetTransform());
    if (!drawn.GetComponent<RopeTakeUp>()) drawn.AddComponent<RopeTakeUp>();
    if (!drawn.GetComponent<WindSubscriber>()) drawn.AddComponent<WindSubscriber>();

    // Tiredness tints everything drawn under the root.
    auto* tiredness = root.AddComponent<UnitTiredness>();
    tiredness->SetMeshesParent(&root.GetTransform());
    tiredness->SetTirednessParticle(Effect(root, kTiredFx, {0.0f, 1.9f, 0.0f}));

    // Called for its side effect: it makes sure the object and its particle effect exist, so the
    // Find on the next line has a result and SmartParticle is added beside an effect.
    Effect(root, kMergeFx, {0.0f, 0.5f, 0.0f});
    Engine::SceneObject& mergeFx = *Find(root, kMergeFx);
    auto* merge = mergeFx.GetComponent<SmartParticle>();
    if (!merge) merge = mergeFx.AddComponent<SmartParticle>();

    // Added without checking for an existing one, like the other components on the root, so this
    // function is meant to run once per root. The Unit gets its companions through the setters
    // that follow.
    auto* unit = root.AddComponent<Unit>();
    unit->SetRope(rope);
    unit->SetRagdollController(ragdoll);
    auto* ikController = root.AddComponent<IKController>();
    ikController->SetIk(ik);
    unit->SetIkController(ikController);
    unit->SetCustomRopePhysic(spring);
    unit->SetMergeParticle(merge);
    unit->SetLevelUiPivot(&Part(root, root, kLevelUiPivot, {0.0f, 2.1f, 0.0f}).GetTransform());
    return unit;
}

}  // namespace Game
