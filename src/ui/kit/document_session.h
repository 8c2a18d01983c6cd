#pragma once

#include "ui/kit/workspace.h"

#include <QObject>
#include <QString>

#include <type_traits>
#include <utility>

namespace ostreva {

/// The one live document of the window side, with the ion properties, the constants and the
/// calculation options. Every change of the document goes through one of the mutators below,
/// which announce what changed; the table model, the panels and the diagram pages listen and
/// refresh. Reading is direct.
class DocumentSession final : public QObject {
    Q_OBJECT

public:
    explicit DocumentSession(QObject* parent = nullptr) : QObject(parent) {}

    /// The open document.
    const Document& document() const { return m_workspace.document; }
    /// The document with the ion properties, the constants and the calculation options.
    const Workspace& workspace() const { return m_workspace; }
    /// The constants table, which the constants window edits in place; not part of the
    /// document, it serves the next calculation run.
    ConstantsTable& constants() { return m_workspace.constants; }
    /// The ion property table, which the constants window edits in place.
    IonTable& ions() { return m_workspace.ions; }

    /// Changes the table as a whole (a calculation run, a sort, rows added or removed): views
    /// hear of it before and after, so they never see a half-changed table. change(Document&).
    template <class Change> void change_table(Change&& change) {
        Q_EMIT table_about_to_change();
        std::forward<Change>(change)(m_workspace.document);
        Q_EMIT table_changed();
    }
    /// Puts another document in place (a read, a new table, a backup): a whole-table change,
    /// then `document_replaced`.
    void replace_document(Document document);
    /// A whole-table change after which the windows start afresh as after a read (rows of
    /// another file appended): `table_changed`, then `document_replaced`. change(Document&).
    template <class Change> void replace_table(Change&& change) {
        change_table(std::forward<Change>(change));
        Q_EMIT document_replaced();
    }
    /// Changes the cells of a block (table rows, inclusive; row 0 the headings) and announces
    /// them with one signal. change(Document&) may return whether it changed anything: false
    /// announces nothing. Returns whether the block was announced.
    template <class Change>
    bool change_cells(int top, int left, int bottom, int right, Change&& change) {
        if constexpr (std::is_same_v<std::invoke_result_t<Change, Document&>, bool>) {
            if (!std::forward<Change>(change)(m_workspace.document))
                return false;
        } else {
            std::forward<Change>(change)(m_workspace.document);
        }
        Q_EMIT cells_changed(top, left, bottom, right);
        return true;
    }
    /// Changes whole rows first..last (table rows, inclusive): every column of them.
    template <class Change> void change_rows(int first, int last, Change&& change) {
        std::forward<Change>(change)(m_workspace.document);
        Q_EMIT cells_changed(first, 0, last, m_workspace.document.table.grid.col_count() - 1);
    }
    /// Changes the groups: the group table, its colours and legends, the "Groupe" cells of the
    /// table; every row may change colour. change(Document&) may return whether it changed
    /// anything, as for `change_cells`. Returns whether the change was announced.
    template <class Change> bool change_groups(Change&& change) {
        if constexpr (std::is_same_v<std::invoke_result_t<Change, Document&>, bool>) {
            if (!std::forward<Change>(change)(m_workspace.document))
                return false;
        } else {
            std::forward<Change>(change)(m_workspace.document);
        }
        Q_EMIT groups_changed();
        return true;
    }
    /// Tells the windows that the groups changed through an editor that holds the group tables
    /// (the style table of a diagram).
    void groups_edited() { Q_EMIT groups_changed(); }
    /// Changes what only the window making the change shows (a diagram's settings and label
    /// tables, a legend as it is typed, the style tables' copies of the legends): nothing is
    /// announced.
    template <class Change> void change_settings(Change&& change) {
        std::forward<Change>(change)(m_workspace.document);
    }

    /// The ion-pair speciation model the runs under item 5 use, read once from the database.
    void set_speciation(std::optional<SpeciationModel> model) {
        m_workspace.speciation = std::move(model);
    }

    /// The calculation options the next run uses.
    void set_options(const CalcOptions& options) { m_workspace.options = options; }

    /// The data file shown (shortened path, empty for none); the windows name it in their
    /// captions.
    void set_file_name(const QString& name);
    const QString& file_name() const { return m_file_name; }

    /// A window asks for the table's current row (table row 1..N) to move there.
    void ask_current_row(int row);

    /// The table's modified flag: set by every change a user makes, cleared by a read or a
    /// save; every call is announced, so that a backup can follow each change.
    void set_modified(bool modified);
    bool is_modified() const { return m_modified; }

Q_SIGNALS:
    /// The table is about to change as a whole.
    void table_about_to_change();
    /// The table changed as a whole.
    void table_changed();
    /// A new document took the old one's place (after `table_changed`).
    void document_replaced();
    /// The cells of a block changed (table rows, inclusive; row 0 the headings).
    void cells_changed(int top, int left, int bottom, int right);
    /// The group table, its colours or legends changed.
    void groups_changed();
    /// The data file shown is now name.
    void file_name_changed(const QString& name);
    /// A window asked for row (table row 1..N) to become the current row.
    void current_row_asked(int row);
    /// The modified flag was set to modified.
    void modified_set(bool modified);

private:
    Workspace m_workspace;
    QString m_file_name;
    bool m_modified = false;
};

} // namespace ostreva
