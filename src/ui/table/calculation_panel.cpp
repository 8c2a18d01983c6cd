#include "ui/table/calculation_panel.h"

#include "chem/corrections.h"
#include "core/analysis_table.h"
#include "core/language.h"
#include "core/numbers.h"
#include "core/text.h"
#include "core/user_dialogs.h"
#include "store/settings_store.h"
#include "ui/kit/caption_registry.h"
#include "ui/kit/document_session.h"
#include "ui/kit/progress_panel.h"
#include "ui/kit/table_host.h"
#include "ui/table/analysis_grid.h"

#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <span>
#include <string>
#include <utility>
#include <vector>

namespace ostreva {

namespace {

constexpr const char* k_title_style =
    "QLabel { background-color: rgb(21,95,185); color: white; padding: 2px 4px; }";
constexpr const char* k_field_style = "QLineEdit { background-color: rgb(184,252,240); }";
constexpr int k_factor_column_width = 32;
constexpr int k_factor_row_height = 18;
constexpr int k_ccalc_minimum_width = 60;
// Events are let through at most this often between progress steps: often enough for
// Escape and repaints, rarely enough not to slow a run of ten thousand rows.
constexpr int k_event_interval_ms = 25;

constexpr int k_model_items[] = {76, 77, 78, 79, 80};
constexpr int k_hco3_items[] = {82, 83, 84, 85, 86};
constexpr int k_alu_items[] = {88, 89, 84, 90};
constexpr int k_precipitation_items[] = {991, 992};
constexpr int k_copy_items[] = {1029, 1030, 1031};
constexpr int k_condition_items[] = {1032, 1033};

QString to_qt(const std::string& text) {
    return QString::fromStdString(text);
}

std::string to_std(const QString& text) {
    return text.toStdString();
}

// A titled (or untitled) group of radio buttons, direct children of the box in item order,
// as the caption registry finds them, laid out row by row in the given number of columns.
QGroupBox* radio_group(QWidget* parent, const char* name, QButtonGroup*& items,
                       std::span<const int> numbers, CaptionRegistry& captions, int checked,
                       int columns = 1) {
    auto* box = new QGroupBox(parent);
    box->setObjectName(QLatin1String(name));
    auto* layout = new QGridLayout(box);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setHorizontalSpacing(8);
    layout->setVerticalSpacing(0);
    items = new QButtonGroup(box);
    for (int index = 0; index < static_cast<int>(numbers.size()); ++index) {
        auto* item = new QRadioButton(box);
        layout->addWidget(item, index / columns, index % columns);
        items->addButton(item, index);
        captions.add_item(box, index, numbers[static_cast<std::size_t>(index)]);
    }
    if (QAbstractButton* button = items->button(checked))
        button->setChecked(true);
    return box;
}

QLabel* title_panel(QWidget* parent, const char* name, int number, CaptionRegistry& captions) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setStyleSheet(QLatin1String(k_title_style));
    captions.add(label, number);
    return label;
}

int checked_item(const QButtonGroup* items, int fallback) {
    const int id = items->checkedId();
    return id >= 0 ? id : fallback;
}

// Whether two options agree on everything the controls show.
bool same_controlled_options(const CalcOptions& a, const CalcOptions& b) {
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

void check_item(QButtonGroup* items, int index) {
    if (QAbstractButton* button = items->button(index))
        button->setChecked(true);
}

} // namespace

// Lets the panel's dialogs (and the run's messages) be answered: input passes and the cursor
// is the ordinary one while a dialog is open.
class CalculationPanel::DialogScope {
public:
    explicit DialogScope(CalculationPanel& panel) : m_panel(panel) {
        if (m_panel.m_dialog_depth++ > 0)
            return;
        m_panel.m_input_guard->suspend();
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
    DialogScope(const DialogScope&) = delete;
    DialogScope& operator=(const DialogScope&) = delete;

private:
    CalculationPanel& m_panel;
};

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

class CalculationPanel::PanelProgress final : public Progress {
public:
    explicit PanelProgress(CalculationPanel& panel) : m_panel(panel) { m_since_events.start(); }
    void step(int row, int rows) override {
        m_panel.m_progress_panel->show_row(row, rows);
        if (m_panel.m_step_hook)
            m_panel.m_step_hook(row, rows);
        let_events_through();
    }
    bool stop_requested() const override {
        if (m_since_events.elapsed() >= k_event_interval_ms)
            let_events_through();
        return m_panel.m_stop_requested;
    }

private:
    void let_events_through() const {
        QCoreApplication::processEvents();
        m_since_events.restart();
    }

