/*
 * Runs the calc command inside the test process and judges it by its exit status, its messages and
 * the bytes of the files it writes. Each test puts a table in a TempFolder, hands an argument list
 * to run() and reads the output back with read_bytes(). Results are mostly judged by comparing one
 * run with another, not with stored figures: recomputing, changing the thread count or falling
 * back on the built-in constants must give identical bytes, while another database must not. The
 * runs whose files are compared are given "--sep .", so the locale of the machine has no say in
 * the decimal mark.
 */
#include "cli_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace ostreva {
namespace {

// Two analyses in the program's table layout: a calcium bicarbonate spring and a sodium
// chloride water, in mg/L.
constexpr const char* k_table = "Nom\tT°C\tpH\tc25°C\tCa\tMg\tNa\tK\tHCO3\tCl\tSO4\tNO3\tSiO2\n"
                                "Karst\t12\t7.3\t520\t98\t6.1\t5.2\t1.1\t305\t9.8\t14\t6.5\t8.2\n"
                                "Salée\t15\t7.6\t4100\t80\t95\t760\t25\t240\t1350\t190\t2\t11\n";

// Four runs check repeatability: a and b come from the same command, c from a, and then e from d,
// where d was made with --runs 3. A value added a second time to a cell would show as a byte
// difference. The status of each run is asserted first because read_bytes() gives an empty string
// for a file it cannot open, so two missing files would compare equal.
TEST(Calc, WritesTheSameBytesForTheSameInputAndDoesNotAccumulateFields) {
    TempFolder folder;
    write_bytes(folder / "in.tsv", k_table);
    ASSERT_EQ(run({"calc", folder / "in.tsv", "-o", folder / "a.qzd", "--sep", "."}).status, 0);
    ASSERT_EQ(run({"calc", folder / "in.tsv", "-o", folder / "b.qzd", "--sep", "."}).status, 0);
    EXPECT_EQ(read_bytes(folder / "a.qzd"), read_bytes(folder / "b.qzd"));
    // a second run over the computed table, as pressing "Calculer" again, changes no cell
    ASSERT_EQ(run({"calc", folder / "a.qzd", "-o", folder / "c.qzd", "--sep", "."}).status, 0);
    EXPECT_EQ(read_bytes(folder / "a.qzd"), read_bytes(folder / "c.qzd"));
    ASSERT_EQ(run({"calc", folder / "in.tsv", "-o", folder / "d.qzd", "--sep", ".", "--runs", "3",
                   "--cf"})
                  .status,
              0);
    ASSERT_EQ(run({"calc", folder / "d.qzd", "-o", folder / "e.qzd", "--sep", ".", "--cf"}).status,
              0);
    EXPECT_EQ(read_bytes(folder / "d.qzd"), read_bytes(folder / "e.qzd"));
}

// Looks for labels only: the summary in standard output, the computed columns in the file. No
// figure is compared, so a change of constants alone does not fail this test.
TEST(Calc, FillsTheComputedColumnsAndPrintsTheMeanBalance) {
    TempFolder folder;
    write_bytes(folder / "in.tsv", k_table);
    const CliRun result = run({"calc", folder / "in.tsv", "-o", folder / "out.tsv", "--sep", "."});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("Bal% = "), std::string::npos);
    EXPECT_NE(result.out.find("cC% = "), std::string::npos);
    const std::string out = read_bytes(folder / "out.tsv");
    // the heading line, then each analysis with a balance, an ionic strength and saturation
    for (const char* expected : {"Balance", "FI", "IsCalcite", "%\t"})
        EXPECT_NE(out.find(expected), std::string::npos) << expected;
}

TEST(Calc, RefusesBadOptionsWithStatusTwoAndWritesNothing) {
    TempFolder folder;
    write_bytes(folder / "in.tsv", k_table);
    // Each entry is refused for its own reason. The pair --alu and --bca is there for the
    // combination: the thread test below runs each of them alone, with these same values, and
    // expects status 0.
    const std::vector<std::vector<std::string>> cases = {{"--model", "6"},
                                                         {"--mode", "avec-sans"},
                                                         {"--hco3", "x"},
                                                         {"--tc", "vingt"},
                                                         {"--runs", "0"},
                                                         {"--threads", "0"},
                                                         {"--bca", "1,2,3"},
                                                         {"--factors", "=2"},
                                                         {"--alu", "1", "--bca", "0.85,20,20,5,5"},
                                                         {"--db", folder / "missing.dat"},
                                                         {"--frobnicate"}};
    for (const auto& options : cases) {
        std::vector<std::string> args = {"calc", folder / "in.tsv", "-o", folder / "out.qzd"};
        args.insert(args.end(), options.begin(), options.end());
        SCOPED_TRACE(options.front());
        const CliRun result = run(args);
        EXPECT_EQ(result.status, 2);
        EXPECT_FALSE(result.err.empty());
        // All the cases share this output name, so a file written by one of them would also fail
        // the cases after it.
        EXPECT_FALSE(std::filesystem::exists(folder / "out.qzd"));
    }
}

