/*
 * Checks how an analysis table is addressed through its heading row. The tests build tables with
 * fixed headings plus extra ones, look columns up by heading with indice_grid(), and derive column
 * ranges from the same headings. A lookup that takes dialogs may add a heading or ask the user,
 * depending on creation_mode; ScriptedDialogs supplies the answers and records the questions. The
 * list of extra headings is read from streams and from a file, including paths that hold no
 * regular file.
 */
#include "core/analysis_table.h"
#include "core/user_dialogs.h"
#include "support/scripted_dialogs.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace ostreva {
namespace {

// The extra headings follow 13 base and 100 vocabulary columns, so the two given here land at 113
// and 114. A new table has a heading row and one blank row, yet counts no analysis.
TEST(Vocabulary, NewTableHasTheCanonicalLayout) {
    const AnalysisTable table = new_analysis_table({"Ba", "U"});
    ASSERT_EQ(vocabulary_headings().size(), 100u);
    EXPECT_EQ(table.grid.col_count(), 13 + 100 + 2);
    EXPECT_EQ(table.grid.row_count(), 2);
    EXPECT_EQ(table.analysis_count, 0);

    // indices and headings copied from the vocabulary listing
    struct Spot {
        int col;
        const char* heading;
    };
    // Several picks sit at the joints of the layout: 12 is the last base column, 13 the first of
    // the vocabulary and 112 its last. Column 72 is a single heading with tabs in it.
    const Spot spots[] = {{0, "n"},
                          {1, "Nom"},
                          {4, "Groupe"},
                          {12, "TDS"},
                          {13, "T°C"},
                          {28, "Ca"},
                          {56, "SiO2"},
                          {57, "H4SiO4"},
                          {70, "dureté[°THf]"},
                          {72, "Ryznar\tR-tendance\tLangelier\tL-tendance"},
                          {112, "FI"},
                          {113, "Ba"},
                          {114, "U"}};
    for (const auto& s : spots) {
        SCOPED_TRACE(s.col);
        EXPECT_EQ(table.grid.cell(0, s.col), s.heading);
    }
    // the headings are UTF-8 in memory, whatever the encoding of the files
    EXPECT_EQ(table.grid.cell(0, 2), "Libell\xC3\xA9");
    for (int c = 0; c < table.grid.col_count(); ++c)
        EXPECT_EQ(table.grid.cell(1, c), "");
}

TEST(Vocabulary, ResetEmptiesTheTableAndKeepsTheBaseHeadings) {
    AnalysisTable table = new_analysis_table({});
    table.grid.set_row_count(5);
    table.grid.set(3, 1, "P12");
    table.grid.set(0, 40, "HCO3");
    table.analysis_count = 4;
    // The reset also drops the vocabulary columns, from 113 columns to 13, so the heading put in
    // column 40 goes with them.
    init_stringGrid1_n_analyse(table);
    EXPECT_EQ(table.grid.row_count(), 2);
    EXPECT_EQ(table.grid.col_count(), 13);
    EXPECT_EQ(table.analysis_count, 0);
    for (int c = 0; c < 13; ++c) {
        EXPECT_EQ(table.grid.cell(0, c), base_headings()[static_cast<std::size_t>(c)]);
        EXPECT_EQ(table.grid.cell(1, c), "");
    }
}

// This overload only searches: it takes a grid and no dialogs, and answers -1 when nothing
// matches.
TEST(IndiceGrid, ComparesTrimmedAndTheRightmostWins) {
    TextGrid grid(2, 6);
    const char* headings[] = {"n", " Ca ", "Mg", "Ca", "", "Ryznar\tR"};
    for (int c = 0; c < 6; ++c)
        grid.set(0, c, headings[c]);
    struct Case {
        const char* heading;
        int expected;
    };
    // positions read off the heading row above
    const Case cases[] = {
        {"Ca", 3},      // two columns "Ca": the rightmost
        {"  Mg ", 2},   // blanks around the request are ignored
        {"ca", -1},     // case matters
        {"", -1},       // an empty request never matches the empty heading
        {"   ", -1},    // nor does a blank one
        {"Ryznar", -1}, // tabs are part of the heading
        {"Ryznar\tR", 5}, {"K", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heading);
        EXPECT_EQ(indice_grid(grid, c.heading), c.expected);
    }
    EXPECT_EQ(indice_grid(TextGrid(), "Ca"), -1);
}

// The table starts as "n", blank, blank or "Mg", "Ca". A column is free only if its heading and
// its cells are all empty: with 12.5 under the first blank and "Mg" in place of the second,
// nothing is free, and the new column becomes index 4 of 5.
TEST(IndiceGrid, CreationModeReusesOnlyATrulyEmptyColumn) {
    struct Case {
        const char* name;
        bool data_in_first_blank; // column 1 has an empty heading but holds a value
        bool second_blank;        // column 2 has an empty heading and no value
        int expected;
        int col_count;
    };
    const Case cases[] = {
        {"first blank column is reused", false, true, 1, 4},
        {"blank column holding data is skipped", true, true, 2, 4},
        {"no reusable column: one is appended", true, false, 4, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnalysisTable table;
        table.creation_mode = true;
        table.grid = TextGrid(3, 4);
        table.grid.set(0, 0, "n");
        table.grid.set(0, 3, "Ca");
        if (c.data_in_first_blank)
            table.grid.set(2, 1, "12.5");
        if (!c.second_blank)
            table.grid.set(0, 2, "Mg");
        ScriptedDialogs dialogs;
        const ColumnLookup found = indice_grid(table, " FI", dialogs);
        EXPECT_EQ(found.index, c.expected);
        EXPECT_FALSE(found.quit_requested);
        EXPECT_EQ(table.grid.col_count(), c.col_count);
        EXPECT_EQ(table.grid.cell(0, c.expected), " FI"); // written as requested
        EXPECT_EQ(table.grid.cell(2, 1), c.data_in_first_blank ? "12.5" : "");
        EXPECT_TRUE(dialogs.calls.empty());
        EXPECT_EQ(indice_grid(table, "FI", dialogs).index, c.expected); // found next time
    }
}

// Both answers give -1 and leave the table as it was; only quit_requested tells them apart. A
// caller must therefore check the index even when the user chose to go on.
TEST(IndiceGrid, WithoutCreationModeAsksWhetherToGoOn) {
    struct Case {
        bool answer;
        bool quit;
    };
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.answer);
        AnalysisTable table = new_analysis_table({});
        const AnalysisTable before = table;
        ScriptedDialogs dialogs;
        dialogs.confirmations = {c.answer};
        const ColumnLookup found = indice_grid(table, "Ba", dialogs);
        EXPECT_EQ(found.index, -1);
        EXPECT_EQ(found.quit_requested, c.quit);
        ASSERT_EQ(dialogs.calls.size(), 1u);
        EXPECT_EQ(dialogs.calls[0].text, missing_column_question(113, "Ba"));
        EXPECT_EQ(table, before);
    }
    AnalysisTable table = new_analysis_table({});
    ScriptedDialogs dialogs;
    EXPECT_EQ(indice_grid(table, "Ca", dialogs).index, 28);
    // A blank request gives -1 without a question, so -1 alone does not mean that the user was
    // asked.
    EXPECT_EQ(indice_grid(table, " ", dialogs).index, -1);
    EXPECT_TRUE(dialogs.calls.empty());
}

