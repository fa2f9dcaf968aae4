#pragma once
#include <string>

/// Carries the save file from the page's file system to IndexedDB: soon after the store writes
/// (at most about once a second, so a burst of coins is one copy) and at once when the page is
/// hidden or left, so closing the tab a second after a coin lands keeps that coin. The store
/// tells of its writes (PreferenceStore::SetOnFileWritten -> MarkWritten). The copy itself is
/// asynchronous, in the browser.
class SaveSync {
public:
    /// Least seconds between two copies. The store already writes its coins in batches about a
    /// second apart; a little less here lets every batch go out on the frame it lands, so a coin
    /// reaches IndexedDB about a second after it lands instead of up to two.
    static constexpr double kInterval = 0.9;

    /// The save file to watch; empty (a store in memory) syncs nothing.
    void Watch(const std::string& path) { _watching = !path.empty(); }
    /// The store reached its file.
    void MarkWritten() { _dirty = true; }
    /// Once a frame, with the page's clock (seconds).
    void Tick(double now);
    /// Copies now (page hidden or left), whatever the interval.
    void SyncNow();
    /// True when the browser refused to keep the last copy (quota, private mode).
    bool Refused() const;

private:
    bool _watching = false;
    bool _dirty = false;
    double _lastSync = -1e9;
};
