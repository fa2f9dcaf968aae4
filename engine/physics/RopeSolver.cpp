#include "engine/physics/RopeSolver.h"

#include <algorithm>
#include <cmath>
#include <string>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/physics/PhysicsMath.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {
using namespace PhysicsMath;

namespace {
constexpr int kMaxSegments = 256;

// Passes per step: a pass carries a correction about one link along the chain, so a long rope
// needs passes in proportion to its links to hold its length.
int PassesFor(int segments) { return std::max(6, segments + segments / 2); }
// Each link is moved a half past its rest length (over-relaxed): the chain settles in about
// half the passes that plain projection needs, without ringing at these pass counts.
constexpr float kOver = 1.5f;
}  // namespace

RopeSolver::RopeSolver() = default;
RopeSolver::~RopeSolver() = default;

Transform* RopeSolver::StartAnchor() const {
    SceneObject* o = _startAnchor.Get();
    return o ? &o->GetTransform() : nullptr;
}
void RopeSolver::SetStartAnchor(Transform* anchor) { _startAnchor = anchor ? &anchor->Object() : nullptr; }
Transform* RopeSolver::EndAnchor() const {
    SceneObject* o = _endAnchor.Get();
    return o ? &o->GetTransform() : nullptr;
}
void RopeSolver::SetEndAnchor(Transform* anchor) { _endAnchor = anchor ? &anchor->Object() : nullptr; }

void RopeSolver::SetSegmentCount(int segments) {
    const int clamped = std::clamp(segments, 1, kMaxSegments);
    if (clamped != segments)
        Log::Warning("RopeSolver '" + GetObject().Name() + "': segment count " + std::to_string(segments) +
                     " is outside 1.." + std::to_string(kMaxSegments) + "; using " + std::to_string(clamped));
    if (clamped == _segmentCount) return;
    _segmentCount = clamped;
    _dirty = true;
}

void RopeSolver::SetMass(float mass) {
    if (!std::isfinite(mass) || mass <= 0.0f) {
        Log::Warning("RopeSolver '" + GetObject().Name() + "': mass " + std::to_string(mass) + " is invalid; keeping " +
                     std::to_string(_mass));
        return;
    }
    _mass = mass;
    _dirty = true;
}

void RopeSolver::SetStiffness(float stiffness) {
    _stiffness = std::isfinite(stiffness) ? std::clamp(stiffness, 0.0f, 1.0f) : _stiffness;
}

void RopeSolver::SetDamping(float damping) {
    _damping = std::isfinite(damping) ? std::clamp(damping, 0.0f, 1.0f) : _damping;
}

void RopeSolver::SetRestLength(float length) {
    if (_points.empty() || !std::isfinite(length) || !(length > 0.0f)) return;
    _restLink = length / static_cast<float>(_segmentCount);
}

int RopeSolver::PointCount() const { return static_cast<int>(_points.size()); }

glm::vec3 RopeSolver::Point(int i) const {
    if (i < 0 || i >= PointCount()) return GetTransform().Position();
    return _points[static_cast<size_t>(i)];
}

void RopeSolver::AddAcceleration(const glm::vec3& acceleration) {
    if (IsFinite(acceleration)) _acceleration += acceleration;
}

void RopeSolver::OnEnable() {
    _registered = true;
    GetRuntime().GetModule<PhysicsWorld>().AddRope(*this);
}

void RopeSolver::OnDisable() {
    _registered = false;
    if (PhysicsWorld* world = GetRuntime().FindModule<PhysicsWorld>()) world->RemoveRope(*this);
}

void RopeSolver::Build() {
    Release();
    SceneObject* start = _startAnchor.Get();
    SceneObject* end = _endAnchor.Get();
    if (!start || !end) return;  // wait for both ends
    const glm::vec3 from = start->GetTransform().Position();
    const glm::vec3 to = end->GetTransform().Position();
    if (!IsFinite(from) || !IsFinite(to)) return;  // wait for a real pose
    const size_t count = static_cast<size_t>(_segmentCount) + 1;
    _points.resize(count);
    for (size_t i = 0; i < count; ++i)
        _points[i] = glm::mix(from, to, static_cast<float>(i) / static_cast<float>(_segmentCount));
    _previous = _points;
    _restLink = glm::length(to - from) / static_cast<float>(_segmentCount);
    _passes = PassesFor(_segmentCount);
    _dirty = false;
}

