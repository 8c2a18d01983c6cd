/*
 * Builds the calculation's controls, menu entries and result labels, and carries a run from
 * request to displayed result. The controls ask for a run through recalcule, which goes to the
 * host; run then reads the controls into the session's options and calls calcul_general inside one
 * table change. During that call RunSession holds the window in its running state, PanelProgress
 * lets events through, and a confirmed Escape sets m_stop_requested, which the calculation polls.
 * Two flags keep the paths apart: m_running refuses a second run, and m_updating keeps changes
 * made by set_options from counting as the user's.
 */
#include "ui/table/calculation_panel.h"

#include "core/analysis_table.h"
#include "core/user_dialogs.h"
#include "store/settings_store.h"
#include "ui/kit/caption_registry.h"
#include "ui/kit/document_session.h"
#include "ui/kit/program_language.h"
#include "ui/kit/progress_panel.h"
#include "ui/kit/qt_text.h"
#include "ui/kit/radio_group.h"
#include "ui/kit/table_host.h"
#include "ui/table/analysis_grid.h"
#include "ui/table/correction_options.h"
#include "ui/table/ion_pair_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

#include <string>
#include <utility>
#include <vector>

namespace ostreva {

namespace {

constexpr const char* k_title_style =
    "QLabel { background-color: rgb(21,95,185); color: white; padding: 2px 4px; }";
constexpr const char* k_field_style = "QLineEdit { background-color: rgb(184,252,240); }";
constexpr int k_ccalc_minimum_width = 60;
// Events are let through at most this often between progress steps: often enough for
// Escape and repaints, rarely enough not to slow a run of ten thousand rows.
constexpr int k_event_interval_ms = 25;

// Caption numbers of the six activity models. The last is not next to the others, so the list
// cannot be replaced by a count from 76.
constexpr int k_model_items[] = {76, 77, 78, 79, 80, 1167};
constexpr int k_speciation_button_text = 1169;
constexpr int k_speciation_hint_text = 1170;

QLabel* title_panel(QWidget* parent, const char* name, int number, CaptionRegistry& captions) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setStyleSheet(QLatin1String(k_title_style));
    captions.add(label, number);
    return label;
}

// Whether two options agree on everything the controls show.
bool same_controlled_options(const CalcOptions& a, const CalcOptions& b) {
    // Lets run tell whether the host has replaced the options since m_written was taken. A field
    // with a control but missing here would lose the host's change: run would skip set_options,
    // and options() would then write the control's old value over it.
    const BcaOptions& x = a.bca;
    const BcaOptions& y = b.bca;
    return a.activity_model == b.activity_model && a.with_h == b.with_h &&
           a.temperature_text == b.temperature_text && a.tds_without_sio2 == b.tds_without_sio2 &&
           a.concentration_factors == b.concentration_factors && a.hco3_choice == b.hco3_choice &&
           a.alu_on == b.alu_on && a.alu_choice == b.alu_choice &&
           a.correction_factors_on == b.correction_factors_on &&
           a.correction_factors == b.correction_factors && a.bca_on == b.bca_on &&
           x.tds_coefficient == y.tds_coefficient && x.tds_limit == y.tds_limit &&
           x.tds_limit_text == y.tds_limit_text && x.tds_blur == y.tds_blur &&
           x.balance_limit == y.balance_limit && x.balance_blur == y.balance_blur &&
           x.second_group_item == y.second_group_item && x.reassign_groups == y.reassign_groups;
}

} // namespace

// Lets the panel's dialogs (and the run's messages) be answered: input passes and the cursor
// is the ordinary one while a dialog is open.
class CalculationPanel::DialogScope {
public:
    // Scopes may nest, so m_dialog_depth counts them and the outermost one alone acts: going from
    // 0 to 1 suspends the guard, from 1 to 2 does nothing, and the guard resumes when the count is
    // back at 0.
    explicit DialogScope(CalculationPanel& panel) : m_panel(panel) {
        if (m_panel.m_dialog_depth++ > 0)
            return;
        m_panel.m_input_guard->suspend();
        // The wait cursor is taken off but m_cursor_set stays true; that is how the destructor
        // knows to put it back.
        if (m_panel.m_cursor_set)
            QApplication::restoreOverrideCursor();
    }
    ~DialogScope() {
        if (--m_panel.m_dialog_depth > 0)
            return;
        if (m_panel.m_cursor_set)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        m_panel.m_input_guard->resume();
    }
    // A copy would lower m_dialog_depth a second time for a single increase.
    DialogScope(const DialogScope&) = delete;
    DialogScope& operator=(const DialogScope&) = delete;

private:
    CalculationPanel& m_panel;
};