    CalculationPanel& m_panel;
    mutable QElapsedTimer m_since_events;
};

// Everything a run changes around the window, put back on every way out of it.
class CalculationPanel::RunSession {
public:
    explicit RunSession(CalculationPanel& panel) : m_panel(panel) {
        TableHost& host = m_panel.m_host;
        const AnalysisTable& table = m_panel.m_session.document().table;
        m_panel.m_running = true;
        m_panel.m_stop_requested = false;
        host.refresh_counter();
        const int ccalc = indice_grid(table.grid, "cCALC");
        AnalysisGrid& grid = host.grid();
        if (ccalc >= 0 && grid.columnWidth(ccalc) < k_ccalc_minimum_width)
            grid.setColumnWidth(ccalc, k_ccalc_minimum_width);
        m_panel.set_wait_cursor();
        m_panel.disable_window_controls();
        m_panel.m_progress_panel->start(table.analysis_count);
        m_panel.m_input_guard->install(m_panel.m_progress_panel->escape_button(),
                                       [this] { m_panel.f_stop_svp(); });
    }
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

CalculationPanel::CalculationPanel(TableHost& host, DocumentSession& session, QWidget* parent)
    : QObject(parent), m_host(host), m_session(session) {
    QWidget* window = host.dialog_parent() != nullptr ? host.dialog_parent() : parent;
    m_input_guard = new InputGuard(this);
    m_controls = build_controls(parent);
    m_corrections = build_corrections(parent);
    m_statistics = build_statistics(parent);
    build_menu_actions();
    m_progress_panel = new ProgressPanel(window, host.captions());
    connect(m_progress_panel, &ProgressPanel::escape_clicked, this, &CalculationPanel::f_stop_svp);
    rebuild_factor_grid();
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

    // The five models on two rows keep the row of controls short and low.
    RadioGroup1 = radio_group(box, "RadioGroup1", m_model_items, k_model_items, captions, 0, 3);
    captions.add(RadioGroup1, 75);
    captions.add_hint(RadioGroup1, {241});
    connect(m_model_items, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked && !m_updating)
            recalcule();
    });
    layout->addWidget(RadioGroup1);
    return box;
}

QWidget* CalculationPanel::build_corrections(QWidget* parent) {
    auto* box = new QWidget(parent);
    build_factor_option(box);
    build_hco3_option(box);
    build_alu_option(box);
    build_bca_option(box);
    build_conductivity_copy(box);
    auto* layout = new QGridLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(8);
    layout->setVerticalSpacing(2);
    int column = 0;
    for (QCheckBox* option :
         {CheckBox_correction_ions, CheckBox_HCO3, CheckBox_Alu, CheckBox_correction_BCa})
        layout->addWidget(option, 0, column++, Qt::AlignLeft);
    // The four options are exclusive, so their controls share one place under the boxes and
    // the row is as wide as the widest of them, the factor grid.
    auto* controls = new QHBoxLayout;
    controls->setContentsMargins(0, 0, 0, 0);
    for (QWidget* control :
         {static_cast<QWidget*>(StringGrid3), static_cast<QWidget*>(RadioGroup_HCO3),
          static_cast<QWidget*>(RadioGroup_Alu), m_bca_fields})
        controls->addWidget(control, 0, Qt::AlignTop);
    controls->addStretch(1);
    layout->addLayout(controls, 1, 0, 1, column);
    layout->addWidget(Panel70, 0, column);
    layout->addWidget(Panel_copie_cond, 1, column, Qt::AlignTop);
    layout->setColumnStretch(column + 1, 1);
    layout->setRowStretch(2, 1);
    return box;
}

void CalculationPanel::build_factor_option(QWidget* box) {
    CaptionRegistry& captions = m_host.captions();
    CheckBox_correction_ions = new QCheckBox(box);
    CheckBox_correction_ions->setObjectName(QStringLiteral("CheckBox_correction_ions"));
    captions.add_hint(CheckBox_correction_ions, {733, 734, 736});
    // The box's caption follows the grid: two registered texts, and the box takes the one
    // that fits whenever the language changes them.
    m_factor_caption_shown = new QAction(this);
    m_factor_caption_hidden = new QAction(this);
    captions.add(m_factor_caption_shown, 735);
    captions.add(m_factor_caption_hidden, 775, QString(), QStringLiteral(" "));
    connect(m_factor_caption_shown, &QAction::changed, this,
            &CalculationPanel::update_factor_caption);
    connect(m_factor_caption_hidden, &QAction::changed, this,
            &CalculationPanel::update_factor_caption);
    connect(CheckBox_correction_ions, &QCheckBox::toggled, this,
            [this](bool on) { option_toggled(CheckBox_correction_ions, on); });

    StringGrid3 = new QTableWidget(2, 0, box);
    StringGrid3->setObjectName(QStringLiteral("StringGrid3"));
    captions.add_hint(StringGrid3, {733, 734, 736});
    StringGrid3->horizontalHeader()->hide();
    StringGrid3->verticalHeader()->hide();
    StringGrid3->horizontalHeader()->setMinimumSectionSize(8);
    StringGrid3->horizontalHeader()->setDefaultSectionSize(k_factor_column_width);
    StringGrid3->verticalHeader()->setMinimumSectionSize(8);
    StringGrid3->verticalHeader()->setDefaultSectionSize(k_factor_row_height);
    StringGrid3->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid3->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid3->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid3->setTextElideMode(Qt::ElideNone);
    StringGrid3->setEditTriggers(QAbstractItemView::DoubleClicked |
                                 QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
    StringGrid3->setStyleSheet(QStringLiteral(
        "QTableWidget { background-color: rgb(184,252,240); color: black; }"
        " QTableWidget::item { padding-left: 2px; }"
        " QTableWidget::item:selected { background-color: rgb(122,223,248); color: black; }"));
    StringGrid3->installEventFilter(this);
    connect(StringGrid3->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                // Enter in a cell editor; the run waits until the editor is closed.
                if (hint == QAbstractItemDelegate::SubmitModelCache)
                    QMetaObject::invokeMethod(this, &CalculationPanel::factors_entered,
                                              Qt::QueuedConnection);
            });
}

void CalculationPanel::build_hco3_option(QWidget* box) {
    CaptionRegistry& captions = m_host.captions();
    CheckBox_HCO3 = new QCheckBox(box);
    CheckBox_HCO3->setObjectName(QStringLiteral("CheckBox_HCO3"));
    captions.add(CheckBox_HCO3, 81);
    connect(CheckBox_HCO3, &QCheckBox::toggled, this,
            [this](bool on) { option_toggled(CheckBox_HCO3, on); });
    RadioGroup_HCO3 = radio_group(box, "RadioGroup_HCO3", m_hco3_items, k_hco3_items, captions,
                                  static_cast<int>(Hco3Choice::unchanged));
    connect(m_hco3_items, &QButtonGroup::idClicked, this, &CalculationPanel::hco3_choice_clicked);
}

void CalculationPanel::build_alu_option(QWidget* box) {
    CaptionRegistry& captions = m_host.captions();
    CheckBox_Alu = new QCheckBox(box);
    CheckBox_Alu->setObjectName(QStringLiteral("CheckBox_Alu"));
    captions.add(CheckBox_Alu, 87);
    connect(CheckBox_Alu, &QCheckBox::toggled, this,
            [this](bool on) { option_toggled(CheckBox_Alu, on); });
    RadioGroup_Alu = radio_group(box, "RadioGroup_Alu", m_alu_items, k_alu_items, captions,
                                 static_cast<int>(AlChoice::unchanged));
    // The Al choice enters the sums of the next run: no run here.
    connect(m_alu_items, &QButtonGroup::idClicked, this, [this](int) {
        RadioGroup_Alu->setVisible(CheckBox_Alu->isChecked());
        set_with_h(true);
    });
}

void CalculationPanel::build_bca_option(QWidget* box) {
    CaptionRegistry& captions = m_host.captions();
    CheckBox_correction_BCa = new QCheckBox(box);
    CheckBox_correction_BCa->setObjectName(QStringLiteral("CheckBox_correction_BCa"));
    captions.add(CheckBox_correction_BCa, 91);
    captions.add_hint(CheckBox_correction_BCa, {951, 952, 953});
    connect(CheckBox_correction_BCa, &QCheckBox::toggled, this,
            [this](bool on) { option_toggled(CheckBox_correction_BCa, on); });

    m_bca_fields = new QWidget(box);
    auto* fields = new QVBoxLayout(m_bca_fields);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(2);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(1);
    struct Field {
        const char* label;
        const char* edit;
        int text;
        std::vector<int> hint;
        QLineEdit** member;
    };
    const Field bca_fields[] = {
        {"Label64", "Edit_coef_085_TDS_EC", 92, {957, 958, 959}, &Edit_coef_085_TDS_EC},
        {"Label67", "Edit_limite_correction_TDS", 93, {960}, &Edit_limite_correction_TDS},
        {"Label61", "Edit_floutage_gaussien", 94, {961, 0, 962}, &Edit_floutage_gaussien},
        {"Label63", "Edit_balance_limite_correction", 95, {963}, &Edit_balance_limite_correction},
        {"Label62", "Edit_floutage_balance", 96, {964, 965}, &Edit_floutage_balance},
    };
    int row = 0;
    for (const Field& field : bca_fields) {
        auto* label = new QLabel(m_bca_fields);
        label->setObjectName(QLatin1String(field.label));
        captions.add(label, field.text);
        captions.add_hint(label, field.hint);
        auto* edit = new QLineEdit(m_bca_fields);
        edit->setObjectName(QLatin1String(field.edit));
        edit->setFixedWidth(50);
        captions.add_hint(edit, field.hint);
        connect(edit, &QLineEdit::returnPressed, this, [this, edit] { bca_field_entered(edit); });
        *field.member = edit;
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        ++row;
    }
    fields->addLayout(grid);

    RadioGroup_correction_precipitation =
        radio_group(m_bca_fields, "RadioGroup_correction_precipitation", m_precipitation_items,
                    k_precipitation_items, captions, 0);
    captions.add(RadioGroup_correction_precipitation, 110);
    connect(m_precipitation_items, &QButtonGroup::idClicked, this, [this](int) {
        RadioGroup_Alu->setVisible(CheckBox_Alu->isChecked());
        set_with_h(true);
    });
    fields->addWidget(RadioGroup_correction_precipitation);
    CheckBox_reaffecter_groupe = new QCheckBox(m_bca_fields);
    CheckBox_reaffecter_groupe->setObjectName(QStringLiteral("CheckBox_reaffecter_groupe"));
    captions.add(CheckBox_reaffecter_groupe, 112);
    fields->addWidget(CheckBox_reaffecter_groupe);
    Label69 = new QLabel(m_bca_fields);
    Label69->setObjectName(QStringLiteral("Label69"));
    captions.add(Label69, 113);
    Label70 = new QLabel(m_bca_fields);
    Label70->setObjectName(QStringLiteral("Label70"));
    captions.add(Label70, 114);
    fields->addWidget(Label69);
    fields->addWidget(Label70);
}

void CalculationPanel::build_conductivity_copy(QWidget* box) {
    CaptionRegistry& captions = m_host.captions();
    Panel70 = new QPushButton(box);
    Panel70->setObjectName(QStringLiteral("Panel70"));
    captions.add(Panel70, 115);
    captions.add_hint(Panel70, {0, 0, 1035});
    connect(Panel70, &QPushButton::clicked, this,
            [this] { Panel_copie_cond->setVisible(Panel_copie_cond->isHidden()); });

    Panel_copie_cond = new QFrame(box);
    Panel_copie_cond->setObjectName(QStringLiteral("Panel_copie_cond"));
    Panel_copie_cond->setFrameShape(QFrame::StyledPanel);
    auto* copy_layout = new QGridLayout(Panel_copie_cond);
    copy_layout->setContentsMargins(3, 3, 3, 3);
    RadioGroup12 =
        radio_group(Panel_copie_cond, "RadioGroup12", m_copy_items, k_copy_items, captions, 0);
    captions.add(RadioGroup12, 1028);
    RadioGroup13 = radio_group(Panel_copie_cond, "RadioGroup13", m_condition_items,
                               k_condition_items, captions, 0);
    Button_copie_cond = new QPushButton(Panel_copie_cond);
    Button_copie_cond->setObjectName(QStringLiteral("Button_copie_cond"));
    captions.add(Button_copie_cond, 1034);
    connect(Button_copie_cond, &QPushButton::clicked, this, &CalculationPanel::copy_conductivities);
    copy_layout->addWidget(RadioGroup12, 0, 0);
    copy_layout->addWidget(RadioGroup13, 1, 0);
    copy_layout->addWidget(Button_copie_cond, 1, 1, Qt::AlignBottom);
    Panel_copie_cond->hide();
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
    m_menu_actions = {TDSsansSiO21, calculdufacteurdeconcentration1};
}

void CalculationPanel::option_toggled(QCheckBox* box, bool on) {
    // Switching one option on switches the three others off, each through its own handler.
    if (on) {
        for (QCheckBox* other :
             {CheckBox_correction_ions, CheckBox_HCO3, CheckBox_Alu, CheckBox_correction_BCa}) {
            if (other != box && other != nullptr)
                other->setChecked(false);
        }
    }
    update_visibility();
}

void CalculationPanel::update_visibility() {
    // Called while the widgets are still being built, by the first toggles.
    if (CheckBox_correction_ions == nullptr || StringGrid3 == nullptr || Label8 == nullptr ||
        CheckBox_HCO3 == nullptr || CheckBox_Alu == nullptr || CheckBox_correction_BCa == nullptr ||
        TDSsansSiO21 == nullptr)
        return;
    const bool factors = CheckBox_correction_ions->isChecked();
    StringGrid3->setVisible(factors);
    for (QLabel* label : {Label8, Label10, Label4, Label45})
        label->setVisible(factors);
    update_factor_caption();
    RadioGroup_HCO3->setVisible(CheckBox_HCO3->isChecked());
    RadioGroup_Alu->setVisible(CheckBox_Alu->isChecked());
    const bool bca = CheckBox_correction_BCa->isChecked();
    m_bca_fields->setVisible(bca);
    const bool without_sio2 = TDSsansSiO21->isChecked();
    Label69->setVisible(bca && !without_sio2);
    Label70->setVisible(bca && without_sio2);
}

void CalculationPanel::update_factor_caption() {
    if (CheckBox_correction_ions == nullptr || m_factor_caption_shown == nullptr ||
        m_factor_caption_hidden == nullptr)
        return;
    const QAction* caption =
        CheckBox_correction_ions->isChecked() ? m_factor_caption_shown : m_factor_caption_hidden;
    CheckBox_correction_ions->setText(caption->text());
}

void CalculationPanel::set_with_h(bool with_h) {
    CheckBox_avec_H->setChecked(with_h);
    CheckBox_sans_H->setChecked(!with_h);
}

void CalculationPanel::rebuild_factor_grid() {
    const TextGrid& grid = m_session.document().table.grid;
    const ColumnRange block = ion_block(grid);
    StringGrid3->clearContents();
    StringGrid3->setColumnCount(block.valid() ? block.last - block.first + 1 : 0);
    for (int column = 0; column < StringGrid3->columnCount(); ++column) {
        auto* heading = new QTableWidgetItem(to_qt(trim(grid.cell(0, block.first + column))));
        heading->setFlags(Qt::ItemIsEnabled);
        heading->setBackground(QColor(243, 227, 195));
        heading->setForeground(Qt::black);
        StringGrid3->setItem(0, column, heading);
        StringGrid3->setItem(1, column, new QTableWidgetItem(QStringLiteral("1.0")));
        StringGrid3->setColumnWidth(column, k_factor_column_width);
    }
    for (int row = 0; row < 2; ++row)
        StringGrid3->setRowHeight(row, k_factor_row_height);
    const int frame = 2 * StringGrid3->frameWidth();
    StringGrid3->setFixedSize(StringGrid3->columnCount() * k_factor_column_width + frame,
                              2 * k_factor_row_height + frame);
}

CalcOptions CalculationPanel::options() const {
    // Options without a control (tritium values, seed, frequency panel) stay as the host has them.
    CalcOptions options = m_session.workspace().options;
    options.activity_model = checked_item(m_model_items, 0);
    options.with_h = CheckBox_avec_H->isChecked();
    options.temperature_text = to_std(Edit3->text());
    options.tds_without_sio2 = TDSsansSiO21->isChecked();
    options.concentration_factors = calculdufacteurdeconcentration1->isChecked();
    // A choice hidden with its box no longer rewrites HCO3: the box is what the user sees.
    options.hco3_choice = CheckBox_HCO3->isChecked()
                              ? checked_item(m_hco3_items, static_cast<int>(Hco3Choice::unchanged))
                              : static_cast<int>(Hco3Choice::unchanged);
    options.alu_on = CheckBox_Alu->isChecked();
    options.alu_choice = checked_item(m_alu_items, static_cast<int>(AlChoice::unchanged));
    options.correction_factors_on = CheckBox_correction_ions->isChecked();
    options.correction_factors.clear();
    for (int column = 0; column < StringGrid3->columnCount(); ++column) {
        const QTableWidgetItem* heading = StringGrid3->item(0, column);
        const QTableWidgetItem* factor = StringGrid3->item(1, column);
        if (heading != nullptr)
            options.correction_factors.emplace_back(to_std(heading->text()),
                                                    factor != nullptr ? to_std(factor->text())
                                                                      : std::string());
    }
    options.bca_on = CheckBox_correction_BCa->isChecked();
    options.bca = m_bca_values;
    if (options.bca_on) {
        // A run with the correction on takes the fields as they stand, Enter or not.
        options.bca.tds_coefficient = lire_nombre(trim(to_std(Edit_coef_085_TDS_EC->text())));
        options.bca.tds_limit_text = trim(to_std(Edit_limite_correction_TDS->text()));
        options.bca.tds_limit = lire_nombre(options.bca.tds_limit_text);
        options.bca.tds_blur = lire_nombre(trim(to_std(Edit_floutage_gaussien->text())));
        options.bca.balance_limit =
            lire_nombre(trim(to_std(Edit_balance_limite_correction->text())));
        options.bca.balance_blur = lire_nombre(trim(to_std(Edit_floutage_balance->text())));
    }
    options.bca.second_group_item = checked_item(m_precipitation_items, 0) == 1;
    options.bca.reassign_groups = CheckBox_reaffecter_groupe->isChecked();
    return options;
}

void CalculationPanel::set_options(const CalcOptions& options) {
    m_updating = true;
    m_session.set_options(options);
    Edit3->setText(to_qt(options.temperature_text));
    set_with_h(options.with_h);
    check_item(m_model_items, options.activity_model);
    TDSsansSiO21->setChecked(options.tds_without_sio2);
    calculdufacteurdeconcentration1->setChecked(options.concentration_factors);
    check_item(m_hco3_items, options.hco3_choice);
    check_item(m_alu_items, options.alu_choice);
    for (int column = 0; column < StringGrid3->columnCount(); ++column) {
        const std::string heading = to_std(StringGrid3->item(0, column)->text());
        std::string factor = "1.0";
        for (const auto& [name, text] : options.correction_factors) {
            if (name == heading)
                factor = text;
        }
        StringGrid3->item(1, column)->setText(to_qt(factor));
    }
    m_bca_values = options.bca;
    Edit_coef_085_TDS_EC->setText(to_qt(general_form(options.bca.tds_coefficient)));
    Edit_limite_correction_TDS->setText(to_qt(options.bca.tds_limit_text));
    Edit_floutage_gaussien->setText(to_qt(general_form(options.bca.tds_blur)));
    Edit_balance_limite_correction->setText(to_qt(general_form(options.bca.balance_limit)));
    Edit_floutage_balance->setText(to_qt(general_form(options.bca.balance_blur)));
    check_item(m_precipitation_items, options.bca.second_group_item ? 1 : 0);
    CheckBox_reaffecter_groupe->setChecked(options.bca.reassign_groups);
    // The four exclusive options last: when the options hold more than one, the last wins.
    CheckBox_correction_ions->setChecked(options.correction_factors_on);
    CheckBox_HCO3->setChecked(options.hco3_choice != static_cast<int>(Hco3Choice::unchanged));
    CheckBox_Alu->setChecked(options.alu_on);
    CheckBox_correction_BCa->setChecked(options.bca_on);
    update_visibility();
    m_updating = false;
    m_session.set_options(this->options());
    m_written = m_session.workspace().options;
}

void CalculationPanel::factors_entered() {
    set_with_h(true);
    recalcule();
}

void CalculationPanel::bca_field_entered(QLineEdit* field) {
    const std::string text = trim(to_std(field->text()));
    const double value = lire_nombre(text);
    const SettingKey* key = nullptr;
    if (field == Edit_coef_085_TDS_EC) {
        m_bca_values.tds_coefficient = value;
        key = &settings::coef_085_tds_ec;
    } else if (field == Edit_limite_correction_TDS) {
        m_bca_values.tds_limit = value;
        m_bca_values.tds_limit_text = text;
        key = &settings::limite_correction_tds;
    } else if (field == Edit_floutage_gaussien) {
        m_bca_values.tds_blur = value;
        key = &settings::floutage_gaussien;
    } else if (field == Edit_balance_limite_correction) {
        m_bca_values.balance_limit = value;
        key = &settings::balance_limite_correction;
    } else if (field == Edit_floutage_balance) {
        m_bca_values.balance_blur = value;
        key = &settings::floutage_balance;
    }
    // Stored with a point, the form the settings file reads whatever the system separator.
    if (key != nullptr)
        store_setting(key->key, point_form(value));
}

void CalculationPanel::store_setting(std::string_view key, std::string_view value) {
    const FileError error = ecrire_parametre(settings_file(m_host.folders()), key, value);
    // One message is enough: every later write would fail the same way.
    if (error && !m_settings_failure_told) {
        m_settings_failure_told = true;
        m_host.dialogs().inform(error.message);
    }
}

void CalculationPanel::hco3_choice_clicked(int item) {
    set_with_h(true);
    recalcule();
    // "HCO3 tel que Bal=0%" is written after the balance of its row: a second run brings it
    // into the sums.
    if (item == static_cast<int>(Hco3Choice::balance_zero))
        recalcule();
}

void CalculationPanel::copy_conductivities() {
    const int item = checked_item(m_copy_items, 0);
    const int condition = checked_item(m_condition_items, 0);
    const std::string question = texte_langue(1036) + " " +
                                 to_std(m_copy_items->button(item)->text()) + "  +  " +
                                 to_std(m_condition_items->button(condition)->text()) + "  ?";
    if (!m_host.dialogs().confirm(question))
        return;
    const AnalysisTable& table = m_session.document().table;
    int copied = 0;
    if (m_session.change_cells(
            1, 0, table.analysis_count, table.grid.col_count() - 1, [&](Document& document) {
                copied = copie_conductivite(document.table.grid, document.table.analysis_count,
                                            item, condition == 1);
                return copied > 0;
            }))
        m_session.set_modified(true);
    m_host.dialogs().inform(copie_conductivite_report(copied, table.analysis_count));
    Panel_copie_cond->hide();
}

bool CalculationPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == StringGrid3 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            factors_entered();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

RunSummary CalculationPanel::recalcule() {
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
    const Workspace& workspace = m_session.workspace();
    // Options the host set since the controls last wrote theirs (the settings read at start)
    // are shown first, so that the run and the controls agree with them.
    if (!same_controlled_options(workspace.options, m_written))
        set_options(workspace.options);
    m_session.set_options(options());
    m_written = workspace.options;
    if (workspace.options.bca_on)
        m_bca_values = workspace.options.bca;
    RunSummary summary;
    // The run rewrites the table as a whole: the grid repaints once, after it.
    m_session.change_table([&](Document& document) {
        RunSession session(*this);
        PanelProgress progress(*this);
        GuardedDialogs dialogs(*this);
        summary = calcul_general(document, workspace.options, workspace.constants, workspace.ions,
                                 progress, dialogs, start);
        if (!summary.stopped)
            m_progress_panel->finish(document.table.analysis_count, summary.label66,
                                     summary.total_text);
    });
    show_summary(summary);
    // The run has shown the long-run message itself; the window adds the sound.
    if (summary.long_run)
        QApplication::beep();
    return summary;
}

void CalculationPanel::show_summary(const RunSummary& summary) {
    // A stopped or empty run leaves the labels of the previous one.
    if (summary.stopped || summary.label8.empty())
        return;
    Label8->setText(to_qt(summary.label8));
    Label10->setText(to_qt(summary.label10));
    Label4->setText(to_qt(summary.label4));
    Label45->setText(to_qt(summary.label45));
}

void CalculationPanel::f_stop_svp() {
    if (!m_running || m_stop_requested || m_asking_stop || m_progress_panel->isHidden())
        return;
    m_asking_stop = true;
    bool stop = false;
    {
        DialogScope scope(*this);
        stop = m_host.dialogs().confirm(texte_langue(1026));
    }
    m_asking_stop = false;
    if (!stop)
        return;
    m_stop_requested = true;
    m_progress_panel->hide();
    restore_cursor();
}

void CalculationPanel::disable_window_controls() {
    QWidget* host_widget = m_host.dialog_parent();
    if (host_widget != nullptr) {
        QWidget* window = host_widget->window();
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
        if (action->isEnabled()) {
            action->setEnabled(false);
            m_disabled_actions.emplace_back(action);
        }
    }
}

void CalculationPanel::enable_window_controls() {
    for (const QPointer<QWidget>& widget : m_disabled_widgets) {
        if (widget)
            widget->setEnabled(true);
    }
    for (const QPointer<QAction>& action : m_disabled_actions) {
        if (action)
            action->setEnabled(true);
    }
    m_disabled_widgets.clear();
    m_disabled_actions.clear();
}

void CalculationPanel::set_wait_cursor() {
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
