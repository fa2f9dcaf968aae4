#pragma once
#include "appcore/json/IJsonConverter.h"
#include "engine/Resources.h"

namespace AppCore {

/// A converter for the JSON service, chosen by name in AppCoreSettings. Owned by Resources.
class JsonClient : public Engine::Asset, public IJsonConverter {};

}  // namespace AppCore
