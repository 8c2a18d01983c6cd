/*
 * Runs run_cli on the arguments after the program name and returns its result.
 */
#include "cli/convert.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return ostreva::run_cli(args, std::cout, std::cerr);
}
