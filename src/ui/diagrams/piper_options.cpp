/*
 * Builds the five option boxes of the Piper diagram and turns their state into a `PiperDrawing`. A
 * click or Enter in a connected control emits `redraw_asked`; the receiver then calls `drawing`
 * for a snapshot of the controls. The title texts take another path: they live in the document,
 * `title_edited` writes them there through the session and `show_titles` brings them back into the
 * fields. Radio ids are converted straight to enums, so the order of the items in the builders is
 * part of the data. The boxes must be built before the tables of number fields and help numbers,
 * which hold pointers to their controls.
 */
#include "ui/diagrams/piper_options.h"

#include "ui/kit/caption_registry.h"
#include "ui/kit/document_session.h"
#include "ui/kit/program_language.h"
#include "ui/kit/qt_text.h"
#include "ui/kit/table_host.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <initializer_list>

namespace ostreva {

namespace {

// "triangles -----___" redraws by itself only on tables small enough to redraw at once.
constexpr int k_immediate_redraw_limit = 300;
// `arrangement_changed` recognises this exact ending, and it is stored in the document with the
// title. With another wording here, titles marked earlier would no longer be recognised.
const QString k_modified_suffix = QStringLiteral(" (modifié)");
constexpr Colour k_navy = rgb(0, 0, 128);
constexpr Colour k_circle_colour = rgb(41, 241, 101);

} // namespace

// The title fields are still empty when the constructor ends; `show_titles` fills them from the
// document and shows the one that fits the choice.
PiperOptionBoxes::PiperOptionBoxes(DocumentSession& session, const OptionControls& controls,
                                   CaptionRegistry& captions, QObject* parent)
    : QObject(parent), m_session(session), m_controls(controls), m_captions(captions) {
    // The builders set the control members that the tables below copy, so they have to run first.
    // Each box is made without a parent, and whoever places it in a window gives it one.
    m_boxes = {build_choice_box(), build_title_box(), build_label_box(), build_circle_box(),
               build_legend_box()};
    // Every number field the drawing reads, with what it holds in the user's words.
    m_number_fields = {
        {Edit5, "taille du titre", 0, 1000, NumberRule::integer},
        {Edit11, "taille des noms des pôles (Tailles)", 0, 1000, NumberRule::integer},
        {Edit12, "taille des graduations (Tailles)", 0, 1000, NumberRule::integer},
        {Edit1, "taille des étiquettes", 0, 1000, NumberRule::integer},
        {Edit13, "angle des étiquettes (°)", -360, 360, NumberRule::integer},
        {Edit3, "facteur des cercles (TDS x)", 0, 1000, NumberRule::from_to},
        {Edit4, "épaisseur du trait des cercles (pixels)", 0, 100, NumberRule::from_to},
        {Edit10, "interligne de la légende", 0, 1000, NumberRule::integer},
        {Edit8, "position x de la légende", 0, 1000, NumberRule::integer},
        {Edit9, "position y de la légende", 0, 1000, NumberRule::integer},
    };
    // The list's type is spelled out because the controls are of different classes and a plain
    // braced list would have no common type. These entries add to those the builders have already
    // made.
    for (QObject* control :
         std::initializer_list<QObject*>{Legende_CheckBox1, CheckBox5, coul_font_Panel3})
        m_help_numbers[control] = {367, 368};
    m_help_numbers[Edit10] = {375};
    m_help_numbers[CheckBox_triangle_plein] = {1095, 1096, 1097};
    m_help_numbers[CheckBox3] = {386, 387};
    m_help_numbers[Titre_CheckBox1] = {388};
}

QWidget* PiperOptionBoxes::build_choice_box() {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    // The four ids stand for the values of `PiperChoice` in order, as `current_choice` converts
    // the id without a table.
    m_choice_box =
        m_controls.make_radio_group("Choix", 0, {{393}, {394}, {395}, {396}}, 0, Choix, box);
    // the ternary diagrams come with their own panel, not built here
    Choix->button(static_cast<int>(PiperChoice::ternary))->setEnabled(false);
    // `apply_choice` comes before the signal, so a receiver called at once finds the titles and
    // visible boxes already matching the new choice. `idClicked` follows a click and not
    // `setChecked`, so `set_choice` does not come through here.
    connect(Choix, &QButtonGroup::idClicked, this, [this] {
        apply_choice();
        Q_EMIT redraw_asked();
    });
    layout->addWidget(m_choice_box);

    // The two ion groups and the NO3 box share one parent, which lets `apply_choice` hide or show
    // them together.
    m_arrangement_box = new QWidget(box);
    auto* arrangements = new QVBoxLayout(m_arrangement_box);
    arrangements->setContentsMargins(0, 0, 0, 0);
    arrangements->setSpacing(2);
    // the catalogue keeps its texts trimmed; these captions keep the blanks they align with
    QGroupBox* cations = m_controls.make_radio_group(
        "RadioGroup3_cations", 397, {{398, QStringLiteral("  "), {}}, {399}, {400}}, 0,
        RadioGroup3_cations, m_arrangement_box);
    QGroupBox* anions = m_controls.make_radio_group("RadioGroup4_anions", 401,
                                                    {{402}, {403}, {404, {}, QStringLiteral(" ")}},
                                                    0, RadioGroup4_anions, m_arrangement_box);
    // Both groups lead to the same method because the mark on the title depends on the two of them
    // together.
    connect(RadioGroup3_cations, &QButtonGroup::idClicked, this,
            &PiperOptionBoxes::arrangement_changed);
    connect(RadioGroup4_anions, &QButtonGroup::idClicked, this,
            &PiperOptionBoxes::arrangement_changed);
    arrangements->addWidget(cations);
    arrangements->addWidget(anions);
    CheckBox_no3 = m_controls.make_check("CheckBox_no3", 405, false, m_arrangement_box);
    // `clicked` is used rather than `toggled`, so setting the box from code asks for no redraw.
    connect(CheckBox_no3, &QCheckBox::clicked, this, [this] { Q_EMIT redraw_asked(); });
    arrangements->addWidget(CheckBox_no3);
    layout->addWidget(m_arrangement_box);

    // These ids go through `colour_mode_from_index` in `drawing`, so the order of the items has to
    // match that function.
    QGroupBox* colours = m_controls.make_radio_group("RadioGroup1", 0, {{406}, {407}, {408}, {409}},
                                                     0, RadioGroup1, box);
    connect(RadioGroup1, &QButtonGroup::idClicked, this, [this] { Q_EMIT redraw_asked(); });
    layout->addWidget(colours);
    return box;
}

QWidget* PiperOptionBoxes::build_title_box() {
    auto* box = new QGroupBox;
    box->setObjectName(QStringLiteral("Panel_titres"));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);