void RopeSolver::Release() {
    _points.clear();
    _previous.clear();
    _restLink = 0.0f;
}

namespace {
enum class LinkKind { First, Middle, Last };

// The order of a batch's length passes, shared by the scalar and the four-lane path: sweeps
// alternate direction, so a correction runs the chain both ways; the two end links take their
// own shares, the links between take half each. link(i, kind) fixes link i of every rope.
template <class F> void ForEachLinkInPassOrder(int last, int passes, F&& link) {
    for (int pass = 0; pass < passes; ++pass) {
        if (pass % 2 == 0) {
            link(0, LinkKind::First);
            for (int i = 1; i < last - 1; ++i) link(i, LinkKind::Middle);
            if (last > 1) link(last - 1, LinkKind::Last);
        } else {
            if (last > 1) link(last - 1, LinkKind::Last);
            for (int i = last - 2; i >= 1; --i) link(i, LinkKind::Middle);
            link(0, LinkKind::First);
        }
    }
}
}  // namespace

#if defined(__SSE2__)
namespace {
// The length passes of up to four ropes of one length at once, one rope a lane: the points
// are laid out by coordinate for the whole call, and every lane runs exactly the operations of
// one link of SolveLinks' scalar path below, in its order, so each rope gets the very same bits.
struct SoaPoints {
    __m128 x[kMaxSegments + 1], y[kMaxSegments + 1], z[kMaxSegments + 1];
};

inline __m128 Lanes(const float* v, int count) {
    alignas(16) float lane[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int r = 0; r < count; ++r) lane[r] = v[r];
    return _mm_load_ps(lane);
}

inline void Link(SoaPoints& p, int i, __m128 k, __m128 rest, __m128 wa, __m128 wb) {
    const __m128 dx = _mm_sub_ps(p.x[i + 1], p.x[i]);
    const __m128 dy = _mm_sub_ps(p.y[i + 1], p.y[i]);
    const __m128 dz = _mm_sub_ps(p.z[i + 1], p.z[i]);
    const __m128 len2 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
    // A lane whose link has no length (or is not a number) is left as it is.
    const __m128 keep = _mm_cmpgt_ps(len2, _mm_set1_ps(1e-18f));
    const __m128 len = _mm_sqrt_ps(len2);
    const __m128 s = _mm_div_ps(_mm_mul_ps(k, _mm_sub_ps(len, rest)), len);
    const __m128 fx = _mm_mul_ps(dx, s), fy = _mm_mul_ps(dy, s), fz = _mm_mul_ps(dz, s);
    auto blend = [&](__m128 moved, __m128 was) { return _mm_or_ps(_mm_and_ps(keep, moved), _mm_andnot_ps(keep, was)); };
    p.x[i] = blend(_mm_add_ps(p.x[i], _mm_mul_ps(fx, wa)), p.x[i]);
    p.y[i] = blend(_mm_add_ps(p.y[i], _mm_mul_ps(fy, wa)), p.y[i]);
    p.z[i] = blend(_mm_add_ps(p.z[i], _mm_mul_ps(fz, wa)), p.z[i]);
    p.x[i + 1] = blend(_mm_sub_ps(p.x[i + 1], _mm_mul_ps(fx, wb)), p.x[i + 1]);
    p.y[i + 1] = blend(_mm_sub_ps(p.y[i + 1], _mm_mul_ps(fy, wb)), p.y[i + 1]);
    p.z[i + 1] = blend(_mm_sub_ps(p.z[i + 1], _mm_mul_ps(fz, wb)), p.z[i + 1]);
}
}  // namespace
#endif

