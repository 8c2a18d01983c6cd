/*
 * Builds and serves the panel of the calculation's correction options: four check boxes of which
 * at most one stays on, the controls that belong to each, and a separate copy of conductivities
 * within the table. Most handlers only emit signals, which leaves runs and refreshes to the
 * receiver; the conductivity copy changes the document itself, after a confirmation. read_options
 * and set_options carry the state between the controls and CalcOptions, while m_bca_values holds
 * the BCa fields as last taken. The factor grid mirrors the ion block of the current table, so
 * rebuild_factor_grid has to run before set_options can fill in factors.
 */
#include "ui/table/correction_options.h"

#include "chem/corrections.h"
#include "core/analysis_table.h"
#include "core/numbers.h"
#include "core/text.h"
#include "core/user_dialogs.h"
#include "store/settings_store.h"
#include "ui/kit/caption_registry.h"
#include "ui/kit/document_session.h"
#include "ui/kit/program_language.h"
#include "ui/kit/qt_text.h"
#include "ui/kit/radio_group.h"
#include "ui/kit/table_host.h"

#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <string>
#include <vector>

namespace ostreva {

namespace {

constexpr int k_factor_column_width = 32;
constexpr int k_factor_row_height = 18;

// Text numbers of the radio items, in display order. The handlers and read_options treat the
// checked item as a Hco3Choice or AlChoice value, or compare it with 1, so reordering a list
// changes the meaning of a choice as well as its place on screen.
constexpr int k_hco3_items[] = {82, 83, 84, 85, 86};
constexpr int k_alu_items[] = {88, 89, 84, 90};
constexpr int k_precipitation_items[] = {991, 992};
constexpr int k_copy_items[] = {1029, 1030, 1031};
constexpr int k_condition_items[] = {1032, 1033};

} // namespace

// The factor grid starts without columns and the controls of the options are not yet hidden:
// rebuild_factor_grid and update_visibility have to follow before the panel matches the table and
// the boxes.
CorrectionOptions::CorrectionOptions(TableHost& host, DocumentSession& session, QWidget* parent)
    : QObject(parent), m_host(host), m_session(session) {
    m_box = build_corrections(parent);
}

// Nothing is deleted by hand: the box and its widgets belong to `parent` through Qt's parent
// chain, and the two caption actions belong to this object. Connections made with `this` as
// receiver or context end with it.
CorrectionOptions::~CorrectionOptions() = default;

bool CorrectionOptions::factors_on() const {
    return CheckBox_correction_ions->isChecked();
}

// The five builders come first because the layout code below uses the widget pointers they set.
QWidget* CorrectionOptions::build_corrections(QWidget* parent) {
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
    // Counts the boxes as they are placed, so it is 4 after the loop: the controls then span
    // columns 0 to 3 of row 1, the conductivity button and its panel take column 4, and the empty
    // column 5 absorbs the spare width.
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
    // Keeps the visible control at the left. Hidden widgets take no room in the layout, so the
    // control of the active option moves to the same spot whichever option it is.
    controls->addStretch(1);
    layout->addLayout(controls, 1, 0, 1, column);
    layout->addWidget(Panel70, 0, column);
    layout->addWidget(Panel_copie_cond, 1, column, Qt::AlignTop);
    layout->setColumnStretch(column + 1, 1);
    layout->setRowStretch(2, 1);
    return box;
}

void CorrectionOptions::build_factor_option(QWidget* box) {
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
            &CorrectionOptions::update_factor_caption);
    connect(m_factor_caption_hidden, &QAction::changed, this,
            &CorrectionOptions::update_factor_caption);
    connect(CheckBox_correction_ions, &QCheckBox::toggled, this,
            [this](bool on) { option_toggled(CheckBox_correction_ions, on); });

