// Runs inside the game's module before main: mounts the save folder on IndexedDB and reads it
// back, so the preference store finds last session's file where it looks. Also the two pieces
// of the save's way back to IndexedDB that C++ calls (web/SaveSync.cpp).
var Module = typeof Module !== 'undefined' ? Module : {};
// The store's default place (PreferenceStore::DefaultPath with emscripten's HOME).
Module['ropeteamSaveFolder'] = '/home/web_user/.local/share/ropeteam';
Module['ropeteamStorageOk'] = false;
Module['ropeteamSync'] = { inFlight: false, again: false, failed: false, count: 0, lastError: '' };
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var folder = Module['ropeteamSaveFolder'];
  var parts = folder.split('/').filter(function (p) { return p; });
  var path = '';
  parts.forEach(function (p) {
    path += '/' + p;
    try { FS.mkdir(path); } catch (e) { /* already there */ }
  });
  var hasIndexedDb = false;
  try { hasIndexedDb = typeof indexedDB !== 'undefined' && indexedDB !== null; } catch (e) { hasIndexedDb = false; }
  if (!hasIndexedDb) {
    console.warn('ropeteam: this browser has no IndexedDB; the save lives in memory only');
    return;
  }
  try {
    FS.mount(IDBFS, {}, folder);
  } catch (e) {
    console.warn('ropeteam: could not mount the save folder: ' + e);
    return;
  }
  addRunDependency('ropeteam-save');
  FS.syncfs(true, function (err) {
    if (err) console.warn('ropeteam: the browser refused its storage (' + err + '); the save lives in memory only');
    else Module['ropeteamStorageOk'] = true;
    removeRunDependency('ropeteam-save');
  });
});

// Copies the save folder to IndexedDB; a request during a copy runs once more after it.
Module['ropeteamSyncNow'] = function () {
  var s = Module['ropeteamSync'];
  if (!Module['ropeteamStorageOk']) return;
  if (s.inFlight) { s.again = true; return; }
  s.inFlight = true;
  FS.syncfs(false, function (err) {
    s.inFlight = false;
    s.count++;
    if (err) {
      s.lastError = String(err);
      if (!s.failed) console.warn('ropeteam: the save could not be written to IndexedDB (' + err + ')');
      s.failed = true;
    } else {
      s.failed = false;
    }
    if (s.again) { s.again = false; Module['ropeteamSyncNow'](); }
  });
};
