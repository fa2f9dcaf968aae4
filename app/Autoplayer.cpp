#include "app/Autoplayer.h"

#include <cmath>
#include <limits>

#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "game/climbers/Unit.h"
#include "game/climbers/UnitMergePlace.h"
#include "game/climbers/UnitTiredness.h"
#include "game/climbers/UnitsMergeController.h"
#include "game/climbers/UnitsMovementController.h"
#include "game/interface/BuyClimberButton.h"
#include "game/interface/MergeButton.h"
#include "game/interface/SpeedButton.h"
#include "game/interface/StrenghtButton.h"
#include "game/interface/TapControl.h"
#include "game/interface/UpgradeButton.h"
#include "game/flow/LevelManager.h"
#include "game/level/LevelSettings.h"
#include "game/level/SaturatingInt.h"
#include "game/level/Shop.h"

namespace {
constexpr double kLevelWaitSeconds = 10.0;

// The purchase buttons stay hidden during a fresh install's first attempt; the tutorial
// records the end of that attempt under these keys.
bool PurchaseButtonsHidden(Engine::PreferenceStore& prefs) {
    return prefs.GetInt("tutorial_compliete") != 1 && prefs.GetInt("tutorial_already_lost") != 1;
}

void DrawProgress(std::FILE* progress, int done, int total) {
    if (!progress) return;
    constexpr int kWidth = 30;
    const int filled = total > 0 ? done * kWidth / total : kWidth;
    std::fprintf(progress, "\r[");
    for (int i = 0; i < kWidth; ++i) std::fputc(i < filled ? '#' : ' ', progress);
    std::fprintf(progress, "] %d/%d attempts", done, total);
    if (done == total) std::fputc('\n', progress);
    std::fflush(progress);
}
}  // namespace

std::string AttemptResult::Line() const {
    char head[160];
    std::snprintf(head, sizeof head, "attempt=%d level=%lld result=%s height=%.1f earned=%d balance=%d board=",
                  attempt, static_cast<long long>(level), result.c_str(), static_cast<double>(height), earned, balance);
    std::string line = head;
    for (size_t i = 0; i < board.size(); ++i) {
        if (i) line += ',';
        line += std::to_string(board[i]);
    }
    return line;
}

Autoplayer::Autoplayer(Engine::Runtime& runtime, Options options) : _runtime(runtime), _options(options) {}

void Autoplayer::Tap(Engine::Runtime& runtime, Game::LevelManager& level) {
    // The scene's tap control also counts the tap on the readout.
    if (auto* tap = runtime.FindComponent<Game::TapControl>(false)) tap->Tap();
    else if (auto* movement = level.UnitsMovementController()) movement->SpeedUp();
}

std::string Autoplayer::BuyAction(Purchase purchase) {
    switch (purchase) {
        case Purchase::Merge: return "buy:merge";
        case Purchase::Climber: return "buy:climber";
        case Purchase::Speed: return "buy:speed";
        case Purchase::Stamina: return "buy:stamina";
    }
    return "buy:unknown";
}

const char* Autoplayer::StrategyName(Strategy strategy) {
    switch (strategy) {
        case Strategy::Steady: return "steady";
        case Strategy::Pacer: return "pacer";
    }
    return "steady";
}

std::optional<Autoplayer::Strategy> Autoplayer::StrategyNamed(const std::string& name) {
    for (const Strategy s : {Strategy::Steady, Strategy::Pacer})
        if (name == StrategyName(s)) return s;
    return std::nullopt;
}

void Autoplayer::ReadStart(Game::LevelManager& level, AttemptResult& out) {
    out.result = "unfinished";
    // In 64 bits: a save at the 32-bit maximum shows as one past it, never wraps.
    out.level = std::int64_t{level.PrefsContainer().Level()} + 1;
    // Earned is worked out from this once the attempt has settled.
    out.balance = level.MoneyObserver().Money();
}

