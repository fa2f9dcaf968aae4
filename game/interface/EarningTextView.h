#pragma once
#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/EngineObject.h"
#include "engine/tween/Sequence.h"

namespace AppCore {
class Pool;
}
namespace Engine {
class RectTransform;
class Text;
}  // namespace Engine

namespace Game {

/// A pooled label that floats an earned amount ("5$", "1.5k$") up from the screen point over
/// a hold and fades out, then goes back to its pool. Built in code: the pool's template is an
/// interface object (under the screen-space canvas, as the pool's children are) with this
/// component and a Text on it or below it (found on creation unless set).
class EarningTextView : public Engine::Component {
public:
    /// Shows `earnCount` at the screen point of `posPivot` (world) and animates; when the
    /// animation ends the object goes back to `pool` (just deactivated when there is none).
    void Show(Engine::Transform* posPivot, int earnCount, AppCore::Pool* pool);
    /// Places the object at the main camera's projection of `target`.
    void SetPosition(Engine::Transform* target);
    /// Rises by the move height while fading from the creation colour to transparent.
    void ShowAnimation(AppCore::Pool* pool);

    int EarnCount() const { return _earnCount; }
    /// Grows with every Show across all earnings, so a later show has a larger number: tells
    /// a reused instance's new show from its last one, and orders shows by age.
    unsigned long long ShowSerial() const { return _showSerial; }
    /// Where the last rise started by Show ends, local position.
    glm::vec3 RiseEnd() const { return _riseEnd; }
    /// The running rise-and-fade (inactive when none). Transient.
    const Engine::Sequence& AnimSequence() const { return _animSequence; }

    // Authoring only.
    void SetTextDisplay(Engine::Text* text);
    /// Seconds of the rise.
    void SetAnimDuration(float seconds) { _animDuration = seconds; }
    /// Rise distance, canvas units.
    void SetAnimMoveHeight(float height) { _animMoveHeight = height; }

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    Engine::Ref<Engine::Text> _textDisplay;
    float _animDuration = 0.5f;
    float _animMoveHeight = 150.0f;
    Engine::Ref<Engine::RectTransform> _rectTransform;
    Engine::Sequence _animSequence;
    glm::vec4 _textColor{1.0f};
    int _earnCount = 0;
    unsigned long long _showSerial = 0;
    glm::vec3 _riseEnd{0.0f};
};

}  // namespace Game
