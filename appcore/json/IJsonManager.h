#pragma once
#include "appcore/json/IJsonConverter.h"

namespace AppCore {

class JsonClient;

/// The JSON service: one place to turn objects into JSON text and back, through the client
/// named in AppCoreSettings. Serialize throws Engine::JsonError without a client; reading also
/// passes the client's errors on unchanged.
class IJsonManager : public IJsonConverter {
public:
    /// The converter in use, or nullptr. Owned by Resources.
    virtual JsonClient* Client() const = 0;
};

}  // namespace AppCore