void Autoplayer::ReadEnd(Game::LevelManager& level, AttemptResult& out) {
    if (level.Stage() == Game::LevelStage::Finish) {
        // A win has already advanced the saved level. At the 32-bit maximum the level cannot
        // advance; the leader sent to the finish tells the win from the loss there.
        const std::int64_t now = std::int64_t{level.PrefsContainer().Level()} + 1;
        bool won = now > out.level;
        if (!won && now == out.level && now > std::numeric_limits<int>::max()) {
            auto* movement = level.UnitsMovementController();
            Game::Unit* leader = movement ? movement->FirstUnit() : nullptr;
            won = leader && leader->State() == Game::UnitState::FinishAnimation;
        }
        out.result = won ? "won" : "lost";
    }
    if (auto* movement = level.UnitsMovementController()) out.height = movement->TotalClimbedDistance();
}

void Autoplayer::ReadSettled(Game::LevelManager& level, AttemptResult& out) {
    const int balanceBefore = out.balance;
    out.balance = level.MoneyObserver().Money();
    out.earned = Game::SaturateToInt(std::int64_t{out.balance} - balanceBefore);
    out.board.clear();
    if (auto* board = level.UnitsMergeController())
        for (const auto& place : board->Places()) out.board.push_back(place ? place->SavedUnitLvl() : 0);
}

bool Autoplayer::StepFrame(int attempt, double seconds) {
    _runtime.Step(kStep);
    if (onFrame && onFrame(attempt, seconds)) _stopped = true;
    return !_stopped && !_runtime.App().QuitRequested();
}

bool Autoplayer::WaitForLevel() {
    const int frames = static_cast<int>(kLevelWaitSeconds / kStep);
    for (int i = 0; i <= frames; ++i) {
        Game::LevelManager* level = Game::LevelManager::Instance();
        // A level counts as ready once its first frame ran (the board and buttons have started).
        if (level && level->Stage() == Game::LevelStage::Start && level->GetObject().ActiveInHierarchy() &&
            i > 0)
            return true;
        _runtime.Step(kStep);
        if (_runtime.App().QuitRequested()) return false;
    }
    return false;
}

namespace {
Game::PurchaseKind KindOf(Autoplayer::Purchase purchase) {
    switch (purchase) {
        case Autoplayer::Purchase::Merge: return Game::PurchaseKind::Merge;
        case Autoplayer::Purchase::Climber: return Game::PurchaseKind::Climber;
        case Autoplayer::Purchase::Speed: return Game::PurchaseKind::Speed;
        case Autoplayer::Purchase::Stamina: return Game::PurchaseKind::Stamina;
    }
    return Game::PurchaseKind::Climber;
}
}  // namespace

int Autoplayer::Price(Game::LevelManager& level, Purchase purchase) {
    return level.Context()->Shop().Price(KindOf(purchase));
}

bool Autoplayer::Allowed(Game::LevelManager& level, Purchase purchase) {
    if (!level.UpgradesSettings()) return false;
    Game::UnitsMergeController* board = level.UnitsMergeController();
    switch (purchase) {
        case Purchase::Merge: return board && board->CanMerge();
        case Purchase::Climber: return board && board->HasEmptyPlace();
        case Purchase::Speed:
        case Purchase::Stamina: return true;
    }
    return false;
}

namespace {
template <class T>
Game::UpgradeButton* Visible(Engine::Runtime& runtime) {
    T* button = runtime.FindComponent<T>(false);
    return button && button->GetObject().ActiveInHierarchy() ? button : nullptr;
}

// The scene's button for a purchase while the player can see it; nullptr when hidden.
Game::UpgradeButton* VisibleButton(Engine::Runtime& runtime, Autoplayer::Purchase purchase) {
    switch (purchase) {
        case Autoplayer::Purchase::Merge: return Visible<Game::MergeButton>(runtime);
        case Autoplayer::Purchase::Climber: return Visible<Game::BuyClimberButton>(runtime);
        case Autoplayer::Purchase::Speed: return Visible<Game::SpeedButton>(runtime);
        case Autoplayer::Purchase::Stamina: return Visible<Game::StrenghtButton>(runtime);
    }
    return nullptr;
}
}  // namespace