    auto* first = row_layout();
    Titre_CheckBox1 = m_controls.make_check("Titre_CheckBox1", 410, true, box);
    Edit5 = m_controls.make_edit("Edit5", QStringLiteral("40"), box);
    CheckBox2 = m_controls.make_check("CheckBox2", 412, false, box);
    first->addWidget(Titre_CheckBox1);
    first->addWidget(Edit5);
    first->addWidget(CheckBox2);
    first->addStretch(1);
    layout->addLayout(first);

    // The title fields are made directly because `make_edit` would limit them to the narrow width
    // meant for numbers.
    Edit2 = new QLineEdit(box);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit6 = new QLineEdit(box);
    Edit6->setObjectName(QStringLiteral("Edit6"));
    Edit7 = new QLineEdit(box);
    Edit7->setObjectName(QStringLiteral("Edit7"));
    layout->addWidget(Edit2);
    layout->addWidget(Edit6);
    layout->addWidget(Edit7);
    // `textEdited` reports typing and not `setText`. This is what lets `show_titles` and
    // `arrangement_changed` fill the fields without writing back to the document or marking it as
    // modified.
    connect(Edit2, &QLineEdit::textEdited, this,
            [this] { title_edited(Edit2, &PiperSettings::title); });
    connect(Edit6, &QLineEdit::textEdited, this,
            [this] { title_edited(Edit6, &PiperSettings::cation_title); });
    connect(Edit7, &QLineEdit::textEdited, this,
            [this] { title_edited(Edit7, &PiperSettings::anion_title); });

    Titre2_CheckBox1 = m_controls.make_check("Titre2_CheckBox1", 411, false, box);
    layout->addWidget(Titre2_CheckBox1);
    Titre2_Edit3 = new QLineEdit(box);
    Titre2_Edit3->setObjectName(QStringLiteral("Titre2_Edit3"));
    layout->addWidget(Titre2_Edit3);
    connect(Titre2_Edit3, &QLineEdit::textEdited, this,
            [this] { title_edited(Titre2_Edit3, &PiperSettings::second_title); });
    // Typing has already stored the text key by key; Enter just asks for the drawing to show it.
    connect(Titre2_Edit3, &QLineEdit::returnPressed, this, [this] { Q_EMIT redraw_asked(); });

