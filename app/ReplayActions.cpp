/*
 * Turns recorded action names back into Autoplayer and level calls, made on whatever level is
 * current when the action arrives. One attempt's result is built up over several actions, so they
 * must come in their recorded order: play starts a fresh result, ended and report add to it, and
 * report prints it.
 */
#include "app/ReplayActions.h"

#include "engine/Log.h"
#include "game/flow/LevelManager.h"

namespace {
// Leaves out untouched when nothing matches, so it may be read only after a true result.
bool PurchaseNamed(const std::string& action, Autoplayer::Purchase& out) {
    for (const auto p : {Autoplayer::Purchase::Merge, Autoplayer::Purchase::Climber, Autoplayer::Purchase::Speed,
                         Autoplayer::Purchase::Stamina})
        if (action == Autoplayer::BuyAction(p)) {
            out = p;
            return true;
        }
    return false;
}
}  // namespace

// Warnings are keyed by the name alone: a second reason for the same name stays silent.
void ReplayActions::Skip(const std::string& action, const char* why) {
    if (_warned.insert(action).second) Engine::Log::Warning("replay: action " + action + " skipped: " + why);
}

void ReplayActions::Perform(const std::string& action) {
    Game::LevelManager* level = Game::LevelManager::Instance();
    if (!level) return Skip(action, "no level is loaded");
    Autoplayer::Purchase purchase;
    if (action == Autoplayer::kActionTap) {
        Autoplayer::Tap(_runtime, *level);
    } else if (action == Autoplayer::kActionPlay) {
        _current = AttemptResult{};
        _current.attempt = ++_attempt;
        Autoplayer::ReadStart(*level, _current);
        level->Play();
    } else if (action == Autoplayer::kActionEnded) {
        Autoplayer::ReadEnd(*level, _current);
    } else if (action == Autoplayer::kActionReport) {
        Autoplayer::ReadSettled(*level, _current);
        if (_out) {
            std::fprintf(_out, "%s\n", _current.Line().c_str());
            std::fflush(_out);
        }
    } else if (action == Autoplayer::kActionRestart) {
        level->Restart();
    } else if (PurchaseNamed(action, purchase)) {
        Autoplayer::Buy(*level, purchase);
    } else {
        Skip(action, "not an action this game knows");
    }
}
