/*
 * Folds the groups from an object up to its root into one state, starting from opaque,
 * interactable and blocking.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/SceneObject.h"

namespace Engine {

void CanvasGroup::SetAlpha(float alpha) { _alpha = std::clamp(alpha, 0.0f, 1.0f); }

CanvasGroupState CanvasGroup::StateOf(const SceneObject& object) {
    CanvasGroupState s;
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        for (size_t i = 0; i < o->ComponentCount(); ++i) {
            auto* g = dynamic_cast<const CanvasGroup*>(&o->ComponentAt(i));
            // A dead or disabled group leaves the state unchanged.
            if (!g || !g->IsAlive() || !g->Enabled()) continue;
            // Nested alphas of 0.5 and 0.5 give 0.25.
            s.alpha *= g->_alpha;
            s.interactable = s.interactable && g->_interactable;
            s.blocksRaycasts = s.blocksRaycasts && g->_blocksRaycasts;
        }
    }
    return s;
}

}  // namespace Engine