TEST(IndiceGrid, QuestionTextIsTheProgramsOwn) {
    // pieces copied one by one from the question as the program words it
    const std::string expected =
        "0- indice_grid  113/13\n"
        "La colonne <Ba> n'existe pas \n"
        " Continuer = Oui\n"
        " Quitter = Non\n\n"
        "Solution :1\n"
        "  Passer par le bouton [ Lire un fichier de données ] après avoir quitté le programme\n"
        "Solution :2\n"
        "lire le fichier *.qzd avec Excel, le convertir (séparateur , ) virer les lignes inutiles "
        "puis l'enregistrer en *.xls  ET... le recharger! ";
    EXPECT_EQ(missing_column_question(113, "Ba"), expected);
}

// "Ca" and "FI" are already vocabulary headings and the second "Ba" repeats the list, so each is
// left out with a warning, in file order. Comments, even indented, and blank lines are skipped
// without one. The last line counts although no newline ends it.
TEST(ExtraColumns, ReadsTheListAndSkipsRepeatedHeadings) {
    // Windows-1252 bytes with CR LF and one LF line; 0xE9 is "é"
    std::istringstream in("' comment line\r\n"
                          " Ba \r\n"
                          "\r\n"
                          "   \r\n"
                          "Ca\r\n"
                          "Fluor\xE9\r\n"
                          "  'also a comment\n"
                          "Ba\r\n"
                          "FI\r\n"
                          "U");
    const ExtraColumns extra = read_extra_columns(in);
    EXPECT_EQ(extra.headings, (std::vector<std::string>{"Ba", "Fluor\xC3\xA9", "U"}));
    ASSERT_EQ(extra.warnings.size(), 3u);
    EXPECT_NE(extra.warnings[0].find("<Ca>"), std::string::npos);
    EXPECT_NE(extra.warnings[1].find("<Ba>"), std::string::npos);
    EXPECT_NE(extra.warnings[2].find("<FI>"), std::string::npos);

    std::istringstream empty("");
    EXPECT_TRUE(read_extra_columns(empty).headings.empty());
}

