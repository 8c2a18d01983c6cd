/*
 * Lets the user put samples into a group and switch their diagram marks on or off, working
 * directly on the session's table. A request is stored by prepare(), which fills the labels and
 * the style list; the other actions read that stored request, so prepare() has to come first.
 * Edits go through the session's change_groups() or change_cells() with a callback that reports
 * whether a cell really changed. When it did, changed_rows() records it for the caller and marks
 * the document modified. Row 0 of both the analysis grid and the style grid holds headings, so
 * samples and groups count from 1.
 */
#include "ui/kit/group_choice_window.h"

#include "core/user_dialogs.h"
#include "diagrams/framework/colours.h"
#include "ui/kit/caption_registry.h"
#include "ui/kit/document_session.h"
#include "ui/kit/program_language.h"
#include "ui/kit/qt_text.h"
#include "ui/kit/table_headings.h"
#include "ui/kit/table_host.h"
#include "ui/table/analysis_table_model.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>

namespace ostreva {

namespace {

constexpr int k_style_border_column = 1;
// A blank cell in this column means that the group is not shown; ok() then leaves selected samples
// of that group alone.
constexpr int k_style_shown_column = 3; // "Affiche"
constexpr std::string_view k_piper_letters = "CAL";

// The marks of a "Piper" cell with one letter added or removed, in the order C, A, L.
std::string piper_marks(std::string_view marks, char letter, bool shown) {
    std::string result;
    // Walking the fixed letters instead of the old text gives a fixed order without duplicates,
    // and drops other characters. For example "LC" with 'A' shown becomes "CAL", and "CAL" with
    // 'A' hidden becomes "CL".
    for (const char kept : k_piper_letters) {
        const bool present = marks.find(kept) != std::string_view::npos;
        if (kept == letter ? shown : present)
            result += kept;
    }
    return result;
}

// Returns a reference, so the fallback must be a static string that outlives the call. Just the
// upper bounds are tested: row and column must not be negative.
const std::string& cell_or_empty(const TextGrid& grid, int row, int column) {
    static const std::string empty;
    return row < grid.row_count() && column < grid.col_count() ? grid.cell(row, column) : empty;
}

std::string trimmed(const std::string& text) {
    return QString::fromStdString(text).trimmed().toStdString();
}

} // namespace

// The host and the session are kept by reference and must outlive the window. The style list is
// read-only because it is a copy: an edit in it would not reach the request or the document. A
// double click on a row acts like the Ok button.
GroupChoiceWindow::GroupChoiceWindow(TableHost& host, DocumentSession& session, QWidget* parent)
    : QDialog(parent), m_host(host), m_session(session) {
    setObjectName(QStringLiteral("TForm7"));
    CaptionRegistry& captions = m_host.captions();
    captions.add(this, 532);
    auto* layout = new QVBoxLayout(this);
    m_sample = new QLabel(this);
    m_marks = new QLabel(this);
    layout->addWidget(m_sample);
    layout->addWidget(m_marks);
    m_styles = new QTableWidget(this);
    m_styles->verticalHeader()->hide();
    m_styles->setSelectionMode(QAbstractItemView::SingleSelection);
    m_styles->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_styles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(m_styles, &QTableWidget::cellDoubleClicked, this, [this] { ok(); });
    layout->addWidget(m_styles, 1);

    // Builds one button, registers its caption number and appends it to the given row. It captures
    // local variables by reference, so it may be used only inside this constructor; the action
    // itself is moved into the connection.
    const auto add = [&](int caption, const char* name, std::function<void()> action,
                         QBoxLayout* row) {
        auto* button = new QPushButton(this);
        button->setObjectName(QString::fromLatin1(name));
        captions.add(button, caption);
        connect(button, &QPushButton::clicked, this, std::move(action));
        row->addWidget(button);
    };
    auto* choice_row = new QHBoxLayout;
    add(
        533, "button_ok", [this] { ok(); }, choice_row);
    add(
        534, "button_annuler", [this] { reject(); }, choice_row);
    auto* mark_row = new QHBoxLayout;
    add(
        535, "button_afficher", [this] { set_marks(true); }, mark_row);
    add(
        536, "button_effacer", [this] { set_marks(false); }, mark_row);
    auto* all_row = new QHBoxLayout;
    add(
        537, "button_tous_afficher", [this] { set_all_marks(true); }, all_row);
    add(
        538, "button_tous_effacer", [this] { set_all_marks(false); }, all_row);
    layout->addLayout(choice_row);
    layout->addLayout(mark_row);
    layout->addLayout(all_row);
    resize(360, 520);
}

void GroupChoiceWindow::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, QColor(133, 242, 248));
    gradient.setColorAt(1, QColor(21, 95, 185));
    painter.fillRect(rect(), gradient);
    QDialog::paintEvent(event);
}

