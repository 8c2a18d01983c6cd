/*
 * Checks how rows of comma-separated Windows-1252 text are appended to an analysis table that
 * already holds data. The tests hand bytes to lire_donnees_seules_bytes, or a path to
 * lire_donnees_seules; the table is changed in place and the MergeReport carries the rows added,
 * the warnings or the error. Items are placed by the headings of the first line, while numbering
 * continues from the table's own count. A refused input must leave the table as it was.
 */
#include "core/analysis_table.h"
#include "core/numbers.h"
#include "io/qzd.h"
#include "support/sample_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace ostreva {
namespace {

// A table of two analyses whose last column is the extra column "Remarque".
AnalysisTable current_table() {
    return SampleTable({"Nom"}, {{"Ancien 1"}, {"Ancien 2"}}).table({"Remarque"});
}

// An absent heading records a failure yet still returns the negative index, because gtest's ASSERT
// macros can't be used in a function that returns a value.
int column(const AnalysisTable& table, const char* heading) {
    const int col = indice_grid(table.grid, heading);
    EXPECT_GE(col, 0) << heading;
    return col;
}

TEST(LireDonneesSeules, PlacesEveryItemUnderItsOwnHeadingUpToTheLastColumn) {
    AnalysisTable table = current_table();
    // headings in another order, one unknown to the table, "n" numbered anew
    const std::string bytes = "Remarque,Ca,n,Nom,Libell\xE9,Inconnue,\" Date \"\r\n"
                              "\"fin de ligne\",45.2,99,Puits,\"Pr\xE9 vert\",zz,2023\r\n"
                              "\r\n"
                              "note,12,98,Source\r\n"
                              "~\r\n"
                              "ignor\xE9,1,Apr\xE8s\r\n";
    // The blank line is skipped and the "~" line ends the reading, so only Puits and Source are
    // added: 2 + 2 = 4 analyses, and 5 grid rows with the headings.
    const MergeReport report = lire_donnees_seules_bytes(bytes, table);
    ASSERT_TRUE(report.ok()) << report.error;
    EXPECT_EQ(report.first_line, "Remarque,Ca,n,Nom,Libellé,Inconnue,\" Date \"");
    EXPECT_EQ(report.rows_added, 2);
    EXPECT_EQ(table.analysis_count, 4);
    EXPECT_EQ(table.grid.row_count(), 5);

    const int last = table.grid.col_count() - 1;
    ASSERT_EQ(column(table, "Remarque"), last);
    EXPECT_EQ(table.grid.cell(1, 1), "Ancien 1");
    EXPECT_EQ(table.grid.cell(3, last), "fin de ligne");
    EXPECT_EQ(table.grid.cell(3, 1), "Puits");
    EXPECT_EQ(table.grid.cell(3, column(table, "Ca")), "45.2");
    EXPECT_EQ(table.grid.cell(3, column(table, "Libellé")), "Pré vert");
    EXPECT_EQ(table.grid.cell(3, column(table, "Date")), "2023"); // headings compared trimmed
    EXPECT_EQ(table.grid.cell(3, column(table, "Mg")), "");       // not in the file
    EXPECT_EQ(table.grid.cell(4, 1), "Source");
    EXPECT_EQ(table.grid.cell(4, column(table, "Libellé")), ""); // the line is short
    // the "n" cell follows the table's numbering, not the file's
    EXPECT_EQ(table.grid.cell(3, 0), format_fixe(4, 0, 3));
    EXPECT_EQ(table.grid.cell(4, 0), format_fixe(4, 0, 4));
}

TEST(LireDonneesSeules, NumbersTheAnalysesBeyondTenThousandAsIntegers) {
    AnalysisTable table = current_table();
    std::string bytes = "n,Nom,Libell\xE9\r\n";
    // Rows 3 to 10500 continue after the two already present, 8498 lines in all. Each gives 0 as
    // its number, so the expected numbers can't come from the file.
    for (int r = 3; r <= 10500; ++r)
        bytes += "0,F" + std::to_string(r) + "\r\n";
    const MergeReport report = lire_donnees_seules_bytes(bytes, table);
    ASSERT_TRUE(report.ok()) << report.error;
    ASSERT_EQ(table.analysis_count, 10500);
    EXPECT_EQ(table.grid.cell(999, 0), "  999"); // one character short of 4: two blanks
    for (int r = 10000; r <= 10500; ++r)
        ASSERT_EQ(table.grid.cell(r, 0), std::to_string(r));
}

TEST(LireDonneesSeules, RefusesAFileWithoutHeadingsAndLeavesTheTable) {
    for (const char* bytes : {"~DONNEES\r\n2\r\nn,Nom,Libell\xE9\r\n", "", "Nom,n\r\n"}) {
        SCOPED_TRACE(bytes);
        AnalysisTable table = current_table();
        const MergeReport report = lire_donnees_seules_bytes(bytes, table, "b.qzd");
        EXPECT_FALSE(report.ok());
        EXPECT_EQ(report.error, "Le fichier b.qzd semble ne pas avoir été créé avec Ostreva \n\r"
                                "en première ligne, il n'y pas <n,Nom,Libellé,Groupe...(1)");
        // Comparing with a fresh table shows that a refusal leaves no row, cell or count changed.
        EXPECT_TRUE(table == current_table());
    }
}

TEST(LireDonneesSeules, StopsAtTheLargestTable) {
    AnalysisTable table = current_table();
    table.grid.set_row_count(k_max_analyses);
    table.analysis_count = k_max_analyses - 1;
    const MergeReport report =
        lire_donnees_seules_bytes("n,Nom,Libell\xE9\r\n1,A\r\n2,B\r\n3,C\r\n", table);
    ASSERT_TRUE(report.ok());
    EXPECT_EQ(report.rows_added, 1);
    EXPECT_EQ(table.analysis_count, k_max_analyses);
    EXPECT_EQ(table.grid.row_count(), k_max_analyses + 1);
    EXPECT_EQ(table.grid.cell(k_max_analyses, 1), "A");
    ASSERT_EQ(report.warnings.size(), 1u);
    EXPECT_NE(report.warnings[0].find("ligne 3"), std::string::npos) << report.warnings[0];
}

TEST(LireDonneesSeules, ReadsAFileFromDisk) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "ostreva_lire_donnees_seules.qzd";
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the read; binary mode keeps CR LF unchanged.
    std::ofstream(path, std::ios::binary) << "n,Nom,Libell\xE9\r\n1,Puits\r\n";
    AnalysisTable table = current_table();
    const MergeReport report = lire_donnees_seules(path, table);
    // Removing the file before the assertions means a failure leaves nothing behind, and the
    // second read below needs the path to be missing.
    std::filesystem::remove(path);
    ASSERT_TRUE(report.ok()) << report.error;
    EXPECT_EQ(table.grid.cell(3, 1), "Puits");

    const MergeReport missing = lire_donnees_seules(path, table);
    EXPECT_FALSE(missing.ok());
    EXPECT_FALSE(missing.error.empty());
}

} // namespace
} // namespace ostreva