void RopeSolver::SolveLinks(const LinkJob* jobs, int count) {
#if defined(__SSE2__)
    if (count > 1 && count <= 4 && jobs[0].last >= 1 && jobs[0].last <= kMaxSegments) {
        const int last = jobs[0].last;
        SoaPoints p;
        for (int i = 0; i <= last; ++i) {
            float x[4], y[4], z[4];
            for (int r = 0; r < count; ++r) {
                const glm::vec3& v = jobs[r].points[i];
                x[r] = v.x, y[r] = v.y, z[r] = v.z;
            }
            p.x[i] = Lanes(x, count), p.y[i] = Lanes(y, count), p.z[i] = Lanes(z, count);
        }
        float k[4], rest[4], firstA[4], firstB[4], lastA[4], lastB[4];
        for (int r = 0; r < count; ++r) {
            k[r] = jobs[r].k, rest[r] = jobs[r].rest;
            firstA[r] = jobs[r].firstA, firstB[r] = jobs[r].firstB, lastA[r] = jobs[r].lastA, lastB[r] = jobs[r].lastB;
        }
        const __m128 vk = Lanes(k, count), vrest = Lanes(rest, count), half = _mm_set1_ps(0.5f);
        const __m128 fa = Lanes(firstA, count), fb = Lanes(firstB, count), la = Lanes(lastA, count),
                     lb = Lanes(lastB, count);
        ForEachLinkInPassOrder(last, jobs[0].passes, [&](int i, LinkKind kind) {
            if (kind == LinkKind::First) Link(p, i, vk, vrest, fa, fb);
            else if (kind == LinkKind::Last) Link(p, i, vk, vrest, la, lb);
            else Link(p, i, vk, vrest, half, half);
        });
        for (int i = 0; i <= last; ++i) {
            alignas(16) float x[4], y[4], z[4];
            _mm_store_ps(x, p.x[i]), _mm_store_ps(y, p.y[i]), _mm_store_ps(z, p.z[i]);
            for (int r = 0; r < count; ++r) jobs[r].points[i] = {x[r], y[r], z[r]};
        }
        return;
    }
#endif
    auto link = [](const LinkJob& j, int i, float wa, float wb) {
        glm::vec3& a = j.points[i];
        glm::vec3& b = j.points[i + 1];
        const glm::vec3 d = b - a;
        const float len2 = glm::dot(d, d);
        if (!(len2 > 1e-18f)) return;
        const float len = std::sqrt(len2);
        const glm::vec3 fix = d * (j.k * (len - j.rest) / len);
        a += fix * wa;
        b -= fix * wb;
    };
    // Every job of one call has the same links and passes; each rope sees exactly its own
    // order of links.
    ForEachLinkInPassOrder(jobs[0].last, jobs[0].passes, [&](int i, LinkKind kind) {
        for (int r = 0; r < count; ++r) {
            const LinkJob& j = jobs[r];
            if (kind == LinkKind::First) link(j, i, j.firstA, j.firstB);
            else if (kind == LinkKind::Last) link(j, i, j.lastA, j.lastB);
            else link(j, i, 0.5f, 0.5f);
        }
    });
}