// Gives the column holding the marks of the calling diagram. Callers treat a negative result as
// "no such column" and leave the table untouched.
int GroupChoiceWindow::flag_column() const {
    const TextGrid& grid = m_session.document().table.grid;
    switch (m_request.diagram) {
    case ChoiceDiagram::piper:
        return indice_grid(grid, "Piper");
    case ChoiceDiagram::xy:
        return indice_grid(grid, "XY");
    case ChoiceDiagram::riverside:
        return indice_grid(grid, "Riverside");
    }
    return -1;
}

// Resets the change flag, so changed() counts from here. The request has to be stored before
// flag_column() and fill_styles() run, since both read it.
void GroupChoiceWindow::prepare(GroupChoiceRequest request) {
    m_request = std::move(request);
    m_changed = false;
    const Document& document = m_session.document();
    const TextGrid& grid = document.table.grid;
    const int group_column = indice_grid(grid, "Groupe");
    const int first = m_request.rows.empty() ? 0 : m_request.rows.front();
    // Sample details are shown for a single valid row only. An empty row list gives first = 0, the
    // heading row, and so falls into the general text as a selection does.
    const bool one_sample = !m_request.selection && first >= 1 && first < grid.row_count();

    if (one_sample) {
        const int name_column = indice_grid(grid, "Nom");
        m_sample->setText(qt_text(grid.cell(first, 0) + "  " +
                                  (name_column >= 0 ? grid.cell(first, name_column) : "") + "  " +
                                  (group_column >= 0 ? grid.cell(first, group_column) : "")));
        const int flags = flag_column();
        m_marks->setText(qt_text(texte_langue(539) + " " +
                                 (flags >= 0 ? grid.cell(first, flags) : std::string())));
    } else {
        m_sample->setText(qt_text(texte_langue(549)));
        m_marks->clear();
    }
    fill_styles();

    // Preselects the sample's present group when the style table has a row for it, otherwise the
    // first group.
    int row = 1;
    if (one_sample && group_column >= 0) {
        const int group = group_index(grid.cell(first, group_column));
        if (group >= 1 && group < m_request.styles.row_count())
            row = group;
    }
    // Group n stands in list row n - 1. With an empty style table this gives row -1, meaning no
    // current row, which chosen_group() turns back into group 1.
    m_styles->setCurrentCell(std::min(row, m_styles->rowCount()) - 1, 0);

    // Leaves half a window width free at the right edge: a 360 pixel wide window on a 1920 pixel
    // screen goes to x = 1920 - 540 = 1380 and y = 180.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(static_cast<int>(screen->geometry().width() - 1.5 * width()), width() / 2);
}

// Rebuilds the list from the request's style grid, whose row 0 supplies the headings. The row
// count is kept at 0 or more for a grid without any rows.
void GroupChoiceWindow::fill_styles() {
    const TextGrid& styles = m_request.styles;
    const Document& document = m_session.document();
    m_styles->clear();
    m_styles->setRowCount(std::max(styles.row_count() - 1, 0));
    m_styles->setColumnCount(styles.col_count());
    QStringList headings;
    for (int column = 0; column < styles.col_count(); ++column)
        headings << table_heading_text(cell_or_empty(styles, 0, column), current_language_texts());
    m_styles->setHorizontalHeaderLabels(headings);
    // The colours come from the document, not from the style grid. Groups beyond k_group_count
    // reuse the colours of the last one, which keeps the index within bounds.
    for (int row = 1; row < styles.row_count(); ++row) {
        const GroupColours& colours =
            document.couleurs_groupes[static_cast<std::size_t>(std::min(row, k_group_count))];
        for (int column = 0; column < styles.col_count(); ++column) {
            auto* item = new QTableWidgetItem(qt_text(styles.cell(row, column)));
            if (column == 0 || column == k_style_border_column) {
                const Colour fill = column == 0 ? colours.fill : colours.border;
                item->setBackground(to_qcolor(fill));
                // Black text on light fills and white on dark ones keeps the cell readable
                // whatever colour the group has.
                item->setForeground(colour_brightness(fill) >= 130 ? Qt::black : Qt::white);
            }
            m_styles->setItem(row - 1, column, item);
        }
    }
    // The style table's own widths: narrow colour cells, the legend readable on one line.
    constexpr int k_widths[] = {28, 28, 170};
    for (int column = 0; column < std::min(styles.col_count(), 3); ++column)
        m_styles->setColumnWidth(column, k_widths[column]);
    for (int column = 3; column < styles.col_count(); ++column)
        m_styles->setColumnWidth(column, 44);
}

