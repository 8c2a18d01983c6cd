#pragma once

#include "chem/calc_options.h"
#include "chem/calculation.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace ostreva {

class CorrectionOptions;
class InputGuard;
class ProgressPanel;
class AnalysisGrid;
class SpeciationWindow;
class DocumentSession;
class TableHost;

/// The calculation's controls and displays: "Calculer" (`Panel39`), the temperature `Edit3`,
/// the H+ check boxes, the activity model `RadioGroup1` with the button of the speciation
/// window, the correction options with their fields and grid `StringGrid3`, the conductivity
/// copy panel, the run statistics labels, the progress panel `Panel1` with its "ESC" button,
/// and the menu entries "TDS sans SiO2" and "calcul du facteur de concentration". Runs the
/// calculation for the host.
class CalculationPanel final : public QObject {
    Q_OBJECT

public:
    /// Builds the widgets as children of `parent` and the progress panel over the host's window;
    /// a run widens the "cCALC" column of `grid` to show its texts.
    CalculationPanel(TableHost& host, DocumentSession& session, AnalysisGrid& grid,
                     QWidget* parent);
    ~CalculationPanel() override;

    /// "Calculer", the temperature, the H+ boxes and the activity model.
    QWidget* controls() const { return m_controls; }
    /// The four correction options with their fields, and the conductivity copy.
    QWidget* corrections() const;
    /// The run statistics labels `Label8`, `Label10`, `Label4`, `Label45`.
    QWidget* statistics() const { return m_statistics; }
    /// The progress panel `Panel1`, shown over the window during a run.
    QWidget* progress_panel() const;
    /// The two entries of the calculation options menu.
    std::vector<QAction*> menu_actions() const { return m_menu_actions; }

    /// The options as the controls stand; those without a control as the host has them.
    CalcOptions options() const;
    /// Sets the controls from the options (at start, from the settings).
    void set_options(const CalcOptions& options);

    /// Runs the calculation over the whole table: progress panel, Escape, input held back,
    /// run labels, long-run message.
    RunSummary run(const RunStart& start);
    /// True while a run is going on.
    bool running() const { return m_running; }

    /// `recalcule`: the run the user asks for ("Calculer", the H+ boxes), through the host.
    RunSummary recalcule();
    /// Rebuilds the correction-factor grid from the ion block of the current table ("Ca" to
    /// "SiO2"), every factor "1.0"; the host calls it when the table's columns were rebuilt.
    void rebuild_factor_grid();
    /// `f_stop_svp`: while the progress panel is shown, asks whether to stop the run and, on
    /// Yes, ends it after the current row, hides the panel and restores the cursor.
    void f_stop_svp();

    /// Shows the speciation window `Fiche_speciation` of the current row ("Spéciation").
    void show_speciation_window();
    /// The speciation window, null until first shown.
    SpeciationWindow* speciation_window() const { return m_speciation_window; }

    /// Writes the run labels of the last finished run again in the language now loaded.
    void retranslate_summary();

    /// Called at every progress step of a run, before the panel lets events through (tests).
    using StepHook = std::function<void(int row, int rows)>;
    /// Sets the hook called at every progress step.
    void set_step_hook(StepHook hook) { m_step_hook = std::move(hook); }

private:
    class RunSession;
    class DialogScope;
    class GuardedDialogs;
    class PanelProgress;

    QWidget* build_controls(QWidget* parent);
    QWidget* build_statistics(QWidget* parent);
    void build_menu_actions();

    void update_visibility();
    void set_with_h(bool with_h);
    void store_setting(std::string_view key, std::string_view value);
    void disable_window_controls();
    void enable_window_controls();
    void set_wait_cursor();
    void restore_cursor();
    void show_summary(const RunSummary& summary);

    TableHost& m_host;
    DocumentSession& m_session;
    AnalysisGrid& m_grid;
    QWidget* m_controls = nullptr;
    CorrectionOptions* m_correction_options = nullptr;
    QWidget* m_statistics = nullptr;
    ProgressPanel* m_progress_panel = nullptr;
    InputGuard* m_input_guard = nullptr;
    std::vector<QAction*> m_menu_actions;
    bool m_running = false;
    bool m_stop_requested = false;
    bool m_asking_stop = false;
    bool m_cursor_set = false;
    int m_dialog_depth = 0;
    bool m_updating = false;
    bool m_settings_failure_told = false;
    StepHook m_step_hook;
    std::vector<QPointer<QWidget>> m_disabled_widgets;
    std::vector<QPointer<QAction>> m_disabled_actions;
    CalcOptions m_written;                     // the options the controls last gave the host
    std::optional<RunSummary> m_shown_summary; // the run the labels show

    QPushButton* Panel39 = nullptr; // "Calculer"
    QLabel* Panel7 = nullptr;       // "cCALC=f(Tc)  Tc ="
    QLineEdit* Edit3 = nullptr;     // Tc, °C
    QLabel* Panel8 = nullptr;       // "°C"
    QCheckBox* CheckBox_avec_H = nullptr;
    QCheckBox* CheckBox_sans_H = nullptr;
    QGroupBox* RadioGroup1 = nullptr; // "Approximation", the activity model
    QButtonGroup* m_model_items = nullptr;
    QPushButton* Panel_speciation = nullptr; // "Spéciation", enabled under the ion-pair model
    SpeciationWindow* m_speciation_window = nullptr;

    QLabel* Label8 = nullptr;  // mean balance
    QLabel* Label10 = nullptr; // balance range
    QLabel* Label4 = nullptr;  // mean conductivity deviation
    QLabel* Label45 = nullptr; // deviation range

    QAction* TDSsansSiO21 = nullptr;
    QAction* calculdufacteurdeconcentration1 = nullptr;
};

} // namespace ostreva
