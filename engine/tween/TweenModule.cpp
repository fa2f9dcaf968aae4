#include "engine/tween/TweenModule.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

#include "engine/CallbackGuard.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Transform.h"

namespace Engine {
namespace {
// Serials come from one process-wide counter (like object identities) so that a handle kept
// from an earlier runtime can never match a tween of a later one. It is identity, not game
// state, so no StaticReset puts it back.
std::uint32_t g_lastSerial = 0;
std::uint32_t NextSerial() {
    if (++g_lastSerial == 0) ++g_lastSerial;
    return g_lastSerial;
}

// Every handle call finds the module of the current runtime; a type lookup in the runtime
// costs more than most tween calls, so the last answer is kept. The module clears it when it
// is destroyed, so it never outlives the runtime it points into.
Runtime* g_cachedRuntime = nullptr;
TweenModule* g_cachedModule = nullptr;

constexpr double kTimeEpsilon = 1e-9;
// Times are sums of float steps and float durations, each off by up to half a float ulp, so
// five 0.02 s steps fall a few nanoseconds short of a 0.1 s tween. A moment within this share
// of its own size counts as reached; a microsecond per second is far below any frame.
constexpr double kRelativeSlack = 1e-6;
double Slack(double seconds) { return kTimeEpsilon + kRelativeSlack * std::abs(seconds); }
// Sweep stale entries of the active list once there are more of them than this and than live ones.
constexpr size_t kMinStaleToSweep = 64;
constexpr int kMaxLoopCallbacksPerStep = 1000;  // a huge step over an endless tween stays bounded

glm::vec4 FromQuat(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
glm::quat ToQuat(const glm::vec4& v) { return glm::quat(v.w, v.x, v.y, v.z); }

// Killed slots are freed only once no pass or callback is running, so a callback never
// outlives the slot that holds it.
struct DepthScope {
    explicit DepthScope(int& depth) : _depth(depth) { ++_depth; }
    ~DepthScope() { --_depth; }
    int& _depth;
};
}  // namespace

TweenModule::TweenModule() {
    _slots.push_back(std::make_unique<Slot>());  // index 0 means "no tween"
}

TweenModule::~TweenModule() {
    if (g_cachedModule == this) {
        g_cachedModule = nullptr;
        g_cachedRuntime = nullptr;
    }
}

TweenModule* TweenModule::Find() {
    if (!Runtime::HasCurrent()) return nullptr;
    Runtime& runtime = Runtime::Current();
    if (&runtime == g_cachedRuntime) return g_cachedModule;
    TweenModule* m = runtime.FindModule<TweenModule>();
    if (m) {
        g_cachedRuntime = &runtime;
        g_cachedModule = m;
    }
    return m;
}

TweenModule& TweenModule::Get() {
    if (TweenModule* m = Find()) return *m;
    return Runtime::Current().GetModule<TweenModule>();
}

TweenModule::Slot* TweenModule::Lookup(const Tween& t) {
    if (t._index == 0) return nullptr;
    TweenModule* m = Find();
    Slot* s = m ? m->Resolve(t) : nullptr;
    // A tween whose target is gone reads as killed at once; the next pass frees it.
    return s && m->TargetAlive(*s) ? s : nullptr;
}

void TweenModule::Control(const Tween& t, bool kill, bool complete) {
    TweenModule* m = Find();
    if (!m || !Lookup(t)) return;
    {
        DepthScope scope(m->_depth);
        if (kill) m->KillSlot(t._index, complete);
        else m->CompleteSlot(t._index);
    }
    if (m->_depth == 0) m->FreePending();
}

TweenModule::Slot* TweenModule::Resolve(const Tween& t) {
    if (t._index == 0 || t._index >= _slots.size()) return nullptr;
    Slot* s = _slots[t._index].get();
    return (s->alive && s->serial == t._serial) ? s : nullptr;
}

const TweenModule::Slot* TweenModule::Resolve(const Tween& t) const {
    return const_cast<TweenModule*>(this)->Resolve(t);
}

bool TweenModule::Alive(std::uint32_t index, std::uint32_t serial) const {
    const Slot& s = *_slots[index];
    return s.alive && s.serial == serial;
}

bool TweenModule::TargetAlive(const Slot& s) const {
    return !s.hasTarget || EngineObject::Resolve(s.target) != nullptr;
}

// Creation -----------------------------------------------------------------------------------

std::uint32_t TweenModule::GrowSlots() {
    // Out of slots: half as many again at once (a coin's sequence each while a climb earns
    // more and more would otherwise grow the pool a slot per coin, each a few allocations).
    // Slots are reused for any kind, so each is born with room for a shake's kicks, a short
    // sequence and its callbacks: a tap's shake or a coin's sequence in a recycled slot
    // allocates nothing.
    const size_t first = _slots.size();
    const size_t grow = std::max<size_t>(kSlotBatch, first / 2);
    _slots.reserve(first + grow);
    for (size_t i = 0; i < grow; ++i) {
        auto fresh = std::make_unique<Slot>();
        fresh->path.reserve(kSlotPathRoom);
        fresh->children.reserve(kSlotChildRoom);
        fresh->onComplete.reserve(kSlotCallbackRoom);
        _slots.push_back(std::move(fresh));
    }
    // Room for every slot in the lists a slot passes through, so freeing and starting tweens
    // never grows them either.
    _free.reserve(_slots.size());
    _pendingFree.reserve(_slots.size());
    _active.reserve(_slots.size() * 2);
    // The rest wait, lowest index on top, as if made one by one.
    for (size_t i = first + grow - 1; i > first; --i) _free.push_back(static_cast<std::uint32_t>(i));
    return static_cast<std::uint32_t>(first);
}

Tween TweenModule::Create(Kind kind, ValueType type, Ref<EngineObject> target, float duration) {
    std::uint32_t index;
    if (!_free.empty()) {
        index = _free.back();
        _free.pop_back();
    } else {
        index = GrowSlots();
    }
    Slot& s = *_slots[index];
    // Keep the grown buffers of a reused slot so that steady play allocates nothing.
    auto path = std::move(s.path);
    auto children = std::move(s.children);
    auto onComplete = std::move(s.onComplete);
    // Made afresh in place: cheaper than assigning a whole new slot member by member.
    std::destroy_at(&s);
    std::construct_at(&s);
    path.clear();
    children.clear();
    onComplete.clear();
    s.path = std::move(path);
    s.children = std::move(children);
    s.onComplete = std::move(onComplete);

    s.serial = NextSerial();
    s.alive = true;
    s.kind = kind;
    s.type = type;
    if (!(duration >= 0.0f) || !std::isfinite(duration)) {
        Log::Warning("A tween was given an invalid duration; it runs for 0 seconds");
        duration = 0.0f;
    }
    SetDuration(s, duration);
    if (target.Id().index != 0) {
        s.hasTarget = true;
        s.target = target.Id();
    }
    _active.push_back(ActiveEntry{index, s.serial});
    return Tween(index, s.serial);
}

Sequence TweenModule::CreateSequence() {
    Tween t = Create(Kind::Sequence, ValueType::Float, {}, 0.0f);
    return Sequence(t._index, t._serial);
}

void TweenModule::SetFrom(Slot& s, glm::vec4 value, ValueType given) {
    auto asQuat = [&](glm::quat& out) {
        if (given == ValueType::Quat) out = ToQuat(value);
        else if (given == ValueType::Vec3) out = EulerToQuat(glm::vec3(value));
        else {
            Log::Warning("A rotation tween's start value must be a rotation or Euler angles");
            return false;
        }
        return true;
    };
    switch (s.kind) {
        case Kind::Value:
            if (given == ValueType::Float) s.start = glm::vec4(value.x);
            else if (given == ValueType::Quat) {
                Log::Warning("A value tween's start value cannot be a rotation");
                return;
            } else s.start = value;
            break;
        case Kind::Alpha: s.start.w = given == ValueType::Float ? value.x : value.w; break;
        case Kind::EulerLinear:
            if (given == ValueType::Vec3) s.start = value;
            else if (given == ValueType::Quat) s.start = glm::vec4(QuatToEuler(ToQuat(value)), 0.0f);
            else {
                Log::Warning("A rotation tween's start value must be a rotation or Euler angles");
                return;
            }
            break;
        case Kind::QuatSlerp:
        case Kind::EulerAddWorld:
        case Kind::EulerAddLocal:
        case Kind::LookAt:
        case Kind::Shake:
        case Kind::Punch:
            if (!asQuat(s.startQ)) return;
            break;
        case Kind::Sequence: Log::Warning("A sequence has no start value"); return;
    }
    s.fromSet = true;
    if (!TargetAlive(s)) return;
    switch (s.kind) {
        case Kind::Value: SetValue(s, s.start); break;
        case Kind::Alpha: {
            glm::vec4 c = ReadValue(s);
            c.w = s.start.w;
            SetValue(s, c);
            break;
        }
        case Kind::EulerLinear: SetRotation(s, EulerToQuat(glm::vec3(s.start))); break;
        default: SetRotation(s, s.startQ); break;
    }
}

// Reading and writing the target -------------------------------------------------------------

glm::vec4 TweenModule::ReadValue(Slot& s) {
    switch (s.getter.index()) {
        case 1: return glm::vec4(std::get<1>(s.getter)());
        case 2: return glm::vec4(std::get<2>(s.getter)(), 0.0f, 0.0f);
        case 3: return glm::vec4(std::get<3>(s.getter)(), 0.0f);
        case 4: return std::get<4>(s.getter)();
        case 5: return FromQuat(std::get<5>(s.getter)());
        default: return s.start;  // a tween without a getter starts where it was told to
    }
}

glm::quat TweenModule::ReadRotation(Slot& s) {
    if (auto* g = std::get_if<5>(&s.getter)) return (*g)();
    return s.startQ;
}

void TweenModule::SetValue(Slot& s, glm::vec4 v) {
    switch (s.setter.index()) {
        case 1: std::get<1>(s.setter)(v.x); break;
        case 2: std::get<2>(s.setter)(glm::vec2(v)); break;
        case 3: std::get<3>(s.setter)(glm::vec3(v)); break;
        case 4: std::get<4>(s.setter)(v); break;
        case 5: std::get<5>(s.setter)(ToQuat(v)); break;
        default: break;
    }
}

void TweenModule::SetRotation(Slot& s, glm::quat q) {
    if (auto* f = std::get_if<5>(&s.setter)) (*f)(q);
}

// Timing -------------------------------------------------------------------------------------

double TweenModule::TotalDuration(const Slot& s) const {
    if (s.loops < 0) return -1.0;
    return static_cast<double>(s.duration) * std::max(1, s.loops);
}

double TweenModule::Span(const Slot& s) const {
    const double total = TotalDuration(s);
    return s.delay + std::max(0.0, total);
}

bool TweenModule::IsPlayingSlot(const Slot& s) const {
    if (!s.alive || s.complete) return false;
    if (s.parent != 0) return IsPlayingSlot(*_slots[s.parent]);
    return !s.paused;
}

void TweenModule::SetDuration(Slot& s, double duration) {
    s.duration = static_cast<float>(duration);
    s.invDuration = s.duration > 0.0f ? 1.0 / static_cast<double>(s.duration) : 0.0;
}

void TweenModule::Position(const Slot& s, double elapsed, int& loop, double& t, bool& finished) const {
    const double total = TotalDuration(s);
    const double pos = std::max(0.0, elapsed - s.delay);
    finished = total >= 0.0 && pos + Slack(total) >= total;
    if (finished || s.duration <= 0.0f) {
        finished = finished || total >= 0.0;
        loop = std::max(1, s.loops) - 1;
        t = 1.0;
        return;
    }
    const double u = pos * s.invDuration;  // in loops
    const double slack = Slack(pos) * s.invDuration;
    const double boundary = std::floor(u + slack);
    if (boundary >= 1.0 && u - boundary <= slack) {
        // On the end of a loop: it shows that loop's end, not the next one's start.
        loop = boundary > 1e9 ? 1000000000 : static_cast<int>(boundary) - 1;
        t = 1.0;
        return;
    }
    const double n = std::floor(u);
    loop = n > 1e9 ? 1000000000 : static_cast<int>(n);
    t = std::clamp(u - n, 0.0, 1.0);
}

// Stepping -----------------------------------------------------------------------------------

void TweenModule::FixedUpdate(float dt) { Pass(UpdateType::Fixed, dt, dt); }
void TweenModule::Update(float dt, float unscaledDt) { Pass(UpdateType::Normal, dt, unscaledDt); }
void TweenModule::LateUpdate(float dt, float unscaledDt) { Pass(UpdateType::Late, dt, unscaledDt); }
void TweenModule::ManualUpdate(float dt, float unscaledDt) { Pass(UpdateType::Manual, dt, unscaledDt); }

void TweenModule::Pass(UpdateType type, float dt, float unscaledDt) {
    {
        DepthScope scope(_depth);
        // Tweens made during the pass wait for the next one.
        const size_t n = _active.size();
        for (size_t i = 0; i < n; ++i) {
            const ActiveEntry e = _active[i];
            Slot& s = *_slots[e.index];
            if (s.serial != e.serial || !s.alive || s.parent != 0) continue;
            if (s.paused || s.complete || s.update != type) {
                // Not stepped here, but a dead target still ends it, so that nothing leaks.
                if (type == UpdateType::Normal && s.hasTarget && !TargetAlive(s)) KillSlot(e.index, false);
                continue;
            }
            const float d = s.independent ? unscaledDt : dt;
            if (!(d > 0.0f) && s.started) continue;
            const double next = s.elapsed + std::max(0.0f, d);
            if (!StepValueFast(s, next)) Advance(e.index, next);
        }
    }
    if (_depth == 0) FreePending();
}

bool TweenModule::StepValueFast(Slot& s, double elapsed) {
    if (!s.started || s.kind != Kind::Value || elapsed >= s.nextEvent || s.useCurve) return false;
    const size_t setter = s.setter.index();
    if (setter == 0 || setter == 5 || (s.hasTarget && !TargetAlive(s))) return false;
    s.elapsed = elapsed;
    float u = static_cast<float>((elapsed - s.loopStart) * s.invDuration);
    const int loop = s.completedLoops;
    float k = 0.0f;
    if (s.loopType == LoopType::Yoyo && (loop & 1)) u = 1.0f - u;
    else if (s.loopType == LoopType::Incremental) k = static_cast<float>(loop);
    const float e = ApplyEase(s.ease, u) + k;
    switch (setter) {
        case 1: (*std::get_if<1>(&s.setter))(s.start.x + s.change.x * e); break;
        case 2: (*std::get_if<2>(&s.setter))(glm::vec2(s.start) + glm::vec2(s.change) * e); break;
        case 3: (*std::get_if<3>(&s.setter))(glm::vec3(s.start) + glm::vec3(s.change) * e); break;
        default: (*std::get_if<4>(&s.setter))(s.start + s.change * e); break;
    }
    if (s.onUpdate) Call(s, "Tween OnUpdate", s.onUpdate);
    return true;
}

void TweenModule::StartSlot(std::uint32_t index) {
    Slot& s = *_slots[index];
    s.started = true;
    if (!s.fromSet) {
        switch (s.kind) {
            case Kind::Value: s.start = ReadValue(s); break;
            case Kind::Alpha: s.start.w = ReadValue(s).w; break;
            case Kind::EulerLinear: s.start = glm::vec4(QuatToEuler(ReadRotation(s)), 0.0f); break;
            case Kind::Sequence: break;
            default: s.startQ = ReadRotation(s); break;
        }
    }
    switch (s.kind) {
        case Kind::Value:
        case Kind::EulerLinear:
            if (s.relative) s.end += s.start;
            break;
        case Kind::Alpha:
            if (s.relative) s.end.w += s.start.w;
            break;
        case Kind::QuatSlerp:
            if (s.relative) s.endQ = s.endQ * s.startQ;
            break;
        case Kind::LookAt: {
            const glm::vec3 dir = glm::vec3(s.end) - (s.transform ? s.transform->Position() : glm::vec3(0.0f));
            const float len = glm::length(dir);
            if (len < 1e-6f) {
                s.endQ = s.startQ;
            } else {
                glm::vec3 up = glm::length(s.up) > 1e-6f ? glm::normalize(s.up) : glm::vec3(0, 1, 0);
                const glm::vec3 f = dir / len;
                if (std::abs(glm::dot(f, up)) > 0.9999f) up = std::abs(f.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
                s.endQ = glm::quatLookAtLH(f, up);
            }
            break;
        }
        case Kind::Shake: BuildShakePath(s); break;
        default: break;
    }
    s.change = s.end - s.start;
    Fire(index, &Slot::onStart, "Tween OnStart");
}

void TweenModule::Fire(std::uint32_t index, std::function<void()> Slot::*callback, const char* kind) {
    Slot& s = *_slots[index];
    if (s.*callback) Call(s, kind, s.*callback);
}

void TweenModule::Call(const Slot& s, const char* kind, const std::function<void()>& callback) {
    RunGuarded(s.hasTarget ? EngineObject::Resolve(s.target) : nullptr, kind, callback);
}

void TweenModule::Advance(std::uint32_t index, double elapsed) {
    Slot* s = _slots[index].get();
    const std::uint32_t serial = s->serial;
    if (s->complete) return;
    if (!TargetAlive(*s)) {
        KillSlot(index, false);
        return;
    }
    s->elapsed = elapsed;
    if (!s->started) {
        if (elapsed + Slack(elapsed) < s->delay) return;
        StartSlot(index);
        if (!Alive(index, serial) || s->complete) return;  // the start callback may have ended it
        if (!TargetAlive(*s)) {  // the start callback may have destroyed it
            KillSlot(index, false);
            return;
        }
    }
    int loop;
    double t;
    bool finished;
    Position(*s, elapsed, loop, t, finished);
    s->loopStart = static_cast<double>(s->delay) + static_cast<double>(loop) * s->duration;
    {
        const double loopEnd = s->loopStart + s->duration;
        s->nextEvent = finished || s->duration <= 0.0f ? 0.0 : loopEnd - Slack(loopEnd);
        // Restarted with a delay: it has started before, so it waits here, off the fast path.
        if (elapsed < s->loopStart) s->nextEvent = 0.0;
    }

    if (s->kind == Kind::Sequence) {
        if (!s->sorted) SortChildren(*s);
        // Finish the loops this step passed over, then play into the current one.
        if (loop > s->lastLoop) {
            int from = std::max(s->lastLoop, loop - 2);
            for (int l = from; l < loop; ++l) {
                s->lastLoop = l;
                if (s->loopType == LoopType::Yoyo && (l & 1)) Seek(index, s->delay + static_cast<double>(l + 1) * s->duration);
                else PlayTimeline(index, s->duration);
                if (!Alive(index, serial)) return;
                ResetForReplay(index, s->loopType != LoopType::Yoyo);
            }
            s->lastLoop = loop;
        }
        if (s->loopType == LoopType::Yoyo && (loop & 1)) Seek(index, elapsed);
        else PlayTimeline(index, t * s->duration);
    } else {
        Render(index, loop, t);
    }
    // A step callback may have completed the tween already (Complete() inside OnUpdate).
    if (!Alive(index, serial) || s->complete) return;
    Fire(index, &Slot::onUpdate, "Tween OnUpdate");
    if (!Alive(index, serial) || s->complete) return;

    const int loopsDone = finished ? std::max(1, s->loops) : loop + (t >= 1.0 && s->duration > 0.0f ? 1 : 0);
    if (loopsDone - s->completedLoops > kMaxLoopCallbacksPerStep) s->completedLoops = loopsDone - kMaxLoopCallbacksPerStep;
    while (s->completedLoops < loopsDone) {
        ++s->completedLoops;
        Fire(index, &Slot::onLoopComplete, "Tween OnLoopComplete");
        if (!Alive(index, serial)) return;
    }
    if (!finished) return;

    s->complete = true;
    // Taken out while they run, so that a callback adding another cannot move them, and put
    // back afterwards for the next loop of a sequence or a restart. A callback that kills the
    // tween does not cancel the ones after it.
    std::vector<std::function<void()>> steps;
    steps.swap(s->onComplete);
    for (const auto& step : steps) Call(*s, "Tween OnComplete", step);
    for (auto& added : s->onComplete) steps.push_back(std::move(added));
    s->onComplete.swap(steps);
    if (Alive(index, serial) && s->parent == 0 && s->autoKill) KillSlot(index, false);
}

void TweenModule::Render(std::uint32_t index, int loop, double t) {
    Slot& s = *_slots[index];
    const bool backwards = s.loopType == LoopType::Yoyo && (loop & 1);
    const float u = static_cast<float>(backwards ? 1.0 - t : t);
    const float e = s.useCurve ? s.curve.Evaluate(u) : ApplyEase(s.ease, u);
    const float k = s.loopType == LoopType::Incremental ? static_cast<float>(loop) : 0.0f;
    // start + (end - start) can miss end by an ulp; the end of a loop shows the end value itself.
    const bool atEnd = u >= 1.0f && k == 0.0f && (!s.useCurve || e == 1.0f);
    switch (s.kind) {
        case Kind::Value: {
            const glm::vec4 v = atEnd ? s.end : s.start + s.change * (e + k);
            if (auto* f = std::get_if<1>(&s.setter)) (*f)(v.x);
            else SetValue(s, v);
            break;
        }
        case Kind::Alpha: {
            glm::vec4 c = ReadValue(s);
            c.w = atEnd ? s.end.w : s.start.w + s.change.w * (e + k);
            SetValue(s, c);
            break;
        }
        case Kind::QuatSlerp:
        case Kind::LookAt: {
            if (atEnd) {
                SetRotation(s, s.endQ);
                break;
            }
            glm::quat q = glm::slerp(s.startQ, s.endQ, e);
            if (k > 0.0f) {
                const glm::quat delta = s.endQ * glm::inverse(s.startQ);
                for (int i = 0; i < std::min(loop, 360); ++i) q = delta * q;
            }
            SetRotation(s, glm::normalize(q));
            break;
        }
        case Kind::EulerLinear:
            SetRotation(s, EulerToQuat(glm::vec3(atEnd ? s.end : s.start + s.change * (e + k))));
            break;
        case Kind::EulerAddWorld: SetRotation(s, glm::normalize(EulerToQuat(glm::vec3(s.end) * (e + k)) * s.startQ)); break;
        case Kind::EulerAddLocal: SetRotation(s, glm::normalize(s.startQ * EulerToQuat(glm::vec3(s.end) * (e + k)))); break;
        case Kind::Shake: {
            // Shakes and punches keep their own timing; they end exactly where they began.
            if (t >= 1.0 || s.path.size() < 2) {
                SetRotation(s, s.startQ);
                break;
            }
            const double seg = t * static_cast<double>(s.path.size() - 1);
            const size_t i = std::min(static_cast<size_t>(seg), s.path.size() - 2);
            const float f = EaseSineInOut(static_cast<float>(seg - static_cast<double>(i)));
            const glm::vec3 offset = glm::mix(s.path[i], s.path[i + 1], f);
            SetRotation(s, glm::normalize(s.startQ * EulerToQuat(offset)));
            break;
        }
        case Kind::Punch: {
            if (t >= 1.0) {
                SetRotation(s, s.startQ);
                break;
            }
            const float oscillations = std::max(1.0f, static_cast<float>(s.vibrato) * s.duration);
            const float wave = std::sin(2.0f * std::numbers::pi_v<float> * oscillations * static_cast<float>(t));
            const float amount = (1.0f - static_cast<float>(t)) * (wave >= 0.0f ? wave : wave * s.elasticity);
            SetRotation(s, glm::normalize(s.startQ * EulerToQuat(s.up * amount)));
            break;
        }
        case Kind::Sequence: break;
    }
}

void TweenModule::BuildShakePath(Slot& s) {
    const int kicks = std::max(2, static_cast<int>(static_cast<float>(s.vibrato) * s.duration));
    const float maxTurn = glm::radians(std::clamp(s.randomness, 0.0f, 180.0f)) *
                          (s.shakeMode == ShakeRandomness::Alternating ? 0.5f : 1.0f);
    s.path.clear();
    // Sized once: a reused slot keeps its room, so a shake per tap allocates nothing once warm.
    s.path.reserve(static_cast<size_t>(kicks) + 1);
    s.path.push_back(glm::vec3(0.0f));
    glm::vec3 dir = Random::OnUnitSphere();
    for (int k = 1; k < kicks; ++k) {
        if (k > 1) {
            // Each kick swings back roughly against the last one, turned by up to `randomness`.
            const glm::vec3 back = -dir;
            glm::vec3 axis = glm::cross(back, Random::OnUnitSphere());
            if (glm::length(axis) < 1e-4f) axis = glm::cross(back, glm::vec3(0, 1, 0));
            if (glm::length(axis) < 1e-4f) axis = glm::vec3(1, 0, 0);
            dir = glm::angleAxis(Random::Range(-maxTurn, maxTurn), glm::normalize(axis)) * back;
        }
        const float fade = s.fadeOut ? static_cast<float>(kicks - k) / static_cast<float>(kicks) : 1.0f;
        s.path.push_back(dir * s.up * fade);
    }
    s.path.push_back(glm::vec3(0.0f));
}

// Sequences ----------------------------------------------------------------------------------

void TweenModule::SortChildren(Slot& q) {
    // Placement orders are unique, so (start, order) is a total order and no stable sort (with
    // its heap buffer) is needed; children mostly arrive in order, which insertion sort passes
    // through in one sweep, in place.
    auto before = [](const Child& a, const Child& b) { return a.start != b.start ? a.start < b.start : a.order < b.order; };
    std::vector<Child>& c = q.children;
    for (size_t i = 1; i < c.size(); ++i) {
        if (!before(c[i], c[i - 1])) continue;
        Child moving = std::move(c[i]);
        size_t j = i;
        for (; j > 0 && before(moving, c[j - 1]); --j) c[j] = std::move(c[j - 1]);
        c[j] = std::move(moving);
    }
    q.sorted = true;
}

void TweenModule::PlayTimeline(std::uint32_t index, double position) {
    const std::uint32_t serial = _slots[index]->serial;
    // Children run in order of their start times, so that one that starts later sees the
    // effects of the completion steps of those before it.
    for (size_t i = 0; i < _slots[index]->children.size(); ++i) {
        Slot& q = *_slots[index];
        Child& c = q.children[i];
        if (position + kTimeEpsilon < c.start) continue;
        if (c.index == 0) {
            if (c.fired) continue;
            c.fired = true;
            // Copied: the callback may place more children, which can move this one.
            std::function<void()> callback = c.callback;
            if (callback) Call(q, "Sequence callback", callback);
        } else {
            if (!Alive(c.index, c.serial) || _slots[c.index]->complete) continue;
            Advance(c.index, std::min(position - c.start, c.span));
        }
        if (!Alive(index, serial)) return;
    }
}

void TweenModule::Seek(std::uint32_t index, double elapsed) {
    Slot& s = *_slots[index];
    if (!s.started) return;
    int loop;
    double t;
    bool finished;
    Position(s, elapsed, loop, t, finished);
    if (s.kind != Kind::Sequence) {
        if (TargetAlive(s)) Render(index, loop, t);
        return;
    }
    const bool backwards = s.loopType == LoopType::Yoyo && (loop & 1);
    const double position = (backwards ? 1.0 - t : t) * s.duration;
    for (size_t i = s.children.size(); i-- > 0;) {
        const Child& c = _slots[index]->children[i];
        if (c.index == 0 || !Alive(c.index, c.serial)) continue;
        Seek(c.index, std::clamp(position - c.start, 0.0, c.span));
    }
}

void TweenModule::ResetForReplay(std::uint32_t index, bool rewindValues) {
    Slot& q = *_slots[index];
    for (size_t i = q.children.size(); i-- > 0;) {
        Child& c = q.children[i];
        c.fired = false;
        if (c.index == 0 || !Alive(c.index, c.serial)) continue;
        Slot& s = *_slots[c.index];
        if (rewindValues) Seek(c.index, s.delay);
        s.complete = false;
        s.completing = false;
        s.elapsed = 0.0;
        s.completedLoops = 0;
        s.lastLoop = 0;
        if (s.kind == Kind::Sequence) ResetForReplay(c.index, false);
    }
}

bool TweenModule::RefusedInSequence(const Slot& s, const char* what) {
    if (s.parent == 0) return false;
    // A changed length would leave its track short, never completing, or overlapping others.
    Log::Warning(std::string("The ") + what + " of a tween in a sequence cannot change; set it before placing the tween");
    return true;
}

bool TweenModule::Place(std::uint32_t seq, Tween tween, double atTime, bool append, bool join) {
    Slot& q = *_slots[seq];
    if (RefusedInSequence(q, "length")) return false;
    Slot* c = Resolve(tween);
    if (!c) {
        Log::Warning("A finished or killed tween cannot be placed in a sequence");
        return false;
    }
    if (c->parent != 0) {
        Log::Warning("A tween already in a sequence cannot be placed in another");
        return false;
    }
    for (std::uint32_t p = seq; p != 0; p = _slots[p]->parent)
        if (p == tween._index) {
            Log::Warning("A sequence cannot be placed inside itself");
            return false;
        }
    if (c->loops < 0) {
        Log::Warning("An endless tween in a sequence plays one loop");
        c->loops = 1;
    }
    if (!std::isfinite(atTime) || atTime < 0.0) atTime = 0.0;
    // The sequence's clock drives its tweens, so a tween's own update settings would be lost: a
    // sequence that was given none takes them from the first tween placed with some (an
    // interface tween on real time keeps running while the game's time scale is 0).
    if (c->updateSet && !q.updateSet) {
        q.update = c->update;
        q.independent = c->independent;
        q.updateSet = true;
    }
    c->parent = seq;
    ++_staleActive;  // its entry in the active list is stale from now on
    c->elapsed = 0.0;
    c->completedLoops = 0;
    c->paused = false;
    const double start = append ? q.duration : join ? q.lastPlaced : atTime;
    const double span = Span(*c);
    q.children.push_back(Child{tween._index, tween._serial, start, span, {}, false, q.nextOrder++});
    q.sorted = false;
    q.lastPlaced = start;
    SetDuration(q, std::max(static_cast<double>(q.duration), start + span));
    return true;
}

void TweenModule::PlaceCallback(std::uint32_t seq, double atTime, bool append, std::function<void()> callback) {
    Slot& q = *_slots[seq];
    if (RefusedInSequence(q, "length")) return;
    if (!std::isfinite(atTime) || atTime < 0.0) atTime = 0.0;
    const double start = append ? q.duration : atTime;
    q.children.push_back(Child{0, 0, start, 0.0, std::move(callback), false, q.nextOrder++});
    q.sorted = false;
    SetDuration(q, std::max(static_cast<double>(q.duration), start));
}

// Control ------------------------------------------------------------------------------------

void TweenModule::CompleteSlot(std::uint32_t index) {
    Slot& s = *_slots[index];
    if (!s.alive || s.complete || s.completing) return;
    if (s.loops < 0) s.loops = s.completedLoops + 1;  // an endless tween ends its current loop
    // Marked, so that a callback completing it again (from OnUpdate, say) does not re-enter.
    // Slots are not freed while a step or control call runs, so `s` stays this tween's slot.
    s.completing = true;
    Advance(index, static_cast<double>(s.delay) + TotalDuration(s));
    s.completing = false;
    if (s.killAfterComplete) {
        s.killAfterComplete = false;
        if (s.alive) KillSlot(index, false);
    }
}

void TweenModule::KillSlot(std::uint32_t index, bool complete) {
    const std::uint32_t serial = _slots[index]->serial;
    if (!_slots[index]->alive) return;
    if (complete) {
        if (_slots[index]->completing) {
            // Asked from inside its own completion: that completion goes on and then ends it.
            _slots[index]->killAfterComplete = true;
            return;
        }
        CompleteSlot(index);
        if (!Alive(index, serial)) return;  // a finished top-level tween is already gone
    }
    Slot& s = *_slots[index];
    s.alive = false;
    if (s.parent == 0) ++_staleActive;
    for (const Child& c : s.children)
        if (c.index != 0 && Alive(c.index, c.serial)) KillSlot(c.index, false);
    Fire(index, &Slot::onKill, "Tween OnKill");
    _pendingFree.push_back(index);
}

void TweenModule::RestartSlot(std::uint32_t index) {
    Slot& s = *_slots[index];
    if (s.parent != 0) {
        Log::Warning("A tween inside a sequence restarts with its sequence, not on its own");
        return;
    }
    // The start value read or given the first time is kept; the delay is waited again.
    s.complete = false;
    s.completing = false;
    s.killAfterComplete = false;
    s.paused = false;
    s.elapsed = 0.0;
    s.loopStart = 0.0;
    s.nextEvent = 0.0;
    s.completedLoops = 0;
    s.lastLoop = 0;
    if (!s.started) return;
    if (s.kind == Kind::Sequence) {
        ResetForReplay(index, true);
    } else if (TargetAlive(s)) {
        Render(index, 0, 0.0);
    }
}

void TweenModule::FreePending() {
    if (_pendingFree.empty()) return;
    for (std::uint32_t index : _pendingFree) {
        Slot& s = *_slots[index];
        // Drop what the callbacks hold now, so that captured objects are not kept alive.
        s.getter = {};
        s.setter = {};
        s.onStart = nullptr;
        s.onUpdate = nullptr;
        s.onLoopComplete = nullptr;
        s.onKill = nullptr;
        s.onComplete.clear();
        s.children.clear();
        s.curve = EaseCurve();
        _free.push_back(index);
    }
    _pendingFree.clear();
    if (_staleActive >= kMinStaleToSweep && _staleActive * 2 > _active.size()) {
        std::erase_if(_active, [this](const ActiveEntry& e) {
            const Slot& s = *_slots[e.index];
            return s.serial != e.serial || !s.alive || s.parent != 0;
        });
        _staleActive = 0;
    }
}

int TweenModule::Kill(Ref<EngineObject> target, bool complete) {
    const ObjectId id = target.Id();
    if (id.index == 0) return 0;
    int count = 0;
    {
        DepthScope scope(_depth);
        const size_t n = _active.size();
        for (size_t i = 0; i < n; ++i) {
            const ActiveEntry e = _active[i];
            const Slot& s = *_slots[e.index];
            if (s.serial != e.serial || !s.alive || s.parent != 0 || !s.hasTarget || !(s.target == id)) continue;
            KillSlot(e.index, complete);
            ++count;
        }
    }
    if (_depth == 0) FreePending();
    return count;
}

void TweenModule::KillAll() {
    {
        DepthScope scope(_depth);
        for (size_t i = 0; i < _active.size(); ++i) {
            const ActiveEntry e = _active[i];
            const Slot& s = *_slots[e.index];
            if (s.serial == e.serial && s.alive && s.parent == 0) KillSlot(e.index, false);
        }
    }
    if (_depth == 0) FreePending();
}

int TweenModule::ActiveCount() const {
    int n = 0;
    for (const ActiveEntry& e : _active) {
        const Slot& s = *_slots[e.index];
        n += (s.serial == e.serial && s.alive && s.parent == 0) ? 1 : 0;
    }
    return n;
}

}  // namespace Engine
