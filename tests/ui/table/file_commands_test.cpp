/*
 * Runs FileCommands, which open, append and save tables, with real files in a temporary folder and
 * scripted dialogs. A Bench ties together the folder, the host and the commands: a test queues
 * paths and answers, clicks a button or menu entry, then checks the document, the recorded dialogs
 * and the files on disk. Successful reads and saves must update the current path, the label, the
 * recent files and the stored folder together, while failed or cancelled ones must leave them as
 * they were. Answers have to be queued before the click, since the dialogs take them while the
 * command runs.
 */
#include "core/analysis_table.h"
#include "core/codec.h"
#include "core/document.h"
#include "core/text.h"
#include "io/data_file.h"
#include "io/qzd.h"
#include "store/recent_files.h"
#include "store/settings_store.h"
#include "support/crlf_lines.h"
#include "support/file_test_host.h"
#include "support/sample_table.h"
#include "support/temp_folder.h"
#include "ui/kit/program_language.h"
#include "ui/kit/window_look.h"
#include "ui/main_window.h"
#include "ui/table/file_commands.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace ostreva {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, so a comparison before and after also works
// for a file that does not exist. Binary mode keeps CR and LF as they are.
std::string file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Makes no folders and reports no failure. The temporary stream is closed at the end of the
// statement, so the bytes can be read back on return.
void write_bytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A document of `rows` analyses named from a prefix, each with a calcium value.
Document analyses(const std::string& prefix, int rows) {
    // Row 2 for the prefix "Source" holds "2", "Source 2" and a calcium of 42.
    SampleTable sample({"n", "Nom", "Ca"});
    for (int row = 1; row <= rows; ++row)
        sample.row(
            {std::to_string(row), prefix + " " + std::to_string(row), std::to_string(40 + row)});
    return sample.document();
}

void write_data_file(const std::string& path, const Document& document) {
    fs::create_directories(fs::path(path).parent_path());
    // A fatal assertion leaves this helper only; the calling test goes on, with the failure
    // recorded.
    ASSERT_TRUE(ecrire_qzd(path, document).ok()) << path;
}

std::optional<std::string> setting(const AppFolders& folders, std::string_view key) {
    // Reads the file again at each call, so the tests see what was written to disk and not a value
    // held in memory.
    return find_setting(read_settings_lines(settings_file(folders)).lines, key);
}

std::string folder_of(const std::string& path) {
    // The stored folder ends with a slash, which parent_path leaves out.
    return fs::path(path).parent_path().string() + "/";
}

// The host, its file commands, and a file dialog that answers the next scripted path.
struct Bench {
    // The prefix names the temporary folder. Both callbacks are set here, before a test can click,
    // so no real file dialog or outside program is started.
    explicit Bench(const std::string& prefix = "ostreva_test_") : temp(prefix) {
        commands.set_file_chooser([this](const FileDialogRequest& request) {
            requests.push_back(request);
            // An empty path stands for a cancelled dialog, which is also what a test gets when it
            // queued nothing.
            if (chosen.empty())
                return QString();
            const QString path = chosen.front();
            chosen.erase(chosen.begin());
            return path;
        });
        commands.set_file_opener([this](const QString& path) {
            // Reports success without opening anything; the path is kept for the test to check.
            opened.push_back(path);
            return true;
        });
    }

    // The order of these members matters: folders takes its paths from temp, host is built from
    // folders and commands from host. They are destroyed in reverse, so the folder goes last.
    TempFolder temp;
    AppFolders folders{temp.path(), temp.path()};
    FileTestHost host{folders};
    FileCommands commands{host, host.session(), &host};
    std::vector<FileDialogRequest> requests;
    std::vector<QString> chosen;
    std::vector<QString> opened;

    // Builds the name only and creates nothing.
    std::string path(const std::string& name) const { return temp / name; }
    QPushButton* button(const char* name) {
        // Gives null for an unknown name, which the groups test uses to tell a button from a menu
        // entry.
        return host.findChild<QPushButton*>(QLatin1String(name));
    }
    QAction* action(const char* name) {
        for (QAction* entry : commands.menu_actions())
            if (entry->objectName() == QLatin1String(name))
                return entry;
        // Callers trigger the result directly, so a wrong name would crash the test rather than
        // fail it.
        return nullptr;
    }
    // Reads a file into the empty table, then forgets the calls it made.
    void read_first(const std::string& file) {
        ASSERT_TRUE(commands.read_path(QString::fromStdString(file), true));
        // The counts that tests check afterwards therefore start from zero and cover their own
        // action alone. The modified flag is not touched here.
        host.events.clear();
        host.runs.clear();
        host.scripted.forget_informed();
    }
    const Document& document() { return host.workspace().document; }
};

