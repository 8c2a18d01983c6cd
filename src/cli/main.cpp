#include "cli/convert.h"
#include "core/atomic_file.h"

#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // A run ended by Ctrl+C or a kill leaves no half-written temporary file behind.
    ostreva::remove_temporaries_on_interrupt();
    try {
        std::vector<std::string> args(argv + 1, argv + argc);
        return ostreva::run_cli(args, std::cout, std::cerr);
    } catch (const std::bad_alloc&) {
        std::cerr << "ostreva-cli: not enough memory to finish the command\n";
    } catch (const std::exception& error) {
        std::cerr << "ostreva-cli: " << error.what() << '\n';
    }
    return 2;
}