TEST(ExtraColumns, ReadsTheFileOfTheFolder) {
    const auto folder = std::filesystem::temp_directory_path() / "ostreva_extra_columns_test";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // A missing list is a normal state: no headings and no warning, unlike a path that exists but
    // is no regular file.
    EXPECT_TRUE(lire_colonnes_supplementaires(folder).headings.empty());
    EXPECT_TRUE(lire_colonnes_supplementaires(folder).warnings.empty());
    {
        // The inner scope closes the stream, which flushes its bytes before the file is read.
        std::ofstream out(folder / k_extra_columns_file, std::ios::binary);
        out << "'extra\r\nBa\r\nU\r\n";
    }
    EXPECT_EQ(lire_colonnes_supplementaires(folder).headings,
              (std::vector<std::string>{"Ba", "U"}));
    std::filesystem::remove_all(folder);
}

// Opening a pipe without a writer for reading would block, and reading /dev/zero would not end, so
// the kind of file has to be checked before its contents are touched; a mistake here shows as a
// hanging test.
TEST(ExtraColumns, RefusesWhatIsNoRegularFileUnread) {
    struct Case {
        const char* name;
        // Creates the object at the given path, which does not exist yet because each case gets
        // its own folder.
        void (*make)(const std::filesystem::path& file);
    };
    const Case cases[] = {
        {"a pipe with no writer",
         [](const std::filesystem::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
        {"a link to an endless device",
         [](const std::filesystem::path& file) {
             std::filesystem::create_symlink("/dev/zero", file);
         }},
        {"a folder",
         [](const std::filesystem::path& file) { std::filesystem::create_directory(file); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder folder;
        const std::filesystem::path file = folder / std::string(k_extra_columns_file);
        c.make(file);
        const ExtraColumns extra = lire_colonnes_supplementaires(folder.path());
        EXPECT_TRUE(extra.headings.empty());
        EXPECT_EQ(extra.warnings, (std::vector<std::string>{
                                      "Le fichier <" + file.string() +
                                      "> ne peut pas être lu : aucune colonne supplémentaire."}));
    }
}

// Both ends are inclusive. The ion block runs from Ca to SiO2, the activity range one column
// further to H4SiO4, and columns_from() to the last column, here 113 for "Ba". A missing heading
// gives -1 for both ends, as does a grid whose headings are blank.
TEST(ColumnRanges, FollowTheHeadings) {
    const AnalysisTable table = new_analysis_table({"Ba"});
    struct Case {
        const char* name;
        ColumnRange range;
        int first, last;
    };
    const Case cases[] = {// positions from the vocabulary listing
                          {"ion block", ion_block(table.grid), 28, 56},
                          {"activity range", activity_range(table.grid), 28, 57},
                          {"from T°C", columns_from(table.grid, "T°C"), 13, 113},
                          {"absent heading", columns_from(table.grid, "Zn"), -1, -1},
                          {"no ion block", ion_block(TextGrid(2, 13)), -1, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.range.first, c.first);
        EXPECT_EQ(c.range.last, c.last);
        EXPECT_EQ(c.range.valid(), c.first >= 0);
    }
}

} // namespace
} // namespace ostreva
