/*
 * Guards the clock's time scale, the one setter here that checks its input.
 */
#include "engine/Time.h"

#include <cmath>

#include "engine/Log.h"

namespace Engine {

void Time::SetTimeScale(float scale) {
    // Must precede the clamp: NaN < 0 is false, so NaN would pass through it.
    if (!std::isfinite(scale)) {
        Log::Warning("A time scale that is not a finite number was ignored");
        return;
    }
    _timeScale = scale < 0.0f ? 0.0f : scale;
}

}  // namespace Engine