// The dialogs handed to calcul_general. Each call goes on to the host's dialogs inside a
// DialogScope, so a question asked in the middle of a run can be answered although the run holds
// input back; the scope closes once the answer is there.
class CalculationPanel::GuardedDialogs final : public UserDialogs {
public:
    explicit GuardedDialogs(CalculationPanel& panel) : m_panel(panel) {}
    void inform(const std::string& text) override {
        DialogScope scope(m_panel);
        m_panel.m_host.dialogs().inform(text);
    }
    bool confirm(const std::string& text) override {
        DialogScope scope(m_panel);
        return m_panel.m_host.dialogs().confirm(text);
    }
    std::string choose(const std::string& title, const std::string& text,
                       const std::vector<std::string>& buttons) override {
        DialogScope scope(m_panel);
        return m_panel.m_host.dialogs().choose(title, text, buttons);
    }

private:
    CalculationPanel& m_panel;
};

// The calculation runs on the GUI thread, so repaints and Escape get their turn when this object
// processes events: at every step, and between steps when stop_requested finds the interval over.
class CalculationPanel::PanelProgress final : public Progress {
public:
    explicit PanelProgress(CalculationPanel& panel) : m_panel(panel) { m_since_events.start(); }
    void step(int row, int rows) override {
        m_panel.m_progress_panel->show_row(row, rows);
        if (m_panel.m_step_hook)
            m_panel.m_step_hook(row, rows);
        // Comes after the hook, so a stop the hook asks for through f_stop_svp is already set when
        // the events run.
        let_events_through();
    }
    bool stop_requested() const override {
        // A slow row may poll many times without reaching the next step. A poll 10 ms after the
        // last events just reads the flag; one at 25 ms or later processes events first, so an
        // Escape handled there is seen by this same call.
        if (m_since_events.elapsed() >= k_event_interval_ms)
            let_events_through();
        return m_panel.m_stop_requested;
    }

private:
    void let_events_through() const {
        QCoreApplication::processEvents();
        // Restarted after the events, not before: time spent in a handler, such as the stop
        // question waiting for its answer, does not count towards the next interval.
        m_since_events.restart();
    }

    CalculationPanel& m_panel;
    // Mutable because stop_requested is const and yet has to restart the clock.
    mutable QElapsedTimer m_since_events;
};

// Everything a run changes around the window, put back on every way out of it.
class CalculationPanel::RunSession {
public:
    explicit RunSession(CalculationPanel& panel) : m_panel(panel) {
        const AnalysisTable& table = m_panel.m_session.document().table;
        // Set before anything else changes, so that a request arriving during the set-up is
        // already refused by recalcule and run. The stop flag is cleared here because a stopped
        // run leaves it true.
        m_panel.m_running = true;
        m_panel.m_stop_requested = false;
        const int ccalc = indice_grid(table.grid, "cCALC");
        AnalysisGrid& grid = m_panel.m_grid;
        // The column is widened, not narrowed: 40 becomes 60, while 75 set by the user stays. A
        // negative index means the table has no cCALC column.
        if (ccalc >= 0 && grid.columnWidth(ccalc) < k_ccalc_minimum_width)
            grid.setColumnWidth(ccalc, k_ccalc_minimum_width);
        m_panel.set_wait_cursor();
        m_panel.disable_window_controls();
        m_panel.m_progress_panel->start(table.analysis_count);
        // The callback holds this session's address, so the guard has to be removed before the
        // session ends, as the destructor does first.
        m_panel.m_input_guard->install(m_panel.m_progress_panel->escape_button(),
                                       [this] { m_panel.f_stop_svp(); });
    }
    // Also runs when the calculation throws. After a confirmed stop the panel is already hidden
    // and the cursor restored; hiding again does no harm and restore_cursor returns at once.
    // m_running falls last, so a request made during the clean-up is still refused.
    ~RunSession() {
        m_panel.m_input_guard->remove();
        m_panel.m_progress_panel->hide();
        m_panel.enable_window_controls();
        m_panel.restore_cursor();
        m_panel.m_running = false;
    }
    RunSession(const RunSession&) = delete;
    RunSession& operator=(const RunSession&) = delete;

private:
    CalculationPanel& m_panel;
};

