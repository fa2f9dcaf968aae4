#pragma once
#include <glm/glm.hpp>

#include "engine/Component.h"

namespace Content {

/// Sets the scene's fog colour on its first frame: after the mountain has set the level's
/// authored one, so a level that shows its look in a changed form (another time of day,
/// other weather) fades its distance into its own sky.
class LevelFog : public Engine::Component {
public:
    void SetColor(const glm::vec4& color) { _color = color; }

protected:
    void Start() override;

private:
    glm::vec4 _color{1.0f};
};

}  // namespace Content
