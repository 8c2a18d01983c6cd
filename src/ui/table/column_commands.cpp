/*
 * Turns mouse and key actions on the analysis grid into edits of its flag columns and into a
 * change of the number of fixed columns. The constructor connects double clicks and right clicks
 * to their handlers, while piper_key is called directly with the key event. Edits go through the
 * session's change_cells with the range of cells they may touch, and the document is marked
 * modified only after an edit that took effect.
 */
#include "ui/table/column_commands.h"

#include "core/document.h"
#include "core/table_flags.h"
#include "core/text.h"
#include "ui/kit/document_session.h"
#include "ui/kit/program_language.h"
#include "ui/kit/table_host.h"
#include "ui/table/analysis_grid.h"
#include "ui/table/table_editing.h"

#include <QApplication>
#include <QKeyEvent>

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

namespace ostreva {

namespace {

// The Schoeller window draws at most this many curves.
constexpr int k_schoeller_slots = 25;

} // namespace

// The group is passed as a function, not a number, so each command asks for the selection as it
// stands at that moment.
ColumnCommands::ColumnCommands(TableHost& host, DocumentSession& session, AnalysisGrid& grid,
                               std::function<int()> selected_group, QObject* parent)
    : QObject(parent), m_host(host), m_session(session), m_grid(grid),
      m_selected_group(std::move(selected_group)) {
    connect(&m_grid, &AnalysisGrid::cell_double_clicked, this, &ColumnCommands::toggle_cell);
    connect(&m_grid, &AnalysisGrid::heading_double_clicked, this,
            &ColumnCommands::heading_double_clicked);
    connect(&m_grid, &AnalysisGrid::cell_right_clicked, this, &ColumnCommands::column_operation);
}

// Also the number of the last analysis row, since these rows start at 1: with 12 analyses the
// commands below pass rows 1 to 12.
int ColumnCommands::analysis_count() const {
    return m_session.document().table.analysis_count;
}

void ColumnCommands::toggle_cell(int row, int column) {
    if (!is_analysis_cell(m_session.document().table, row, column))
        return;
    // The Stiff toggle renumbers other rows of its column.
    if (!m_session.change_cells(1, column, analysis_count(), column, [&](Document& document) {
            return inverse_groupe_ou_aff(document, row, column, m_selected_group());
        }))
        return;
    m_session.set_modified(true);
    Q_EMIT cell_toggled();
}

// Each of the five headings switches between fixing the columns up to its own and one fewer. With
// 3 fixed, "Libellé" gives 2, and the next double click gives 3 again. "n" and "Nom" step back
// only from exactly their own count: with 5 fixed, "Nom" gives 2, not 1. Other headings do
// nothing.
void ColumnCommands::heading_double_clicked(int column) {
    const std::string name = trimmed_heading(m_session.document().table, column);
    const int fixed = m_grid.fixed_columns();
    int count = fixed;
    if (name == "n")
        count = fixed == 1 ? 0 : 1;
    else if (name == "Nom")
        count = fixed == 2 ? 1 : 2;
    else if (name == "Libellé")
        count = fixed > 2 ? 2 : 3;
    else if (name == "Date")
        count = fixed > 3 ? 3 : 4;
    else if (name == "Groupe")
        count = fixed >= 5 ? 4 : 5;
    else
        return;
    m_grid.set_fixed_columns(count);
}

// The kind of column picks the question, and the answer is then applied to the whole column by
// operation_colonne. Cancel leaves the table as it was.
void ColumnCommands::column_operation(int row, int column) {
    if (!is_analysis_cell(m_session.document().table, row, column))
        return;
    const Document& document = m_session.document();
    const std::string name = trimmed_heading(document.table, column);
    // Read once, before the question, so the group named in the text is the one applied even if
    // the selection changes meanwhile.
    const int group = m_selected_group();
    const auto lines = [](std::initializer_list<std::string> parts) {
        std::string joined;
        for (const std::string& part : parts) {
            if (!joined.empty())
                joined += '\n';
            joined += part;
        }
        return joined;
    };
    std::string title;
    std::string body;
    // Caption numbers of the two answers, used unless a case below sets its own.
    int yes = 139;
    int no = 140;
    switch (flag_column(name)) {
    case FlagColumn::libelle:
        title = texte_langue(125);
        body = lines({texte_langue(126), texte_langue(127), texte_langue(128)});
        yes = 129;
        no = 130;
        break;
    case FlagColumn::n:
        title = texte_langue(131);
        body = texte_langue(132);
        yes = 133;
        no = 134;
        break;
    case FlagColumn::groupe: {
        std::string legend;
        // A group outside the group table, or a table without a second column, leaves the legend
        // empty; the number is shown all the same.
        if (group >= 0 && group < document.groups.row_count() && document.groups.col_count() > 1)
            legend = trim(document.groups.cell(group, 1));
        title = texte_langue(135);
        body = lines({texte_langue(136),
                      texte_langue(137) + "  " + std::to_string(group) + " " + legend,
                      texte_langue(138)});
        break;
    }
    case FlagColumn::stiff:
        title = texte_langue(141);
        body = lines({texte_langue(142), texte_langue(143), texte_langue(144)});
        break;
    case FlagColumn::schoeller: {
        const std::string slots = std::to_string(k_schoeller_slots);
        title = texte_langue(160);
        body = lines({texte_langue(161) + " " + slots + texte_langue(162),
                      texte_langue(163) + " " + slots + texte_langue(164), texte_langue(165)});
        break;
    }
    case FlagColumn::xy:
        title = texte_langue(145);
        body = lines({texte_langue(146), texte_langue(147), texte_langue(148)});
        break;
    case FlagColumn::oui:
        if (name == "Korjinski") {
            title = texte_langue(149);
            body = lines({texte_langue(150), texte_langue(147)});
        } else if (name == "Stat") {
            title = texte_langue(151);
            body = lines({texte_langue(152), texte_langue(147)});
        } else {
            title = texte_langue(153);
            body = lines({texte_langue(154), texte_langue(147)});
        }
        break;
    case FlagColumn::piper:
        title = texte_langue(155);
        body = lines({texte_langue(156), texte_langue(157), texte_langue(158)});
        yes = 159;
        break;
    case FlagColumn::none:
        // Sending the analysis to PHREEQC belongs to the PHREEQC exchange, not built yet.
        return;
    }
    const TableAnswer answer = ask_table_question(m_host.dialogs(), title, body, yes, no);
    if (answer == TableAnswer::cancel)
        return;
    // Read after the answer. When the grid has no current analysis row, that is a value below 1,
    // the row that was clicked stands in for it.
    const int current = m_grid.current_row() >= 1 ? m_grid.current_row() : row;
    if (!m_session.change_cells(1, column, analysis_count(), column, [&](Document& changed) {
            return operation_colonne(changed, column,
                                     answer == TableAnswer::yes ? ColumnAnswer::yes
                                                                : ColumnAnswer::no,
                                     current, group) != 0;
        }))
        return;
    m_session.set_modified(true);
}

void ColumnCommands::piper_key(int row, int column, const QKeyEvent& event) {
    const QString typed = event.text();
    // Keys without text, such as the arrows, give '\0', and so does a character outside Latin-1;
    // at(0) must not be reached with an empty text.
    const char key = typed.isEmpty() ? '\0' : typed.at(0).toLatin1();
    const std::string& cell = m_session.document().table.grid.cell(row, column);
    const std::optional<std::string> toggled = piper_key_toggle(cell, key);
    // The beep does not mean the key was refused: c, in either case, beeps even when it changes
    // the cell.
    if (!toggled || key == 'c' || key == 'C')
        QApplication::beep();
    // A key that would leave the same text ends here, so the document is not marked modified for
    // it.
    if (!toggled || *toggled == cell)
        return;
    m_session.change_cells(row, column, row, column, [&](Document& document) {
        document.table.grid.cell(row, column) = *toggled;
    });
    m_session.set_modified(true);
}

} // namespace ostreva