// With purchase buttons in the scene, a purchase is a press of the visible button; a scene
// without them (a bare test level) pays, counts and applies in the buttons' order.
bool Autoplayer::Buy(Game::LevelManager& level, Purchase purchase) {
    Engine::Runtime& runtime = level.GetRuntime();
    if (runtime.FindComponent<Game::UpgradeButton>(true)) {
        Game::UpgradeButton* button = VisibleButton(runtime, purchase);
        if (!button || !button->IsEnabled()) return false;
        const int before = level.MoneyObserver().Money();
        button->TryToBuy();
        return level.MoneyObserver().Money() != before;
    }
    Game::UnitsMergeController* board = level.UnitsMergeController();
    return level.Context()->Shop().TryBuy(KindOf(purchase), [board, purchase] {
        if (!board) return;
        if (purchase == Purchase::Merge) board->TryMerge();
        else if (purchase == Purchase::Climber) board->TrySpawnUnit(1);
    });
}

std::vector<Autoplayer::Purchase> Autoplayer::BuyBetweenAttempts(bool afterLoss) {
    std::vector<Purchase> bought;
    Game::LevelManager* level = Game::LevelManager::Instance();
    if (!level) return bought;
    const bool buttons = _runtime.FindComponent<Game::UpgradeButton>(true) != nullptr;
    auto affordable = [&](Purchase p) {
        if (buttons && !VisibleButton(_runtime, p)) return false;
        return Allowed(*level, p) && Price(*level, p) <= level->MoneyObserver().Money();
    };
    // A player who has just lost wants to climb further next time: one climb upgrade comes
    // before the board then. Feeding the board first, a lost attempt's money can all go to
    // climbers and the next attempt meets the same wall; after a win the board comes first.
    bool climbUpgradeFirst = afterLoss;
    // Every purchase raises its own price, so the loop ends; the cap guards a zero price.
    for (int guard = 0; guard < 10000; ++guard) {
        const bool speed = affordable(Purchase::Speed), stamina = affordable(Purchase::Stamina);
        const Purchase cheaperUpgrade =
            speed && (!stamina || Price(*level, Purchase::Speed) <= Price(*level, Purchase::Stamina))
                ? Purchase::Speed
                : Purchase::Stamina;
        Purchase next;
        if (climbUpgradeFirst && (speed || stamina)) next = cheaperUpgrade;
        else if (affordable(Purchase::Merge)) next = Purchase::Merge;
        else if (affordable(Purchase::Climber)) next = Purchase::Climber;
        else if (speed || stamina) next = cheaperUpgrade;
        else break;
        climbUpgradeFirst = false;
        Announce(BuyAction(next));
        if (!Buy(*level, next)) break;
        bought.push_back(next);
    }
    // The board's newcomers take their first frame before the climb starts.
    _runtime.Step(kStep);
    return bought;
}

AttemptResult Autoplayer::PlayAttempt(int attempt) {
    AttemptResult out;
    out.attempt = attempt;
    out.result = "unfinished";
    Game::LevelManager* level = Game::LevelManager::Instance();
    if (!level) return out;
    Announce(kActionPlay);
    ReadStart(*level, out);
    level->Play();
    const double tapInterval = _options.tapsPerSecond > 0.0 ? 1.0 / _options.tapsPerSecond : 0.0;
    double untilTap = 0.0;  // the first tap comes with the play control
    _pacerResting = false;
    const long long maxFrames = static_cast<long long>(_options.maxAttemptSeconds / kStep);
    bool running = true;
    for (long long frame = 0; running && frame < maxFrames; ++frame) {
        if (level->Stage() != Game::LevelStage::Playing) break;
        if (tapInterval > 0.0) {
            untilTap -= kStep;
            if (!WantsToTap(*level)) {
                // A paused finger taps again at once when it goes on.
                untilTap = 0.0;
            } else if (untilTap <= 1e-9) {
                if (level->UnitsMovementController()) {
                    Announce(kActionTap);
                    Tap(_runtime, *level);
                }
                untilTap += tapInterval;
            }
        }
        running = StepFrame(attempt, static_cast<double>(frame + 1) * kStep);
        level = Game::LevelManager::Instance();
        if (!level) return out;
    }
    Announce(kActionEnded);
    ReadEnd(*level, out);
    double after = _options.secondsAfterEnd;
    if (attempt == _options.attempts) after = std::max(after, _options.lastAttemptSecondsAfterEnd);
    const long long afterFrames = static_cast<long long>(after / kStep);
    for (long long frame = 0; running && frame < afterFrames; ++frame)
        running = StepFrame(attempt, -1.0 - static_cast<double>(frame + 1) * kStep);

    Announce(kActionReport);
    ReadSettled(*level, out);
    return out;
}