    CheckBox3 = m_controls.make_check("CheckBox3", 0, false, box);
    // The box was made with caption 0 because `make_check` takes no suffix; registering it here
    // keeps the trailing blank.
    m_captions.add(CheckBox3, 413, {}, QStringLiteral(" "));
    layout->addWidget(CheckBox3);
    auto* sizes = row_layout();
    auto* sizes_label = new QLabel(box);
    sizes_label->setObjectName(QStringLiteral("Label_tailles"));
    m_captions.add(sizes_label, 414);
    Edit11 = m_controls.make_edit("Edit11", QStringLiteral("35"), box);
    Edit12 = m_controls.make_edit("Edit12", QStringLiteral("18"), box);
    sizes->addWidget(sizes_label);
    sizes->addWidget(Edit11);
    sizes->addWidget(Edit12);
    sizes->addStretch(1);
    layout->addLayout(sizes);
    m_help_numbers[sizes_label] = {727};
    m_help_numbers[Edit11] = {727};
    m_help_numbers[Edit12] = {727};
    CheckBox_graduations = m_controls.make_check("CheckBox_graduations", 1151, false, box);
    layout->addWidget(CheckBox_graduations);
    m_help_numbers[CheckBox_graduations] = {1152, 1153};

    for (QCheckBox* check :
         {Titre_CheckBox1, CheckBox2, Titre2_CheckBox1, CheckBox3, CheckBox_graduations})
        connect(check, &QCheckBox::clicked, this, [this] { Q_EMIT redraw_asked(); });
    return box;
}

QWidget* PiperOptionBoxes::build_label_box() {
    // The ids follow `SampleLabel`, and the same enum gives the item ticked at the start. The box
    // gets no parent here.
    QGroupBox* box =
        m_controls.make_radio_group("RadioGroup2", 415, {{416}, {417}, {418}, {419}, {420}},
                                    static_cast<int>(SampleLabel::name), RadioGroup2, nullptr);
    connect(RadioGroup2, &QButtonGroup::idClicked, this, [this] { Q_EMIT redraw_asked(); });
    // This relies on `make_radio_group` giving the box a QGridLayout; with another layout there
    // the cast would yield null.
    auto* grid = qobject_cast<QGridLayout*>(box->layout());
    auto* details = new QWidget(box);
    auto* layout = new QVBoxLayout(details);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->setSpacing(2);

    auto* size_row = row_layout();
    auto* size_label = new QLabel(details);
    size_label->setObjectName(QStringLiteral("Label_taille"));
    m_captions.add(size_label, 421);
    Edit1 = m_controls.make_edit("Edit1", QStringLiteral("25"), details);
    auto* angle_label = new QLabel(details);
    angle_label->setObjectName(QStringLiteral("Label_angle"));
    m_captions.add(angle_label, 422);
    Edit13 = m_controls.make_edit("Edit13", QStringLiteral("0"), details);
    size_row->addWidget(size_label);
    size_row->addWidget(Edit1);
    size_row->addWidget(Edit13);
    size_row->addWidget(angle_label);
    size_row->addStretch(1);
    layout->addLayout(size_row);
    for (QObject* control : std::initializer_list<QObject*>{size_label, Edit1, angle_label, Edit13})
        m_help_numbers[control] = {374};
    // The size and angle redraw on Enter and not at each key, because a half-typed value such as
    // the "-" of "-45" is not yet a number.
    connect(Edit1, &QLineEdit::returnPressed, this, [this] { Q_EMIT redraw_asked(); });
    connect(Edit13, &QLineEdit::returnPressed, this, [this] { Q_EMIT redraw_asked(); });

    CheckBox4 = m_controls.make_check("CheckBox4", 423, false, details);
    layout->addWidget(CheckBox4);
    auto* colour_row = row_layout();
    // This box has no caption of its own: the colour panel beside it takes that place, and both
    // carry the same hint.
    CheckBox5 = m_controls.make_check("CheckBox5", 0, false, details);
    m_captions.add_hint(CheckBox5, {424});
    // Navy is just the panel's starting colour; `drawing` passes it on when CheckBox5 is ticked.
    coul_font_Panel3 = m_controls.make_colour_panel("coul_font_Panel3", k_navy, details);
    m_captions.add_hint(coul_font_Panel3, {424});
    colour_row->addWidget(CheckBox5);
    colour_row->addWidget(coul_font_Panel3);
    colour_row->addStretch(1);
    layout->addLayout(colour_row);
    CheckBox_placement = m_controls.make_check("CheckBox_placement", 1156, false, details);
    layout->addWidget(CheckBox_placement);
    m_help_numbers[CheckBox_placement] = {1157, 1158};
    connect(CheckBox4, &QCheckBox::clicked, this, [this] { Q_EMIT redraw_asked(); });
    connect(CheckBox5, &QCheckBox::clicked, this, [this] { Q_EMIT redraw_asked(); });
    connect(CheckBox_placement, &QCheckBox::clicked, this, [this] { Q_EMIT redraw_asked(); });
    // Five radio items in two columns fill rows 0 to 2, so the details go to row 3 and span both
    // columns. Counting from the grid keeps this right when items are added.
    grid->addWidget(details, grid->rowCount(), 0, 1, grid->columnCount());
    return box;
}

