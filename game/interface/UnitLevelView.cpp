/*
 * Writes a climber's level onto a text and works out the screen rectangle the climber takes up.
 * SetClimber looks the skeleton's joints up by name and keeps references to them. ClimberScreenBox
 * then reads their present poses, grows one world-space box around them and projects its corners
 * through the main camera. The joints belong to the climber given last, so a rebuilt skeleton
 * needs another SetClimber.
 */
#include "game/interface/UnitLevelView.h"

#include <algorithm>

#include "engine/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "game/climbers/ClimberAssembly.h"
#include "game/climbers/Unit.h"

namespace Game {

namespace {
// Joint names in the order of UnitLevelView::_joints.
constexpr const char* kJointNames[] = {ClimberRig::kBody,           ClimberRig::kSpine,          ClimberRig::kHead,
                                       ClimberRig::kLimbBones[0][0], ClimberRig::kLimbBones[0][1], ClimberRig::kLimbBones[0][2],
                                       ClimberRig::kLimbBones[1][0], ClimberRig::kLimbBones[1][1], ClimberRig::kLimbBones[1][2],
                                       ClimberRig::kLimbBones[2][1], ClimberRig::kLimbBones[2][2], ClimberRig::kLimbBones[3][1],
                                       ClimberRig::kLimbBones[3][2], ClimberRig::kFlag};
// In the climber's own size (its hips' scale): the thickness around a joint (limbs, boots,
// backpack), how far the helmet reaches above the head's joint and a hand beyond its wrist.
constexpr float kLimbPad = 0.2f;
constexpr float kHelmetTop = 0.42f;
constexpr float kHandPad = 0.15f;
}  // namespace

void UnitLevelView::SetLevelDisplay(Engine::Text* display) { _levelDisplay = display; }

void UnitLevelView::OnCreate() {
    UIFollowObject::OnCreate();
    if (!_levelDisplay) _levelDisplay = GetObject().GetComponentInChildren<Engine::Text>(true);
}

void UnitLevelView::UpdateLevelText(int level) {
    // Kept even when there is no display, so Text() still reports the level.
    _text = "Lvl " + std::to_string(level);
    if (auto* display = _levelDisplay.Get()) display->SetText(_text);
}

void UnitLevelView::SetClimber(Unit* climber) {
    _climber = climber;
    // The index ties _joints to kJointNames and to the k constants in the header, so all of these
    // must keep one order. A null climber clears the joints.
    for (size_t i = 0; i < _joints.size(); ++i)
        _joints[i] = climber ? ClimberRig::Find(climber->GetObject(), kJointNames[i]) : nullptr;
}

Unit* UnitLevelView::Climber() const { return _climber.Get(); }

bool UnitLevelView::ClimberScreenBox(glm::vec2& min, glm::vec2& max) const {
    const Engine::Camera* camera = Engine::Camera::Main();
    Engine::SceneObject* hips = _joints[0].Get();
    Engine::SceneObject* head = _joints[kHead].Get();
    const Unit* climber = Climber();
    // Hips and head are required, for the size and the helmet; other missing joints are skipped
    // further down.
    if (!camera || !climber || !climber->GetObject().ActiveInHierarchy() || !hips || !head) return false;
    // The climber's size: its hips carry the level's scale for the whole skeleton.
    const glm::mat4& body = hips->GetTransform().LocalToWorld();
    // The length of the matrix's second column is the world scale along the hips' y axis. At a
    // scale of 1.5 the limb pad of 0.2 becomes 0.3 world units.
    const float size = glm::length(glm::vec3(body[1]));
    // Starts inside out, so the first point taken sets both ends.
    glm::vec3 lo(1e30f), hi(-1e30f);
    const auto take = [&](const glm::vec3& p, float pad) {
        lo = glm::min(lo, p - glm::vec3(pad));
        hi = glm::max(hi, p + glm::vec3(pad));
    };
    // Stops short of kFlag: the flag is measured by its meshes and counts only while active.
    for (size_t i = 0; i < kFlag; ++i)
        if (Engine::SceneObject* joint = _joints[i].Get()) take(joint->GetTransform().Position(), kLimbPad * size);
    take(head->GetTransform().Position() + glm::vec3(0.0f, kHelmetTop * size, 0.0f), kLimbPad * size);
    // Arms raised straight up from the shoulders, whatever they do now.
    for (const auto& [shoulder, hand] : {std::pair{kShoulderL, kHandL}, std::pair{kShoulderR, kHandR}}) {
        Engine::SceneObject* s = _joints[shoulder].Get();
        if (!s) continue;
        float reach = 0.0f;
        Engine::SceneObject* from = s;
        // Adds up the bone lengths from shoulder to hand: 0.3 to the elbow and 0.25 on to the hand
        // give a reach of 0.55. A missing elbow leaves `from` at the shoulder, so the next length
        // runs straight to the hand.
        for (size_t j = shoulder + 1; j <= hand; ++j)
            if (Engine::SceneObject* next = _joints[j].Get()) {
                reach += glm::distance(from->GetTransform().Position(), next->GetTransform().Position());
                from = next;
            }
        take(s->GetTransform().Position() + glm::vec3(0.0f, reach, 0.0f), kHandPad * size);
    }
    // The leader's flag, pole and cloth, while it holds it.
    if (Engine::SceneObject* flag = _joints[kFlag].Get(); flag && flag->ActiveInHierarchy()) {
        // Mesh bounds are already in world space and cover the whole shape, so they go in without
        // a pad.
        const auto takeMesh = [&](const Engine::SceneObject& part) {
            if (const auto* mesh = part.GetComponent<Engine::MeshRenderer>(); mesh && mesh->SharedMesh()) {
                const Engine::Bounds b = mesh->WorldBounds();
                lo = glm::min(lo, b.Min());
                hi = glm::max(hi, b.Max());
            }
        };
        takeMesh(*flag);
        flag->ForEachChild(takeMesh);
    }
    glm::vec2 a(1e30f), b(-1e30f);
    // The three bits of i choose low or high per axis: i = 5 takes hi.x, lo.y and hi.z. Under
    // perspective any corner may be the outermost on screen, so all eight are projected.
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
        const glm::vec3 s = camera->WorldToScreenPoint(corner);
        // One corner level with or behind the camera spoils the rectangle, so the whole box is
        // given up. The outputs are written only after the loop and keep their old values here.
        if (s.z <= 0.0f) return false;
        a = glm::min(a, glm::vec2(s));
        b = glm::max(b, glm::vec2(s));
    }
    min = a;
    max = b;
    return true;
}

}  // namespace Game
