#pragma once
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <variant>
#include <vector>

#include "engine/Runtime.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

namespace Engine {

/// The tween runtime: owns every tween of a runtime in a pool of reused slots and advances
/// them in the frame step (FixedUpdate, Update or LateUpdate per tween's update type, scaled
/// or real time per tween). Reached with Runtime::Current().GetModule<TweenModule>(); the
/// Tween creators do that for you. Stepping allocates nothing once the pool has grown.
class TweenModule : public RuntimeModule {
public:
    ModulePhase Phase() const override { return ModulePhase::Tweens; }
    TweenModule();
    ~TweenModule() override;

    /// The current runtime's module, or nullptr when there is no runtime or no tween was ever made.
    static TweenModule* Find();

    void FixedUpdate(float dt) override;
    void Update(float dt, float unscaledDt) override;
    void LateUpdate(float dt, float unscaledDt) override;
    /// Advances the tweens of UpdateType::Manual (seconds; real time for independent ones).
    void ManualUpdate(float dt, float unscaledDt);

    /// Kills every tween linked to `target`; with `complete` they first complete. Returns how many.
    int Kill(Ref<EngineObject> target, bool complete = false);
    /// Kills every tween without callbacks.
    void KillAll();
    /// Tweens alive and not inside a sequence.
    int ActiveCount() const;
    /// Slots in the pool (alive or free).
    size_t PoolSize() const { return _slots.size(); }

private:
    friend class Tween;
    friend class Sequence;

    enum class Kind : std::uint8_t { Value, Alpha, QuatSlerp, EulerLinear, EulerAddWorld, EulerAddLocal, LookAt,
                                     Shake, Punch, Sequence };
    enum class ValueType : std::uint8_t { Float, Vec2, Vec3, Vec4, Quat };
    using Getter = std::variant<std::monostate, std::function<float()>, std::function<glm::vec2()>,
                                std::function<glm::vec3()>, std::function<glm::vec4()>, std::function<glm::quat()>>;
    using Setter = std::variant<std::monostate, std::function<void(float)>, std::function<void(glm::vec2)>,
                                std::function<void(glm::vec3)>, std::function<void(glm::vec4)>,
                                std::function<void(glm::quat)>>;

    struct Child {
        std::uint32_t index = 0;   // 0: a callback
        std::uint32_t serial = 0;
        double start = 0.0;
        double span = 0.0;
        std::function<void()> callback;
        bool fired = false;        // callbacks: fired during this loop
        std::uint64_t order = 0;   // placement order, breaks ties of start time
    };

    // Fields read by every step come first, so that a plain tween's step touches few cache lines.
    struct Slot {
        std::uint32_t serial = 0;
        bool alive = false;
        bool started = false;
        bool complete = false;
        bool paused = false;
        bool independent = false;
        bool hasTarget = false;
        bool useCurve = false;
        bool completing = false;        // inside CompleteSlot: not completed a second time
        bool killAfterComplete = false; // Kill(true) asked for while completing
        bool autoKill = true;           // false: a finished top-level tween is kept for Restart()
        Kind kind = Kind::Value;
        ValueType type = ValueType::Float;
        UpdateType update = UpdateType::Normal;
        LoopType loopType = LoopType::Restart;
        Ease ease = Ease::OutQuad;
        std::uint32_t parent = 0;  // sequence slot, 0 for a top-level tween
        ObjectId target;
        int loops = 1;
        int completedLoops = 0;
        float delay = 0.0f;
        float duration = 0.0f;
        double invDuration = 0.0;  // 1 / duration, or 0
        double elapsed = 0.0;      // including the delay
        double loopStart = 0.0;    // elapsed at which the current loop began
        double nextEvent = 0.0;    // elapsed of the next loop end; before it a step only moves the value
        glm::vec4 start{0.0f};
        glm::vec4 change{0.0f};
        Setter setter;
        std::function<void()> onUpdate;
        std::vector<std::function<void()>> onComplete;
        std::function<void()> onLoopComplete;

        bool updateSet = false;    // SetUpdate or SetIndependentUpdate called (or a sequence took them over)
        bool fromSet = false;
        bool relative = false;
        bool sorted = true;
        RotateMode rotateMode = RotateMode::ShortestPath;
        ShakeRandomness shakeMode = ShakeRandomness::Full;
        int lastLoop = 0;          // sequences: loop index of the last step
        glm::vec4 end{0.0f};
        glm::quat startQ{1, 0, 0, 0};
        glm::quat endQ{1, 0, 0, 0};
        glm::vec3 up{0, 1, 0};     // look-at up; shake strength; punch vector
        int vibrato = 10;
        float randomness = 90.0f;
        float elasticity = 1.0f;
        bool fadeOut = true;
        std::vector<glm::vec3> path;  // shake kicks
        Transform* transform = nullptr;  // look-at only; valid while the target lives
        EaseCurve curve;
        Getter getter;
        std::function<void()> onStart, onKill;
        std::vector<Child> children;
        std::uint64_t nextOrder = 0;
        double lastPlaced = 0.0;   // sequences: start of the last placed tween (for Join)
    };