TEST(FileCommands, OpensIntoAnEmptyTableAndRecordsTheFile) {
    Bench bench;
    const std::string file = bench.path("donnees/essai.qzd");
    Document written = analyses("Source", 2);
    write_data_file(file, written);
    // Set although the table is empty, to show that the read itself clears the flag and that an
    // empty table is replaced without a question even when marked modified.
    bench.host.set_modified(true);
    // The dialog's name has no extension: the command adds ".qzd".
    bench.chosen = {QString::fromStdString(bench.path("donnees/essai"))};

    bench.button("Panel12")->click();

    // Stops the test before requests[0] is read from an empty list.
    ASSERT_EQ(bench.requests.size(), 1u);
    const FileDialogRequest& request = bench.requests[0];
    EXPECT_FALSE(request.save);
    EXPECT_EQ(request.title.toStdString(), texte_langue(178));
    EXPECT_EQ(request.folder.toStdString(), bench.temp.path().string() + "/")
        << "the program folder until a file was read";
    EXPECT_EQ(request.filter.toStdString(),
              texte_langue(176) + " (*.qzd *.tsv *.txt *.csv);;Texte Tab (*.tsv *.txt);;" +
                  texte_langue(682) + " (*)");
    EXPECT_TRUE(bench.host.scripted.chosen().empty()) << "an empty table is replaced unasked";
    EXPECT_TRUE(bench.host.scripted.informed().empty());

    EXPECT_EQ(bench.document().table.analysis_count, 2);
    // Column 1 is "Nom" and row 0 holds the headings, so this is the second analysis.
    EXPECT_EQ(bench.document().table.grid.cell(2, 1), "Source 2");
    EXPECT_TRUE(bench.document().table.creation_mode);
    EXPECT_FALSE(bench.host.is_modified());
    // The order is part of the check: the table must be in place before the calculation runs on
    // it.
    EXPECT_EQ(bench.host.events, (std::vector<std::string>{"table_replaced", "run_calculation"}));
    ASSERT_EQ(bench.host.runs.size(), 1u);
    EXPECT_FALSE(bench.host.runs[0].asked_by_user);
    EXPECT_TRUE(bench.host.runs[0].reading_start.has_value());

    const QString full = QString::fromStdString(file);
    EXPECT_EQ(bench.commands.current_path(), full);
    EXPECT_EQ(bench.commands.file_label()->text(), shortened_path(full));
    EXPECT_EQ(bench.host.windowTitle(), window_title(shortened_path(full)));
    // The file just read stands first in the recent list.
    EXPECT_EQ(read_recent_files(recent_files_file(bench.folders))[0], file);
    EXPECT_EQ(setting(bench.folders, "rep_qzd"), folder_of(file));
    // One read of a data file sets both folder keys.
    EXPECT_EQ(setting(bench.folders, "rep_xls"), folder_of(file));
}

struct AnswerCase {
    const char* name;
    int answer;   // language text of the answer, 0 for Cancel ("E")
    int analyses; // in the table afterwards
    bool modified;
    bool new_is_current; // the label and current path name the new file
    bool new_recorded;   // the new file heads the recent files, its folder is rep_qzd
};

// Counts by hand: three analyses in the table, two in the file.
constexpr AnswerCase answer_cases[] = {
    {"replace", 182, 2, false, true, true},
    {"append", 183, 5, true, false, true},
    {"cancel", 0, 3, false, false, false},
};