QWidget* PiperOptionBoxes::build_circle_box() {
    auto* box = new QGroupBox;
    box->setObjectName(QStringLiteral("Panel_cercles"));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    cercles_CheckBox1 = m_controls.make_check("cercles_CheckBox1", 425, false, box);
    layout->addWidget(cercles_CheckBox1);
    auto* factor_row = row_layout();
    auto* factor_label = new QLabel(box);
    factor_label->setObjectName(QStringLiteral("Label_tds"));
    m_captions.add(factor_label, 426, {}, QStringLiteral(" "));
    Edit3 = m_controls.make_edit("Edit3", QStringLiteral("10"), box);
    Edit4 = m_controls.make_edit("Edit4", QStringLiteral("1"), box);
    // Clicks on this panel go to the colour watcher of `OptionControls`; no redraw is connected
    // here.
    coul_croix_Panel3 = m_controls.make_colour_panel("coul_croix_Panel3", k_circle_colour, box);
    factor_row->addWidget(factor_label);
    factor_row->addWidget(Edit3);
    factor_row->addWidget(Edit4);
    factor_row->addWidget(coul_croix_Panel3);
    factor_row->addStretch(1);
    layout->addLayout(factor_row);
    CheckBox_aire = m_controls.make_check("CheckBox_aire", 427, false, box);
    CheckBox1 = m_controls.make_check("CheckBox1", 428, true, box);
    layout->addWidget(CheckBox_aire);
    layout->addWidget(CheckBox1);
    // The factor and the pen width may have decimals, so `drawing` reads them with `number_of` and
    // their rule is `from_to`.
    connect(Edit3, &QLineEdit::returnPressed, this, [this] { Q_EMIT redraw_asked(); });
    connect(Edit4, &QLineEdit::returnPressed, this, [this] { Q_EMIT redraw_asked(); });
    for (QCheckBox* check : {cercles_CheckBox1, CheckBox_aire, CheckBox1})
        connect(check, &QCheckBox::clicked, this, [this] { Q_EMIT redraw_asked(); });
    m_help_numbers[factor_label] = {365, 366};
    m_help_numbers[Edit3] = {365, 366};
    m_help_numbers[cercles_CheckBox1] = {379, 380};
    m_help_numbers[CheckBox_aire] = {379, 380};
    m_help_numbers[coul_croix_Panel3] = {381, 382};
    m_help_numbers[Edit4] = {383};
    m_help_numbers[CheckBox1] = {384, 385};
    return box;
}

