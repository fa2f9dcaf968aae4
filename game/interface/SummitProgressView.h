#pragma once
#include "engine/Component.h"
#include "engine/EngineObject.h"
#include "game/climbers/ClimbUser.h"
#include "game/level/LevelContextUser.h"

namespace Engine {
class Image;
class RectTransform;
class Text;
}  // namespace Engine

namespace Game {

/// The way to the summit: a bar from the foot (0) to the height that wins the level, filled to
/// the climbed distance, with a marker at the level's best height (a lost attempt's, hidden
/// while there is none) and the summit's height written at its top. Built in code: the bar's
/// fill (a Filled image over the bar's height), the marker (an element placed along the bar by
/// its anchored height), the marker's text and the summit's text; any may be left out.
class SummitProgressView : public Engine::Component, public LevelContextUser, public ClimbUser {
public:
    /// Height that wins the level: the mountain's height less the 2 units short of the finish
    /// chunk's base at which the win comes (world units; at least 1).
    float SummitHeight() const;
    /// Share of the way climbed, 0..1 (0 before the climb, 1 once won).
    float Progress() const;

    // Authoring only.
    void SetFill(Engine::Image* fill);
    void SetBar(Engine::RectTransform* bar);
    void SetBestMarker(Engine::RectTransform* marker);
    void SetBestText(Engine::Text* text);
    void SetSummitText(Engine::Text* text);

protected:
    void Start() override;
    void Update() override;

private:
    /// Texts are rewritten only when the shown tenth changes.
    void Show(Engine::Text* text, float metres, float& shown);

    Engine::Ref<Engine::Image> _fill;
    Engine::Ref<Engine::RectTransform> _bar;
    Engine::Ref<Engine::RectTransform> _bestMarker;
    Engine::Ref<Engine::Text> _bestText;
    Engine::Ref<Engine::Text> _summitText;
    float _shownBest = -1.0f;
    float _shownSummit = -1.0f;
};

}  // namespace Game