    // Row 0 holds the ion headings and row 1 the factors; the columns come later, from
    // rebuild_factor_grid.
    StringGrid3 = new QTableWidget(2, 0, box);
    StringGrid3->setObjectName(QStringLiteral("StringGrid3"));
    captions.add_hint(StringGrid3, {733, 734, 736});
    StringGrid3->horizontalHeader()->hide();
    StringGrid3->verticalHeader()->hide();
    StringGrid3->horizontalHeader()->setMinimumSectionSize(8);
    StringGrid3->horizontalHeader()->setDefaultSectionSize(k_factor_column_width);
    // The lower minimum lets the 18 pixel rows through, since Qt keeps a section at or above its
    // minimum size, which otherwise comes from the style.
    StringGrid3->verticalHeader()->setMinimumSectionSize(8);
    StringGrid3->verticalHeader()->setDefaultSectionSize(k_factor_row_height);
    // No scrolling is needed because rebuild_factor_grid fixes the widget at the full size of its
    // cells.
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
    // Lets eventFilter see Enter pressed on the grid itself, apart from the cell editor handled
    // below.
    StringGrid3->installEventFilter(this);
    // Only the hint Qt's delegate gives for Enter leads to a run. Tab, Escape and a loss of focus
    // close the editor with other hints, so moving between factors starts no calculation.
    connect(StringGrid3->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                // Enter in a cell editor; the run waits until the editor is closed.
                if (hint == QAbstractItemDelegate::SubmitModelCache)
                    QMetaObject::invokeMethod(this, &CorrectionOptions::factors_entered,
                                              Qt::QueuedConnection);
            });
}

void CorrectionOptions::build_hco3_option(QWidget* box) {
    CaptionRegistry& captions = m_host.captions();
    CheckBox_HCO3 = new QCheckBox(box);
    CheckBox_HCO3->setObjectName(QStringLiteral("CheckBox_HCO3"));
    captions.add(CheckBox_HCO3, 81);
    connect(CheckBox_HCO3, &QCheckBox::toggled, this,
            [this](bool on) { option_toggled(CheckBox_HCO3, on); });
    RadioGroup_HCO3 = radio_group(box, "RadioGroup_HCO3", m_hco3_items, k_hco3_items, captions,
                                  static_cast<int>(Hco3Choice::unchanged));
    // idClicked comes from a click of the user, not from a change of the checked button in code,
    // so a run is asked for by hand only. Clicking the item that is already checked asks again.
    connect(m_hco3_items, &QButtonGroup::idClicked, this, &CorrectionOptions::hco3_choice_clicked);
}

void CorrectionOptions::build_alu_option(QWidget* box) {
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
        Q_EMIT with_h_asked();
    });
}

void CorrectionOptions::build_bca_option(QWidget* box) {
    CaptionRegistry& captions = m_host.captions();
    CheckBox_correction_BCa = new QCheckBox(box);
    CheckBox_correction_BCa->setObjectName(QStringLiteral("CheckBox_correction_BCa"));
    captions.add(CheckBox_correction_BCa, 91);
    captions.add_hint(CheckBox_correction_BCa, {951, 952, 953});
    connect(CheckBox_correction_BCa, &QCheckBox::toggled, this,
            [this](bool on) { option_toggled(CheckBox_correction_BCa, on); });

    // One container for all the BCa controls, so that update_visibility shows or hides them with a
    // single call.
    m_bca_fields = new QWidget(box);
    auto* fields = new QVBoxLayout(m_bca_fields);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(2);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(1);
    // One line of the form: object names, caption and hint text numbers, and the address of the
    // class member that receives the new edit. Label and edit share the same hint.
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
        // The edit is captured by value, and bca_field_entered recognises it by comparing it with
        // the class members, which is why the loop also has to store it through field.member.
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
        Q_EMIT with_h_asked();
    });
    fields->addWidget(RadioGroup_correction_precipitation);
    CheckBox_reaffecter_groupe = new QCheckBox(m_bca_fields);
    CheckBox_reaffecter_groupe->setObjectName(QStringLiteral("CheckBox_reaffecter_groupe"));
    captions.add(CheckBox_reaffecter_groupe, 112);
    fields->addWidget(CheckBox_reaffecter_groupe);
    // The two labels are alternatives for the same information: while the option is on,
    // update_visibility shows one and hides the other.
    Label69 = new QLabel(m_bca_fields);
    Label69->setObjectName(QStringLiteral("Label69"));
    captions.add(Label69, 113);
    Label70 = new QLabel(m_bca_fields);
    Label70->setObjectName(QStringLiteral("Label70"));
    captions.add(Label70, 114);
    fields->addWidget(Label69);
    fields->addWidget(Label70);
}