// The order matters: the controls, correction options, labels and menu actions must exist before
// set_options fills them. Until then update_visibility returns early when a signal reaches it.
CalculationPanel::CalculationPanel(TableHost& host, DocumentSession& session, AnalysisGrid& grid,
                                   QWidget* parent)
    : QObject(parent), m_host(host), m_session(session), m_grid(grid) {
    QWidget* window = host.dialog_parent() != nullptr ? host.dialog_parent() : parent;
    m_input_guard = new InputGuard(this);
    m_controls = build_controls(parent);
    m_correction_options = new CorrectionOptions(host, m_session, parent);
    connect(m_correction_options, &CorrectionOptions::option_switched, this,
            &CalculationPanel::update_visibility);
    connect(m_correction_options, &CorrectionOptions::with_h_asked, this,
            [this] { set_with_h(true); });
    connect(m_correction_options, &CorrectionOptions::run_asked, this, [this] { recalcule(); });
    connect(m_correction_options, &CorrectionOptions::setting_entered, this,
            &CalculationPanel::store_setting);
    m_statistics = build_statistics(parent);
    build_menu_actions();
    m_progress_panel = new ProgressPanel(window, host.captions());
    connect(m_progress_panel, &ProgressPanel::escape_clicked, this, &CalculationPanel::f_stop_svp);
    // Comes before set_options because a rebuild puts every factor back to "1.0"; the other way
    // round, the factors taken from the options would be lost.
    m_correction_options->rebuild_factor_grid();
    set_options(m_session.workspace().options);
    // The correction factors are one per ion column of the table read.
    connect(&m_session, &DocumentSession::document_replaced, this,
            &CalculationPanel::rebuild_factor_grid);
}

CalculationPanel::~CalculationPanel() = default;

QWidget* CalculationPanel::progress_panel() const {
    return m_progress_panel;
}

QWidget* CalculationPanel::build_controls(QWidget* parent) {
    CaptionRegistry& captions = m_host.captions();
    auto* box = new QWidget(parent);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);

    Panel39 = new QPushButton(box);
    Panel39->setObjectName(QStringLiteral("Panel39"));
    captions.add(Panel39, 70);
    captions.add_hint(Panel39, {774, 0, 774});
    // The button acts on mouse-down, as the program's panels always did.
    connect(Panel39, &QPushButton::pressed, this, [this] { recalcule(); });
    layout->addWidget(Panel39);

    Panel7 = title_panel(box, "Panel7", 71, captions);
    Edit3 = new QLineEdit(QStringLiteral("25"), box);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setStyleSheet(QLatin1String(k_field_style));
    Edit3->setFixedWidth(44);
    connect(Edit3, &QLineEdit::returnPressed, this, [this] { recalcule(); });
    Panel8 = title_panel(box, "Panel8", 72, captions);
    for (QWidget* widget : {static_cast<QWidget*>(Panel7), static_cast<QWidget*>(Edit3),
                            static_cast<QWidget*>(Panel8)}) {
        captions.add_hint(widget, {251, 252});
        layout->addWidget(widget, 0, Qt::AlignVCenter);
    }

    CheckBox_avec_H = new QCheckBox(box);
    CheckBox_avec_H->setObjectName(QStringLiteral("CheckBox_avec_H"));
    captions.add(CheckBox_avec_H, 73);
    CheckBox_sans_H = new QCheckBox(box);
    CheckBox_sans_H->setObjectName(QStringLiteral("CheckBox_sans_H"));
    captions.add(CheckBox_sans_H, 74);
    // QCheckBox emits clicked for the user's action but not for setChecked, so changing the
    // partner box here does not call its handler, and set_with_h starts no run. Clicking a ticked
    // box clears it and ticks the other, which keeps exactly one ticked.
    connect(CheckBox_avec_H, &QCheckBox::clicked, this, [this](bool checked) {
        CheckBox_sans_H->setChecked(!checked);
        recalcule();
    });
    connect(CheckBox_sans_H, &QCheckBox::clicked, this, [this](bool checked) {
        CheckBox_avec_H->setChecked(!checked);
        recalcule();
    });
    layout->addWidget(CheckBox_avec_H);
    layout->addWidget(CheckBox_sans_H);

    // The six models on two rows keep the row of controls short and low.
    RadioGroup1 = radio_group(box, "RadioGroup1", m_model_items, k_model_items, captions, 0, 3);
    captions.add(RadioGroup1, 75);
    captions.add_hint(RadioGroup1, {241});
    // Unlike clicked, idToggled also fires when code changes the choice. A change of model gives
    // two signals, off for the old and on for the new; testing checked makes that one run, and
    // m_updating makes it none while set_options fills the controls. The button's state follows in
    // both cases.
    connect(m_model_items, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (id == static_cast<int>(ActivityModel::ion_pairs))
            Panel_speciation->setEnabled(checked);
        if (checked && !m_updating)
            recalcule();
    });
    layout->addWidget(RadioGroup1);

    Panel_speciation = new QPushButton(box);
    Panel_speciation->setObjectName(QStringLiteral("Panel_speciation"));
    captions.add(Panel_speciation, k_speciation_button_text);
    captions.add_hint(Panel_speciation, {k_speciation_hint_text});
    Panel_speciation->setEnabled(false);
    connect(Panel_speciation, &QPushButton::clicked, this,
            &CalculationPanel::show_speciation_window);
    layout->addWidget(Panel_speciation, 0, Qt::AlignVCenter);
    return box;
}

