/*
 * Rations the copies: Tick starts one only when a write is pending and the interval has passed,
 * while SyncNow skips both tests.
 */
#include "web/SaveSync.h"

#include <emscripten.h>

EM_JS(void, ropeteam_sync_now, (), { Module['ropeteamSyncNow'](); });
EM_JS(int, ropeteam_sync_failed, (), { return Module['ropeteamSync'].failed ? 1 : 0; });

void SaveSync::Tick(double now) {
    if (!_watching) return;
    if (_dirty && now - _lastSync >= kInterval) {
        _dirty = false;
        _lastSync = now;
        ropeteam_sync_now();
    }
}

void SaveSync::SyncNow() {
    if (!_watching) return;
    _dirty = false;
    // Milliseconds become seconds, the unit Tick compares with kInterval.
    _lastSync = emscripten_get_now() / 1000.0;
    ropeteam_sync_now();
}

bool SaveSync::Refused() const { return ropeteam_sync_failed() != 0; }
