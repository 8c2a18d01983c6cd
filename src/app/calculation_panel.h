#pragma once

#include "chem/calc_options.h"
#include "chem/calculation.h"

#include <QObject>

#include <vector>

class QAction;
class QWidget;

namespace ostreva {

class TableHost;

/// The calculation's controls and displays: "Calculer" (`Panel39`), the temperature `Edit3`,
/// the H+ check boxes, the activity model `RadioGroup1`, the correction options with their
/// fields and grid `StringGrid3`, the conductivity copy panel, the run statistics labels, the
/// progress panel `Panel1` with its "ESC" button, and the menu entries "TDS sans SiO2" and
/// "calcul du facteur de concentration". Runs the calculation for the host.
class CalculationPanel final : public QObject {
    Q_OBJECT

public:
    CalculationPanel(TableHost& host, QWidget* parent);
    ~CalculationPanel() override;

    /// "Calculer", the temperature, the H+ boxes and the activity model.
    QWidget* controls() const { return m_controls; }
    /// The four correction options with their fields, and the conductivity copy.
    QWidget* corrections() const { return m_corrections; }
    /// The run statistics labels `Label8`, `Label10`, `Label4`, `Label45`.
    QWidget* statistics() const { return m_statistics; }
    /// The progress panel `Panel1`, shown over the window during a run.
    QWidget* progress_panel() const { return m_progress_panel; }
    /// The two entries of the calculation options menu.
    std::vector<QAction*> menu_actions() const { return m_menu_actions; }

    /// The options as the controls stand.
    CalcOptions options() const;
    /// Sets the controls from the options (at start, from the settings).
    void set_options(const CalcOptions& options);

    /// Runs the calculation over the whole table: progress panel, Escape, input held back,
    /// run labels, long-run message.
    RunSummary run(const RunStart& start);
    /// True while a run is going on.
    bool running() const { return m_running; }

private:
    TableHost& m_host;
    QWidget* m_controls = nullptr;
    QWidget* m_corrections = nullptr;
    QWidget* m_statistics = nullptr;
    QWidget* m_progress_panel = nullptr;
    std::vector<QAction*> m_menu_actions;
    bool m_running = false;
};

} // namespace ostreva
