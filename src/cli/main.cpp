#include "cli/cli_common.h"
#include "cli/convert.h"
#include "core/atomic_file.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <malloc.h>
#include <new>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // A run ended by Ctrl+C or a kill leaves no half-written temporary file behind.
    ostreva::remove_temporaries_on_interrupt();
    // The calculation's threads create their cells in arenas of their own. Grown a page at a
    // time, each growth is a change of the address space that every thread waits for; a large
    // pad gives each arena its whole first heap at once. Only address space is taken: pages
    // are still backed when written.
    mallopt(M_TOP_PAD, 64 << 20);
    ostreva::cli::keep_tables_to_process_end();
    int status = 2;
    try {
        std::vector<std::string> args(argv + 1, argv + argc);
        status = ostreva::run_cli(args, std::cout, std::cerr);
    } catch (const std::bad_alloc&) {
        std::cerr << "ostreva-cli: not enough memory to finish the command\n";
    } catch (const std::exception& error) {
        std::cerr << "ostreva-cli: " << error.what() << '\n';
    }
    // Every file is written, renamed or removed by now; what is left is freeing memory (a table
    // of a million cells takes about as long to free as to compute on every core), which the
    // end of the process does at once. So the streams are flushed and the process ends without
    // running the destructors of the static objects.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(status);
}