TEST(FileCommands, AsksWhetherAFileReplacesAFullTableOrIsAppended) {
    // A data file and a tab-separated table of the same two analyses get the same question,
    // and each answer does to both what its button says.
    for (const char* kind : {"qzd", "tsv"})
        for (const AnswerCase& c : answer_cases) {
            SCOPED_TRACE(std::string(kind) + ", " + c.name);
            Bench bench;
            const std::string old_file = bench.path("ancien.qzd");
            // The new file lies in another folder than the old one, so the stored folder shows
            // which of the two was recorded last.
            const std::string new_file = bench.path(std::string("autre/nouveau.") + kind);
            write_data_file(old_file, analyses("Ancien", 3));
            // write_bytes makes no folders, so the branch for the tab-separated table creates
            // "autre" first. The creation returns true because each Bench starts with a new
            // temporary folder.
            if (std::string_view(kind) == "qzd")
                write_data_file(new_file, analyses("Nouveau", 2));
            else if (fs::create_directories(fs::path(new_file).parent_path()))
                write_bytes(new_file, "Nom\tCa\nNouveau 1\t41\nNouveau 2\t42\n");
            bench.read_first(old_file);
            bench.chosen = {QString::fromStdString(new_file)};
            // The scripted answer is the text of the button itself, or "E" for Cancel, and so must
            // match one of the three buttons checked below.
            bench.host.scripted.choices = {c.answer == 0 ? "E" : texte_langue(c.answer)};

            bench.button("Panel12")->click();

            ASSERT_EQ(bench.host.scripted.chosen().size(), 1u);
            const ScriptedDialogs::Call question = bench.host.scripted.chosen()[0];
            EXPECT_EQ(question.title, texte_langue(178));
            EXPECT_EQ(question.text, texte_langue(180) + "\r\r" + texte_langue(181));
            EXPECT_EQ(question.buttons,
                      (std::vector<std::string>{texte_langue(182), texte_langue(183), "E"}));

            const AnalysisTable& table = bench.document().table;
            EXPECT_EQ(table.analysis_count, c.analyses);
            EXPECT_EQ(bench.host.is_modified(), c.modified);
            // Appending recalculates just as replacing does; cancelling runs nothing. The count
            // starts at zero because read_first cleared it.
            EXPECT_EQ(bench.host.runs.size(), c.answer == 0 ? 0u : 1u);
            // The old rows keep places 1 to 3 and the new ones follow: "Nouveau 1" in row 4, and
            // "Nouveau 2", whose calcium is 42, in row 5.
            if (c.answer == 183) {
                EXPECT_EQ(table.grid.cell(3, 1), "Ancien 3");
                EXPECT_EQ(table.grid.cell(4, 1), "Nouveau 1");
                EXPECT_EQ(trim(table.grid.cell(5, 0)), "5") << "appended rows are numbered on";
                EXPECT_EQ(table.grid.cell(5, indice_grid(table.grid, "Ca")), "42");
            }
            // After an append the table still belongs to the old file, so the label and the
            // current path stay.
            const std::string current = c.new_is_current ? new_file : old_file;
            EXPECT_EQ(bench.commands.current_path().toStdString(), current);
            EXPECT_EQ(bench.commands.file_label()->text(),
                      shortened_path(QString::fromStdString(current)));
            // Unlike the current path, the recent files and the folder follow an appended file
            // too.
            const std::string recorded = c.new_recorded ? new_file : old_file;
            EXPECT_EQ(read_recent_files(recent_files_file(bench.folders))[0], recorded);
            EXPECT_EQ(setting(bench.folders, "rep_qzd"), folder_of(recorded));
            EXPECT_TRUE(bench.host.scripted.informed().empty());
        }
}

