/*
 * Runs the calculation over the host's workspace and creates the panel's container widgets. The
 * options are kept in the workspace alone, so a change through set_options is what the next run
 * uses.
 */
#include "app/calculation_panel.h"

#include "app/table_host.h"
#include "core/user_dialogs.h"

#include <QWidget>

namespace ostreva {

CalculationPanel::CalculationPanel(TableHost& host, QWidget* parent)
    : QObject(parent), m_host(host), m_controls(new QWidget(parent)),
      m_corrections(new QWidget(parent)), m_statistics(new QWidget(parent)),
      m_progress_panel(new QWidget(parent)) {
    m_progress_panel->hide();
}

CalculationPanel::~CalculationPanel() = default;

CalcOptions CalculationPanel::options() const {
    return m_host.workspace().options;
}

void CalculationPanel::set_options(const CalcOptions& options) {
    m_host.workspace().options = options;
}

RunSummary CalculationPanel::run(const RunStart& start) {
    Workspace& workspace = m_host.workspace();
    NoProgress progress;
    // Set before the call, so that code reached from inside the calculation, such as a dialog,
    // finds running() true.
    m_running = true;
    RunSummary summary = calcul_general(workspace.document, workspace.options,
                                        workspace.constants, workspace.ions, progress,
                                        m_host.dialogs(), start);
    m_running = false;
    return summary;
}

} // namespace ostreva
