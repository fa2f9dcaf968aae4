/*
 * Sets its object's local height 2 units above the saved high score (12.5 gives 14.5) and hides it
 * when that score is zero or less.
 */
#include "game/interface/HighScoreView.h"

#include "engine/SceneObject.h"
#include "game/level/LevelContext.h"

namespace Game {

void HighScoreView::Start() {
    LevelContext* level = Context();
    if (!level) return;
    const float highScore = level->PrefsContainer().HighScore();
    if (highScore <= 0.0f) GetObject().SetActive(false);
    glm::vec3 p = GetTransform().LocalPosition();
    p.y = highScore + 2.0f;
    GetTransform().SetLocalPosition(p);
}

}  // namespace Game