// What a user opens from another system: each file ends in the rows it holds, or in the table
// left as it was with the reason shown.
TEST(FileCommands, OpensTablesOfOtherSystemsAsTheUserAnswers) {
    // Declared outside the loop because the append check after it uses cases[3] again.
    struct Case {
        const char* name;
        const char* file;
        std::string bytes;
        bool answer;          // to a question, when one is asked
        int questions;        // Yes/No questions asked
        const char* second;   // "Nom" of the second analysis, nullptr when nothing is read
        const char* informed; // a part of the message shown, "" for none
    };
    const Case cases[] = {
        {"CR-only table", "mac.tsv", "Nom\tCa\rA\t40\rCaf\xC3\xA9\t50\r", true, 0, "Café", ""},
        {"Windows-1252 table, read so", "ancien.tsv", "Nom\tCa\nA\t40\nCaf\xE9\t50\n", true, 1,
         "Café", ""},
        {"Windows-1252 table, refused", "ancien.tsv", "Nom\tCa\nA\t40\nCaf\xE9\t50\n", false, 1,
         nullptr, "Line 3, column 4 holds a byte that is not UTF-8 (0xE9)."},
        {"rows beyond the declared count", "court.qzd",
         "~DONNEES\r\n3\r\nn,Nom,Libell\xE9,Date\r\n1,A\r\n2,B\r\n3,C\r\n~END\r\n", true, 0, "B",
         "Section ~DONNEES : 1 ligne(s) au-delà du nombre annoncé (3) ne sont pas lues (ligne 6)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bench bench;
        const std::string file = bench.path(c.file);
        write_bytes(file, c.bytes);
        // Queued for every case, even where no question is expected; the count below shows whether
        // it was asked for.
        bench.host.scripted.confirmations = {c.answer};

        // A read that leaves rows out still counts as done and returns true; only the refused one
        // returns false.
        EXPECT_EQ(bench.commands.read_path(QString::fromStdString(file), true),
                  c.second != nullptr);

        const std::vector<std::string> questions = bench.host.scripted.confirmed();
        ASSERT_EQ(questions.size(), static_cast<std::size_t>(c.questions));
        if (c.questions > 0) {
            // The question starts with the full path and ends with the fixed text. What stands
            // between them is not checked.
            EXPECT_TRUE(questions[0].starts_with(file + "\r")) << questions[0];
            EXPECT_TRUE(
                questions[0].ends_with("\r\r" + texte_langue(k_read_as_cp1252_question_text)))
                << questions[0];
        }
        const std::vector<std::string> informed = bench.host.scripted.informed();
        if (std::string_view(c.informed).empty()) {
            EXPECT_TRUE(informed.empty()) << informed.front();
        } else {
            ASSERT_EQ(informed.size(), 1u);
            EXPECT_NE(informed[0].find(c.informed), std::string::npos) << informed[0];
        }
        const AnalysisTable& table = bench.document().table;
        // The table started empty and must still be so. The checks below need a second analysis,
        // so this case ends here.
        if (c.second == nullptr) {
            EXPECT_EQ(table.analysis_count, 0);
            continue;
        }
        EXPECT_EQ(table.analysis_count, 2);
        EXPECT_EQ(table.grid.cell(2, 1), c.second);
    }

    // Appended, the rows a data file leaves out are told as well.
    Bench bench;
    const std::string file = bench.path("court.qzd");
    write_bytes(file, cases[3].bytes);
    const std::string old_file = bench.path("ancien.qzd");
    write_data_file(old_file, analyses("Ancien", 3));
    bench.read_first(old_file);
    bench.host.scripted.choices = {texte_langue(183)};
    ASSERT_TRUE(bench.commands.read_path(QString::fromStdString(file), true));
    // Three old analyses and the two that the declared count covers.
    EXPECT_EQ(bench.document().table.analysis_count, 5);
    const std::vector<std::string> informed = bench.host.scripted.informed();
    ASSERT_EQ(informed.size(), 1u);
    EXPECT_NE(informed[0].find(cases[3].informed), std::string::npos) << informed[0];
}

TEST(FileCommands, TheReadingTimeLeavesOutTheTimeTheUserTakesToAnswer) {
    Bench bench;
    const std::string old_file = bench.path("ancien.qzd");
    const std::string new_file = bench.path("nouveau.qzd");
    write_data_file(old_file, analyses("Ancien", 3));
    write_data_file(new_file, analyses("Nouveau", 2));
    bench.read_first(old_file);
    bench.chosen = {QString::fromStdString(new_file)};
    // Answers the question whether to replace the table, the only one this read raises.
    bench.host.scripted.choices = {texte_langue(182)};
    constexpr auto k_thinking = std::chrono::milliseconds(300);
    // Runs while the question is open and holds the answer back for 300 ms.
    bench.host.scripted.while_asked = [&] { std::this_thread::sleep_for(k_thinking); };
    bench.host.runs.clear();
    // Taken before the click, so the span up to reading_start includes the wait. A start noted
    // when the command began would lie close to zero and fail the check.
    const auto clicked = std::chrono::steady_clock::now();
    bench.button("Panel12")->click();
    ASSERT_EQ(bench.host.runs.size(), 1u);
    ASSERT_TRUE(bench.host.runs[0].reading_start.has_value());
    // The reading is taken to start once the question was answered.
    EXPECT_GE(*bench.host.runs[0].reading_start - clicked, k_thinking);
}

struct LegendCase {
    const char* name;
    const char* command; // button or menu entry
    int title;           // language text of the dialog title
    const char* answer;  // to the groups question, nullptr when none is asked
    const char* legend;  // of group 1 afterwards
    Colour fill;         // of group 1 afterwards
};

// The table holds the legend "Mes sources" and fill colour 1; the file "Forages" and 2.
const LegendCase legend_cases[] = {
    {"read button, keeping the groups", "Panel12", 178, "O", "Mes sources", 2},
    {"read button, taking the file's groups", "Panel12", 178, "N", "Forages", 2},
    {"data-only button", "Panel13", 179, nullptr, "Mes sources", 1},
    {"menu without colours and shapes", "Ouvrirunfichierdedonnes1", 179, nullptr, "Mes sources", 1},
};

TEST(FileCommands, KeepsTheGroupsAsAskedOrWithTheFullFlagOff) {
    for (const LegendCase& c : legend_cases) {
        SCOPED_TRACE(c.name);
        Bench bench;
        // The groups are changed while the table has no analyses, so the replace-or-append
        // question does not arise and the one choice counted below is about the groups.
        bench.host.session().change_groups([](Document& current) {
            current.groups.set(1, 1, "Mes sources");
            current.couleurs_groupes[1].fill = 1;
        });
        Document file_document = analyses("Forage", 2);
        file_document.groups.set(1, 1, "Forages");
        file_document.couleurs_groupes[1].fill = 2;
        const std::string file = bench.path("groupes.qzd");
        write_data_file(file, file_document);
        bench.chosen = {QString::fromStdString(file)};
        if (c.answer != nullptr)
            bench.host.scripted.choices = {c.answer};

        // The command name is tried as a button first; when no button bears it, it is taken as a
        // menu entry.
        if (QPushButton* button = bench.button(c.command))
            button->click();
        else
            bench.action(c.command)->trigger();

        ASSERT_EQ(bench.requests.size(), 1u);
        EXPECT_EQ(bench.requests[0].title.toStdString(), texte_langue(c.title));
        ASSERT_EQ(bench.host.scripted.chosen().size(), c.answer != nullptr ? 1u : 0u);
        EXPECT_EQ(bench.document().table.analysis_count, 2);
        // Answering "O" keeps the legend but still takes the file's colours, which is why "Mes
        // sources" goes with fill 2. The two data-only commands leave both the legend and the
        // fill, and ask nothing.
        EXPECT_EQ(trim(bench.document().groups.cell(1, 1)), c.legend);
        EXPECT_EQ(bench.document().couleurs_groupes[1].fill, c.fill);
    }
}

struct FailedReadCase {
    const char* name;
    const char* file;    // chosen in the dialog, empty for a cancelled dialog
    const char* content; // written into it, nullptr for none
    // False where the read is given up before the question: no file chosen, no such file, or a
    // text table that is turned down.
    bool asked;          // whether it replaces the table is asked before reading it
    bool pipe = false;   // made a named pipe, which a read would wait on for ever
};

// The foreign file and the pipe exist under a .qzd name, so they get as far as the question and
// fail afterwards. The last case sets the pipe flag, which the others leave at its default of
// false.
const FailedReadCase failed_read_cases[] = {
    {"cancelled dialog", "", nullptr, false},
    {"missing file", "absent.qzd", nullptr, false},
    {"foreign file, read in place of the table", "etranger.qzd", "bonjour\r\n", true},
    {"text table", "tableau.txt", "Nom\tCa\r\nA\t12\r\n", false},
    {"comma table in upper case", "TABLEAU.CSV", "Nom;Ca\r\nA;12\r\n", false},
    {"named pipe", "tube.qzd", nullptr, true, true},
};

TEST(FileCommands, AReadThatFailsChangesNothing) {
    for (const FailedReadCase& c : failed_read_cases) {
        SCOPED_TRACE(c.name);
        Bench bench;
        const std::string old_file = bench.path("ancien.qzd");
        write_data_file(old_file, analyses("Ancien", 3));
        bench.read_first(old_file);
        // Set after the first read, so that a failed read which cleared the flag would be noticed.
        bench.host.set_modified(true);
        // A copy of the whole document, since document() returns a reference to the live one.
        const Document before = bench.document();
        // The settings and the recent list are compared byte for byte, so even a rewrite with
        // other contents in the same keys would show.
        const std::string settings_before = file_bytes(settings_file(bench.folders));
        const std::string recent_before = file_bytes(recent_files_file(bench.folders));
        const QString title_before = bench.host.windowTitle();
        // An empty name must stay an empty path; joining it to the folder would choose the folder
        // itself.
        const std::string file = *c.file == '\0' ? std::string() : bench.path(c.file);
        if (c.content != nullptr)
            write_bytes(file, c.content);
        if (c.pipe) {
            // Without the pipe in place the case would test a missing file, so a failed mkfifo
            // ends the test.
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        }
        bench.chosen = {QString::fromStdString(file)};

        bench.button("Panel12")->click();

        EXPECT_TRUE(bench.document() == before);
        EXPECT_TRUE(bench.host.is_modified());
        // Neither a replaced table nor a calculation may be announced when nothing was read.
        EXPECT_TRUE(bench.host.events.empty());
        EXPECT_EQ(bench.host.scripted.chosen().size(), c.asked ? 1u : 0u);
        EXPECT_EQ(bench.commands.current_path().toStdString(), old_file);
        EXPECT_EQ(bench.host.windowTitle(), title_before);
        EXPECT_EQ(file_bytes(settings_file(bench.folders)), settings_before);
        EXPECT_EQ(file_bytes(recent_files_file(bench.folders)), recent_before);
        if (file.empty()) {
            EXPECT_TRUE(bench.host.scripted.informed().empty());
        } else {
            // One message, and it must name the file. A cancelled dialog, by contrast, says
            // nothing.
            ASSERT_EQ(bench.host.scripted.informed().size(), 1u);
            EXPECT_NE(bench.host.scripted.informed()[0].find(file), std::string::npos)
                << bench.host.scripted.informed()[0];
        }
    }
}

TEST(FileCommands, SavesATableThatReadsBackTheSame) {
    Bench bench;
    // A reference to the live document: it is filled here without any read, and compared after the
    // save with what the second Bench reads.
    Document& document = bench.host.document_in_place();
    document = analyses("Source", 2);
    // The comma, the space and the quotes would split or damage the field if the comma-separated
    // data file did not quote it.
    document.table.grid.set(1, 2, "a, b \"c\"");
    bench.host.set_modified(true);
    bench.chosen = {QString::fromStdString(bench.path("sortie"))};

    bench.button("Panel14")->click();

    ASSERT_EQ(bench.requests.size(), 1u);
    EXPECT_TRUE(bench.requests[0].save);
    EXPECT_EQ(bench.requests[0].title.toStdString(), texte_langue(175));
    EXPECT_EQ(bench.requests[0].filter.toStdString(),
              texte_langue(176) + " (*.qzd);;" + texte_langue(682) + " (*)");
    EXPECT_TRUE(bench.requests[0].proposed_name.isEmpty()) << "no file yet";
    // The dialog gave "sortie"; the save adds the extension before writing and recording.
    const std::string file = bench.path("sortie.qzd");
    ASSERT_TRUE(fs::exists(file));
    EXPECT_TRUE(bench.host.scripted.informed().empty());
    EXPECT_FALSE(bench.host.is_modified());
    EXPECT_EQ(bench.commands.current_path().toStdString(), file);
    EXPECT_EQ(read_recent_files(recent_files_file(bench.folders))[0], file);
    EXPECT_EQ(setting(bench.folders, "rep_qzd"), folder_of(file));

    // A second host with a folder of its own, so the table it shows can come only from the file.
    Bench reader("ostreva_reader_");
    ASSERT_TRUE(reader.commands.read_path(QString::fromStdString(file), true));
    const TextGrid& saved = document.table.grid;
    const TextGrid& read = reader.document().table.grid;
    ASSERT_EQ(reader.document().table.analysis_count, 2);
    // Starts at row 0 so that the headings are compared along with the two analyses.
    for (int row = 0; row <= 2; ++row) {
        for (int column = 0; column < saved.col_count(); ++column) {
            SCOPED_TRACE(std::to_string(row) + ", " + std::to_string(column));
            // Spaces around a value do not count as a difference.
            EXPECT_EQ(trim(read.cell(row, column)), trim(saved.cell(row, column)));
        }
    }

    // The next save proposes the name up to its first "."; a name holding ".QZD" keeps it.
    bench.chosen = {QString::fromStdString(bench.path("copie.QZD"))};
    bench.button("Panel14")->click();
    ASSERT_EQ(bench.requests.size(), 2u);
    EXPECT_EQ(bench.requests[1].proposed_name, QStringLiteral("sortie"));
    EXPECT_TRUE(fs::exists(bench.path("copie.QZD")));
    EXPECT_FALSE(fs::exists(bench.path("copie.QZD.qzd")));
}

TEST(FileCommands, AFailedSaveKeepsTheModifiedFlagAndRecordsNothing) {
    // The first target lies in a folder that does not exist, the second under a name that is a
    // plain file, so neither can be created.
    const char* const targets[] = {"absent/x.qzd", "fichier/x.qzd"};
    for (const char* target : targets) {
        SCOPED_TRACE(target);
        Bench bench;
        write_bytes(bench.path("fichier"), "a file where a folder should be");
        bench.host.document_in_place() = analyses("Source", 2);
        bench.host.set_modified(true);
        const QString title_before = bench.host.windowTitle();
        bench.chosen = {QString::fromStdString(bench.path(target))};

        bench.button("Panel14")->click();

        ASSERT_EQ(bench.host.scripted.informed().size(), 1u);
        // The message opens with the fixed text for a failed save; what follows it is left open.
        EXPECT_TRUE(bench.host.scripted.informed()[0].starts_with(texte_langue(58)));
        EXPECT_TRUE(bench.host.is_modified());
        // A new Bench has neither file yet, so their absence shows that nothing was recorded.
        EXPECT_FALSE(fs::exists(recent_files_file(bench.folders)));
        EXPECT_FALSE(fs::exists(settings_file(bench.folders)));
        EXPECT_TRUE(bench.commands.current_path().isEmpty());
        EXPECT_TRUE(bench.commands.file_label()->text().isEmpty());
        EXPECT_EQ(bench.host.windowTitle(), title_before);
        EXPECT_TRUE(bench.host.events.empty());
    }
}

TEST(FileCommands, AsksBeforeSavingOverAReadOnlyFile) {
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "replaced" : "kept");
        Bench bench;
        const std::string target = bench.path("protege.qzd");
        write_bytes(target, "previous");
        // Mode 0444 takes the write permission away from the owner too, which is what raises the
        // question.
        ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
        bench.host.document_in_place() = analyses("Source", 2);
        bench.host.set_modified(true);
        bench.host.scripted.confirmations = {replace};

        // The result tells whether the file was written, so refusing the question returns false.
        EXPECT_EQ(bench.commands.save_path(QString::fromStdString(target)), replace);

        EXPECT_EQ(bench.host.scripted.confirmed(),
                  (std::vector<std::string>{texte_langue(1160) + "\r" + target}));
        // Refusing is the user's choice and not a failure, so no error message follows it.
        EXPECT_TRUE(bench.host.scripted.informed().empty());
        EXPECT_EQ(bench.host.is_modified(), !replace);
        EXPECT_EQ(file_bytes(target) == "previous", !replace);
        // The target stays read-only in both cases: replacing its contents must keep the mode it
        // had.
        EXPECT_EQ(fs::status(target).permissions(), fs::perms(0444));
    }
}