QWidget* PiperOptionBoxes::build_legend_box() {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    auto* types = new QGroupBox(box);
    types->setObjectName(QStringLiteral("GroupBox_types_eaux"));
    m_captions.add(types, 429);
    auto* types_layout = new QVBoxLayout(types);
    types_layout->setContentsMargins(4, 2, 4, 2);
    types_layout->setSpacing(0);
    Exemple_CheckBox1 = m_controls.make_check("Exemple_CheckBox1", 430, false, types);
    Exemple_CheckBox2 = m_controls.make_check("Exemple_CheckBox2", 431, false, types);
    types_layout->addWidget(Exemple_CheckBox1);
    types_layout->addWidget(Exemple_CheckBox2);
    layout->addWidget(types);
    for (QObject* control :
         std::initializer_list<QObject*>{types, Exemple_CheckBox1, Exemple_CheckBox2})
        m_help_numbers[control] = {376, 377, 378};

    CheckBox_triangle_plein = m_controls.make_check("CheckBox_triangle_plein", 432, false, box);
    layout->addWidget(CheckBox_triangle_plein);
    // A table of 299 analyses redraws at once, one of 300 does not. The tick is kept either way,
    // and `drawing` reads it at the next redraw.
    connect(CheckBox_triangle_plein, &QCheckBox::clicked, this, [this] {
        if (m_session.document().table.analysis_count < k_immediate_redraw_limit)
            Q_EMIT redraw_asked();
    });

    auto* legend_row = row_layout();
    Legende_CheckBox1 = m_controls.make_check("Legende_CheckBox1", 433, true, box);
    Edit10 = m_controls.make_edit("Edit10", QStringLiteral("25"), box);
    Edit8 = m_controls.make_edit("Edit8", QStringLiteral("50"), box);
    Edit9 = m_controls.make_edit("Edit9", QStringLiteral("85"), box);
    // These two fields are hidden because they serve as storage: `set_legend_position` writes the
    // legend's place in them and `drawing` reads it back. They are also listed among the number
    // fields, with a range of 0 to 1000.
    Edit8->hide();
    Edit9->hide();
    legend_row->addWidget(Legende_CheckBox1);
    legend_row->addWidget(Edit10);
    legend_row->addWidget(Edit8);
    legend_row->addWidget(Edit9);
    legend_row->addStretch(1);
    layout->addLayout(legend_row);
    connect(Edit10, &QLineEdit::returnPressed, this, [this] { Q_EMIT redraw_asked(); });
    for (QCheckBox* check : {Exemple_CheckBox1, Exemple_CheckBox2, Legende_CheckBox1})
        connect(check, &QCheckBox::clicked, this, [this] { Q_EMIT redraw_asked(); });
    return box;
}

// The document is the source here, so anything in the fields that was not stored is replaced. The
// global and ternary diagrams share the first field and its title; the cation and anion diagrams
// have their own, so one of the three is visible at a time. The second title stays visible for all
// choices.
void PiperOptionBoxes::show_titles() {
    const PiperSettings& piper = m_session.document().piper;
    Edit2->setText(qt_text(piper.title));
    Edit6->setText(qt_text(piper.cation_title));
    Edit7->setText(qt_text(piper.anion_title));
    Titre2_Edit3->setText(qt_text(piper.second_title));
    const PiperChoice choice = current_choice();
    Edit2->setVisible(choice == PiperChoice::global || choice == PiperChoice::ternary);
    Edit6->setVisible(choice == PiperChoice::cations);
    Edit7->setVisible(choice == PiperChoice::anions);
}

// The pointer to member lets one method serve the four title fields. The lambda holds references
// to the parameters, so it has to run before `change_settings` returns.
void PiperOptionBoxes::title_edited(QLineEdit* edit, std::string PiperSettings::*title) {
    m_session.change_settings(
        [&](Document& document) { document.piper.*title = edit->text().toStdString(); });
    m_session.set_modified(true);
}

PiperChoice PiperOptionBoxes::current_choice() const {
    const int id = Choix->checkedId();
    // `checkedId` is -1 when no button is ticked, which is no value of the enum; the global
    // diagram is taken then.
    return id < 0 ? PiperChoice::global : static_cast<PiperChoice>(id);
}

void PiperOptionBoxes::apply_choice() {
    const PiperChoice choice = current_choice();
    m_arrangement_box->setVisible(choice != PiperChoice::ternary);
    // Choosing the cations puts language text 348 back as their title, in place of what was typed.
    // The document has to be changed before `show_titles`, which would otherwise bring the old
    // title back into the field.
    if (choice == PiperChoice::cations) {
        Edit6->setText(qt_text(texte_langue(348)));
        m_session.change_settings(
            [](Document& document) { document.piper.cation_title = texte_langue(348); });
    }
    show_titles();
}

// The title carries a mark as long as either group has left its first item. "Piper" becomes "Piper
// (modifié)" with the second anion arrangement, stays so when the cations change too, and returns
// to "Piper" once both groups are back on their first item.
void PiperOptionBoxes::arrangement_changed() {
    const bool first_both =
        RadioGroup3_cations->checkedId() == 0 && RadioGroup4_anions->checkedId() == 0;
    // The title is taken from the field even when it is hidden, so `show_titles` must have filled
    // it; from an empty field the suffix alone would be stored as the title.
    QString title = Edit2->text();
    const bool marked = title.endsWith(k_modified_suffix);
    // Testing for the mark first keeps a second change from adding it twice, and keeps `chop` from
    // cutting letters off an unmarked title.
    if (!first_both && !marked)
        title += k_modified_suffix;
    else if (first_both && marked)
        title.chop(k_modified_suffix.size());
    // A change that leaves the mark as it was, such as going from the second item to the third,
    // does not touch the document or its modified state.
    if (title != Edit2->text()) {
        Edit2->setText(title);
        m_session.change_settings(
            [&](Document& document) { document.piper.title = title.toStdString(); });
        m_session.set_modified(true);
    }
    // The redraw is asked for even when the title stays the same, since the arrangement itself has
    // changed.
    Q_EMIT redraw_asked();
}

