/*
 * Builds timelines by forwarding each call to TweenModule, which looks up the slot behind a
 * handle. The building methods do nothing when the handle finds no slot or the slot is not of the
 * Sequence kind, and they return the sequence itself so that calls chain.
 */
#include "engine/tween/Sequence.h"

#include "engine/tween/TweenModule.h"

namespace Engine {

Sequence Sequence::Create() { return TweenModule::Get().CreateSequence(); }

// The two flags choose the place: the first appends, the second joins the last appended tween.
// With both false, as in Insert, the given time counts.
Sequence& Sequence::Append(Tween tween) {
    TweenModule::Slot* s = TweenModule::Lookup(*this);
    if (s && s->kind == TweenModule::Kind::Sequence) TweenModule::Get().Place(_index, tween, 0.0, true, false);
    return *this;
}

Sequence& Sequence::Insert(float atTime, Tween tween) {
    TweenModule::Slot* s = TweenModule::Lookup(*this);
    if (s && s->kind == TweenModule::Kind::Sequence) TweenModule::Get().Place(_index, tween, atTime, false, false);
    return *this;
}

Sequence& Sequence::Join(Tween tween) {
    TweenModule::Slot* s = TweenModule::Lookup(*this);
    if (s && s->kind == TweenModule::Kind::Sequence) TweenModule::Get().Place(_index, tween, 0.0, false, true);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    TweenModule::Slot* s = TweenModule::Lookup(*this);
    // The refusal is tested last, so a gap that is zero, negative or NaN is dropped before it is
    // reached.
    if (s && s->kind == TweenModule::Kind::Sequence && seconds > 0.0f && !TweenModule::RefusedInSequence(*s, "length"))
        TweenModule::SetDuration(*s, static_cast<double>(s->duration) + seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    TweenModule::Slot* s = TweenModule::Lookup(*this);
    if (s && s->kind == TweenModule::Kind::Sequence)
        TweenModule::Get().PlaceCallback(_index, 0.0, true, std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(float atTime, std::function<void()> callback) {
    TweenModule::Slot* s = TweenModule::Lookup(*this);
    if (s && s->kind == TweenModule::Kind::Sequence)
        TweenModule::Get().PlaceCallback(_index, atTime, false, std::move(callback));
    return *this;
}

}  // namespace Engine
