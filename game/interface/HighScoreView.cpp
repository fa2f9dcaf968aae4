#include "game/interface/HighScoreView.h"

#include "engine/SceneObject.h"
#include "game/flow/LevelManager.h"

namespace Game {

void HighScoreView::Start() {
    LevelManager* level = LevelManager::Instance();
    if (!level) return;
    const float highScore = level->PrefsContainer().HighScore();
    if (highScore <= 0.0f) GetObject().SetActive(false);
    glm::vec3 p = GetTransform().LocalPosition();
    p.y = highScore + 2.0f;
    GetTransform().SetLocalPosition(p);
}

}  // namespace Game
