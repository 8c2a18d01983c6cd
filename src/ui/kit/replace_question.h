#pragma once

#include "core/atomic_file.h"

#include <filesystem>
#include <optional>
#include <string>

namespace ostreva {

struct UserDialogs;

/// How a write may treat its target: `replace` once the user agreed to replace a read-only
/// file (asked through dialogs, naming shown_name), `refuse` when there was nothing to ask;
/// nullopt when the user said no.
std::optional<ReadOnlyTarget> ask_before_replacing(const std::filesystem::path& target,
                                                   const std::string& shown_name,
                                                   UserDialogs& dialogs);

} // namespace ostreva