TEST(FileCommands, SavingAnEmptyTableOnlyTellsSo) {
    Bench bench;
    // The check for an empty table comes before the file dialog, so one message is shown and no
    // request is recorded.
    bench.action("Enregistrerlesdonnesettableaux1")->trigger();
    EXPECT_EQ(bench.host.scripted.informed(), (std::vector<std::string>{texte_langue(177)}));
    EXPECT_TRUE(bench.requests.empty());
}

struct ShortCase {
    const char* name;
    QString path;
    QString shown;
};

TEST(FileCommands, ShortensLongPathsToSixtyCharacters) {
    // Worked by hand: 6 + 60 + 6 = 72 characters keep "/da", "..." and the last 54.
    const QString x48(48, QLatin1Char('x'));
    const QString x60(60, QLatin1Char('x'));
    // The accented path has 3 + 57 = 60 characters but 118 bytes in UTF-8, so it comes back whole
    // only if the length is counted in QString characters and not in bytes.
    const ShortCase cases[] = {
        {"short", QStringLiteral("/d/essai.qzd"), QStringLiteral("/d/essai.qzd")},
        {"exactly sixty, accents counting one", QStringLiteral("/é/") + QString(57, u'é'),
         QStringLiteral("/é/") + QString(57, u'é')},
        {"long", QStringLiteral("/data/") + x60 + QStringLiteral("/f.qzd"),
         QStringLiteral("/da...") + x48 + QStringLiteral("/f.qzd")},
    };
    for (const ShortCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shortened_path(c.path), c.shown);
        // Checked for the short path as well: the limit is a maximum, not a fixed width.
        EXPECT_LE(shortened_path(c.path).size(), k_file_label_length);
    }
}

