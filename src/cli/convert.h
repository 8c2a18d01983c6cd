#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace ostreva {

/// Runs `ostreva-cli` with its arguments (without the program name); messages go to err.
/// Returns the exit status: 0 success, 2 bad input or usage.
int run_cli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace ostreva
