#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "engine/Component.h"
#include "engine/EngineObject.h"

namespace Engine {
class Camera;
class CanvasGroup;
class SceneObject;
class Text;
}  // namespace Engine

namespace Game {

class UnitLevelView;

/// Keeps the labels over the world from covering each other. After every frame's placement:
///
/// The floating earnings come first. A new one shows only when the way it rises (from where
/// it is to the end of its rise) is clear of the distance readout and of the rest of the rise
/// of every earning that shows; otherwise it stays hidden for the whole of its short life.
/// One that shows and meets the readout later (the readout moves with the leader) is hidden
/// at once for good. Fewer earnings at once rather than pushed-aside ones: each still rises
/// from the hand that earned it, it lives only half a second, and with six climbers several
/// holds a second there is no free room to push them to; the money is counted all the same.
///
/// Then the climbers' level labels, nearest the camera first: each one shows that is clear of
/// the labels shown before it, of the earnings that show and of the readout; the others are
/// hidden at once and fade back in (0.15 s) once clear. Hiding rather than pushing labels
/// aside keeps every label that shows on its own climber; the team spreads out as it climbs,
/// so most labels come back within moments.
///
/// At the summit (a label's climber in its finish) the team stands side by side, where a label
/// beside one climber would land on the next. There a label also keeps clear of every
/// climber (UnitLevelView::ClimberScreenBox) and stays on the screen: it takes the lowest
/// free of kSummitRows rows centred above its climber's reach, labels placed from left to
/// right so that those of close neighbours stand in alternate rows, else beside its climber
/// as while climbing (on the way over the top, where the climber above blocks every row). It
/// keeps its spot while that stays free and takes a better one only when that is free with
/// room to spare, so it does not hop to and fro; a label that changes spot fades in again
/// there, and one with no free spot hides, as above.
///
/// A label whose climber is off the screen by more than the label's size hides too, rather
/// than wait at the edge over nothing (a limp climber hanging below a wide view).
///
/// Hiding is done with a CanvasGroup on each label (added to an earning that lacks one).
///
/// Built in code: on the container of the level labels (each a UnitLevelView whose object has
/// a CanvasGroup to fade); the earnings' container and the world-space readouts are authored.
class LabelDeclutter : public Engine::Component {
public:
    /// Seconds a label takes to fade back in.
    static constexpr float kFadeSeconds = 0.15f;
    /// Room kept around a rising earning, in heights of its text.
    static constexpr float kEarningGap = 0.25f;
    /// Rows above a climber that a label may take at the summit, and the room between rows
    /// and above the climber's reach, in heights of the label.
    static constexpr int kSummitRows = 3;
    static constexpr float kSummitGap = 0.15f;
    /// Room a better spot must have free to its sides before a label at the summit moves
    /// there, in heights of the label.
    static constexpr float kSummitRoom = 0.5f;

    LabelDeclutter();

    // Authoring only.
    /// The container of the earning texts' pool (its children carry EarningTextView and Text).
    void SetObstacles(Engine::SceneObject* container);
    /// A text on a world-space canvas that labels keep clear of (the distance readout).
    void AddWorldObstacle(Engine::Text* text);

protected:
    void LateUpdate() override;

private:
    struct Box {
        glm::vec2 min, max;
        bool Overlaps(const Box& o) const {
            return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
        }
    };
    struct Label {
        Engine::CanvasGroup* group;
        UnitLevelView* view;
        Box box;
        float depth;
        bool atSummit;
        bool hasBody;  // at the summit: its climber's box is known
        Box body;
    };
    struct Earning {
        Engine::CanvasGroup* group;
        Box box;    // where it is now
        Box sweep;  // from now to the end of its rise
        unsigned long long serial;
    };
    /// A show already judged: whether it shows.
    struct Verdict {
        unsigned long long serial;
        bool shown;
    };
    void PlaceEarnings();
    /// Moves a label whose climber stands at the summit to the first free spot (see the class
    /// comment) and returns it; -1 when none is free (the label stays and hides).
    int PlaceAtSummit(Label& label, const Box& screen);
    /// Its climber's point lies off the screen by more than the label's size: the label held
    /// at the edge would float over nothing (a limp climber hanging below the view).
    static bool FarOffScreen(const Label& label, const Engine::Camera& camera, const Box& screen);
    /// Clear of the earnings and readouts that show and of the labels shown so far.
    bool ClearOfShown(const Box& at) const;
    /// The text's glyphs' bounds on the screen (pixels); false when it shows nothing.
    static bool InkBox(Engine::Text& text, bool worldSpace, Box& out);

    Engine::Ref<Engine::SceneObject> _obstacles;
    std::vector<Engine::Ref<Engine::Text>> _worldObstacles;
    // Reused every frame, so a steady frame allocates nothing.
    std::vector<Box> _fixed;
    std::vector<Label> _labels;
    std::vector<Box> _shown;
    std::vector<Box> _readouts;
    std::vector<Box> _bodies;  // the climbers at the summit
    std::vector<Earning> _earnings;
    std::vector<Box> _shownSweeps;
    std::vector<Verdict> _verdicts, _nextVerdicts;
};

}  // namespace Game
