/*
 * Checks that the locker keeps a drop shadow pointing the same way on screen while its element
 * turns. Each test builds elements through the fixture, sets their Euler angles, runs a frame and
 * then reads the effect distance. The expected values are the wanted offset turned by the opposite
 * of the tracked rotation.
 */
#include <gtest/gtest.h>

#include "RuntimeFixture.h"
#include "engine/ui/DropShadow.h"
#include "engine/ui/RectTransform.h"
#include "toolkit/UI/Utils/ShadowLocker.h"

using namespace Engine;
using QuickPrototyping::UI::Utils::ShadowLocker;

namespace {

class ShadowLockerTest : public RuntimeFixture {
protected:
    /// An element with a shadow of (3, -5) and a locker set up by `setup` before creation.
    template <class F>
    SceneObject* Element(F setup, SceneObject* parent = nullptr) {
        SceneObject* o = parent ? parent->CreateChild("Element") : R().CreateObject("Element");
        // Inactive while the components are added, so `setup` has written its overrides before
        // activation lets the locker's creation code run.
        o->SetActive(false);
        RectTransform::On(*o);
        o->AddComponent<DropShadow>()->SetEffectDistance({3, -5});
        setup(*o->AddComponent<ShadowLocker>());
        o->SetActive(true);
        return o;
    }
    static glm::vec2 Distance(SceneObject* o) { return o->GetComponent<DropShadow>()->EffectDistance(); }
    static void Expect(glm::vec2 got, glm::vec2 want, const char* why) {
        EXPECT_NEAR(got.x, want.x, 1e-4f) << why;
        EXPECT_NEAR(got.y, want.y, 1e-4f) << why;
    }
};

TEST_F(ShadowLockerTest, ShadowKeepsItsScreenDirectionUnderAQuarterTurn) {
    struct Case {
        const char* why;
        float turn;
        glm::vec2 expected;
    };
    // A turn of 90 degrees is undone by rotating the offset by -90, which maps (x, y) to (y, -x):
    // (3, -5) becomes (-5, -3).
    const Case cases[] = {
        {"no turn", 0.0f, {3, -5}},
        {"a quarter turn anticlockwise", 90.0f, {-5, -3}},
        {"a quarter turn clockwise", -90.0f, {5, 3}},
        {"a half turn", 180.0f, {-3, 5}},
    };
    for (const Case& c : cases) {
        SceneObject* o = Element([](ShadowLocker&) {});
        o->GetTransform().SetLocalEulerAngles({0, 0, c.turn});
        Frames(1);
        Expect(Distance(o), c.expected, c.why);
        // Turned back on screen, the offset points where it did before the turn.
        const glm::vec3 onScreen = o->GetTransform().Rotation() * glm::vec3(Distance(o), 0.0f);
        Expect({onScreen.x, onScreen.y}, {3, -5}, c.why);
        R().Destroy(o);
    }
}

TEST_F(ShadowLockerTest, OverridesAndLocalRotation) {
    SceneObject* tracked = R().CreateObject("Tracked");
    SceneObject* own = Element([&](ShadowLocker& l) {
        l.OverrideTrackedObject(tracked);
        l.OverrideEffectDistance({0, -4});
    });
    own->GetTransform().SetLocalEulerAngles({0, 0, 45});
    tracked->GetTransform().SetLocalEulerAngles({0, 0, 90});
    Frames(1);
    // (0, -4) rotated back by 90 degrees gives (-4, 0); the element's own 45 would give about
    // (-2.83, -2.83), so the two sources cannot be confused.
    Expect(Distance(own), {-4, 0}, "follows the tracked object, with the overriding distance");

    SceneObject* parent = R().CreateObject("Parent");
    SceneObject* local = Element([](ShadowLocker& l) { l.SetUseLocalRotation(true); }, parent);
    parent->GetTransform().SetLocalEulerAngles({0, 0, 90});
    Frames(1);
    // If the parent's turn counted, the result would be (-5, -3), as in the quarter-turn case.
    Expect(Distance(local), {3, -5}, "a turn of the parent is not its own local turn");

    R().Destroy(tracked);
    Frames(1);
    // Both components are -4 * sin 45, so the overriding distance still applies.
    Expect(Distance(own), {-2.828427f, -2.828427f}, "its own 45 degree turn once the tracked object is gone");
}

}  // namespace
