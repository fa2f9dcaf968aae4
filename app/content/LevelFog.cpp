/*
 * Hands the stored colour to the runtime's render settings when the component starts.
 */
#include "app/content/LevelFog.h"

#include "engine/Runtime.h"
#include "engine/render/RenderSettings.h"

namespace Content {

void LevelFog::Start() { GetRuntime().GetModule<Engine::RenderSettings>().SetFogColor(_color); }

}  // namespace Content