void CorrectionOptions::build_conductivity_copy(QWidget* box) {
    CaptionRegistry& captions = m_host.captions();
    Panel70 = new QPushButton(box);
    Panel70->setObjectName(QStringLiteral("Panel70"));
    captions.add(Panel70, 115);
    captions.add_hint(Panel70, {0, 0, 1035});
    // isHidden reports the panel's own state. isVisible would also be false whenever a parent is
    // not shown, and the button could then not tell an open panel from a closed one.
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
    connect(Button_copie_cond, &QPushButton::clicked, this,
            &CorrectionOptions::copy_conductivities);
    copy_layout->addWidget(RadioGroup12, 0, 0);
    copy_layout->addWidget(RadioGroup13, 1, 0);
    copy_layout->addWidget(Button_copie_cond, 1, 1, Qt::AlignBottom);
    Panel_copie_cond->hide();
}

// With HCO3 on, ticking Alu runs this for Alu, which unticks HCO3 and so re-enters here with on
// false; that inner call leaves the other boxes alone, which ends the recursion. Switching off the
// active box leaves no option on.
void CorrectionOptions::option_toggled(QCheckBox* box, bool on) {
    // Switching one option on switches the three others off, each through its own handler.
    if (on) {
        for (QCheckBox* other :
             {CheckBox_correction_ions, CheckBox_HCO3, CheckBox_Alu, CheckBox_correction_BCa}) {
            if (other != box && other != nullptr)
                other->setChecked(false);
        }
    }
    // Sent for a box going off as well, so changing from one option to another emits twice. Qt
    // sets the new state before toggled is sent, so the new box already reads as checked at the
    // first of the two signals.
    Q_EMIT option_switched();
}

// Copies the text of the matching action to the box. It runs when either action changes its text
// and from update_visibility when the box may have changed state.
void CorrectionOptions::update_factor_caption() {
    if (CheckBox_correction_ions == nullptr || m_factor_caption_shown == nullptr ||
        m_factor_caption_hidden == nullptr)
        return;
    const QAction* caption =
        CheckBox_correction_ions->isChecked() ? m_factor_caption_shown : m_factor_caption_hidden;
    CheckBox_correction_ions->setText(caption->text());
}

// Factors typed before are lost here, since every column gets a new "1.0". To keep them, read them
// out with read_options first and put them back with set_options, which matches them by heading.
void CorrectionOptions::rebuild_factor_grid() {
    const TextGrid& grid = m_session.document().table.grid;
    const ColumnRange block = ion_block(grid);
    StringGrid3->clearContents();
    // Both ends of the block count: table columns 5 to 14 give 14 - 5 + 1 = 10 factors. Without a
    // valid block the grid has no column and read_options returns no factor.
    StringGrid3->setColumnCount(block.valid() ? block.last - block.first + 1 : 0);
    for (int column = 0; column < StringGrid3->columnCount(); ++column) {
        auto* heading = new QTableWidgetItem(qt_text(trim(grid.cell(0, block.first + column))));
        // Enabled but neither selectable nor editable: the heading is the key under which the
        // factor is saved and found again.
        heading->setFlags(Qt::ItemIsEnabled);
        heading->setBackground(QColor(243, 227, 195));
        heading->setForeground(Qt::black);
        StringGrid3->setItem(0, column, heading);
        StringGrid3->setItem(1, column, new QTableWidgetItem(QStringLiteral("1.0")));
        StringGrid3->setColumnWidth(column, k_factor_column_width);
    }
    for (int row = 0; row < 2; ++row)
        StringGrid3->setRowHeight(row, k_factor_row_height);
    // The frame is added on both sides. Ten columns with a frame of 1 pixel give 10 * 32 + 2 = 322
    // by 2 * 18 + 2 = 38 pixels.
    const int frame = 2 * StringGrid3->frameWidth();
    StringGrid3->setFixedSize(StringGrid3->columnCount() * k_factor_column_width + frame,
                              2 * k_factor_row_height + frame);
}

// The mode is asked for before the run, so that a directly connected receiver has switched to H+
// by the time it calculates.
void CorrectionOptions::factors_entered() {
    Q_EMIT with_h_asked();
    Q_EMIT run_asked();
}