void CalculationPanel::show_speciation_window() {
    // The window is built on first use and kept, so later calls bring the same one to the front.
    // One that is already visible gets an explicit refresh, since show does nothing for it.
    if (m_speciation_window == nullptr) {
        QWidget* window = m_host.dialog_parent() != nullptr ? m_host.dialog_parent()->window()
                                                            : m_controls->window();
        m_speciation_window = new SpeciationWindow(m_session, m_grid, m_host.captions(), window);
    }
    if (m_speciation_window->isVisible())
        m_speciation_window->refresh();
    m_speciation_window->show();
    m_speciation_window->raise();
    m_speciation_window->activateWindow();
}

QWidget* CalculationPanel::build_statistics(QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    const auto label = [&](const char* name) {
        auto* widget = new QLabel(box);
        widget->setObjectName(QLatin1String(name));
        layout->addWidget(widget);
        return widget;
    };
    Label8 = label("Label8");
    Label10 = label("Label10");
    Label4 = label("Label4");
    Label45 = label("Label45");
    return box;
}

void CalculationPanel::build_menu_actions() {
    CaptionRegistry& captions = m_host.captions();
    TDSsansSiO21 = new QAction(this);
    TDSsansSiO21->setObjectName(QStringLiteral("TDSsansSiO21"));
    TDSsansSiO21->setCheckable(true);
    captions.add(TDSsansSiO21, 1060);
    // toggled fires for set_options as well. The visibility has to follow then too, but writing
    // the setting is left to changes the user makes.
    connect(TDSsansSiO21, &QAction::toggled, this, [this](bool on) {
        update_visibility();
        if (!m_updating)
            store_setting(settings::tds_sans_sio2.key, on ? "true" : "false");
    });
    calculdufacteurdeconcentration1 = new QAction(this);
    calculdufacteurdeconcentration1->setObjectName(
        QStringLiteral("calculdufacteurdeconcentration1"));
    calculdufacteurdeconcentration1->setCheckable(true);
    captions.add(calculdufacteurdeconcentration1, 1061);
    connect(calculdufacteurdeconcentration1, &QAction::toggled, this, [this](bool on) {
        if (!m_updating)
            store_setting(settings::calcul_facteur_concentration.key, on ? "true" : "false");
    });
    // disable_window_controls goes through this list; an action left out of it would stay usable
    // during a run.
    m_menu_actions = {TDSsansSiO21, calculdufacteurdeconcentration1};
}

void CalculationPanel::update_visibility() {
    // Called while the widgets are still being built, by the first toggles.
    if (m_correction_options == nullptr || Label8 == nullptr || TDSsansSiO21 == nullptr)
        return;
    // The four statistics labels are shown only while the correction factors are on. Their texts
    // are kept when hidden, so switching the factors on again shows the last finished run.
    const bool factors = m_correction_options->factors_on();
    for (QLabel* label : {Label8, Label10, Label4, Label45})
        label->setVisible(factors);
    m_correction_options->update_visibility(TDSsansSiO21->isChecked());
}

