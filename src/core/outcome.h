#pragma once

#include <string>
#include <vector>

namespace ostreva {

/// How a read, a write or an export went: `error` is what the user must be told when it failed
/// (empty on success), `warnings` what they should know either way.
struct [[nodiscard]] Outcome {
    std::string error;
    std::vector<std::string> warnings;

    /// True when nothing went wrong (warnings aside).
    bool ok() const { return error.empty(); }
};

} // namespace ostreva
