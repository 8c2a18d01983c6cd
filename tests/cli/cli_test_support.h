#pragma once

#include "cli/convert.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace ostreva {

namespace fs = std::filesystem;

inline void write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary);
    file << bytes;
}

inline std::string read_bytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

// A program folder that is never created, so that a run in this process reads no real
// settings: every key has its default.
inline AppFolders no_program_folder() {
    const fs::path nowhere =
        fs::temp_directory_path() / ("ostreva_cli_no_home_" + std::to_string(getpid()));
    return {nowhere, nowhere};
}

inline CliRun run(const std::vector<std::string>& args,
                  const AppFolders& folders = no_program_folder()) {
    std::ostringstream out;
    std::ostringstream err;
    CliRun result;
    result.status = run_cli(args, out, err, folders);
    result.out = out.str();
    result.err = err.str();
    return result;
}

} // namespace ostreva