// Without a current row currentRow() is -1, and the result is still a valid group number, 1.
int GroupChoiceWindow::chosen_group() const {
    return std::max(m_styles->currentRow(), 0) + 1;
}

// The dialog's own result is ignored on purpose: marks changed before the user cancels are already
// in the table, so the caller must still hear of them.
bool GroupChoiceWindow::choose(GroupChoiceRequest request) {
    prepare(std::move(request));
    exec();
    return m_changed;
}

// Call this only after the session has reported a real change, or an untouched document would be
// marked modified.
void GroupChoiceWindow::changed_rows() {
    m_changed = true;
    m_session.set_modified(true);
}

// Writes the group number as text into each requested row, skipping the heading row and rows
// outside the grid. The window closes even when nothing changed.
void GroupChoiceWindow::ok() {
    const std::string group = std::to_string(chosen_group());
    const bool changed = m_session.change_groups([&](Document& document) {
        TextGrid& grid = document.table.grid;
        const int group_column = indice_grid(grid, "Groupe");
        bool any = false;
        for (const int row : m_request.rows) {
            if (group_column < 0 || row < 1 || row >= grid.row_count())
                continue;
            std::string& cell = grid.cell(row, group_column);
            if (m_request.selection) {
                // only the samples of groups the diagram shows can have been selected on it
                const int current = group_index(cell);
                if (current < 1 || current >= m_request.styles.row_count() ||
                    k_style_shown_column >= m_request.styles.col_count() ||
                    trimmed(m_request.styles.cell(current, k_style_shown_column)).empty())
                    continue;
            }
            // Comparing first means that choosing the group a sample already has does not count as
            // a change.
            if (cell != group) {
                cell = group;
                any = true;
            }
        }
        return any;
    });
    if (changed)
        changed_rows();
    accept();
}

// Shared by the single and the global mark commands. The new text is computed from the old before
// the cell is overwritten, and the result tells the caller whether to run changed_rows().
bool GroupChoiceWindow::rewrite_marks(
    int column, const std::vector<int>& rows,
    const std::function<std::string(const std::string&)>& marks_of) {
    const int count = m_session.document().table.analysis_count;
    return m_session.change_cells(1, column, count, column, [&](Document& document) {
        TextGrid& grid = document.table.grid;
        bool any = false;
        for (const int row : rows) {
            if (row < 1 || row >= grid.row_count())
                continue;
            std::string& cell = grid.cell(row, column);
            std::string marks = marks_of(cell);
            if (cell != marks) {
                cell = std::move(marks);
                any = true;
            }
        }
        return any;
    });
}

// For Piper only the clicked letter is switched and the others stay; the other two diagrams store
// "oui" or an empty cell.
void GroupChoiceWindow::set_marks(bool shown) {
    const int column = flag_column();
    if (column < 0)
        return;
    if (rewrite_marks(column, m_request.rows, [&](const std::string& cell) {
            return m_request.diagram == ChoiceDiagram::piper
                       ? piper_marks(cell, m_request.letter, shown)
                       : std::string(shown ? "oui" : "");
        }))
        changed_rows();
    // Read again after the rewrite so that the label shows the new marks. A selection has no
    // single sample to describe, so its label is left alone.
    const TextGrid& grid = m_session.document().table.grid;
    if (!m_request.selection && !m_request.rows.empty() && m_request.rows.front() >= 1 &&
        m_request.rows.front() < grid.row_count())
        m_marks->setText(
            qt_text(texte_langue(539) + " " + grid.cell(m_request.rows.front(), column)));
}

// Works on the whole analysis table, not on the requested rows, which is why it asks first; a
// refusal leaves everything as it was.
void GroupChoiceWindow::set_all_marks(bool shown) {
    if (!m_host.dialogs().confirm(texte_langue(shown ? 1127 : 1126)))
        return;
    // each diagram keeps its own column: the Riverside marks are not the XY ones
    const int column = flag_column();
    if (column < 0)
        return;
    const std::string marks = m_request.diagram == ChoiceDiagram::piper
                                  ? std::string(shown ? k_piper_letters : "")
                                  : std::string(shown ? "oui" : "");
    const AnalysisTable& table = m_session.document().table;
    std::vector<int> rows;
    // Stops at the last analysis or the last grid row, whichever comes first.
    for (int row = 1; row <= table.analysis_count && row < table.grid.row_count(); ++row)
        rows.push_back(row);
    if (rewrite_marks(column, rows, [&](const std::string&) { return marks; }))
        changed_rows();
}

} // namespace ostreva
