#pragma once
#include <string>

namespace AppCore {

/// Gives a template its type key for PoolsManager; implemented by a component on the template.
class ITypedElement {
public:
    virtual ~ITypedElement() = default;
    /// The type key; stable for the life of the object.
    virtual std::string TypeAsString() const = 0;
};

}  // namespace AppCore