bool RopeSolver::Integrate(const glm::vec3& gravity, float dt, LinkJob& job) {
    if (_dirty) Build();
    const glm::vec3 push = gravity + _acceleration;
    _acceleration = glm::vec3(0.0f);
    if (_points.empty() || !(dt > 0.0f)) return false;
    SceneObject* startAnchor = _startAnchor.Get();
    SceneObject* endAnchor = _endAnchor.Get();
    glm::vec3 startHold(0.0f), endHold(0.0f);
    const bool holdStart = startAnchor && IsFinite(startHold = startAnchor->GetTransform().Position());
    const bool holdEnd = endAnchor && IsFinite(endHold = endAnchor->GetTransform().Position());

    // Velocity from the last two positions, damped, then pushed for one step.
    const float keep = 1.0f - _damping;
    const glm::vec3 pushStep = push * (dt * dt);
    for (size_t i = 0; i < _points.size(); ++i) {
        glm::vec3& p = _points[i];
        const glm::vec3 moved = (p - _previous[i]) * keep;
        _previous[i] = p;
        p += moved + pushStep;
    }
    // A held end sits on its anchor with no velocity of its own.
    if (holdStart) _points.front() = _previous.front() = startHold;
    if (holdEnd) _points.back() = _previous.back() = endHold;

    _startHold = startHold, _endHold = endHold;
    _holdStart = holdStart, _holdEnd = holdEnd;
    const int last = static_cast<int>(_points.size()) - 1;
    // Share of a link's correction that each of its points takes: half each, all of it for the
    // free point beside a held end, none for a link between two held ends.
    auto shares = [&](int i, float& wa, float& wb) {
        const bool fixedA = i == 0 && holdStart;
        const bool fixedB = i + 1 == last && holdEnd;
        wa = fixedA ? 0.0f : (fixedB ? 1.0f : 0.5f);
        wb = fixedB ? 0.0f : (fixedA ? 1.0f : 0.5f);
    };
    job.points = _points.data();
    job.k = std::max(_stiffness, 1e-3f) * kOver;
    job.rest = _restLink;
    shares(0, job.firstA, job.firstB);
    shares(last - 1, job.lastA, job.lastB);
    job.last = last;
    job.passes = _passes;
    return true;
}

void RopeSolver::Finish() {
    if (_holdStart) _points.front() = _startHold;
    if (_holdEnd) _points.back() = _endHold;
    if (_constraint) {
        const size_t first = _holdStart ? 1 : 0;
        const size_t end = _points.size() - (_holdEnd ? 1 : 0);
        for (size_t i = first; i < end; ++i) {
            const glm::vec3 before = _points[i];
            _constraint(_points[i]);
            // Moved with its previous place, so the push adds no velocity of its own.
            _previous[i] += _points[i] - before;
        }
    }
    // A rope flung to a non-finite place (a broken anchor pose) is built anew from its anchors.
    for (const glm::vec3& p : _points)
        if (!IsFinite(p)) {
            Log::Warning("RopeSolver '" + GetObject().Name() + "': the rope lost its shape; rebuilding it");
            Release();
            _dirty = true;
            return;
        }
}

void RopeSolver::Simulate(const glm::vec3& gravity, float dt) {
    RopeSolver* self = this;
    SimulateAll(&self, 1, gravity, dt);
}

void RopeSolver::SimulateAll(RopeSolver* const* ropes, size_t count, const glm::vec3& gravity, float dt) {
    // Batches of consecutive ropes of one length; each rope is integrated, solved and finished
    // before any later rope is finished, as when stepped one by one (nothing reads a rope's
    // points while the world steps, so only each rope's own order matters). A rope with a
    // keep-out calls out to its user: it steps alone, after every rope before it and before
    // any after it, exactly as one by one.
    constexpr int kBatch = 4;
    LinkJob jobs[kBatch];
    RopeSolver* members[kBatch];
    size_t i = 0;
    while (i < count) {
        int n = 0;
        while (i < count && n < kBatch) {
            RopeSolver& rope = *ropes[i];
            if (rope._constraint && n > 0) break;  // the batch so far goes first
            LinkJob job;
            if (!rope.Integrate(gravity, dt, job)) {
                ++i;
                continue;
            }
            if (rope._constraint) {
                SolveLinks(&job, 1);
                rope.Finish();
                ++i;
                break;
            }
            if (n > 0 && (job.last != jobs[0].last || job.passes != jobs[0].passes)) {
                // Another length: solve this one on its own after the batch.
                SolveLinks(jobs, n);
                for (int m = 0; m < n; ++m) members[m]->Finish();
                n = 0;
            }
            jobs[n] = job;
            members[n] = &rope;
            ++n;
            ++i;
        }
        if (n > 0) {
            SolveLinks(jobs, n);
            for (int m = 0; m < n; ++m) members[m]->Finish();
        }
    }
}

}  // namespace Engine