TEST(FileCommands, TheFileLabelReopensTheFullPath) {
    Bench bench;
    // A folder name long enough for the label to shorten the path, and an upper-case extension.
    const std::string file = bench.path(std::string(70, 'd') + "/ANCIEN.QZD");
    write_data_file(file, analyses("Ancien", 2));
    // Clears the recorded runs, so the single run counted after the click comes from the label.
    bench.read_first(file);
    QLabel* label = bench.commands.file_label();
    EXPECT_EQ(label->objectName(), QStringLiteral("Label5"));
    EXPECT_EQ(label->text().size(), k_file_label_length);
    // The label holds the shortened text, so the full path must be kept apart for the click to
    // reopen the file.
    EXPECT_EQ(bench.commands.current_path().toStdString(), file);

    // Empties the table without going through the file commands. The reopening click then finds an
    // empty table and needs no scripted answer.
    bench.host.show_document(new_document());
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ(bench.document().table.analysis_count, 2);
    EXPECT_EQ(bench.document().table.grid.cell(1, 1), "Ancien 1");
    EXPECT_EQ(bench.host.runs.size(), 1u);

    // A workbook has no reader yet: the click says so and reads nothing.
    const QString workbook = QString::fromStdString(bench.path("classeur.xlsx"));
    write_bytes(workbook.toStdString(), "PK");
    // Sets the label to the workbook without reading it; the reading is tried by the click that
    // follows.
    bench.commands.show_file(workbook);
    EXPECT_EQ(label->text(), shortened_path(workbook));
    QTest::mouseClick(label, Qt::LeftButton);
    ASSERT_EQ(bench.host.scripted.informed().size(), 1u);
    EXPECT_TRUE(bench.host.scripted.informed()[0].starts_with(texte_langue(57)));
    // Still the one run from the first click, so the workbook started no calculation.
    EXPECT_EQ(bench.host.runs.size(), 1u);
}