    // Used by the handles.
    static TweenModule& Get();
    /// The live slot of a handle in the current runtime, or nullptr.
    static Slot* Lookup(const Tween& t);
    /// Kills (optionally completing first) or completes the tween of a handle.
    static void Control(const Tween& t, bool kill, bool complete);
    Slot* Resolve(const Tween& t);
    const Slot* Resolve(const Tween& t) const;
    Tween Create(Kind kind, ValueType type, Ref<EngineObject> target, float duration);
    Sequence CreateSequence();
    void SetFrom(Slot& s, glm::vec4 value, ValueType given);
    void KillSlot(std::uint32_t index, bool complete);
    void CompleteSlot(std::uint32_t index);
    bool Place(std::uint32_t seq, Tween tween, double atTime, bool append, bool join);
    void PlaceCallback(std::uint32_t seq, double atTime, bool append, std::function<void()> callback);
    double TotalDuration(const Slot& s) const;   // without delay, with loops; < 0 endless
    double Span(const Slot& s) const;            // delay + total, as placed in a sequence
    bool IsPlayingSlot(const Slot& s) const;

    // Stepping.
    void Pass(UpdateType type, float dt, float unscaledDt);
    /// The plain step of a started value tween inside a loop; false when the full step is needed.
    bool StepValueFast(Slot& s, double elapsed);
    /// Moves a tween to `elapsed` seconds (delay included), forwards, running its callbacks.
    void Advance(std::uint32_t index, double elapsed);
    void StartSlot(std::uint32_t index);
    void Render(std::uint32_t index, int loop, double t);
    /// Plays a sequence's timeline forwards to `position` within one loop, running callbacks.
    void PlayTimeline(std::uint32_t index, double position);
    /// Shows a tween at `elapsed` without callbacks (yoyo sequences playing backwards).
    void Seek(std::uint32_t index, double elapsed);
    /// Makes a sequence's children playable again for its next loop.
    void ResetForReplay(std::uint32_t index, bool rewindValues);
    void SortChildren(Slot& seq);
    static void SetDuration(Slot& s, double duration);
    void Position(const Slot& s, double elapsed, int& loop, double& t, bool& finished) const;
    bool TargetAlive(const Slot& s) const;
    bool Alive(std::uint32_t index, std::uint32_t serial) const;
    void Fire(std::uint32_t index, std::function<void()> Slot::*callback, const char* kind);
    /// Runs one user callback; an exception escaping it is logged with the target's name and
    /// the kind of callback, and the step goes on.
    void Call(const Slot& s, const char* kind, const std::function<void()>& callback);
    void RestartSlot(std::uint32_t index);
    /// True, with a warning, for a tween or sequence already placed in a sequence: its span
    /// there was fixed when it was placed, so its length may no longer change.
    static bool RefusedInSequence(const Slot& s, const char* what);
    void BuildShakePath(Slot& s);
    void SetValue(Slot& s, glm::vec4 value);
    void SetRotation(Slot& s, glm::quat rotation);
    glm::vec4 ReadValue(Slot& s);
    glm::quat ReadRotation(Slot& s);
    void FreePending();

    static constexpr size_t kSlotPathRoom = 8, kSlotChildRoom = 8, kSlotCallbackRoom = 2, kSlotBatch = 128;
    std::uint32_t GrowSlots();
    std::vector<std::unique_ptr<Slot>> _slots;   // stable addresses; slot 0 is never used
    std::vector<std::uint32_t> _free;
    std::vector<std::uint32_t> _pendingFree;      // killed, freed when no step is running
    struct ActiveEntry {
        std::uint32_t index;
        std::uint32_t serial;  // an entry whose slot now holds another tween is stale
    };
    // Top-level tweens in creation order. Killed or placed tweens leave stale entries behind
    // that are swept out only once they outnumber the live ones, so a kill costs the same
    // however many tweens there are.
    std::vector<ActiveEntry> _active;
    size_t _staleActive = 0;
    int _depth = 0;                               // nesting of passes and control calls
};

}  // namespace Engine
