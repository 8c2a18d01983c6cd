/*
 * Pins down which signals a document session sends for each kind of change, and in what order.
 * Changes go in as callbacks that edit the document, and the session announces them: whole-table
 * changes are bracketed by a signal before and one after, cell and row changes name a block, and
 * settings or options send nothing. The first test runs a table of cases against a log of the
 * signals, on a new session per case; the second reads the changed values back from the session.
 */
#include "core/analysis_table.h"
#include "core/document.h"
#include "support/sample_table.h"
#include "ui/kit/document_session.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ostreva {
namespace {

// Three analyses: the signals name rows, not contents.
Document three_rows() {
    // The tests count on the 3 rows: a log entry ending in 3 was written while this table was
    // still in place.
    return SampleTable({"n"}, {{"1"}, {"2"}, {"3"}}).document();
}

// Writes down every signal of a session, in the order they come, with their arguments.
struct SignalLog {
    explicit SignalLog(DocumentSession& session) {
        // Each connection holds a copy of note, and note writes through this object's address, so
        // the log has to stay where it was built while the session is being changed.
        const auto note = [this](std::string entry) { entries.push_back(std::move(entry)); };
        // The count is read when the signal arrives, not beforehand. Cutting the table from 3
        // analyses to 2 therefore logs 3 here and 2 below, which proves that this signal comes
        // before the edit and the other one after it.
        QObject::connect(&session, &DocumentSession::table_about_to_change, [note, &session] {
            note("about_to_change " + std::to_string(session.document().table.analysis_count));
        });
        QObject::connect(&session, &DocumentSession::table_changed, [note, &session] {
            note("table_changed " + std::to_string(session.document().table.analysis_count));
        });
        QObject::connect(&session, &DocumentSession::document_replaced,
                         [note] { note("document_replaced"); });
        QObject::connect(&session, &DocumentSession::cells_changed,
                         [note](int top, int left, int bottom, int right) {
                             note("cells " + std::to_string(top) + "," + std::to_string(left) +
                                  "," + std::to_string(bottom) + "," + std::to_string(right));
                         });
        QObject::connect(&session, &DocumentSession::groups_changed, [note] { note("groups"); });
        QObject::connect(&session, &DocumentSession::file_name_changed,
                         [note](const QString& name) { note("file " + name.toStdString()); });
        QObject::connect(&session, &DocumentSession::current_row_asked,
                         [note](int row) { note("row " + std::to_string(row)); });
        QObject::connect(&session, &DocumentSession::modified_set,
                         [note](bool modified) { note(modified ? "modified" : "unmodified"); });
    }
    std::vector<std::string> entries;
};

// The change runs on a session that already holds the three rows. The log must equal the expected
// list exactly, so an empty list means that no signal may come.
struct MutatorCase {
    const char* name;
    std::function<void(DocumentSession&)> change;
    std::vector<std::string> expected; // worked out from what each mutator promises
};

TEST(DocumentSession, AnnouncesWhatEachMutatorChanged) {
    // Needed for the whole-row case: its block starts at column 0 and ends at the last column, so
    // 5 columns would give "cells 1,0,2,4".
    const int columns = three_rows().table.grid.col_count();
    const MutatorCase cases[] = {
        {"a whole-table change, bracketed: views see the old table, then the new one",
         [](DocumentSession& s) {
             s.change_table([](Document& d) { d.table.analysis_count = 2; });
         },
         {"about_to_change 3", "table_changed 2"}},
        {"a new document",
         [](DocumentSession& s) { s.replace_document(new_document()); },
         {"about_to_change 3", "table_changed 0", "document_replaced"}},
        {"rows appended start the windows afresh as a new document does",
         [](DocumentSession& s) {
             s.replace_table([](Document& d) { d.table.analysis_count = 1; });
         },
         {"about_to_change 3", "table_changed 1", "document_replaced"}},
        {"a block of cells",
         [](DocumentSession& s) {
             // The callback writes cell 2,1 alone, yet the signal names the block given by the
             // caller. The caller must therefore pass a block that covers what it edits.
             s.change_cells(2, 1, 3, 4, [](Document& d) { d.table.grid.set(2, 1, "x"); });
         },
         {"cells 2,1,3,4"}},
        {"a block of cells that did not change",
         [](DocumentSession& s) {
             // A callback may return a bool to say whether it changed something: false suppresses
             // the signal and is handed back to the caller. A callback that returns nothing counts
             // as a change.
             EXPECT_FALSE(s.change_cells(2, 1, 3, 4, [](Document&) { return false; }));
         },
         {}},
        {"whole rows",
         [](DocumentSession& s) {
             s.change_rows(1, 2, [](Document& d) { d.table.grid.set(1, 1, "y"); });
         },
         {"cells 1,0,2," + std::to_string(columns - 1)}},
        {"the groups",
         [](DocumentSession& s) {
             EXPECT_TRUE(s.change_groups([](Document& d) {
                 d.couleurs_groupes[1].fill = 7;
                 return true;
             }));
         },
         {"groups"}},
        {"groups left as they were",
         [](DocumentSession& s) { s.change_groups([](Document&) { return false; }); },
         {}},
        {"groups edited in place by a style table",
         [](DocumentSession& s) { s.groups_edited(); },
         {"groups"}},
        {"a diagram's settings, which no other window shows",
         [](DocumentSession& s) {
             s.change_settings([](Document& d) { d.piper.title = "Titre"; });
         },
         {}},
        {"the calculation options",
         [](DocumentSession& s) {
             CalcOptions options;
             options.activity_model = 3;
             s.set_options(options);
         },
         {}},
        {"the file name",
         [](DocumentSession& s) { s.set_file_name(QStringLiteral("a.qzd")); },
         {"file a.qzd"}},
        {"a current row asked for", [](DocumentSession& s) { s.ask_current_row(3); }, {"row 3"}},
        {"the modified flag, every call (each one restarts the backup delay)",
         [](DocumentSession& s) {
             s.set_modified(true);
             // Setting the flag to the value it already has still sends the signal.
             s.set_modified(true);
             s.set_modified(false);
         },
         {"modified", "modified", "unmodified"}},
    };
    for (const MutatorCase& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentSession session;
        // The rows go in before the log is connected, otherwise the signals of this replacement
        // would head each list.
        session.replace_document(three_rows());
        SignalLog log(session);
        c.change(session);
        EXPECT_EQ(log.entries, c.expected);
    }
}

TEST(DocumentSession, KeepsWhatTheMutatorsChanged) {
    DocumentSession session;
    session.replace_document(three_rows());
    // Connected after the replacement, so the counts below cover only the changes made here: one
    // block of cells and one file name.
    QSignalSpy cells(&session, &DocumentSession::cells_changed);
    QSignalSpy names(&session, &DocumentSession::file_name_changed);

    session.change_cells(2, 1, 2, 1, [](Document& d) { d.table.grid.set(2, 1, "Forage"); });
    session.change_settings([](Document& d) { d.stiff.place_title = "Lieu"; });
    CalcOptions options;
    options.tds_without_sio2 = true;
    session.set_options(options);
    session.set_file_name(QStringLiteral("b.qzd"));
    session.set_modified(true);

    EXPECT_EQ(session.document().table.grid.cell(2, 1), "Forage");
    EXPECT_EQ(session.document().stiff.place_title, "Lieu");
    EXPECT_TRUE(session.workspace().options.tds_without_sio2);
    EXPECT_EQ(session.file_name(), QStringLiteral("b.qzd"));
    EXPECT_TRUE(session.is_modified());
    ASSERT_EQ(cells.count(), 1);
    // The arguments come in the order top, left, bottom, right; a single cell has equal corners.
    EXPECT_EQ(cells.at(0), (QVariantList{2, 1, 2, 1}));
    ASSERT_EQ(names.count(), 1);
    EXPECT_EQ(names.at(0).at(0).toString(), QStringLiteral("b.qzd"));
}

} // namespace
} // namespace ostreva
