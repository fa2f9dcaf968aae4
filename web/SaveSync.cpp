#include "web/SaveSync.h"

#include <emscripten.h>

#include <cstdlib>

EM_JS(char*, ropeteam_save_signature, (), {
    var s = Module['ropeteamSaveSignature']();
    var n = lengthBytesUTF8(s) + 1;
    var p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
});
EM_JS(void, ropeteam_sync_now, (), { Module['ropeteamSyncNow'](); });
EM_JS(int, ropeteam_sync_failed, (), { return Module['ropeteamSync'].failed ? 1 : 0; });

bool SaveSync::Changed() {
    char* raw = ropeteam_save_signature();
    std::string now = raw ? raw : "";
    std::free(raw);
    if (now == _signature) return false;
    _signature = std::move(now);
    return true;
}

void SaveSync::Tick(double now) {
    if (!_watching) return;
    if (Changed()) _dirty = true;
    if (_dirty && now - _lastSync >= kInterval) {
        _dirty = false;
        _lastSync = now;
        ropeteam_sync_now();
    }
}

void SaveSync::SyncNow() {
    if (!_watching) return;
    Changed();
    _dirty = false;
    _lastSync = emscripten_get_now() / 1000.0;
    ropeteam_sync_now();
}

bool SaveSync::Refused() const { return ropeteam_sync_failed() != 0; }
