#pragma once

#include "store/app_folders.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace ostreva::cli {

/// `ostreva-cli draw DIAGRAM INPUT -o PICTURE [options]`: reads a table and writes the picture
/// of its diagram in the format of the picture's extension. Returns 0, or 2 after a reported
/// failure, with no picture written.
int run_draw(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             const AppFolders& folders);

} // namespace ostreva::cli
