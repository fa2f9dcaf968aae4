#pragma once
#include <cstdio>
#include <set>
#include <string>

#include "app/Autoplayer.h"

/// Plays the autoplayer's recorded decisions back on the game (the replay's application
/// inputs): the same calls the autoplayer made, and the same per-attempt line, read from the
/// replayed game at the same moments.
class ReplayActions {
public:
    /// Attempt lines go to out (may be null).
    ReplayActions(Engine::Runtime& runtime, std::FILE* out) : _runtime(runtime), _out(out) {}

    /// Performs one action (Autoplayer::kActionPlay and the others). A name it does not know,
    /// or one that finds no level to act on, is logged once per name and skipped.
    void Perform(const std::string& action);
    /// Attempt lines printed so far.
    int Attempts() const { return _attempt; }

private:
    void Skip(const std::string& action, const char* why);

    Engine::Runtime& _runtime;
    std::FILE* _out;
    int _attempt = 0;
    AttemptResult _current;
    std::set<std::string> _warned;
};