// Ticking a button from code sends no `idClicked`, so the titles and the arrangement box follow
// only once `apply_choice` has run. A disabled button can be ticked this way too.
void PiperOptionBoxes::set_choice(PiperChoice choice) {
    Choix->button(static_cast<int>(choice))->setChecked(true);
}

bool PiperOptionBoxes::examples_before() const {
    return Exemple_CheckBox1->isChecked();
}

// One item is ticked from the start and the group is exclusive, so the id is a valid
// `SampleLabel`.
SampleLabel PiperOptionBoxes::sample_label() const {
    return static_cast<SampleLabel>(RadioGroup2->checkedId());
}

// Stores the position as whole numbers and asks for no redraw; the next call of `drawing` picks it
// up.
void PiperOptionBoxes::set_legend_position(QPoint position) {
    Edit8->setText(QString::number(position.x()));
    Edit9->setText(QString::number(position.y()));
}

// Reads the controls afresh at each call and changes none of them. The title texts are not copied,
// just whether and how they are shown; the texts themselves stay in the document.
PiperDrawing PiperOptionBoxes::drawing() const {
    PiperDrawing drawing;
    drawing.layout.choice = current_choice();
    // The casts rely on the items of both groups standing in the order of their enums.
    drawing.layout.cations = static_cast<CationArrangement>(RadioGroup3_cations->checkedId());
    drawing.layout.anions = static_cast<AnionArrangement>(RadioGroup4_anions->checkedId());
    drawing.layout.without_no3 = CheckBox_no3->isChecked();
    drawing.colour_mode = colour_mode_from_index(RadioGroup1->checkedId());
    drawing.title_shown = Titre_CheckBox1->isChecked();
    drawing.second_title_shown = Titre2_CheckBox1->isChecked();
    // Unreadable text becomes 0 here without any sign of failure, so the fields should have passed
    // the checks in `m_number_fields` before the result is drawn.
    drawing.title_height = integer_of(Edit5);
    drawing.title_bold = CheckBox2->isChecked();
    drawing.hide_names = CheckBox3->isChecked();
    drawing.name_height = integer_of(Edit11);
    drawing.number_height = integer_of(Edit12);
    drawing.graduations = CheckBox_graduations->isChecked();
    drawing.label = static_cast<SampleLabel>(RadioGroup2->checkedId());
    drawing.label_height = integer_of(Edit1);
    drawing.label_angle = integer_of(Edit13);
    drawing.labels_transparent = CheckBox4->isChecked();
    drawing.auto_labels = CheckBox_placement->isChecked();
    // With the box unticked, `font_colour` keeps the value `PiperDrawing` starts with, whatever
    // the panel shows.
    if (CheckBox5->isChecked())
        drawing.font_colour = panel_colour(coul_font_Panel3);
    drawing.circles = cercles_CheckBox1->isChecked();
    drawing.circle_factor = number_of(Edit3);
    drawing.circle_pen = number_of(Edit4);
    // Unlike the font colour, the circle colour is passed on whether or not the circles are shown.
    drawing.circle_colour = panel_colour(coul_croix_Panel3);
    drawing.circle_area = CheckBox_aire->isChecked();
    drawing.circle_group_colour = CheckBox1->isChecked();
    drawing.examples_before = Exemple_CheckBox1->isChecked();
    drawing.examples_after = Exemple_CheckBox2->isChecked();
    drawing.split_middle_lines = CheckBox_triangle_plein->isChecked();
    drawing.legend_shown = Legende_CheckBox1->isChecked();
    drawing.legend_spacing = integer_of(Edit10);
    // The hidden fields give back what `set_legend_position` last stored, or 50 and 85 as long as
    // it has not been called.
    drawing.legend_position = {integer_of(Edit8), integer_of(Edit9)};
    return drawing;
}

} // namespace ostreva
