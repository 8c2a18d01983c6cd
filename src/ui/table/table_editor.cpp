/*
 * Turns keys, clicks, buttons and menu entries into changes of the analysis table. Single values
 * pass through store_typed(), which commits one cell, while insertions, deletions and sorts pass
 * through change_whole_table(), which restores the scroll position and the selection afterwards.
 * Each time a cell becomes current, take_current_cell() remembers its text in m_selected, and
 * Escape puts that text back; a model reset drops it. The "global" radio button is the sole record
 * of the editing mode, and apply_mode() carries it over to the grid.
 */
#include "ui/table/table_editor.h"

#include "core/analysis_table.h"
#include "core/document.h"
#include "core/table_edit.h"
#include "core/table_flags.h"
#include "core/text.h"
#include "ui/kit/caption_registry.h"
#include "ui/kit/document_session.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/program_language.h"
#include "ui/kit/table_host.h"
#include "ui/table/analysis_grid.h"
#include "ui/table/analysis_table_model.h"
#include "ui/table/column_commands.h"
#include "ui/table/table_editing.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

namespace ostreva {

namespace {

// Language texts of the editor's own captions and messages.
constexpr int k_cell_mode_text = 187;
constexpr int k_global_mode_text = 188;
constexpr int k_current_value_text = 189;
constexpr int k_new_value_text = 190;
constexpr int k_result_text = 191;
constexpr int k_first_text = 192;
constexpr int k_left_text = 193;
constexpr int k_cations_text = 194;
constexpr int k_anions_text = 195;
constexpr int k_right_text = 196;
constexpr int k_last_text = 197;
constexpr int k_text_ascending_text = 198;
constexpr int k_text_descending_text = 199;
constexpr int k_number_ascending_text = 200;
constexpr int k_number_descending_text = 201;
constexpr int k_insert_text = 202;
constexpr int k_delete_down_text = 203;
constexpr int k_delete_up_text = 204;
constexpr int k_search_title_text = 205;
constexpr int k_next_text = 206;
constexpr int k_previous_text = 207;
constexpr int k_clear_cells_entry_text = 208;
constexpr int k_insert_entry_text = 209;
constexpr int k_delete_entry_text = 210;
constexpr int k_table_full_text = 211;

// Columns the navigation buttons step over, and how far "Fin >>" stays from the end.
constexpr int k_navigation_step = 10;
// "Right" stops with the leftmost column this far from the column count: with 60 columns, at
// column 51.
constexpr int k_right_limit = 9;
// With 60 columns the last button puts column 34 at the left edge.
constexpr int k_end_offset = 26;

const QString k_title_style =
    QStringLiteral("QLabel { background-color: rgb(21,95,185); color: white; padding: 1px 4px; }");
const QString k_field_style = QStringLiteral("QLineEdit { background-color: rgb(184,252,240); }");
const QString k_current_value_style = QStringLiteral("QLineEdit { background-color: yellow; }");
const QString k_navigation_style =
    QStringLiteral("QPushButton { background-color: rgb(184,252,240); }");

std::string text(int number) {
    return texte_langue(number);
}

// Shift is not among the modifiers refused, so capitals count as text. Enter, Escape and Delete do
// not, since their text is empty or a control character.
bool is_text_key(const QKeyEvent& event) {
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString typed = event.text();
    return !typed.isEmpty() && typed.at(0).isPrint();
}

bool is_digit_key(const QKeyEvent& event) {
    // Qt gives the keypad digits the same key codes, so they are accepted too.
    return event.key() >= Qt::Key_0 && event.key() <= Qt::Key_9;
}

bool is_moving_key(int key) {
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

QLabel* title_panel(const char* name, QWidget* parent) {
    auto* panel = new QLabel(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setStyleSheet(k_title_style);
    return panel;
}

} // namespace

TableEditor::TableEditor(TableHost& host, DocumentSession& session, AnalysisGrid& grid,
                         std::function<int()> selected_group, QWidget* parent)
    : QObject(parent), m_host(host), m_session(session), m_grid(grid),
      m_columns(new ColumnCommands(host, session, grid, std::move(selected_group), this)) {
    // The widgets come before connect_grid(), whose handlers write into Edit2 and Edit4. The last
    // call sets the grid to cell mode, matching the radio button checked in build_edit_bar(),
    // since no toggle has been signalled yet.
    build_edit_bar(parent);
    build_command_bar(parent);
    build_menu_actions();
    connect_grid();
    m_grid.table_model()->set_whole_grid_editable(false);
}

TableEditor::~TableEditor() = default;

void TableEditor::build_edit_bar(QWidget* parent) {
    CaptionRegistry& captions = m_host.captions();
    m_edit_bar = new QWidget(parent);
    m_edit_bar->setObjectName(QStringLiteral("Panel_edition"));
    auto* layout = new QHBoxLayout(m_edit_bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);

    Modif_cellule_RadioButton1 = new QRadioButton(m_edit_bar);
    Modif_cellule_RadioButton1->setObjectName(QStringLiteral("Modif_cellule_RadioButton1"));
    Modif_cellule_RadioButton1->setChecked(true);
    Panel2 = title_panel("Panel2", m_edit_bar);
    captions.add(Panel2, k_cell_mode_text);
    Modif_globale_RadioButton2 = new QRadioButton(m_edit_bar);
    Modif_globale_RadioButton2->setObjectName(QStringLiteral("Modif_globale_RadioButton2"));
    Panel3 = title_panel("Panel3", m_edit_bar);
    captions.add(Panel3, k_global_mode_text);
    for (QObject* control :
         {static_cast<QObject*>(Modif_cellule_RadioButton1), static_cast<QObject*>(Panel2)})
        captions.add_hint(control, {242, 243});
    for (QObject* control :
         {static_cast<QObject*>(Modif_globale_RadioButton2), static_cast<QObject*>(Panel3)})
        captions.add_hint(control, {246, 247});
    // The title panels stand for the buttons' captions: a click on one chooses its mode.
    Panel2->installEventFilter(this);
    Panel3->installEventFilter(this);
    // One connection covers both modes: the two buttons share a parent and exclude each other, so
    // checking either one toggles this one.
    connect(Modif_globale_RadioButton2, &QRadioButton::toggled, this,
            [this](bool checked) { apply_mode(checked); });

    Panel4 = title_panel("Panel4", m_edit_bar);
    captions.add(Panel4, k_current_value_text);
    Edit2 = new QLineEdit(m_edit_bar);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    // Edit2 only displays the value; typing goes into Edit1 or straight into the grid.
    Edit2->setReadOnly(true);
    Edit2->setStyleSheet(k_current_value_style);
    Panel5 = title_panel("Panel5", m_edit_bar);
    captions.add(Panel5, k_new_value_text);
    Edit1 = new QLineEdit(m_edit_bar);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setStyleSheet(k_field_style);
    Panel6 = title_panel("Panel6", m_edit_bar);
    captions.add(Panel6, k_result_text);
    Edit4 = new QLineEdit(m_edit_bar);
    Edit4->setObjectName(QStringLiteral("Edit4"));
    Edit4->setStyleSheet(k_field_style);
    for (QObject* control : {static_cast<QObject*>(Edit1), static_cast<QObject*>(Edit2),
                             static_cast<QObject*>(Edit4), static_cast<QObject*>(Panel4),
                             static_cast<QObject*>(Panel5), static_cast<QObject*>(Panel6)})
        captions.add_hint(control, {244, 245});
    // Enter is what commits Edit1; leaving the field stores nothing.
    connect(Edit1, &QLineEdit::returnPressed, this, &TableEditor::commit_edit1);

    layout->addWidget(Modif_cellule_RadioButton1);
    layout->addWidget(Panel2);
    layout->addSpacing(6);
    layout->addWidget(Modif_globale_RadioButton2);
    layout->addWidget(Panel3);
    layout->addSpacing(12);
    layout->addWidget(Panel4);
    layout->addWidget(Edit2, 2);
    layout->addWidget(Panel5);
    layout->addWidget(Edit1, 2);
    layout->addWidget(Panel6);
    layout->addWidget(Edit4, 1);
}

void TableEditor::build_command_bar(QWidget* parent) {
    CaptionRegistry& captions = m_host.captions();
    m_command_bar = new QWidget(parent);
    m_command_bar->setObjectName(QStringLiteral("Panel_commandes"));
    // The bar wraps onto a second line on narrow screens.
    auto* layout = new FlowLayout(m_command_bar);

    const auto button = [&](const char* name, int number) {
        auto* widget = new QPushButton(m_command_bar);
        widget->setObjectName(QLatin1String(name));
        // A button that took the focus would draw the keyboard away from the grid or the field
        // being typed in.
        widget->setFocusPolicy(Qt::NoFocus);
        captions.add(widget, number);
        layout->addWidget(widget);
        return widget;
    };

    struct NavigationButton {
        const char* name;
        int text;
        Navigation where;
    };
    constexpr NavigationButton k_navigation[] = {
        {"Panel25", k_first_text, Navigation::first},
        {"Panel26", k_left_text, Navigation::left},
        {"Panel27", k_cations_text, Navigation::cations},
        {"Panel28", k_anions_text, Navigation::anions},
        {"Panel29", k_right_text, Navigation::right},
        {"Panel32", k_last_text, Navigation::last},
    };
    for (const NavigationButton& entry : k_navigation) {
        QPushButton* widget = button(entry.name, entry.text);
        widget->setStyleSheet(k_navigation_style);
        // Copied so that the handler holds its own value: the entry belongs to a local table that
        // is gone when the button is clicked.
        const Navigation where = entry.where;
        connect(widget, &QPushButton::clicked, this, [this, where] { navigate(where); });
    }

    struct SortButton {
        const char* name;
        int text;
        int hint;
        SortKind kind;
    };
    constexpr SortButton k_sorts[] = {
        {"Tri_ab_croissant", k_text_ascending_text, 278, SortKind::text_ascending},
        {"Tri_ab_decroissant", k_text_descending_text, 279, SortKind::text_descending},
        {"Tri_nb_croissant", k_number_ascending_text, 280, SortKind::number_ascending},
        {"Tri_nb_decroissant", k_number_descending_text, 281, SortKind::number_descending},
    };
    for (const SortButton& entry : k_sorts) {
        QPushButton* widget = button(entry.name, entry.text);
        captions.add_hint(widget, {entry.hint, 282});
        // Copied for the same reason as the navigation target above.
        const SortKind kind = entry.kind;
        connect(widget, &QPushButton::clicked, this, [this, kind] { sort_current_column(kind); });
    }

    QPushButton* Panel30 = button("Panel30", k_insert_text);
    captions.add_hint(Panel30, {276});
    connect(Panel30, &QPushButton::clicked, this, &TableEditor::insert_analysis);
    QPushButton* Panel31 = button("Panel31", k_delete_down_text);
    captions.add_hint(Panel31, {277});
    connect(Panel31, &QPushButton::clicked, this, [this] { delete_analyses(DeleteButton::down); });
    QPushButton* Panel64 = button("Panel64", k_delete_up_text);
    captions.add_hint(Panel64, {277});
    connect(Panel64, &QPushButton::clicked, this, [this] { delete_analyses(DeleteButton::up); });

    Panel35 = title_panel("Panel35", m_command_bar);
    captions.add(Panel35, k_search_title_text);
    layout->addWidget(Panel35);
    Edit5 = new QLineEdit(m_command_bar);
    Edit5->setObjectName(QStringLiteral("Edit5"));
    Edit5->setStyleSheet(k_field_style);
    Edit5->setMinimumWidth(120);
    layout->addWidget(Edit5);
    // Enter in the search field does the same as the "suivant" button, so pressing it repeatedly
    // walks from match to match.
    connect(Edit5, &QLineEdit::returnPressed, this, [this] { search(SearchDirection::forward); });
    QPushButton* Panel33 = button("Panel33", k_next_text); // "suivant"
    Panel33->setStyleSheet(k_navigation_style);
    connect(Panel33, &QPushButton::clicked, this, [this] { search(SearchDirection::forward); });
    QPushButton* Panel34 = button("Panel34", k_previous_text); // "précédent"
    Panel34->setStyleSheet(k_navigation_style);
    connect(Panel34, &QPushButton::clicked, this, [this] { search(SearchDirection::backward); });
}

void TableEditor::build_menu_actions() {
    CaptionRegistry& captions = m_host.captions();
    const auto entry = [&](const char* name, int number) {
        auto* action = new QAction(this);
        action->setObjectName(QLatin1String(name));
        captions.add(action, number);
        // The list keeps the order in which the entries are made here.
        m_menu_actions.push_back(action);
        return action;
    };
    // The key names stay in the captions only: a real Delete shortcut would take the key from
    // every other table of the window.
    connect(entry("Effacer_cellules1", k_clear_cells_entry_text), &QAction::triggered, this,
            &TableEditor::clear_selection);
    connect(entry("Inserer_analyse1", k_insert_entry_text), &QAction::triggered, this,
            &TableEditor::insert_analysis);
    // The menu has one delete entry, which behaves as the "down" button: its question offers the
    // current row, or that row and those below.
    connect(entry("Effacer_analyse1", k_delete_entry_text), &QAction::triggered, this,
            [this] { delete_analyses(DeleteButton::down); });
}

void TableEditor::connect_grid() {
    AnalysisTableModel& model = *m_grid.table_model();
    connect(&m_grid, &AnalysisGrid::current_cell_changed, this,
            [this](int row, int column) { take_current_cell(row, column); });
    // A toggle changes the current cell without moving to another one, so no cell change would
    // bring Edit2 up to date.
    connect(m_columns, &ColumnCommands::cell_toggled, this, [this] {
        const int row = m_grid.current_row();
        const int column = m_grid.current_column();
        if (valid_cell(row, column))
            Edit2->setText(QString::fromStdString(
                current_value_text(m_session.document().table, row, column)));
    });
    // A new or reordered table: the remembered text belongs to a cell that may hold another
    // analysis now.
    connect(&model, &QAbstractItemModel::modelReset, this, [this] { forget_current_cell(); });
    // The cell the user clicks wins over the saved view: without a window manager the window is
    // activated again only by that click, and the restored cell would take what is typed next.
    const auto forget_saved_view = [this] { m_saved_view.valid = false; };
    connect(&m_grid, &AnalysisGrid::cell_clicked, this, forget_saved_view);
    connect(&m_grid, &AnalysisGrid::cell_right_clicked, this, forget_saved_view);
    // A view saved on another table means nothing in the one just read.
    connect(&m_session, &DocumentSession::document_replaced, this, forget_saved_view);
    // The handler's result tells the grid whether the key was used up here; false leaves it to the
    // grid's normal handling.
    m_grid.set_key_handler(
        [this](QKeyEvent& event, bool pressed) { return on_grid_key(event, pressed); });
    m_grid.set_wheel_handler([this](int notches) { return on_wheel(notches); });
    // The cell editors are created by the grid, so their keys reach on_editor_key() through this
    // object's eventFilter().
    m_grid.set_editor_event_filter(this);
    // Text typed in a cell editor takes the same path as Edit1, with the same conversion and the
    // same error message.
    model.set_commit_handler([this](int row, int column, const QString& typed) {
        return store_typed(row, column, typed.toStdString());
    });
}

bool TableEditor::global_mode() const {
    return Modif_globale_RadioButton2->isChecked();
}

void TableEditor::set_global_mode(bool global) {
    // Asking for the mode already set toggles no button and so sends no signal; the mode is
    // applied directly to have its effects again, such as giving an empty table its first row.
    if (global == global_mode())
        apply_mode(global);
    else if (global)
        Modif_globale_RadioButton2->setChecked(true);
    else
        Modif_cellule_RadioButton1->setChecked(true);
}

void TableEditor::apply_mode(bool global) {
    // This comes before the early return because both modes need it: it opens the whole grid to
    // editing or closes it again.
    m_grid.table_model()->set_whole_grid_editable(global);
    if (!global) {
        m_grid.set_fixed_columns(1);
        return;
    }
    // No column is held fixed in global mode, so the first one scrolls and can be edited like the
    // others.
    m_grid.set_fixed_columns(0);
    if (analysis_count() == 0) {
        // Typing straight into an empty table needs its first row.
        change_whole_table(
            [](Document& document) {
                AnalysisTable& table = document.table;
                // Two rows are the headings and the first analysis. A grid that already has more
                // rows keeps them, and just the analysis count becomes 1.
                table.grid.set_row_count(std::max(table.grid.row_count(), 2));
                table.analysis_count = 1;
            },
            1, 1);
    }
    // Done last, since selecting the new cell above may have scrolled the grid.
    m_grid.horizontalScrollBar()->setValue(0);
}

void TableEditor::window_activated() {
    m_grid.set_fixed_columns(global_mode() ? 0 : 2);
    // With one analysis or none there is no position worth restoring, and the saved view stays as
    // it is.
    if (!m_saved_view.valid || analysis_count() <= 1)
        return;
    // Put back once: the next deactivation saves the view again.
    m_saved_view.valid = false;
    // Analyses may have been removed while the window was inactive: a saved row 40 in a table of
    // 25 becomes row 25.
    const int row = std::min(m_saved_view.row, analysis_count());
    const int columns = m_session.document().table.grid.col_count();
    if (row >= 1 && m_saved_view.column >= 0 && m_saved_view.column < columns)
        select_cell(row, m_saved_view.column);
    // The scroll position comes after the selection, which may itself scroll to make the cell
    // visible.
    m_grid.set_left_column(std::min(m_saved_view.left, columns - 1));
}

void TableEditor::window_deactivated() {
    // The row and column may be out of range when there is no current cell; window_activated()
    // checks them before use.
    m_saved_view = {m_grid.left_column(), m_grid.current_row(), m_grid.current_column(), true};
}

int TableEditor::analysis_count() const {
    return m_session.document().table.analysis_count;
}

bool TableEditor::valid_cell(int row, int column) const {
    return is_analysis_cell(m_session.document().table, row, column);
}

std::string TableEditor::heading(int column) const {
    return trimmed_heading(m_session.document().table, column);
}

std::string TableEditor::cell_text(int row, int column) const {
    // An invalid position gives an empty text, which lets the questions below name a row of an
    // empty table without testing first.
    if (!valid_cell(row, column))
        return {};
    return m_session.document().table.grid.cell(row, column);
}

void TableEditor::take_current_cell(int row, int column) {
    // With no analysis under the cursor, the fields are emptied so that they do not show values of
    // the cell just left.
    if (!valid_cell(row, column)) {
        forget_current_cell();
        Edit2->clear();
        Edit4->clear();
        return;
    }
    const AnalysisTable& table = m_session.document().table;
    // The text is copied as it stands in the grid, not as Edit2 shows it, because Escape writes it
    // back unchanged.
    m_selected = {row, column, table.grid.cell(row, column), true};
    Edit2->setText(QString::fromStdString(current_value_text(table, row, column)));
    Edit4->clear();
    AnalysisTableModel& model = *m_grid.table_model();
    // The model is told only when it differs, so the notice of a cell change does not set the same
    // cell again.
    if (model.current_row() != row || model.current_column() != column)
        model.set_current_cell(row, column);
}

void TableEditor::forget_current_cell() {
    // An invalid record makes Escape do nothing until a cell is taken again.
    m_selected = {};
}

void TableEditor::select_cell(int row, int column) {
    if (!valid_cell(row, column))
        return;
    m_grid.set_current_cell(row, column);
    // The grid may report no change when the cell was current already, for instance after a reset
    // dropped the record. The cell is then taken here, so that Escape and the fields work.
    if (!m_selected.valid || m_selected.row != row || m_selected.column != column)
        take_current_cell(row, column);
}

void TableEditor::change_whole_table(const std::function<void(Document&)>& change, int row,
                                     int column) {
    // Read before the change, because a new table content may reset the scroll position.
    const int left = m_grid.left_column();
    m_session.change_table(change);
    // Rows may have moved, and the remembered text would otherwise be restored into another
    // analysis.
    forget_current_cell();
    const int rows = analysis_count();
    if (rows < 1)
        return;
    m_grid.set_left_column(left);
    // The row is a wish, brought into the new table: row 12 of a table cut down to 8 analyses
    // selects row 8. A missing column (-1) becomes the first one.
    select_cell(std::clamp(row, 1, rows), std::max(column, 0));
}

// Returns true only when the document changed. An invalid cell, a refused text and a text equal to
// the old one give false, and the last of these shows no message.
bool TableEditor::store_typed(int row, int column, std::string_view typed) {
    if (!valid_cell(row, column))
        return false;
    // A copy, since the commit overwrites the cell and the comparison needs the former text.
    const std::string before = m_session.document().table.grid.cell(row, column);
    CellCommit commit;
    m_session.change_cells(row, column, row, column, [&](Document& document) {
        commit = commit_typed_value(document.table, row, column, typed, m_session.workspace().ions);
        // The session learns whether the cell really changed, so that entering the same value
        // again does not count as a change.
        return commit.stored && commit.text != before;
    });
    if (!commit.stored) {
        m_host.dialogs().inform(commit.error);
        return false;
    }
    // Edit4 shows the stored text even when it equals the old one, so Enter on an unchanged cell
    // still displays its result. Columns before the first formula column leave Edit4 alone.
    if (column >= k_first_formula_column)
        Edit4->setText(QString::fromStdString(commit.text));
    if (commit.text == before)
        return false;
    m_session.set_modified(true);
    return true;
}

void TableEditor::commit_edit1() {
    const int row = m_grid.current_row();
    const int column = m_grid.current_column();
    if (!valid_cell(row, column))
        return;
    const AnalysisTable& table = m_session.document().table;
    // Taken before the commit and shown in Edit2, so that the former value stands beside the
    // result in Edit4.
    const std::string old_value = current_value_text(table, row, column);
    const std::string typed = Edit1->text().toStdString();
    Edit2->setText(QString::fromStdString(old_value));
    store_typed(row, column, typed);
}

void TableEditor::enter_in_cell() {
    const int row = m_grid.current_row();
    const int column = m_grid.current_column();
    if (!valid_cell(row, column) || column < k_first_formula_column)
        return;
    // The cell's own text is committed again, as if just typed, which turns a formula or a value
    // in other units left in the cell into its result. A plain value comes back the same and
    // leaves the document unmodified.
    store_typed(row, column, cell_text(row, column));
}

void TableEditor::restore_current_cell() {
    const int row = m_grid.current_row();
    const int column = m_grid.current_column();
    // The record must belong to the cell that is current now; otherwise the text of one cell would
    // be written into another.
    if (!m_selected.valid || m_selected.row != row || m_selected.column != column ||
        !valid_cell(row, column))
        return;
    // Nothing was edited since the cell became current, so the document must not be marked
    // modified.
    if (m_session.document().table.grid.cell(row, column) == m_selected.text)
        return;
    m_session.change_cells(row, column, row, column, [&](Document& document) {
        // store_typed() does not renew m_selected, so this goes back past several edits at once,
        // to the text held when the cell was entered.
        document.table.grid.cell(row, column) = m_selected.text;
    });
    m_session.set_modified(true);
    Edit2->setText(
        QString::fromStdString(current_value_text(m_session.document().table, row, column)));
}

void TableEditor::clear_selection() {
    const AnalysisGrid::Range range = m_grid.selected_range();
    const AnalysisTable& table = m_session.document().table;
    // The selection can reach past the last analysis or the last column and is cut back: rows 3 to
    // 50 in a table of 20 analyses clear rows 3 to 20.
    const int bottom = std::min(range.bottom, analysis_count());
    const int right = std::min(range.right, table.grid.col_count() - 1);
    // A selection that touches the heading row is refused as a whole, as is one with nothing left
    // after the cut.
    if (range.top < 1 || range.left < 0 || bottom < range.top || right < range.left)
        return;
    // A single cell is cleared without a question in global mode, while a block is confirmed in
    // both modes. The question names the cell by column, then row.
    if (range.single()) {
        if (!global_mode()) {
            const std::string body = text(301) + "\n\n<" + std::to_string(range.left) + "," +
                                     std::to_string(range.top) + text(302) + "\n\n<" +
                                     table.grid.cell(range.top, range.left) + "> ?";
            if (ask_table_question(m_host.dialogs(), text(300), body, 292, 0) != TableAnswer::yes)
                return;
        }
    } else if (ask_table_question(m_host.dialogs(), text(298), text(299), 292, 0) !=
               TableAnswer::yes) {
        return;
    }
    // When there was nothing to clear, the document is not marked modified.
    if (!m_session.change_cells(range.top, range.left, bottom, right, [&](Document& document) {
            return clear_cells(document.table, range.top, range.left, bottom, right) != 0;
        }))
        return;
    m_session.set_modified(true);
    // The current cell may lie inside the cleared block, so Edit2 is read again from the table.
    const int row = m_grid.current_row();
    const int column = m_grid.current_column();
    if (valid_cell(row, column))
        Edit2->setText(QString::fromStdString(current_value_text(table, row, column)));
}

void TableEditor::copy_current_down() {
    const AnalysisGrid::Range range = m_grid.selected_range();
    const int row = m_grid.current_row();
    const int column = m_grid.current_column();
    // Copying down starts from one cell; with a block selected it would be unclear which value is
    // meant.
    if (!range.single() || !valid_cell(row, column))
        return;
    const std::string& content = m_session.document().table.grid.cell(row, column);
    // A blank cell can be copied too, which empties those below, so the question shows it as a
    // visible mark instead of nothing.
    const std::string shown = trim(content).empty() ? std::string("< > ") : content;
    if (!m_host.dialogs().confirm(shown + text(303)))
        return;
    // The source cell is left out of the range announced as changed: from row 4 of 10 analyses,
    // rows 5 to 10 are written.
    if (!m_session.change_cells(row + 1, column, analysis_count(), column, [&](Document& document) {
            return copy_down(document.table, row, column) != 0;
        }))
        return;
    m_session.set_modified(true);
}

void TableEditor::copy_column_to_clipboard() {
    const int row = m_grid.current_row();
    const int column = m_grid.current_column();
    // The whole column is copied, yet a single selected cell is required, so that a selected block
    // is not mistaken for what goes to the clipboard.
    if (!m_grid.selected_range().single() || !valid_cell(row, column))
        return;
    const AnalysisTable& table = m_session.document().table;
    const std::string question = "Copier la colonne entière " + heading(column) +
                                 "\n\n    dans le presse-papier ?\n\n  " +
                                 std::to_string(analysis_count()) + " valeurs et l'intitulé";
    if (!m_host.dialogs().confirm(question))
        return;
    QGuiApplication::clipboard()->setText(
        QString::fromStdString(column_clipboard_text(table, column)));
}

void TableEditor::insert_analysis() {
    const int count = analysis_count();
    if (count >= k_max_analyses) {
        m_host.dialogs().inform(text(k_table_full_text));
        return;
    }
    // Row 0 stands for an empty table, which has no row to insert beside. Otherwise a missing
    // current row counts as row 1.
    const int row = count == 0 ? 0 : std::clamp(m_grid.current_row(), 1, count);
    const int column = std::max(m_grid.current_column(), 1);
    // The row is named by its first two cells; in an empty table both are blank.
    const std::string current =
        "<" + trim(cell_text(row, 0)) + ">  <" + trim(cell_text(row, 1)) + ">";
    const std::string body =
        text(295) + "\n\n" + text(296) + current + "\n\n" + text(297) + current;
    const TableAnswer answer = ask_table_question(m_host.dialogs(), text(294), body, 296, 297);
    if (answer == TableAnswer::cancel)
        return;
    // "Yes" puts the new analysis at the current row's place and "no" puts it below.
    const InsertPlace place =
        answer == TableAnswer::yes ? InsertPlace::at_current : InsertPlace::below_current;
    std::optional<int> inserted;
    change_whole_table(
        [&](Document& document) { inserted = inserer_analyse(document, row, place); },
        std::max(row, 1), column);
    // When nothing was inserted, the mode stays as it was and the document is not marked modified.
    if (!inserted)
        return;
    // The insertion comes first: switching an empty table to direct entry would already give it
    // one analysis, and the insertion a second one.
    set_global_mode(true);
    // Selected after the mode change, which scrolls the grid to its left edge and could leave the
    // column out of view.
    select_cell(*inserted, column);
    m_session.set_modified(true);
}

void TableEditor::delete_analyses(DeleteButton button) {
    const int count = analysis_count();
    if (count == 0) {
        m_host.dialogs().inform(text(293));
        return;
    }
    // Without a current row the first analysis is proposed; the question still names it before
    // anything is removed.
    const int row = std::clamp(m_grid.current_row(), 1, count);
    const int column = std::max(m_grid.current_column(), 1);
    // The row the question names is the one seen highlighted while it is asked.
    select_cell(row, column);
    // Both buttons ask the same kind of question and differ in what "no" removes: the rows above
    // for one, the rows below for the other.
    const bool up = button == DeleteButton::up;
    const std::string body = text(291) + "\n\n<" + trim(cell_text(row, 0)) + ">  <" +
                             trim(cell_text(row, 1)) + ">\n" + text(up ? 858 : 835);
    DeleteScope scope = DeleteScope::current;
    switch (ask_table_question(m_host.dialogs(), text(290), body, 836, up ? 859 : 837)) {
    case TableAnswer::yes:
        break;
    // "No" means more than the current row, hence a second confirmation. Refusing it drops the
    // whole command, current row included.
    case TableAnswer::no:
        if (!m_host.dialogs().confirm(text(up ? 860 : 838)))
            return;
        scope = up ? DeleteScope::current_and_above : DeleteScope::current_and_below;
        break;
    case TableAnswer::cancel:
        return;
    }
    std::optional<int> current;
    change_whole_table([&](Document& document) { current = effacer_analyse(document, row, scope); },
                       row, column);
    // The row to show is held within the shortened table. When no analysis is left it comes to 0,
    // which select_cell() ignores.
    if (current)
        select_cell(std::min(*current, analysis_count()), column);
    m_session.set_modified(true);
    // Results computed with the removed rows no longer fit the table, so a calculation follows the
    // deletion at once.
    RunStart start;
    start.asked_by_user = true;
    m_host.run_calculation(start);
}

void TableEditor::sort_current_column(SortKind kind) {
    const int row = m_grid.current_row();
    const int column = m_grid.current_column();
    // Fewer than two analyses have no order to change, and the document is then not marked
    // modified.
    if (!valid_cell(row, column) || analysis_count() < 2)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The selection stays at the same position, not on the same analysis: after the sort, row 5
    // may hold another one.
    change_whole_table([&](Document& document) { trier(document, column, kind); }, row, column);
    QApplication::restoreOverrideCursor();
    m_session.set_modified(true);
}

bool TableEditor::search(SearchDirection direction) {
    const Document& document = m_session.document();
    // The search sets out from the current row, so each match found becomes the starting point of
    // the next search.
    const std::optional<int> row =
        find_in_names(document.table.grid, analysis_count(), m_grid.current_row(),
                      Edit5->text().toStdString(), direction);
    // The match is shown in the "Libellé" column, so without that column the search reports
    // failure even when a row was found.
    const int label = indice_grid(document.table.grid, "Libellé");
    if (!row || label < 0)
        return false;
    select_cell(*row, label);
    return true;
}

void TableEditor::navigate(Navigation where) {
    const TextGrid& table = m_session.document().table.grid;
    const int columns = table.col_count();
    const int fixed = m_grid.fixed_columns();
    const int left = m_grid.left_column();
    // Targets are column numbers for the left edge. They may fall outside the table at first and
    // are checked together after the switch.
    int target = left;
    switch (where) {
    case Navigation::first:
        target = fixed;
        break;
    case Navigation::left:
        // From column 6 with one fixed column, ten steps back would give -4, so the move stops at
        // column 1.
        target = std::max(left - k_navigation_step, fixed);
        break;
    case Navigation::cations:
        // A table without this heading gives a negative number, and the button then does nothing.
        target = indice_grid(table, "Ca");
        break;
    case Navigation::anions:
        target = indice_grid(table, "HCO3");
        break;
    case Navigation::right:
        target = std::min(left + k_navigation_step, columns - k_right_limit);
        break;
    case Navigation::last:
        // A table with fewer than 26 columns gives a negative target, so the button has no effect
        // there.
        target = columns - k_end_offset;
        break;
    }
    if (columns <= 0 || target < 0)
        return;
    // A named column may lie among the fixed ones, which do not scroll, so the target is raised to
    // the first column that does.
    target = std::clamp(target, fixed, columns - 1);
    const int row = m_grid.current_row();
    // The current cell moves along in its row, and the scroll comes after it so that the target
    // ends up at the left edge whatever the selection did.
    if (valid_cell(row, target))
        select_cell(row, target);
    m_grid.set_left_column(target);
}

bool TableEditor::on_grid_key(QKeyEvent& event, bool pressed) {
    const int row = m_grid.current_row();
    const int column = m_grid.current_column();
    // The heading decides which keys a column takes; outside the analyses no column has special
    // keys.
    const FlagColumn kind =
        valid_cell(row, column) ? flag_column(heading(column)) : FlagColumn::none;
    const int key = event.key();
    if (pressed) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            enter_in_cell();
            return true;
        }
        // The beep sounds even when there is nothing to restore, and the key is used up either
        // way.
        if (key == Qt::Key_Escape || event.matches(QKeySequence::Undo)) {
            QApplication::beep();
            restore_current_cell();
            return true;
        }
        if (key == Qt::Key_Delete) {
            clear_selection();
            return true;
        }
        if (key == Qt::Key_F9) {
            copy_current_down();
            return true;
        }
        if (key == Qt::Key_F8) {
            copy_column_to_clipboard();
            return true;
        }
        // Letters in "Piper" toggle on release; none of them may open an editor.
        if (kind == FlagColumn::piper && is_text_key(event))
            return true;
        // The group column takes digits: a digit falls through and can open the editor, other
        // characters are refused with a beep.
        if (kind == FlagColumn::groupe && is_text_key(event) && !is_digit_key(event)) {
            QApplication::beep();
            return true;
        }
        return false;
    }
    // A key held down sends repeated releases, and acting on them would toggle a "Piper" cell
    // again and again.
    if (event.isAutoRepeat())
        return false;
    if (is_moving_key(key)) {
        // The main window follows the current row on the Piper diagram shown beside the table.
        m_grid.keep_current_cell_visible();
        return false;
    }
    if (kind == FlagColumn::piper && is_text_key(event)) {
        m_columns->piper_key(row, column, event);
        return true;
    }
    // Acts on release because the letter is in the cell by then: the M that completes a value in
    // mmol commits it without Enter.
    if (key == Qt::Key_M && is_mmol_text(trim(cell_text(row, column)))) {
        enter_in_cell();
        return true;
    }
    return false;
}

bool TableEditor::on_wheel(int notches) {
    const int count = analysis_count();
    if (count < 1)
        return false;
    // The sum is clamped, so a fast turn stops at the ends: from row 5 of 20, seven notches back
    // give -2, hence row 1. Without a current row the count starts from row 1.
    const int row = std::clamp(std::max(m_grid.current_row(), 1) + notches, 1, count);
    const int column = m_grid.current_column() >= 0 ? m_grid.current_column() : 1;
    select_cell(row, column);
    m_grid.keep_current_cell_visible();
    // The turn is used up even at the first or last row, so the grid does not scroll by itself as
    // well.
    return true;
}

bool TableEditor::on_editor_key(QLineEdit& editor, QKeyEvent& event) {
    const int column = m_grid.current_column();
    // The editor belongs to the current cell, so the current column's heading tells which
    // characters it takes.
    const FlagColumn kind = column >= 0 ? flag_column(heading(column)) : FlagColumn::none;
    const bool pressed = event.type() == QEvent::KeyPress;
    if (kind == FlagColumn::groupe) {
        if (pressed && is_text_key(event) && !is_digit_key(event)) {
            QApplication::beep();
            return true;
        }
        if (!pressed) {
            // A paste may still bring other characters.
            const QString digits =
                QString::fromStdString(groupe_digits(editor.text().toStdString()));
            // Rewritten only when something was removed, because setText() moves the cursor to the
            // end, which would disturb typing in the middle of the number.
            if (digits != editor.text())
                editor.setText(digits);
        }
        // The key still goes to the editor, which handles digits, arrows and Enter as usual.
        return false;
    }
    if (!pressed && !event.isAutoRepeat() && event.key() == Qt::Key_M &&
        column >= k_first_formula_column && is_mmol_text(trim(editor.text().toStdString()))) {
        // The value in mmol/L is complete: commit it as Enter does.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // The made-up Enter passes through this filter too. As a key press it does not meet the
        // test for a released M, so it goes on to the editor and cannot loop.
        QCoreApplication::sendEvent(&editor, &enter);
        return true;
    }
    return false;
}

bool TableEditor::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // The click is used up here, and set_global_mode() checks the matching radio button, which
    // keeps the buttons and the mode in step.
    if (type == QEvent::MouseButtonPress && (watched == Panel2 || watched == Panel3)) {
        set_global_mode(watched == Panel3);
        return true;
    }
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        // Edit1 and Edit5 are fields of the bars, not cell editors, so the rules of the current
        // column must not touch what is typed there.
        if (auto* editor = qobject_cast<QLineEdit*>(watched);
            editor != nullptr && editor != Edit1 && editor != Edit5)
            return on_editor_key(*editor, *static_cast<QKeyEvent*>(event));
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ostreva
