#pragma once
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace Engine {

/// A handle to an object (or class) on the Android side, issued by the AndroidPlatform that
/// made it; 0 is null. Only meaningful to that platform; cheap to copy.
struct AndroidObject {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const AndroidObject&) const = default;
};

/// One argument of a call: Java boolean, int, long, String, long[], int[] or an object.
using AndroidValue = std::variant<bool, std::int32_t, std::int64_t, std::string, std::vector<std::int64_t>,
                                  std::vector<std::int32_t>, AndroidObject>;
using AndroidArgs = std::vector<AndroidValue>;

}  // namespace Engine
