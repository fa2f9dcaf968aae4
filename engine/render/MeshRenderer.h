#pragma once
#include "engine/render/Renderer.h"

namespace Engine {

/// Draws its mesh at its object's transform with its material.
class MeshRenderer : public Renderer {};

}  // namespace Engine