TEST(Calc, UsesTheNamedDatabase) {
    TempFolder folder;
    write_bytes(folder / "in.tsv", k_table);
    const std::string database = OSTREVA_DATABASE_FILE;
    // The two commands of this test differ only in --db and in the output name, so a difference
    // between the files can come only from the database.
    const CliRun result =
        run({"calc", folder / "in.tsv", "-o", folder / "db.tsv", "--sep", ".", "--db", database});
    ASSERT_EQ(result.status, 0) << result.err;
    ASSERT_EQ(run({"calc", folder / "in.tsv", "-o", folder / "built_in.tsv", "--sep", "."}).status,
              0);
    // the database's constants differ from the built-in rows in their last digits
    EXPECT_NE(read_bytes(folder / "db.tsv"), read_bytes(folder / "built_in.tsv"));
}

// The same two damaged files are met in two ways. Named by --db they end the run with status 2 and
// no output; found in the program folder they give a warning, and the run goes on to the same
// bytes as a run without any database.
TEST(Calc, ADamagedDatabaseStopsANamedRunAndWarnsFromTheProgramFolder) {
    TempFolder folder;
    write_bytes(folder / "in.tsv", k_table);
    ASSERT_EQ(run({"calc", folder / "in.tsv", "-o", folder / "built_in.tsv", "--sep", "."}).status,
              0);
    const std::string damaged = "SOLUTION_SPECIES\nCalcite 12\n        log_k abc\n";
    const std::string saved =
        "n°,minéral_ions,équilibre,cste,Log(K(T)),Log(K(25)),K(T),dH[kcal/Mol],A,B,C,D,E\r\n";
    struct Case {
        const char* name;
        const char* file;
        std::string content;
        bool named; // given by --db, otherwise found in the program folder
        int status;
        const char* what;
    };
    const Case cases[] = {
        {"named database", "wateq4f.dat", damaged, true, 2,
         "line 3: the log_k of \"Calcite\" reads \"abc\", which is not a finite number"},
        {"named saved table", "wateq4f_comma.dat", saved, true, 2,
         "line 1: the reactions end without CO2 dissolution (\"K0\")"},
        {"program folder's database", "wateq4f.dat", damaged, false, 0,
         "line 3: the log_k of \"Calcite\" reads \"abc\""},
        {"program folder's saved table", "wateq4f_comma.dat", saved, false, 0,
         "line 1: the reactions end without CO2 dissolution (\"K0\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is named after the file inside it, as in home/wateq4f.dat/wateq4f.dat. The
        // two kinds of file thus never share a program folder, and each case meets only its own.
        const fs::path home = fs::path(folder / "home") / c.file;
        fs::create_directories(home);
        const std::string file = (home / c.file).string();
        write_bytes(file, c.content);
        std::vector<std::string> args = {
            "calc", folder / "in.tsv", "-o", folder / "out.tsv", "--sep", "."};
        if (c.named) {
            args.insert(args.end(), {"--db", file});
        }
        // A named case runs with the default folders, which do not exist, so --db is the only way
        // to the file. The other cases give no option and reach it through AppFolders.
        const CliRun result = c.named ? run(args) : run(args, AppFolders{home, home});
        EXPECT_EQ(result.status, c.status) << result.err;
        const std::string message = "\"" + file + "\", " + c.what;
        EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
        if (c.named) { // the message names the file once, not again before it
            EXPECT_TRUE(result.err.starts_with("ostreva-cli: " + message)) << result.err;
            // The first and the last place of the name are the same only if it occurs once.
            EXPECT_EQ(result.err.find(file), result.err.rfind(file)) << result.err;
        }
        // Compares two truth values: the warning must be there for a file found in the program
        // folder and absent for a named one.
        EXPECT_EQ(result.err.find("warning: ") != std::string::npos, !c.named) << result.err;
        if (c.named) {
            EXPECT_FALSE(fs::exists(folder / "out.tsv"));
        } else {
            // computed with the built-in rows
            EXPECT_EQ(read_bytes(folder / "out.tsv"), read_bytes(folder / "built_in.tsv"));
        }
        // Clears the output so that the next case cannot pass on a file left by this one. Removing
        // a file that is not there is no error.
        fs::remove(folder / "out.tsv");
    }
}

// A table of analyses with its rows repeated to `rows`, so that many threads share it.
std::string repeated_table(const std::string& table, int rows) {
    // With no line end in the table, find() gives npos and the addition wraps to 0: the heading is
    // then empty and the whole text counts as body.
    const std::size_t heading_end = table.find('\n') + 1;
    const std::string body = table.substr(heading_end);
    std::string out = table.substr(0, heading_end);
    std::size_t at = 0;
    for (int r = 0; r < rows && !body.empty(); ++r) {
        std::size_t end = body.find('\n', at);
        // The last row may lack its line end. Setting end to the last character makes the append
        // below take the rest of the body, and the missing line end is added after it.
        if (end == std::string::npos)
            end = body.size() - 1;
        out.append(body, at, end + 1 - at);
        if (out.back() != '\n')
            out += '\n';
        // Goes back to the first row after the last one. A body of two rows asked for 256 gives
        // each of them 128 times, in turn.
        at = end + 1 >= body.size() ? 0 : end + 1;
    }
    return out;
}

TEST(Calc, WritesTheSameBytesOnAnyNumberOfThreads) {
    TempFolder folder;
    std::vector<std::pair<std::string, std::string>> tables; // name, .tsv text
    ASSERT_EQ(run({"convert", OSTREVA_SOURCE_DIR "/examples/exemple.qzd", "-o",
                   folder / "exemple.tsv", "--sep", "."})
                  .status,
              0);
    tables.emplace_back("exemple", read_bytes(folder / "exemple.tsv"));
    const fs::path water = fs::path(OSTREVA_SHARED_DATA_DIR) / "water";
    // Without the shared folder the loops below still run on the example, and the test reports
    // itself as skipped only at its end.
    const bool shared = fs::is_directory(water);
    if (shared)
        for (const auto& entry : fs::directory_iterator(water))
            if (entry.path().extension() == ".tsv")
                tables.emplace_back(entry.path().stem().string(), read_bytes(entry.path()));
    // every option of calc that changes the run
    const std::vector<std::vector<std::string>> option_sets = {
        {},
        {"--model", "1"},
        {"--model", "2"},
        {"--model", "3"},
        {"--model", "4", "--mode", "sans"},
        {"--model", "5"},
        {"--tc", "12", "--tds-sans-sio2"},
        {"--cf"},
        {"--hco3", "0"},
        {"--hco3", "1"},
        {"--hco3", "4"},
        {"--alu", "1"},
        {"--factors", "Na=2,Cl=0.5"},
        {"--bca", "0.85,20,20,5,5", "--seed", "7"},
        {"--runs", "2", "--hco3", "3"},
    };
    for (const auto& [name, table] : tables) {
        SCOPED_TRACE(name);
        const fs::path input = folder / (name + ".tsv");
        write_bytes(input, repeated_table(table, 256)); // 32 rows a thread: eight threads
        for (const auto& options : option_sets) {
            std::string named = "defaults";
            // Builds the label of the trace: the first option replaces "defaults" and the others
            // are joined with blanks, as in "--model 4 --mode sans".
            for (std::size_t k = 0; k < options.size(); ++k)
                named = (k == 0 ? "" : named + " ") + options[k];
            SCOPED_TRACE(named);
            std::string one;
            // The run on one thread comes first and is the reference for the others. The empty
            // string stands for no --threads option at all, which leaves the number to the
            // program.
            for (const char* threads : {"1", "2", "8", ""}) {
                std::vector<std::string> args = {"calc",    input,   "-o", folder / "out.tsv",
                                                 "--force", "--sep", "."};
                args.insert(args.end(), options.begin(), options.end());
                if (*threads != '\0')
                    args.insert(args.end(), {"--threads", threads});
                const CliRun result = run(args);
                ASSERT_EQ(result.status, 0) << result.err;
                // The messages are compared along with the file, so a summary or warning that
                // depended on the order of the threads would fail too. The file is read here
                // because the next run writes to the same name.
                const std::string out = result.out + result.err + read_bytes(folder / "out.tsv");
                if (one.empty())
                    one = out;
                else
                    EXPECT_TRUE(out == one) << "--threads " << threads;
            }
        }
    }
    // Placed after the loops so that the example is checked first. A failure met there still
    // counts, since GoogleTest does not report a failed test as skipped.
    if (!shared)
        GTEST_SKIP() << "the example only: no real tables in " << water;
}

} // namespace
} // namespace ostreva