namespace {
// The rearmost climber of the rope team that is not exhausted: the one that tires next.
Game::UnitTiredness* BackClimber(Game::LevelManager& level) {
    Game::UnitsMovementController* movement = level.UnitsMovementController();
    if (!movement) return nullptr;
    const auto& units = movement->Units();
    for (size_t i = units.size(); i-- > 0;) {
        Game::Unit* unit = units[i].Get();
        Game::UnitTiredness* tiredness = unit ? unit->Tiredness() : nullptr;
        if (tiredness && !tiredness->IsFullTired()) return tiredness;
    }
    return nullptr;
}
}  // namespace

bool Autoplayer::BackClimberRed(Game::LevelManager& level) {
    const Game::UnitTiredness* back = BackClimber(level);
    return back && back->CurrentTiredness() >= kPacerRed;
}

bool Autoplayer::BackClimberRested(Game::LevelManager& level) {
    const Game::UnitTiredness* back = BackClimber(level);
    return back && back->IsFullEnergy();
}

float Autoplayer::CoastTiredness(Game::LevelManager& level) {
    Game::UnitsMovementController* movement = level.UnitsMovementController();
    const Game::LevelSettings* settings = level.LevelSettings();
    if (!movement || !settings || settings->SpeedReduce() <= 0.0f) return 0.0f;
    // The multiplier runs down linearly, and the back climber tires by m x rate x team size
    // a second until it is at zero: the area under that ramp.
    const float m = movement->SpeedMultiplier();
    const float team = static_cast<float>(movement->Units().size());
    return movement->CurrentTirednessIncrese() * team * m * m / (2.0f * settings->SpeedReduce());
}

bool Autoplayer::BackClimberTurningRed(Game::LevelManager& level) {
    const Game::UnitTiredness* back = BackClimber(level);
    return back && back->CurrentTiredness() + CoastTiredness(level) >= kPacerRed;
}

bool Autoplayer::WantsToTap(Game::LevelManager& level) {
    if (_options.strategy != Strategy::Pacer) return true;
    if (_pacerResting) {
        // A team that cannot rest any more (none left standing) climbs on.
        if (BackClimberRested(level) || !BackClimber(level)) _pacerResting = false;
    } else if (BackClimberRed(level) || BackClimberTurningRed(level)) {
        _pacerResting = true;
    }
    return !_pacerResting;
}

bool Autoplayer::Restart() {
    Game::LevelManager* level = Game::LevelManager::Instance();
    if (!level) return false;
    Announce(kActionRestart);
    level->Restart();
    // The reload swaps the level controller; wait for the new one.
    for (int i = 0; i < static_cast<int>(kLevelWaitSeconds / kStep); ++i) {
        _runtime.Step(kStep);
        if (Game::LevelManager::Instance() != level) return WaitForLevel();
        if (_runtime.App().QuitRequested()) return false;
    }
    return false;
}

int Autoplayer::Run(std::FILE* out, std::FILE* progress) {
    if (!WaitForLevel()) {
        std::fprintf(stderr, "ropeteam: the game scene did not become ready to play\n");
        return 1;
    }
    DrawProgress(progress, 0, _options.attempts);
    for (int attempt = 1; attempt <= _options.attempts; ++attempt) {
        if (attempt > 1 && !Restart()) {
            std::fprintf(stderr, "ropeteam: the level did not come back after the restart\n");
            return 1;
        }
        // A fresh install's first attempt has no purchase buttons; a bare level without
        // buttons learns that from the tutorial's saved flags.
        const bool buttons = _runtime.FindComponent<Game::UpgradeButton>(true) != nullptr;
        if (buttons || attempt > 1 || !PurchaseButtonsHidden(_runtime.Prefs()))
            BuyBetweenAttempts(!_results.empty() && _results.back().result == "lost");
        const AttemptResult result = PlayAttempt(attempt);
        if (_stopped) break;
        _results.push_back(result);
        if (out) {
            std::fprintf(out, "%s\n", result.Line().c_str());
            std::fflush(out);
        }
        DrawProgress(progress, attempt, _options.attempts);
        if (_runtime.App().QuitRequested()) break;
    }
    return 0;
}
