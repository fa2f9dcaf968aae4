// A game-style component, start to end: created with values set before its creation step,
// listening to a service that outlives it, playing a tween, running a routine, and going
// away cleanly. Copy it as the shape of a new component. Runs headless; exits non-zero when
// something did not happen as the comments say (CI runs it).
#include <cstdio>
#include <string>

#include "appcore/settings/Service.h"
#include "engine/Event.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/tween/Tween.h"

namespace Example {

// A service: one live instance, reachable from anywhere, surviving scene loads.
class IScore {
public:
    virtual ~IScore() = default;
    virtual void Add(int points) = 0;
    Engine::Event<int> OnScoreChanged;
};

class ScoreService final : public AppCore::Service<ScoreService, IScore> {
public:
    static constexpr std::string_view ServiceName = "ScoreService";
    void Add(int points) override {
        _score += points;
        OnScoreChanged.Raise(_score);
    }

private:
    int _score = 0;
};

// Shows the score, pops when it changes, and removes itself after a while.
class ScoreLabel : public Engine::Component {
public:
    /// Seconds the label stays; set it through the initialiser so OnCreate sees it.
    float lifetime = 1.0f;
    int shown = 0;
    int pops = 0;

    void OnCreate() override {
        // Bound to this component: never called after it is destroyed, and dropped from the
        // service's list then, so nothing has to be removed by hand in OnDestroy.
        ScoreService::Instance()->OnScoreChanged.Add(this, &ScoreLabel::OnScore);
        StartRoutine(ExpireAfter(lifetime));
    }

    void OnDestroy() override { Engine::Log::Info("label gone, showing " + std::to_string(shown)); }

private:
    void OnScore(int score) {
        shown = score;
        ++pops;
        // The tween targets this object's transform and dies with the object.
        Engine::Tween::Scale(GetTransform(), 1.25f, 0.1f).From(1.0f).SetLoops(2, Engine::LoopType::Yoyo);
    }

    Engine::Routine ExpireAfter(float seconds) {
        co_await Engine::WaitSeconds{seconds};
        GetRuntime().Destroy(&GetObject());  // takes effect at once; memory goes at the end of the step
    }
};

}  // namespace Example

int main() {
    Engine::Runtime::Options options;
    options.seed = 7;
    Engine::Runtime runtime(options);

    Example::IScore* score = Example::ScoreService::Instance();  // a hot instance, for brevity
    auto* label = runtime.CreateObject("ScoreLabel")->AddComponent<Example::ScoreLabel>(
        [](Example::ScoreLabel& l) { l.lifetime = 1.5f; });
    Engine::Ref<Example::ScoreLabel> labelRef(label);

    score->Add(10);
    runtime.StepFrames(30);  // half a second: the pop tween has played out
    const float scaleAfterPop = label->GetTransform().LocalScale().x;
    score->Add(5);
    const int pops = label->pops, shown = label->shown;
    runtime.StepFrames(90);  // past the label's lifetime
    score->Add(1);           // nobody listens any more

    const bool ok = pops == 2 && shown == 15 && scaleAfterPop > 0.99f && scaleAfterPop < 1.01f && !labelRef &&
                    score->OnScoreChanged.Count() == 0;
    std::printf("pops %d, shown %d, scale after pop %.3f, label %s, listeners %zu: %s\n", pops, shown, scaleAfterPop,
                labelRef ? "alive" : "destroyed", score->OnScoreChanged.Count(), ok ? "ok" : "FAILED");
    return ok ? 0 : 1;
}
