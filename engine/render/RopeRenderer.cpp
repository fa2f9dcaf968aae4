/*
 * Lists the rope in the RenderWorld while enabled, and looks up the solver on its object anew at
 * each call.
 */
#include "engine/render/RopeRenderer.h"

#include "engine/SceneObject.h"
#include "engine/physics/RopeSolver.h"
#include "engine/render/RenderWorld.h"

namespace Engine {

RopeSolver* RopeRenderer::Solver() const { return GetObject().GetComponent<RopeSolver>(); }

void RopeRenderer::OnEnable() { GetRuntime().GetModule<RenderWorld>().Add(*this); }
void RopeRenderer::OnDisable() { GetRuntime().GetModule<RenderWorld>().Remove(*this); }

}  // namespace Engine
