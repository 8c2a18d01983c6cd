#include "ui/ion_property_grid.h"

#include "chem/constants.h"
#include "core/ions.h"
#include "core/numbers.h"
#include "core/user_dialogs.h"
#include "ui/kit/program_language.h"
#include "ui/kit/qt_text.h"
#include "ui/kit/table_headings.h"

#include <QApplication>
#include <QHeaderView>

#include <string>
#include <string_view>

namespace ostreva {

namespace {

constexpr const char* k_ions_taken = "les modifications éventuelles sont prises en compte";

// The ion grid as the user last typed it: the texts of the defaults where the table still
// holds them, the table's values written out where it was changed.
TextGrid ion_grid_of(const IonTable& ions) {
    TextGrid grid = default_ion_grid();
    const IonTable defaults = lire_cond_specifique(grid);
    for (int row = 1; row <= k_ion_count && row < grid.row_count(); ++row) {
        const IonProperties& ion = ions.entries[static_cast<std::size_t>(row)];
        if (ion == defaults.entries[static_cast<std::size_t>(row)])
            continue;
        grid.set(row, 0, ion.name);
        grid.set(row, 1,
                 ion.molar_mass_text.empty() ? general_form(ion.molar_mass) : ion.molar_mass_text);
        grid.set(row, 2, (ion.charge > 0 ? "+" : "") + std::to_string(ion.charge));
        grid.set(row, 3,
                 ion.molar_conductivity_text.empty() ? general_form(ion.molar_conductivity)
                                                     : ion.molar_conductivity_text);
        grid.set(row, 4, general_form(ion.ion_size));
        grid.set(row, 5, general_form(ion.b));
    }
    return grid;
}

} // namespace

IonPropertyGrid::IonPropertyGrid(IonTable& ions, UserDialogs& dialogs, QWidget* parent)
    : QTableWidget(k_ion_count, static_cast<int>(k_ion_grid_headings.size()), parent), m_ions(ions),
      m_dialogs(dialogs) {
    setObjectName(QStringLiteral("StringGrid1"));
    verticalHeader()->hide();
    horizontalHeader()->setDefaultSectionSize(72);
    verticalHeader()->setDefaultSectionSize(20);
    connect(this, &QTableWidget::itemChanged, this, [this] {
        if (!m_filling)
            m_edited = true;
    });
    connect(qApp, &QApplication::focusChanged, this, &IonPropertyGrid::focus_changed);
}

IonPropertyGrid::~IonPropertyGrid() {
    // Losing the focus while the window is taken down is no leaving of the grid to act on.
    disconnect(qApp, nullptr, this, nullptr);
}

void IonPropertyGrid::fill() {
    m_filling = true;
    // The window outlives a change of language: each showing writes the headings again.
    QStringList headings;
    for (std::string_view heading : k_ion_grid_headings)
        headings.append(table_heading_text(heading, current_language_texts()));
    setHorizontalHeaderLabels(headings);
    const TextGrid grid = ion_grid_of(m_ions);
    setRowCount(grid.row_count() - 1);
    for (int row = 1; row < grid.row_count(); ++row)
        for (int col = 0; col < grid.col_count() && col < columnCount(); ++col)
            setItem(row - 1, col, new QTableWidgetItem(qt_text(grid.cell(row, col))));
    m_filling = false;
    m_edited = false;
}

// Leaving the grid without an edit has nothing to take, and no message to show for it.
void IonPropertyGrid::take_edits() {
    if (!m_edited || m_taking)
        return;
    m_taking = true;
    m_edited = false;
    m_dialogs.inform(k_ions_taken);
    TextGrid grid(rowCount() + 1, columnCount());
    for (int col = 0; col < columnCount(); ++col) {
        // The headings shown are translated: the reading takes the grid's own.
        grid.set(0, col, std::string(k_ion_grid_headings[static_cast<std::size_t>(col)]));
        for (int row = 0; row < rowCount(); ++row) {
            const QTableWidgetItem* cell = item(row, col);
            grid.set(row + 1, col, cell ? std_text(cell->text()) : std::string());
        }
    }
    m_ions = lire_cond_specifique(grid);
    m_taking = false;
    if (on_taken)
        on_taken();
}

void IonPropertyGrid::take_texts() {
    m_edited = true;
    take_edits();
}

bool IonPropertyGrid::holds(const QWidget* widget) const {
    return widget != nullptr && (widget == this || isAncestorOf(widget));
}

void IonPropertyGrid::focus_changed(QWidget* old_focus, QWidget* new_focus) {
    if (holds(old_focus) && !holds(new_focus))
        take_edits();
}

} // namespace ostreva
