#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Engine {
class Runtime;
}

namespace Game {
class LevelManager;
}

/// What one autoplayed attempt came to, as the game saved it.
struct AttemptResult {
    int attempt = 0;       // counted from 1 within the run
    /// Level played, counted from 1 as the interface shows it: the saved level + 1, which is
    /// 2,147,483,648 for a save at the 32-bit maximum (hence 64 bits).
    std::int64_t level = 0;
    std::string result;    // "won", "lost", or "unfinished" when the attempt ran out of time
    float height = 0.0f;   // leader's height when the attempt ended, world units
    int earned = 0;        // balance gained during the attempt
    int balance = 0;       // balance afterwards
    std::vector<int> board;  // saved level of each place, in board order

    /// "attempt=3 level=1 result=lost height=27.4 earned=312 balance=512 board=2,1,1,0,0,0"
    std::string Line() const;
};

/// Plays the loaded game by itself, as a player would, through the game's own controls: the
/// play control (LevelManager::Play), taps (the scene's TapControl, else
/// UnitsMovementController::SpeedUp) by a strategy,
/// the purchases between attempts, and the restart control. Every step is a fixed 1/60 s, so
/// a run depends only on the runtime's seed and the saved progress it starts from.
class Autoplayer {
public:
    /// How the fingers tap during a climb.
    enum class Strategy {
        /// Taps at the rate all the way, whatever the climbers' tiredness (the default).
        Steady,
        /// Taps at the rate until the back climber turns red (its tiredness effect shows), or
        /// would turn red before the team stands still, then lets the team stand still until
        /// that climber is rested, and taps on.
        Pacer,
    };
    /// "steady", "pacer".
    static const char* StrategyName(Strategy strategy);
    /// The strategy of that name; nullopt for any other text.
    static std::optional<Strategy> StrategyNamed(const std::string& name);

    struct Options {
        int attempts = 1;
        double tapsPerSecond = 6.0;
        Strategy strategy = Strategy::Steady;
        /// An attempt still climbing after this long (game seconds) is cut short.
        double maxAttemptSeconds = 600.0;
        /// Game seconds stepped after an attempt ends before the restart control is pressed.
        double secondsAfterEnd = 2.0;
        /// Game seconds stepped after the last attempt's end, when that needs longer (a picture
        /// taken late after the end); never shorter than secondsAfterEnd. Earlier attempts
        /// keep secondsAfterEnd, so a picture option changes nothing that came before it.
        double lastAttemptSecondsAfterEnd = 0.0;
    };
    /// Purchases in the order a sensible player weighs them.
    enum class Purchase { Merge, Climber, Speed, Stamina };

    static constexpr float kStep = 1.0f / 60.0f;
    /// Tiredness at which a climber reads red to the pacer: where its body is tinted well past
    /// pink and the climbers' tiredness effect starts (the effect's usual threshold).
    static constexpr float kPacerRed = 0.6f;

    Autoplayer(Engine::Runtime& runtime, Options options);

    /// Called after every frame step of an attempt with the attempt number and the game seconds
    /// since its play control was pressed (negative after the attempt ended: seconds since its
    /// end, as -1 - s); returning true stops the run at once (a screenshot is taken there).
    std::function<bool(int attempt, double seconds)> onFrame;
    /// Hears each decision just before the autoplayer acts on it, by its replay action name
    /// (kActionPlay and the others below, "buy:<purchase>"), so a recording can replay it.
    std::function<void(const std::string& action)> onAction;

    // Replay action names of the autoplayer's decisions. kActionEnded and kActionReport change
    // nothing in the game: they mark where an attempt's result and its line were read.
    static constexpr const char* kActionPlay = "play";
    static constexpr const char* kActionTap = "tap";
    static constexpr const char* kActionRestart = "restart";
    static constexpr const char* kActionEnded = "ended";
    static constexpr const char* kActionReport = "report";
    /// "buy:merge", "buy:climber", "buy:speed", "buy:stamina".
    static std::string BuyAction(Purchase purchase);

    /// Steps until a level is ready to play (stage Start); false when none came within 10 s.
    bool WaitForLevel();
    /// Spends the balance: after a lost attempt first one climb upgrade (the cheaper of speed
    /// and stamina) when one is affordable; then a merge when it can, else climbers while
    /// places are free, else the cheaper of speed and stamina; until nothing more is
    /// affordable. Returns what it bought.
    std::vector<Purchase> BuyBetweenAttempts(bool afterLoss = false);
    /// Presses play, taps until the attempt ends, steps a little past the end. The result is
    /// read from the saved progress. Does not restart.
    AttemptResult PlayAttempt(int attempt);
    /// Presses the restart control and waits for the reloaded level.
    bool Restart();

    /// Plays every attempt, one line each on out (may be null); a progress bar on progress (may
    /// be null).
    /// Returns the process exit code: 0, or 1 when the game scene never became ready.
    int Run(std::FILE* out, std::FILE* progress);
    /// True when onFrame asked to stop.
    bool Stopped() const { return _stopped; }
    /// The attempts Run played, in order.
    const std::vector<AttemptResult>& Results() const { return _results; }

    /// Price of a purchase now, and whether the board allows it (ignores the balance).
    static int Price(Game::LevelManager& level, Purchase purchase);
    static bool Allowed(Game::LevelManager& level, Purchase purchase);
    /// One tap, as the player's finger gives it: through the scene's tap control when it has one.
    static void Tap(Engine::Runtime& runtime, Game::LevelManager& level);
    /// Pays and applies one purchase as its button does; false when the wallet refused.
    static bool Buy(Game::LevelManager& level, Purchase purchase);

    /// The parts of an attempt's line, read from the game at the moment the autoplayer reads
    /// them: before the play control (level, balance), when the climb has ended (result,
    /// height), and once it has settled (balance, earned, board). Replays read them the same way.
    static void ReadStart(Game::LevelManager& level, AttemptResult& out);
    static void ReadEnd(Game::LevelManager& level, AttemptResult& out);
    static void ReadSettled(Game::LevelManager& level, AttemptResult& out);

    /// The pacer's reading of the team: the back climber (the rearmost one not exhausted) has
    /// turned red, or is rested. A team with no such climber reads neither.
    static bool BackClimberRed(Game::LevelManager& level);
    static bool BackClimberRested(Game::LevelManager& level);
    /// Tiredness the back climber still takes if the finger stops now: the team climbs on
    /// while the speed multiplier runs down, and high on the mountain that coast alone can
    /// tire a climber out.
    static float CoastTiredness(Game::LevelManager& level);
    /// The back climber turns red before the team can stand still if the finger stops any
    /// later: the pacer stops here, as a player who watches the tint deepen does.
    static bool BackClimberTurningRed(Game::LevelManager& level);

private:
    bool StepFrame(int attempt, double seconds);
    /// Whether the strategy taps in this frame, given that the rate's beat is due.
    bool WantsToTap(Game::LevelManager& level);
    void Announce(const std::string& action) {
        if (onAction) onAction(action);
    }

    Engine::Runtime& _runtime;
    Options _options;
    bool _stopped = false;
    bool _pacerResting = false;
    std::vector<AttemptResult> _results;
};
