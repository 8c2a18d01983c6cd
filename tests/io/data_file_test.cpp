/*
 * Checks the way of a data file from its name to a document and back. The extension decides the
 * kind, the file is checked and read whole as bytes, and those bytes are then decoded into a
 * document; writing picks its format from the name too. Failures come back as values with a
 * message for the user, so the tests compare both the code and the text. The tests that need real
 * files make them in a temporary folder held by the fixture.
 */
#include "core/document.h"
#include "core/language.h"
#include "io/data_file.h"
#include "io/qzd.h"
#include "io/tsv_table.h"
#include "support/scripted_dialogs.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace ostreva {
namespace {

struct KindCase {
    const char* path;
    FileKind kind;
};
// None of these paths is created, since the name alone is looked at. Case does not matter, only
// the last extension counts, so "a.qzd.bak" is unknown, and "qzd" without a dot is a name with no
// extension.
constexpr KindCase kind_cases[] = {
    {"a.qzd", FileKind::data_file},
    {"/home/u/Mesures 2023.QZD", FileKind::data_file},
    {"table.txt", FileKind::text_table},
    {"table.Csv", FileKind::text_table},
    {"batch.tsv", FileKind::tsv_table},
    {"x.txt.d/a.qzd", FileKind::data_file}, // only the file's own extension counts
    {"old.qzd/a.tsv", FileKind::tsv_table},
    {"a.qzd.bak", FileKind::unknown},
    {"a.xlsx", FileKind::unknown},
    {"qzd", FileKind::unknown},
    {"notes.txt/", FileKind::unknown}, // a folder, no file name
    {"", FileKind::unknown},
};

TEST(FileKind, DecidedByTheFileNamesExtensionOnly) {
    for (const auto& c : kind_cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(file_kind(c.path), c.kind);
    }
}

// The two ends are handled apart, so a quote at one end only goes as well. In the last case a
// single quote is both the first and the last character and must be taken off once, leaving an
// empty name.
TEST(UnquotedName, DropsOneQuoteAtEachEndOnly) {
    EXPECT_EQ(unquoted_name("\"/d/a b.qzd\""), "/d/a b.qzd");
    EXPECT_EQ(unquoted_name("\"/d/a.qzd"), "/d/a.qzd");
    EXPECT_EQ(unquoted_name("/d/a.qzd\""), "/d/a.qzd");
    EXPECT_EQ(unquoted_name("/d/\"x\".qzd"), "/d/\"x\".qzd");
    EXPECT_EQ(unquoted_name("\"\"a\"\""), "\"a\"");
    EXPECT_EQ(unquoted_name("\""), "");
}

// GoogleTest builds a new fixture for each test, so files made by one test are not seen through
// another's folder object.
class OpenDataFile : public testing::Test {
protected:
    // Binary mode keeps "\r\n" and other bytes as given. The stream is a temporary, closed at the
    // end of its statement, so the file is complete when the path is returned. An existing file of
    // that name is replaced.
    std::string file(const std::string& name, const std::string& bytes) {
        const std::string path = m_folder / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    TempFolder m_folder{"ostreva_open_data_file_"};
};

TEST_F(OpenDataFile, ReadsAWholeFileWithItsKind) {
    // The length is given because the text holds a zero byte, at which a string built from the
    // bare literal would end. The 13 bytes are 7 for the first line and 6 for the second.
    const std::string path = file("a.TSV", std::string("n\tNom\r\n1\t\0x\r\n", 13));
    const OpenedFile opened = open_data_file(path);
    ASSERT_TRUE(opened.ok()) << opened.error;
    EXPECT_EQ(opened.name, path);
    EXPECT_EQ(opened.kind, FileKind::tsv_table);
    EXPECT_EQ(opened.bytes, std::string("n\tNom\r\n1\t\0x\r\n", 13));
    EXPECT_EQ(check_data_file(path), OpenFailure::none);
}

TEST_F(OpenDataFile, RefusesWhatIsNoRegularFileUnread) {
    const std::string missing = m_folder / "absent.qzd";
    const std::string folder = m_folder / "dossier.qzd";
    // The folder and the pipe bear the extension of a data file, so the name cannot be what gets
    // them refused.
    std::filesystem::create_directory(folder);
    const std::string pipe = m_folder / "tube.qzd";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0) << std::strerror(errno);
    struct Case {
        // Refers to the strings declared above, which must outlive the table of cases.
        const std::string& path;
        OpenFailure failure;
        std::string error;
    };
    // A pipe would block the read until a writer comes: it must be refused before opening.
    const Case cases[] = {
        {missing, OpenFailure::missing,
         "Cannot read \"" + missing + "\": No such file or directory."},
        {folder, OpenFailure::folder, "Cannot read \"" + folder + "\": it is a folder."},
        {pipe, OpenFailure::not_regular, "Cannot read \"" + pipe + "\": it is not a regular file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The check alone and the full opening have to agree on the failure, as callers may use
        // either.
        EXPECT_EQ(check_data_file(c.path), c.failure);
        const OpenedFile opened = open_data_file(c.path);
        EXPECT_FALSE(opened.ok());
        EXPECT_EQ(opened.failure, c.failure);
        EXPECT_EQ(opened.error, c.error);
        EXPECT_EQ(opened.bytes, "");
    }
}

TEST_F(OpenDataFile, RefusesAFileOverTheBound) {
    // A sparse file: its size is past the bound without taking room on the disk.
    const std::string path = file("grand.qzd", "");
    std::filesystem::resize_file(path, k_max_data_file_bytes + 1);
    const OpenedFile opened = open_data_file(path);
    EXPECT_EQ(opened.failure, OpenFailure::too_large);
    EXPECT_EQ(opened.error, "Cannot read \"" + path + "\": it is larger than 2 GiB.");
    EXPECT_TRUE(opened.bytes.empty());

    // The bound itself is still allowed: one byte more fails, exactly this size passes. Only the
    // check is run here, since opening would read the full 2 GiB.
    std::filesystem::resize_file(path, k_max_data_file_bytes);
    EXPECT_EQ(check_data_file(path), OpenFailure::none);
}

TEST_F(OpenDataFile, ReadsAndWritesEachKindInItsFormat) {
    Document document = new_document();
    document.table.grid.set_row_count(2);
    document.table.analysis_count = 1;
    document.table.grid.cell(1, 1) = "Source été";
    ScriptedDialogs dialogs;
    // The extension "bak" is of unknown kind, and such a file is written and read back as a data
    // file, not refused.
    for (const char* name : {"copie.qzd", "copie.tsv", "copie.bak"}) {
        SCOPED_TRACE(name);
        const std::string path = m_folder / name;
        const Outcome written = write_data_file(path, document);
        ASSERT_TRUE(written.ok()) << written.error;
        const OpenedFile opened = open_data_file(path);
        ASSERT_TRUE(opened.ok()) << opened.error;
        // The tab-separated table is UTF-8, the data file Windows-1252 with its sections.
        const bool tsv = file_kind(path) == FileKind::tsv_table;
        // The bytes on disk are compared with the encoder's own output first, so a fault in
        // writing is not hidden by a reader that makes the same mistake.
        EXPECT_EQ(opened.bytes, tsv ? write_tsv(document.table) : qzd_bytes(document).bytes);
        const DocumentRead read =
            read_document(opened, ReadMode::full, new_document(), dialogs, LanguageTexts(), {});
        ASSERT_TRUE(read.ok()) << read.error;
        EXPECT_EQ(read.document.table.analysis_count, 1);
        EXPECT_EQ(read.document.table.grid.cell(1, 1), "Source été");
    }
}

// The window asks before reading a table that is not UTF-8 as Windows-1252; the batch tool
// reads it so only when told, and refuses it otherwise.
TEST_F(OpenDataFile, DecodesATsvAsItsEncodingSays) {
    // In UTF-8 the byte E9 opens a sequence of three, and the tab after it cannot continue one, so
    // the text is invalid there; in Windows-1252 the same byte is "é".
    const std::string cp1252 = "Nom\tCa\nCaf\xE9\t40\n";
    const std::string utf8 = "Nom\tCa\nCaf\xC3\xA9\t40\n";
    // E9 81 is a sequence cut short by the tab, so UTF-8 fails at column 4, where it starts.
    // Windows-1252 accepts E9 and fails one column later, at 81.
    const std::string neither = "Nom\tCa\nCaf\xE9\x81\t40\n";
    const std::string refused = "Line 2, column 4 holds a byte that is not UTF-8 (0xE9).";
    const std::string unassigned =
        "Line 2, column 5 holds a byte that Windows-1252 leaves unassigned (0x81).";
    struct Case {
        const char* name;
        const std::string& bytes;
        TsvEncoding encoding;
        bool answer;     // to the question, when one is asked
        bool asked;      // whether the question was asked
        const char* nom; // the name read, or nullptr when the table is refused
        std::string error_start;
    };
    // The question comes only when the encoding is "ask", the bytes are not UTF-8 and they do read
    // as Windows-1252. When it is not asked or is answered No, the error is the UTF-8 one.
    const Case cases[] = {
        {"UTF-8 only refuses Windows-1252", cp1252, TsvEncoding::utf8, true, false, nullptr,
         refused},
        {"asked, Yes reads Windows-1252", cp1252, TsvEncoding::ask, true, true, "Café", ""},
        {"asked, No refuses", cp1252, TsvEncoding::ask, false, true, nullptr, refused},
        {"UTF-8 is read without a question", utf8, TsvEncoding::ask, true, false, "Café", ""},
        {"no question for what is not Windows-1252 either", neither, TsvEncoding::ask, true, false,
         nullptr, refused},
        {"told Windows-1252", cp1252, TsvEncoding::cp1252, true, false, "Café", ""},
        {"told Windows-1252, a byte it lacks", neither, TsvEncoding::cp1252, true, false, nullptr,
         unassigned},
    };
    const LanguageTexts texts;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const OpenedFile opened = open_data_file(file("mesures.tsv", c.bytes));
        ASSERT_TRUE(opened.ok()) << opened.error;
        ScriptedDialogs dialogs;
        // An answer is queued even where no question is expected; a needless question then shows
        // up in the count below.
        dialogs.confirmations.push_back(c.answer);
        const DocumentRead read =
            read_document(opened, ReadMode::full, new_document(), dialogs, texts, {}, c.encoding);
        const std::vector<std::string> questions = dialogs.confirmed();
        // Stops the test on a wrong count, because the text of the first question is read next.
        ASSERT_EQ(questions.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(questions[0], opened.name + "\r" + refused +
                                        " The file reads as Windows-1252 text.\r\r" +
                                        texts.texte_langue(k_read_as_cp1252_question_text));
        }
        if (c.nom == nullptr) {
            EXPECT_FALSE(read.ok());
            // Only the start is compared, so the message may go on after the place and the byte. A
            // refused table has no name to compare, hence the continue.
            EXPECT_TRUE(read.error.starts_with(c.error_start)) << read.error;
            continue;
        }
        ASSERT_TRUE(read.ok()) << read.error;
        // Whichever encoding the file had, the document holds the name in UTF-8, so one expected
        // text serves both.
        EXPECT_EQ(read.document.table.grid.cell(1, 1), c.nom);
    }
}

} // namespace
} // namespace ostreva