// Takes one field into m_bca_values and announces its setting. No run is asked for; the value
// counts from the next read_options on.
void CorrectionOptions::bca_field_entered(QLineEdit* field) {
    const std::string text = trim(std_text(field->text()));
    const double value = lire_nombre(text);
    const SettingKey* key = nullptr;
    if (field == Edit_coef_085_TDS_EC) {
        m_bca_values.tds_coefficient = value;
        key = &settings::coef_085_tds_ec;
    } else if (field == Edit_limite_correction_TDS) {
        m_bca_values.tds_limit = value;
        // The limit is kept as typed beside its number, because set_options puts this text back
        // into the field rather than a formatted number.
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
        Q_EMIT setting_entered(key->key, point_form(value));
}

void CorrectionOptions::hco3_choice_clicked(int item) {
    Q_EMIT with_h_asked();
    Q_EMIT run_asked();
    // "HCO3 tel que Bal=0%" is written after the balance of its row: a second run brings it
    // into the sums.
    if (item == static_cast<int>(Hco3Choice::balance_zero))
        Q_EMIT run_asked();
}

// The question repeats the captions of the two checked items, so the user confirms the exact copy
// in the current language. A refusal changes nothing and leaves the panel open with its choices.
void CorrectionOptions::copy_conductivities() {
    const int item = checked_item(m_copy_items, 0);
    const int condition = checked_item(m_condition_items, 0);
    const std::string question = texte_langue(1036) + " " +
                                 std_text(m_copy_items->button(item)->text()) + "  +  " +
                                 std_text(m_condition_items->button(condition)->text()) + "  ?";
    if (!m_host.dialogs().confirm(question))
        return;
    const AnalysisTable& table = m_session.document().table;
    int copied = 0;
    // Row 0 holds the headings, so 12 analyses span rows 1 to 12, over all columns. The callback
    // returns whether a cell was written, and the document is marked as modified only when
    // change_cells reports success.
    if (m_session.change_cells(
            1, 0, table.analysis_count, table.grid.col_count() - 1, [&](Document& document) {
                copied = copie_conductivite(document.table.grid, document.table.analysis_count,
                                            item, condition == 1);
                return copied > 0;
            }))
        m_session.set_modified(true);
    // The report follows every confirmed copy, also one that wrote nothing, where the count is 0.
    m_host.dialogs().inform(
        copie_conductivite_report(copied, table.analysis_count, current_language_texts()));
    Panel_copie_cond->hide();
}

// Consumes both Enter keys, the main one and that of the keypad, before the grid handles them, and
// asks for the run at once. Other keys and other watched objects take the default path.
bool CorrectionOptions::eventFilter(QObject* watched, QEvent* event) {
    if (watched == StringGrid3 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            factors_entered();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// Ticking a box changes no visibility by itself, as option_toggled only emits a signal; this call
// brings the controls and the factor caption into line with the boxes.
void CorrectionOptions::update_visibility(bool tds_without_sio2) {
    StringGrid3->setVisible(CheckBox_correction_ions->isChecked());
    update_factor_caption();
    RadioGroup_HCO3->setVisible(CheckBox_HCO3->isChecked());
    RadioGroup_Alu->setVisible(CheckBox_Alu->isChecked());
    const bool bca = CheckBox_correction_BCa->isChecked();
    m_bca_fields->setVisible(bca);
    Label69->setVisible(bca && !tds_without_sio2);
    Label70->setVisible(bca && tds_without_sio2);
}

// Changes neither the controls nor m_bca_values, so BCa values typed without Enter reach `options`
// but are not remembered here; keep_bca_values is the way to hand them back.
void CorrectionOptions::read_options(CalcOptions& options) const {
    // A choice hidden with its box no longer rewrites HCO3: the box is what the user sees.
    options.hco3_choice = CheckBox_HCO3->isChecked()
                              ? checked_item(m_hco3_items, static_cast<int>(Hco3Choice::unchanged))
                              : static_cast<int>(Hco3Choice::unchanged);
    options.alu_on = CheckBox_Alu->isChecked();
    // Passed on even when the Al box is off; alu_on says whether the option is active.
    options.alu_choice = checked_item(m_alu_items, static_cast<int>(AlChoice::unchanged));
    options.correction_factors_on = CheckBox_correction_ions->isChecked();
    // Emptied first, so that factors of an earlier table do not stay behind. The pairs are filled
    // even while the factors are off, which lets set_options restore them later. A missing factor
    // cell gives an empty text.
    options.correction_factors.clear();
    for (int column = 0; column < StringGrid3->columnCount(); ++column) {
        const QTableWidgetItem* heading = StringGrid3->item(0, column);
        const QTableWidgetItem* factor = StringGrid3->item(1, column);
        if (heading != nullptr)
            options.correction_factors.emplace_back(std_text(heading->text()),
                                                    factor != nullptr ? std_text(factor->text())
                                                                      : std::string());
    }
    options.bca_on = CheckBox_correction_BCa->isChecked();
    // With the option off, the last taken values stand: if 500 was entered and 800 typed over it
    // without Enter, this gives 500, while the block below gives 800 once the option is on.
    options.bca = m_bca_values;
    if (options.bca_on) {
        // A run with the correction on takes the fields as they stand, Enter or not.
        options.bca.tds_coefficient = lire_nombre(trim(std_text(Edit_coef_085_TDS_EC->text())));
        options.bca.tds_limit_text = trim(std_text(Edit_limite_correction_TDS->text()));
        options.bca.tds_limit = lire_nombre(options.bca.tds_limit_text);
        options.bca.tds_blur = lire_nombre(trim(std_text(Edit_floutage_gaussien->text())));
        options.bca.balance_limit =
            lire_nombre(trim(std_text(Edit_balance_limite_correction->text())));
        options.bca.balance_blur = lire_nombre(trim(std_text(Edit_floutage_balance->text())));
    }
    options.bca.second_group_item = checked_item(m_precipitation_items, 0) == 1;
    options.bca.reassign_groups = CheckBox_reaffecter_groupe->isChecked();
}

// Needs the grid as rebuild_factor_grid leaves it, with an item in both rows of each column, since
// the items are used without a null check.
void CorrectionOptions::set_options(const CalcOptions& options) {
    check_item(m_hco3_items, options.hco3_choice);
    check_item(m_alu_items, options.alu_choice);
    for (int column = 0; column < StringGrid3->columnCount(); ++column) {
        const std::string heading = std_text(StringGrid3->item(0, column)->text());
        // An ion without a saved factor falls back to "1.0", and a saved name with no column in
        // this table is passed over. The search does not stop at the first match, so the last of
        // several equal names counts.
        std::string factor = "1.0";
        for (const auto& [name, text] : options.correction_factors) {
            if (name == heading)
                factor = text;
        }
        StringGrid3->item(1, column)->setText(qt_text(factor));
    }
    // Setting a text in code does not emit returnPressed, so filling the fields below announces no
    // setting; the remembered values are therefore set here directly.
    m_bca_values = options.bca;
    Edit_coef_085_TDS_EC->setText(qt_text(general_form(options.bca.tds_coefficient)));
    Edit_limite_correction_TDS->setText(qt_text(options.bca.tds_limit_text));
    Edit_floutage_gaussien->setText(qt_text(general_form(options.bca.tds_blur)));
    Edit_balance_limite_correction->setText(qt_text(general_form(options.bca.balance_limit)));
    Edit_floutage_balance->setText(qt_text(general_form(options.bca.balance_blur)));
    check_item(m_precipitation_items, options.bca.second_group_item ? 1 : 0);
    CheckBox_reaffecter_groupe->setChecked(options.bca.reassign_groups);
    // The four exclusive options last: when the options hold more than one, the last wins.
    CheckBox_correction_ions->setChecked(options.correction_factors_on);
    // The options hold no separate flag for this box: it follows from the choice. If bca_on is set
    // too, the box is ticked here and unticked again by the last line, through option_toggled.
    CheckBox_HCO3->setChecked(options.hco3_choice != static_cast<int>(Hco3Choice::unchanged));
    CheckBox_Alu->setChecked(options.alu_on);
    CheckBox_correction_BCa->setChecked(options.bca_on);
}

} // namespace ostreva
