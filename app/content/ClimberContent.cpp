/*
 * Builds the climber of each level in code and registers it as a template under the name
 * ClimberTemplateName gives. Registration makes the materials and the level's shared meshes once,
 * and the template's function then puts together one climber from them each time it runs. One
 * table of bone rest positions drives it all: the bind poses, the bone objects and the offsets of
 * the limbs come from it, so meshes and skeleton agree only while both follow its order. The
 * game's own components are added last, once the objects they belong with exist.
 */
#include "app/content/ClimberContent.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <vector>

#include "app/content/ContentColors.h"
#include "app/content/ContentMaterials.h"
#include "app/content/MeshKit.h"
#include "engine/Runtime.h"
#include "engine/TemplateRegistry.h"
#include "engine/animation/IkSolver.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/RopeSolver.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RopeRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/climbers/ClimberAssembly.h"
#include "game/climbers/Unit.h"
#include "game/climbers/UnitTiredness.h"

namespace Content {
namespace {

using MeshPtr = std::shared_ptr<const Engine::Mesh>;
using B = ClimberBone;

// One row of kRest. Row n must describe bone number n, because At() and the bind poses go by
// position in the table. A parent must also stand before its children, because BuildClimber looks
// up the parent's object while it walks the rows, and a later parent would still be null.
struct BoneRest {
    B bone;
    B parent;  // Count: the model itself
    glm::vec3 model;  // rest position in model space (feet at the origin, facing +z)
};

// A standing pose about 1.8 units tall, arms down.
constexpr BoneRest kRest[kClimberBoneCount] = {
    {B::Hips, B::Count, {0.0f, 0.95f, 0.0f}},        {B::Spine, B::Hips, {0.0f, 1.2f, 0.0f}},
    {B::Head, B::Spine, {0.0f, 1.6f, 0.0f}},         {B::UpperArmL, B::Spine, {-0.22f, 1.47f, 0.0f}},
    {B::LowerArmL, B::UpperArmL, {-0.22f, 1.19f, 0.0f}}, {B::HandL, B::LowerArmL, {-0.22f, 0.93f, 0.0f}},
    {B::UpperArmR, B::Spine, {0.22f, 1.47f, 0.0f}},  {B::LowerArmR, B::UpperArmR, {0.22f, 1.19f, 0.0f}},
    {B::HandR, B::LowerArmR, {0.22f, 0.93f, 0.0f}},  {B::UpperLegL, B::Hips, {-0.1f, 0.9f, 0.0f}},
    {B::LowerLegL, B::UpperLegL, {-0.1f, 0.49f, 0.0f}}, {B::FootL, B::LowerLegL, {-0.1f, 0.08f, 0.0f}},
    {B::UpperLegR, B::Hips, {0.1f, 0.9f, 0.0f}},     {B::LowerLegR, B::UpperLegR, {0.1f, 0.49f, 0.0f}},
    {B::FootR, B::LowerLegR, {0.1f, 0.08f, 0.0f}},
};

int I(B b) { return static_cast<int>(b); }
// B::Count has no row here, so a bone without a parent must be told apart before its parent is
// looked up, as BuildClimber does.
glm::vec3 At(B b) { return kRest[I(b)].model; }

/// The meshes of one climber level, built once and shared by every copy.
struct ClimberArt {
    // The lamp mesh stays null below level 7, where no piece is added to it, and BuildClimber then
    // leaves its object out.
    MeshPtr body, gear, dark, lamp, flagPole, flagCloth;
    // Holds one matrix per bone, in the order of ClimberBone.
    std::vector<glm::mat4> bindPoses;
    // The meshes are built at size 1 and only the hips bone takes this factor. It is 1.0 at level
    // 1, grows by 0.03 a level to 1.27 at level 10, by 0.015 to 1.42 at level 20 and by 0.01 after
    // that, so level 25 gets 1.47.
    float scale = 1.0f;
};

// Pieces are placed in model space, in the same rest pose as kRest, and each names the one bone it
// moves with. Moving a joint in kRest therefore means moving the pieces around it here too, or
// they will turn about a point away from their ends.
ClimberArt BuildArt(int level) {
    ClimberArt art;
    // A little taller with every level; slower past 10 and past 20, so the tallest climbers
    // still fit the rope team's spacing.
    art.scale = 1.0f + 0.03f * static_cast<float>(std::min(level, 10) - 1) +
                0.015f * static_cast<float>(std::clamp(level - 10, 0, 10)) +
                0.01f * static_cast<float>(std::max(level - 20, 0));
    // A bind pose takes a vertex from model space into its bone's space. The rest pose has no
    // rotation, so moving by minus the rest position is the whole inverse: for the hips that is
    // 0.95 down.
    for (const BoneRest& r : kRest) art.bindPoses.push_back(glm::translate(glm::mat4(1.0f), -r.model));

    MeshBuilder body;
    body.CapsuleBetween({0, 0.86f, 0}, {0, 1.02f, 0}, 0.15f, I(B::Hips));
    body.CapsuleBetween({0, 1.1f, 0}, {0, 1.4f, 0}, 0.19f, I(B::Spine));
    body.Append(Engine::Mesh::Sphere(0.14f, 14, 10), glm::translate(glm::mat4(1.0f), {0, 1.72f, 0.01f}), I(B::Head));
    body.CapsuleBetween({0, 1.5f, 0}, {0, 1.62f, 0}, 0.06f, I(B::Head));
    for (float s : {-1.0f, 1.0f}) {
        // A negative s is the left side because kRest gives the L bones negative x. Swapping the
        // sign here alone would tie each arm and leg to the bone on the other side.
        const bool left = s < 0.0f;
        const float ax = 0.22f * s, lx = 0.1f * s;
        body.CapsuleBetween({ax, 1.44f, 0}, {ax, 1.21f, 0}, 0.065f, I(left ? B::UpperArmL : B::UpperArmR));
        body.CapsuleBetween({ax, 1.17f, 0}, {ax, 0.98f, 0}, 0.055f, I(left ? B::LowerArmL : B::LowerArmR));
        body.Append(Engine::Mesh::Sphere(0.062f, 10, 8), glm::translate(glm::mat4(1.0f), {ax, 0.9f, 0.01f}),
                    I(left ? B::HandL : B::HandR));
        body.CapsuleBetween({lx, 0.86f, 0}, {lx, 0.53f, 0}, 0.08f, I(left ? B::UpperLegL : B::UpperLegR));
        body.CapsuleBetween({lx, 0.47f, 0}, {lx, 0.15f, 0}, 0.07f, I(left ? B::LowerLegL : B::LowerLegR));
    }

    // In the nested glm calls the outer step is applied to the shape first: a piece is scaled or
    // turned about its own centre and then moved into place. Doing the move first would swing or
    // stretch its position as well.
    MeshBuilder gear;
    // Helmet: a flattened dome over the head; backpack on the back (towards the camera).
    gear.Append(Engine::Mesh::Sphere(0.165f, 14, 10),
                glm::scale(glm::translate(glm::mat4(1.0f), {0, 1.785f, 0.0f}), {1.0f, 0.72f, 1.06f}), I(B::Head));
    gear.Append(Engine::Mesh::Box({0.34f, 0.4f, 0.17f}), glm::translate(glm::mat4(1.0f), {0, 1.29f, -0.25f}),
                I(B::Spine));
    // A quarter turn about z (1.5708 radians) lays the cylinder across the back instead of
    // upright.
    gear.Append(Engine::Mesh::Cylinder(0.07f, 0.36f, 10),
                glm::rotate(glm::translate(glm::mat4(1.0f), {0, 1.52f, -0.27f}), 1.5708f, {0, 0, 1}), I(B::Spine));
    // Each level test from here on is a minimum, so extras add up: level 15 wears the scarf, the
    // gloves and the shoulder pads. The tests are independent and each only appends pieces, so
    // their order does not matter.
    if (level >= 3)  // a scarf
        gear.Append(Engine::Mesh::Cylinder(0.105f, 0.07f, 12), glm::translate(glm::mat4(1.0f), {0, 1.5f, 0}),
                    I(B::Spine));
    for (float s : {-1.0f, 1.0f})  // elbow and knee pads
        gear.Append(Engine::Mesh::Sphere(0.07f, 8, 6), glm::translate(glm::mat4(1.0f), {0.1f * s, 0.5f, 0.05f}),
                    I(s < 0 ? B::LowerLegL : B::LowerLegR));
    if (level >= 11)  // gloves
        for (float s : {-1.0f, 1.0f})
            gear.Append(Engine::Mesh::Sphere(0.07f, 10, 8), glm::translate(glm::mat4(1.0f), {0.22f * s, 0.91f, 0.01f}),
                        I(s < 0 ? B::HandL : B::HandR));
    // The pads follow the upper arms, not the spine, so they stay on the shoulders when an arm is
    // raised.
    if (level >= 15)  // shoulder pads
        for (float s : {-1.0f, 1.0f})
            gear.Append(Engine::Mesh::Sphere(0.085f, 10, 8),
                        glm::scale(glm::translate(glm::mat4(1.0f), {0.23f * s, 1.47f, 0.0f}), {1.0f, 0.6f, 1.0f}),
                        I(s < 0 ? B::UpperArmL : B::UpperArmR));
    // The backpack is 0.4 high and centred at 1.29, so its top is at 1.49, just where the
    // underside of this 0.1 high pocket centred at 1.54 lies. Changing the height of one means
    // moving the other.
    if (level >= 21)  // a pocket on top of the backpack
        gear.Append(Engine::Mesh::Box({0.28f, 0.1f, 0.14f}), glm::translate(glm::mat4(1.0f), {0, 1.54f, -0.25f}),
                    I(B::Spine));
    if (level >= 25)  // gaiters over the boots
        for (float s : {-1.0f, 1.0f})
            gear.Append(Engine::Mesh::Cylinder(0.085f, 0.14f, 10), glm::translate(glm::mat4(1.0f), {0.1f * s, 0.2f, 0}),
                        I(s < 0 ? B::LowerLegL : B::LowerLegR));
    if (level >= 29)  // a pennant pole on the backpack
        gear.Append(Engine::Mesh::Cylinder(0.015f, 0.6f, 6), glm::translate(glm::mat4(1.0f), {-0.14f, 1.75f, -0.3f}),
                    I(B::Spine));
    if (level >= 19)  // a crest along the helmet
        gear.Append(Engine::Mesh::Box({0.04f, 0.07f, 0.3f}), glm::translate(glm::mat4(1.0f), {0, 1.9f, 0.0f}),
                    I(B::Head));

    // These pieces share one material across all levels, so unlike the gear they do not take the
    // level's colour.
    MeshBuilder dark;
    for (float s : {-1.0f, 1.0f}) {
        dark.Append(Engine::Mesh::Box({0.13f, 0.1f, 0.24f}), glm::translate(glm::mat4(1.0f), {0.1f * s, 0.06f, 0.04f}),
                    I(s < 0 ? B::FootL : B::FootR));
        // Backpack straps.
        dark.Append(Engine::Mesh::Box({0.05f, 0.38f, 0.04f}), glm::translate(glm::mat4(1.0f), {0.1f * s, 1.3f, 0.18f}),
                    I(B::Spine));
    }
    dark.Append(Engine::Mesh::Cylinder(0.162f, 0.07f, 14), glm::translate(glm::mat4(1.0f), {0, 0.97f, 0}), I(B::Hips));
    if (level >= 5)  // a second strap across the chest
        dark.Append(Engine::Mesh::Box({0.34f, 0.05f, 0.04f}), glm::translate(glm::mat4(1.0f), {0, 1.34f, 0.19f}),
                    I(B::Spine));
    // The quarter turn about x lays the coil flat against the pack, and 0.35 radians leans the axe
    // by about 20 degrees.
    if (level >= 13) {  // a coiled rope and an ice axe on the backpack
        dark.Append(Engine::Mesh::Cylinder(0.12f, 0.08f, 14),
                    glm::rotate(glm::translate(glm::mat4(1.0f), {0, 1.12f, -0.36f}), 1.5708f, {1, 0, 0}), I(B::Spine));
        dark.Append(Engine::Mesh::Box({0.03f, 0.5f, 0.03f}),
                    glm::rotate(glm::translate(glm::mat4(1.0f), {0.12f, 1.35f, -0.36f}), 0.35f, {0, 0, 1}), I(B::Spine));
    }

    // Everything added here is drawn with the unlit lamp material, so the badge has the same
    // colour as the lamps.
    MeshBuilder lamp;
    if (level >= 7)  // a lamp on the helmet
        lamp.Append(Engine::Mesh::Sphere(0.045f, 8, 6), glm::translate(glm::mat4(1.0f), {0, 1.82f, 0.16f}), I(B::Head));
    if (level >= 9)  // a gold badge on the backpack
        lamp.Append(Engine::Mesh::Box({0.12f, 0.12f, 0.03f}), glm::translate(glm::mat4(1.0f), {0, 1.32f, -0.34f}),
                    I(B::Spine));
    if (level >= 17)  // a second lamp on each side of the helmet
        for (float s : {-1.0f, 1.0f})
            lamp.Append(Engine::Mesh::Sphere(0.035f, 8, 6), glm::translate(glm::mat4(1.0f), {0.13f * s, 1.78f, 0.1f}),
                        I(B::Head));

    // Every skinned mesh gets the full list of bind poses, even one that uses only a few bones,
    // because BuildClimber hands all of them the same list of bone transforms. The two lists must
    // match in length and order.
    art.body = body.Build("ClimberBody", art.bindPoses);
    art.gear = gear.Build("ClimberGear", art.bindPoses);
    art.dark = dark.Build("ClimberStraps", art.bindPoses);
    if (!lamp.Empty()) art.lamp = lamp.Build("ClimberLamp", art.bindPoses);

    // The flag is not skinned: it is modelled around the hand that holds it, with the origin at
    // the grip. The pole is 1.3 long and centred at 0.45, so it runs from 0.2 below the hand to
    // 1.1 above, where the top of the cloth meets it.
    MeshBuilder pole, cloth;
    pole.Append(Engine::Mesh::Cylinder(0.022f, 1.3f, 8), glm::translate(glm::mat4(1.0f), {0, 0.45f, 0}));
    cloth.Quad({0, 0.75f, 0}, {0, 1.1f, 0}, {0.5f, 1.0f, 0.02f}, {0.5f, 0.8f, 0.02f});
    // The same four corners in reverse order give the cloth a second face, so it can be seen from
    // behind when back faces are culled.
    cloth.Quad({0.5f, 0.8f, 0.02f}, {0.5f, 1.0f, 0.02f}, {0, 1.1f, 0}, {0, 0.75f, 0});
    art.flagPole = pole.Build("FlagPole");
    art.flagCloth = cloth.Build("FlagCloth");
    return art;
}

// The bones must be in ClimberBone order, the order the mesh was bound in. The mesh and material
// are shared between copies, and only the bones belong to this climber.
void Skinned(Engine::SceneObject& parent, const std::string& name, const MeshPtr& mesh, Engine::Material* material,
             const std::vector<Engine::Transform*>& bones) {
    Engine::SceneObject* o = parent.CreateChild(name);
    auto* r = o->AddComponent<Engine::SkinnedMeshRenderer>();
    r->SetSharedMesh(mesh);
    r->SetSharedMaterial(material);
    r->SetBones(bones);
}

Engine::SceneObject* Plain(Engine::SceneObject& parent, const std::string& name, const MeshPtr& mesh,
                           Engine::Material* material) {
    Engine::SceneObject* o = parent.CreateChild(name);
    auto* r = o->AddComponent<Engine::MeshRenderer>();
    r->SetSharedMesh(mesh);
    r->SetSharedMaterial(material);
    return o;
}

// Effects do not start by themselves, so a new climber appears without sweat or sparkles until
// something plays them. The limit of 80 particles leaves room for the largest burst below, which
// is 50.
Engine::ParticleEffect* Effect(Engine::SceneObject& parent, const std::string& name, const glm::vec3& at) {
    Engine::SceneObject* o = parent.CreateChild(name);
    o->GetTransform().SetLocalPosition(at);
    auto* p = o->AddComponent<Engine::ParticleEffect>();
    p->SetPlayWhenEnabled(false);
    p->SetMaxParticles(80);
    return p;
}

// The parent's rigid body must exist before this is called for a part that hangs from it. A null
// parent makes the part the root of the ragdoll, without a joint. Mass follows the capsule's
// height, so the hips at 0.45 weigh 1.35 and all seven parts together 12.3.
void RagdollPart(Engine::SceneObject& bone, float radius, float height, const glm::vec3& center,
                 Engine::RigidBody* parentBody) {
    auto* capsule = bone.AddComponent<Engine::CapsuleCollider>();
    capsule->SetRadius(radius);
    capsule->SetHeight(height);
    capsule->SetCenter(center);
    auto* rb = bone.AddComponent<Engine::RigidBody>();
    rb->SetMass(height * 3.0f);
    rb->SetDrag(0.9f);
    rb->SetAngularDrag(0.9f);
    if (parentBody) {
        auto* joint = bone.AddComponent<Engine::Joint>();
        joint->SetConnectedBody(parentBody);
        joint->SetSwingLimit(60.0f);
    }
}

/// A hand or foot: the hold trigger with the IK point resting inside it, on the body (not on
/// the arm or leg, which the IK moves), reaching forward to the rock.
void Limb(Engine::SceneObject& body, const char* name, const glm::vec3& local, float reach) {
    Engine::SceneObject* limb = body.CreateChild(name);
    // The position is in the space of the hips, so hold points spread out with the level's size
    // just as the bones do.
    limb->GetTransform().SetLocalPosition(local);
    limb->CreateChild(Game::ClimberRig::kIkPoint);
    limb->CreateChild(Game::ClimberRig::kTrigger)->AddComponent<Engine::SphereCollider>()->SetRadius(reach);
}

// The pointers are not owned, and the template keeps a copy of them, so the materials must live as
// long as climbers can be built. Body, dark and lamp are the same for every level, while gear and
// flag are made for each.
struct ClimberMaterials {
    Engine::Material *body, *gear, *dark, *lamp, *flag;
};

// Expects an empty root with its origin at the feet. The skeleton comes first because the meshes,
// ragdoll, limbs and effects all attach to its bones.
void BuildClimber(Engine::SceneObject& root, const ClimberArt& art, const ClimberMaterials& m) {
    namespace Rig = Game::ClimberRig;
    // Skeleton in the rig's names; the body (hips) carries the level's size for everything below.
    std::vector<Engine::SceneObject*> bones(kClimberBoneCount, nullptr);
    for (const BoneRest& r : kRest) {
        const bool isBody = r.parent == B::Count;
        Engine::SceneObject* parent = isBody ? &root : bones[static_cast<size_t>(I(r.parent))];
        Engine::SceneObject* bone = parent->CreateChild(ClimberBoneNames()[static_cast<size_t>(I(r.bone))]);
        if (isBody) {
            // The hips' height is scaled along with their size so the feet stay on the ground. At
            // level 10 (1.27) the hips go to 1.2065, and the foot bone, 0.87 lower before scaling,
            // ends at 0.1016, its rest height of 0.08 times 1.27. Objects placed directly on the
            // root miss this scale and must apply it themselves, as the level label's pivot does.
            bone->GetTransform().SetLocalPosition(r.model * art.scale);
            bone->GetTransform().SetLocalScale(glm::vec3(art.scale));
        } else {
            // Offsets below the hips stay unscaled because they inherit the hips' scale: the head
            // sits 1.6 - 1.2 = 0.4 above the spine at every level. Scaling here as well would
            // apply the size twice.
            bone->GetTransform().SetLocalPosition(r.model - At(r.parent));
        }
        bones[static_cast<size_t>(I(r.bone))] = bone;
    }
    auto bone = [&bones](B b) { return bones[static_cast<size_t>(I(b))]; };
    std::vector<Engine::Transform*> boneTransforms;
    for (auto* b : bones) boneTransforms.push_back(&b->GetTransform());
    const glm::vec3 hips = At(B::Hips);

    // Meshes: the body (tinted by tiredness) apart from the gear in the level's colour.
    Engine::SceneObject* meshes = root.CreateChild("Meshes");
    Skinned(*meshes, "Body", art.body, m.body, boneTransforms);
    Engine::SceneObject* gear = root.CreateChild("Gear");
    Skinned(*gear, "Helmet+Backpack", art.gear, m.gear, boneTransforms);
    Skinned(*gear, "Straps+Boots", art.dark, m.dark, boneTransforms);
    if (art.lamp) Skinned(*gear, "Lamp", art.lamp, m.lamp, boneTransforms);

    // Ragdoll: seven bodies, the hips first; the climber below hangs from the hips.
    RagdollPart(*bone(B::Hips), 0.16f, 0.45f, {0, 0, 0}, nullptr);
    // The hips' and the spine's bodies are fetched as soon as they are made, since the joints of
    // the parts that follow connect to them.
    auto* hipsBody = bone(B::Hips)->GetComponent<Engine::RigidBody>();
    RagdollPart(*bone(B::Spine), 0.19f, 0.55f, {0, 0.15f, 0}, hipsBody);
    auto* spineBody = bone(B::Spine)->GetComponent<Engine::RigidBody>();
    RagdollPart(*bone(B::Head), 0.15f, 0.3f, {0, 0.12f, 0}, spineBody);
    // One capsule stands for a whole arm: its height of 0.58 is about the 0.54 from shoulder to
    // hand. The lower arm and hand have no body of their own and go along as children of the upper
    // arm. The legs work the same way, with 0.82 for hip to foot.
    for (B arm : {B::UpperArmL, B::UpperArmR}) RagdollPart(*bone(arm), 0.07f, 0.58f, {0, -0.27f, 0}, spineBody);
    for (B leg : {B::UpperLegL, B::UpperLegR}) RagdollPart(*bone(leg), 0.08f, 0.82f, {0, -0.4f, 0}, hipsBody);

    // Limbs: hands up and forward on the face, feet below (positions from the hips).
    Engine::SceneObject& body = *bone(B::Hips);
    // The points are written as heights above the feet, and taking off the hips turns them into
    // offsets on the body: 1.76 becomes 0.81. The order is left hand, right hand, left foot, right
    // foot, the same as the rows of kLimbBones.
    Limb(body, Rig::kLimbs[0], glm::vec3(-0.3f, 1.76f, 0.3f) - hips, 0.32f);
    Limb(body, Rig::kLimbs[1], glm::vec3(0.3f, 1.64f, 0.3f) - hips, 0.32f);
    Limb(body, Rig::kLimbs[2], glm::vec3(-0.16f, 0.25f, 0.3f) - hips, 0.3f);
    Limb(body, Rig::kLimbs[3], glm::vec3(0.16f, 0.17f, 0.3f) - hips, 0.3f);

    // Rope: tied on at the back of the harness; the leader's free end rests above its head.
    body.CreateChild(Rig::kRopeStart)->GetTransform().SetLocalPosition({0.0f, 0.02f, -0.18f});
    body.CreateChild(Rig::kRopeEnd)->GetTransform().SetLocalPosition({0.0f, 1.15f, -0.1f});
    Engine::SceneObject* drawnRope = root.CreateChild(Rig::kRope);
    auto* solver = drawnRope->AddComponent<Engine::RopeSolver>();
    solver->SetSegmentCount(12);
    solver->SetMass(0.4f);
    auto* drawn = drawnRope->AddComponent<Engine::RopeRenderer>();
    drawn->SetColor(kRopeColor);
    drawn->SetWidth(0.05f);

    // Effects: sweat when tired, a burst when the flag goes in, sparkles when merged away.
    Engine::ParticleEffect* sweat = Effect(*bone(B::Head), Rig::kTiredFx, {0, 0.2f, 0});
    sweat->SetStartColor(Hex(0xBFE6FF, 0.9f));
    sweat->SetStartSize(0.07f);
    sweat->SetStartSpeed(1.2f);
    sweat->SetStartLifetime(0.7f);
    // At 8 drops a second, each living 0.7 s, about six are in the air at once.
    sweat->SetEmissionRate(8.0f);
    sweat->SetGravity({0, -5.0f, 0});
    sweat->SetConeAngle(50.0f);
    // In world space the drops already shed fall on their own instead of being carried along with
    // the moving head.
    sweat->SetSimulationSpace(Engine::ParticleSimulationSpace::World);

    Engine::SceneObject* flag = Plain(*bone(B::HandR), Rig::kFlag, art.flagPole, m.dark);
    Plain(*flag, "Cloth", art.flagCloth, m.flag);
    // The cloth is a child of the pole, so this one switch hides both until the flag is wanted.
    flag->SetActive(false);
    Engine::ParticleEffect* flagFx = Effect(root, Rig::kFlagFx, {0.3f, 0.2f, 0.4f});
    flagFx->SetLoop(false);
    flagFx->SetDuration(1.0f);
    // With no steady emission and no loop, each play gives just the one burst added below.
    flagFx->SetEmissionRate(0.0f);
    flagFx->AddBurst(0.0f, 40);
    flagFx->SetStartColor(m.flag->Color());
    flagFx->SetStartSize(0.12f);
    flagFx->SetStartSpeed(4.0f);
    flagFx->SetStartLifetime(1.0f);
    flagFx->SetGravity({0, -6.0f, 0});
    flagFx->SetConeAngle(60.0f);

    Engine::ParticleEffect* mergeFx = Effect(root, Rig::kMergeFx, {0, 0.9f, 0});
    mergeFx->SetLoop(false);
    mergeFx->SetDuration(0.6f);
    mergeFx->SetEmissionRate(0.0f);
    mergeFx->AddBurst(0.0f, 50);
    // The burst takes the gear's colour as it is when the climber is built, so a later change to
    // the material does not reach it.
    mergeFx->SetStartColor(m.gear->Color());
    mergeFx->SetStartSize(0.15f);
    mergeFx->SetStartSpeed(3.5f);
    mergeFx->SetStartLifetime(0.8f);
    mergeFx->SetConeAngle(180.0f);
    mergeFx->SetShapeRadius(0.4f);
    mergeFx->SetSimulationSpace(Engine::ParticleSimulationSpace::World);

    // The level label floats beside the chest, on the camera's left, clear of the hands above
    // the head, where the earnings rise from.
    root.CreateChild(Rig::kLevelUiPivot)->GetTransform().SetLocalPosition({-0.62f * art.scale, 1.45f * art.scale, 0.0f});

    // Must stay below the code that makes the children and above the lookups that follow: the
    // tiredness and IK components are not added in this function, and their pointers are used
    // without a check.
    Game::Unit* unit = Game::AssembleClimber(root);
    unit->SetBaseRockOffset(0.3f);
    // Only the body shows tiredness; the gear keeps the level's colour.
    root.GetComponent<Game::UnitTiredness>()->SetMeshesParent(&meshes->GetTransform());
    // Elbows out, knees towards the rock.
    auto* ik = root.GetComponent<Engine::IkSolver>();
    // The hints hang on the spine and hips rather than on the limbs, so they follow the body but
    // not the arms and legs that the IK itself moves. A z of 0.7 is forward, towards the rock, and
    // -0.2 is slightly behind the body.
    const struct {
        Engine::IkLimbKind kind;
        B parent;
        glm::vec3 at;
    } hints[4] = {{Engine::IkLimbKind::LeftHand, B::Spine, {-0.7f, -0.1f, -0.2f}},
                  {Engine::IkLimbKind::RightHand, B::Spine, {0.7f, -0.1f, -0.2f}},
                  {Engine::IkLimbKind::LeftFoot, B::Hips, {-0.3f, -0.4f, 0.7f}},
                  {Engine::IkLimbKind::RightFoot, B::Hips, {0.3f, -0.4f, 0.7f}}};
    for (const auto& h : hints) {
        // The number of the limb kind keeps the names apart, since two hints share each parent.
        Engine::SceneObject* hint = bone(h.parent)->CreateChild(std::string("Bend") + std::to_string(static_cast<int>(h.kind)));
        hint->GetTransform().SetLocalPosition(h.at);
        ik->SetBendHint(h.kind, &hint->GetTransform());
    }
}

}  // namespace

// The order must be that of ClimberBone, because BuildClimber picks a name by bone number: body,
// spine and head, then three bones for each limb. A missing entry would compile and leave a null
// name at the end. The array is made on the first call and lives until the program ends, so the
// reference stays valid.
const std::array<const char*, kClimberBoneCount>& ClimberBoneNames() {
    static const std::array<const char*, kClimberBoneCount> names{
        Game::ClimberRig::kBody,           Game::ClimberRig::kSpine,          Game::ClimberRig::kHead,
        Game::ClimberRig::kLimbBones[0][0], Game::ClimberRig::kLimbBones[0][1], Game::ClimberRig::kLimbBones[0][2],
        Game::ClimberRig::kLimbBones[1][0], Game::ClimberRig::kLimbBones[1][1], Game::ClimberRig::kLimbBones[1][2],
        Game::ClimberRig::kLimbBones[2][0], Game::ClimberRig::kLimbBones[2][1], Game::ClimberRig::kLimbBones[2][2],
        Game::ClimberRig::kLimbBones[3][0], Game::ClimberRig::kLimbBones[3][1], Game::ClimberRig::kLimbBones[3][2]};
    return names;
}

// Levels count from 1, so the first template is "Climber_Lvl1". Code that looks a climber up
// should build the name here too, so that both sides agree.
std::string ClimberTemplateName(int level) { return "Climber_Lvl" + std::to_string(level); }

void RegisterClimberContent(Engine::Runtime& runtime) {
    auto& registry = runtime.GetModule<Engine::TemplateRegistry>();
    Engine::Material* body = AddMaterial(runtime, "Climber_Body", Hex(0xFFFFFF));
    Engine::Material* dark = AddMaterial(runtime, "Climber_Straps", Hex(0x37393F));
    Engine::Material* lamp = AddMaterial(runtime, "Climber_Lamp", Hex(0xFFF3B0), "Unlit");
    for (int level = 1; level <= kClimberLevels; ++level) {
        // Levels start at 1 and the colour table at 0, hence the minus one. The table needs an
        // entry for each of the kClimberLevels levels.
        const glm::vec4 color = ClimberColors()[static_cast<size_t>(level - 1)];
        Engine::Material* gear = AddMaterial(runtime, "Climber_Gear_" + std::to_string(level), color);
        Engine::Material* flag = AddMaterial(runtime, "Climber_Flag_" + std::to_string(level), color, "Unlit");
        // The meshes are built once per level at registration, not for each climber. The
        // template's function holds the shared pointer by value, which keeps them alive after this
        // loop's own pointer is gone.
        auto art = std::make_shared<ClimberArt>(BuildArt(level));
        const ClimberMaterials m{body, gear, dark, lamp, flag};
        registry.Register(Engine::ObjectTemplate(ClimberTemplateName(level), [art, m](Engine::SceneObject& root) {
            BuildClimber(root, *art, m);
        }));
    }
}

}  // namespace Content