QWidget* CalculationPanel::corrections() const {
    return m_correction_options->box();
}

void CalculationPanel::rebuild_factor_grid() {
    m_correction_options->rebuild_factor_grid();
}

void CalculationPanel::set_with_h(bool with_h) {
    CheckBox_avec_H->setChecked(with_h);
    CheckBox_sans_H->setChecked(!with_h);
}

CalcOptions CalculationPanel::options() const {
    // Options without a control (tritium values, seed, frequency panel) stay as the host has them.
    CalcOptions options = m_session.workspace().options;
    options.activity_model = checked_item(m_model_items, 0);
    options.with_h = CheckBox_avec_H->isChecked();
    options.temperature_text = std_text(Edit3->text());
    options.tds_without_sio2 = TDSsansSiO21->isChecked();
    options.concentration_factors = calculdufacteurdeconcentration1->isChecked();
    m_correction_options->read_options(options);
    return options;
}

void CalculationPanel::set_options(const CalcOptions& options) {
    // Without this flag, checking the model below would start a run and the two menu actions would
    // write to the settings file.
    m_updating = true;
    // Stored before the controls are filled because options() starts from the session's copy: the
    // read-back below would otherwise bring back the old values of options that have no control.
    m_session.set_options(options);
    Edit3->setText(qt_text(options.temperature_text));
    set_with_h(options.with_h);
    check_item(m_model_items, options.activity_model);
    TDSsansSiO21->setChecked(options.tds_without_sio2);
    calculdufacteurdeconcentration1->setChecked(options.concentration_factors);
    m_correction_options->set_options(options);
    update_visibility();
    m_updating = false;
    // What the controls now hold is read back and becomes the session's options. m_written is
    // taken from the same copy, so the comparison in run finds no difference until the host sets
    // something else.
    m_session.set_options(this->options());
    m_written = m_session.workspace().options;
}

void CalculationPanel::store_setting(std::string_view key, std::string_view value) {
    const FileError error = ecrire_parametre(settings_file(m_host.folders()), key, value);
    // One message is enough: every later write would fail the same way.
    if (error && !m_settings_failure_told) {
        // Set before the dialog opens, so a second failure while the message is up stays silent.
        // Nothing here clears it again: one message per panel.
        m_settings_failure_told = true;
        m_host.dialogs().inform(error.message);
    }
}

RunSummary CalculationPanel::recalcule() {
    // An empty summary is returned, which show_summary treats as not finished and ignores.
    if (m_running)
        return {};
    RunStart start;
    // Every run the controls start is asked for by the user; none continues a reading.
    start.asked_by_user = true;
    return m_host.run_calculation(start);
}

RunSummary CalculationPanel::run(const RunStart& start) {
    // A run never starts inside another: the events it lets through could ask for one.
    if (m_running)
        return {};
    // A reference to the session's workspace, not a copy: after set_options below,
    // workspace.options is already the new set, which m_written and calcul_general rely on.
    const Workspace& workspace = m_session.workspace();
    // Options the host set since the controls last wrote theirs (the settings read at start)
    // are shown first, so that the run and the controls agree with them.
    if (!same_controlled_options(workspace.options, m_written))
        set_options(workspace.options);
    // The controls are read at this moment, so a temperature typed without pressing Return still
    // counts for this run.
    m_session.set_options(options());
    m_written = workspace.options;
    if (workspace.options.bca_on)
        m_correction_options->keep_bca_values(workspace.options.bca);
    RunSummary summary;
    // The run rewrites the table as a whole: the grid repaints once, after it.
    m_session.change_table([&](Document& document) {
        // Declared first and so destroyed last: the panel counts as running until the progress and
        // dialog objects are gone, and the window is usable again before change_table returns.
        RunSession session(*this);
        PanelProgress progress(*this);
        GuardedDialogs dialogs(*this);
        summary = calcul_general(document, workspace.options, workspace.constants, workspace.ions,
                                 progress, dialogs, current_language_texts(), start,
                                 workspace.speciation_model());
        if (!summary.stopped) {
            const RunTexts labels = run_texts(summary, current_language_texts());
            m_progress_panel->finish(document.table.analysis_count, labels.duration, labels.total);
        }
    });
    show_summary(summary);
    // The run has shown the long-run message itself; the window adds the sound.
    if (summary.long_run)
        QApplication::beep();
    return summary;
}