struct ExtraColumnsCase {
    const char* name;
    bool confirmed;
    const char* existing_list; // colonnes_supplementaires.txt before, nullptr when missing
};

const ExtraColumnsCase extra_columns_cases[] = {
    {"declined", false, nullptr},
    {"first time: the list is created", true, nullptr},
    {"the user's list is kept", true, "Bore\r\n"},
};

TEST(FileCommands, ExtraColumnsListsTheReservedHeadings) {
    for (const ExtraColumnsCase& c : extra_columns_cases) {
        SCOPED_TRACE(c.name);
        Bench bench;
        const fs::path reserved = bench.temp.path() / "liste_mots_reserves.txt";
        const fs::path extra = bench.temp.path() / "colonnes_supplementaires.txt";
        if (c.existing_list != nullptr)
            write_bytes(extra, c.existing_list);
        bench.host.scripted.confirmations = {c.confirmed};
        // The clipboard is shared by the whole process, so the text copied by an earlier case must
        // not satisfy this one.
        QGuiApplication::clipboard()->clear();

        bench.button("Panel36")->click();

        EXPECT_EQ(
            bench.host.scripted.confirmed(),
            (std::vector<std::string>{texte_langue(1093) + "\r\r" + texte_langue(1094) + "\r"}));
        // Declining must come before any effect: no list is written and nothing is opened.
        if (!c.confirmed) {
            EXPECT_FALSE(fs::exists(reserved));
            EXPECT_FALSE(fs::exists(extra));
            EXPECT_TRUE(bench.opened.empty());
            continue;
        }
        EXPECT_TRUE(bench.host.scripted.informed().empty());
        // The list is written in Windows-1252, so it is decoded before being compared with the
        // UTF-8 texts of this test.
        const std::vector<std::string> lines = crlf_lines(cp1252_to_utf8(file_bytes(reserved)));
        const TextGrid& grid = bench.document().table.grid;
        // A title line, an empty line and one line per column. The assertion also guards the fixed
        // indexes below.
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(grid.col_count()) + 2);
        EXPECT_EQ(lines[0], texte_langue(871));
        EXPECT_EQ(lines[1], "");
        // Columns are numbered from 1 here, while the grid counts them from 0: column 0 is listed
        // as 1.
        EXPECT_EQ(lines[2], "1  \tn");
        EXPECT_EQ(lines[3], "2  \tNom , Sample  ou  Code");
        EXPECT_EQ(lines[4], "3  \tLibellé");
        // The last line carries the number col_count() and the heading at index col_count() - 1.
        EXPECT_EQ(lines.back(),
                  std::to_string(grid.col_count()) + "  \t" + grid.cell(0, grid.col_count() - 1));
        EXPECT_NE(file_bytes(reserved).find("Libell\xE9"), std::string::npos) << "Windows-1252";

        // The clipboard gets the same list with plain LF line ends, where the file has CRLF.
        const QString clipboard = QGuiApplication::clipboard()->text();
        EXPECT_TRUE(clipboard.startsWith(QString::fromStdString(lines[0]) +
                                         QStringLiteral("\n\n1  \tn\n2  \tNom")));

        const std::string list = file_bytes(extra);
        // An existing list belongs to the user and must come through byte for byte.
        if (c.existing_list != nullptr) {
            EXPECT_EQ(list, c.existing_list);
        } else {
            EXPECT_TRUE(list.starts_with("'")) << "a comment line, which the reader skips";
        }
        // Both files are handed to the opener, the reserved headings first, whether or not the
        // second was just created.
        EXPECT_EQ(bench.opened, (std::vector<QString>{QString::fromStdString(reserved.string()),
                                                      QString::fromStdString(extra.string())}));
    }
}

} // namespace
} // namespace ostreva