// The texts are made anew from the stored summary, not from what the labels say. Before the first
// finished run there is nothing to write.
void CalculationPanel::retranslate_summary() {
    if (m_shown_summary)
        show_summary(*m_shown_summary);
}

void CalculationPanel::show_summary(const RunSummary& summary) {
    // A stopped or empty run leaves the labels of the previous one.
    if (summary.stopped || !summary.finished)
        return;
    // Kept so that a change of language can rebuild the labels without running again.
    m_shown_summary = summary;
    const RunTexts labels = run_texts(summary, current_language_texts());
    Label8->setText(qt_text(labels.balance));
    Label10->setText(qt_text(labels.balance_range));
    Label4->setText(qt_text(labels.deviation));
    Label45->setText(qt_text(labels.deviation_range));
}

void CalculationPanel::f_stop_svp() {
    // Escape is ignored outside a run, after a confirmed stop, while the question is already open,
    // and when the progress panel is hidden.
    if (!m_running || m_stop_requested || m_asking_stop || m_progress_panel->isHidden())
        return;
    // The question lets events through while it waits, so a second Escape could come back into
    // this method; this flag stops it from opening another question.
    m_asking_stop = true;
    bool stop = false;
    {
        // The scope must close before restore_cursor below. Inside it the wait cursor is already
        // off while m_cursor_set is still true, so restore_cursor would take off a cursor that is
        // not there.
        DialogScope scope(*this);
        stop = m_host.dialogs().confirm(texte_langue(1026));
    }
    m_asking_stop = false;
    if (!stop)
        return;
    // This only leaves a mark: the calculation ends when it next polls stop_requested. Until
    // RunSession is destroyed m_running stays true and the window's controls stay disabled.
    m_stop_requested = true;
    m_progress_panel->hide();
    restore_cursor();
}

void CalculationPanel::disable_window_controls() {
    QWidget* host_widget = m_host.dialog_parent();
    if (host_widget != nullptr) {
        QWidget* window = host_widget->window();
        // Qt sets WA_ForceDisabled on a widget disabled by its own setEnabled(false), not on one
        // that is grey because its parent is. The speciation button under another model than ion
        // pairs is an example: it is passed over here and so is not enabled after the run.
        const auto disable = [&](QWidget* widget) {
            // Widgets disabled on purpose stay so, and the windows the run may show (message
            // dialogs are children of this one) keep their buttons.
            if (widget == m_progress_panel->escape_button() || widget->window() != window ||
                widget->testAttribute(Qt::WA_ForceDisabled))
                return;
            widget->setEnabled(false);
            m_disabled_widgets.emplace_back(widget);
        };
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
            disable(button);
        for (QMenuBar* menu_bar : window->findChildren<QMenuBar*>())
            disable(menu_bar);
    }
    for (QAction* action : m_menu_actions) {
        // Actions already disabled are not recorded, so enable_window_controls does not switch
        // them on.
        if (action->isEnabled()) {
            action->setEnabled(false);
            m_disabled_actions.emplace_back(action);
        }
    }
}

void CalculationPanel::enable_window_controls() {
    // Events processed during a run may delete a widget or an action; the QPointer is then null
    // and the entry is skipped.
    for (const QPointer<QWidget>& widget : m_disabled_widgets) {
        if (widget)
            widget->setEnabled(true);
    }
    for (const QPointer<QAction>& action : m_disabled_actions) {
        if (action)
            action->setEnabled(true);
    }
    // Emptied so that the next run does not enable again what this one had disabled.
    m_disabled_widgets.clear();
    m_disabled_actions.clear();
}

void CalculationPanel::set_wait_cursor() {
    // Qt keeps override cursors on a stack, and each one set needs one restore. The flag keeps
    // this panel to a single entry, however often the two methods are called.
    if (m_cursor_set)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_cursor_set = true;
}

void CalculationPanel::restore_cursor() {
    if (!m_cursor_set)
        return;
    QApplication::restoreOverrideCursor();
    m_cursor_set = false;
}

} // namespace ostreva
