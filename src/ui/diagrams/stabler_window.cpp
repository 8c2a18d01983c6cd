/*
 * Builds the option page of the Stabler diagram, gathers what the user set there and passes it
 * with the document to the drawing routine. Changes that need a new picture call X_graphe('E').
 * ready_to_draw copies the checked widgets into m_drawing and traite_canvas draws from that copy,
 * so a changed widget has no effect on the picture until ready_to_draw has succeeded. The drawing
 * size is a shared object: the page applies its sheet format on opening and on being shown, and
 * resets the size when the user leaves for the table.
 */
#include "ui/diagrams/stabler_window.h"

#include "core/analysis_table.h"
#include "core/user_dialogs.h"
#include "diagrams/framework/colours.h"
#include "diagrams/framework/drawing_size.h"
#include "ui/kit/caption_registry.h"
#include "ui/kit/document_session.h"
#include "ui/kit/program_language.h"
#include "ui/kit/qt_text.h"
#include "ui/kit/table_host.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <utility>

namespace ostreva {

namespace {

constexpr int k_panel_width = 280;
constexpr int k_field_width = 42;
constexpr int k_caption = 7;                      // "Stabler"
constexpr int k_element_height_caption = 1180;    // "Hauteur d'un élément"
constexpr int k_outside_caption = 1181;           // "écriture extérieure"
constexpr int k_alkalinity_text_caption = 1182;   // "Texte alcalinité"
constexpr int k_alkalinity_column_caption = 1183; // "données alcalinité"

// The segment panels by StablerIon, with the names they show.
struct SegmentPanel {
    const char* name;
    const char* caption;
};
// The position in this array is the key that ties a panel to its ion: the same index reads the
// default colours, fills m_segment_panels and writes drawing.colours. Reordering the rows without
// StablerIon would give ions each other's colours. A missing row would still compile and leave
// null names.
constexpr std::array<SegmentPanel, k_stabler_ion_count> k_segment_panels = {{
    {"Ca_Panel", "Ca"},
    {"Mg_Panel", "Mg"},
    {"Na_Panel", "Na"},
    {"K_Panel", "K"},
    {"Alcalinite_Panel", "Alcalinité"},
    {"SO4_Panel", "SO4"},
    {"Cl_Panel", "Cl"},
    {"NO3_Panel", "NO3"},
    {"H_Panel", "H+"},
    {"OH_Panel", "OH-"},
}};

// The panel's palette is where a segment's text colour is kept between drawings; panel_text_colour
// reads it back from the same WindowText role, so the two must use the same one.
void set_panel_text_colour(QLabel* panel, Colour colour) {
    QPalette colours = panel->palette();
    colours.setColor(QPalette::WindowText, to_qcolor(colour));
    panel->setPalette(colours);
}

Colour panel_text_colour(const QLabel* panel) {
    return from_qcolor(panel->palette().color(QPalette::WindowText));
}

} // namespace

// The three boxes are built first because m_fields copies the edit pointers, which the build
// methods set, and because fill_alkalinity_list needs ComboBox1 to exist.
StablerWindow::StablerWindow(TableHost& host, DocumentSession& session, DrawingSize& size,
                             QWidget* parent)
    : DiagramWindow(size, host.captions(), parent), m_host(host), m_session(session),
      m_controls(captions(), k_field_width, this, true) {
    setObjectName(QStringLiteral("TForm11"));
    m_choose_colour = colour_dialog_chooser(this);
    if (auto* panel = findChild<QWidget*>(QStringLiteral("Panel1")))
        panel->setFixedWidth(k_panel_width);

    QVBoxLayout* layout = option_column();
    QWidget* content = layout->parentWidget();
    layout->addWidget(build_layout_box());
    layout->addWidget(build_segment_box());
    layout->addWidget(build_title_box());
    Quitter_Button7 = m_controls.make_button("Quitter_Button7", 440, content);
    connect_quit(Quitter_Button7);
    layout->addWidget(Quitter_Button7);
    layout->addStretch(1);

    // An element height of 0 is refused, whereas 0 is accepted for the two text sizes.
    // ready_to_draw checks this list before it converts the fields to integers.
    m_fields = {
        {Edit4, "Hauteur d'un élément", 1, 1000, NumberRule::integer},
        {Edit1, "taille des noms des eaux", 0, 1000, NumberRule::integer},
        {Edit7, "taille du titre", 0, 1000, NumberRule::integer},
    };
    // The list is still empty here, so the column preselected is the one named in m_drawing rather
    // than a user's choice.
    fill_alkalinity_list();
    size.apply_format(m_drawing.format);
    follow_session(m_session,
                   language_text(current_language_texts(), k_caption) + QStringLiteral("  "));
}

StablerWindow::~StablerWindow() = default;

// Start values come from a default StablerDrawing, so the widgets and the untouched m_drawing
// agree before the first drawing.
QWidget* StablerWindow::build_layout_box() {
    auto* box = new QGroupBox;
    box->setObjectName(QStringLiteral("Panel_hauteur"));
    QVBoxLayout* layout = box_layout(box);
    const StablerDrawing defaults;

    auto* fields = new QGridLayout;
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setHorizontalSpacing(4);
    Edit4 = m_controls.make_edit("Edit4", QString::number(defaults.element_height), box);
    Edit1 = m_controls.make_edit("Edit1", QString::number(defaults.name_height), box);
    coul_4_Panel = m_controls.make_colour_panel("coul_4_Panel", defaults.colour_4, box);
    fields->addWidget(m_controls.make_label("Label_hauteur", k_element_height_caption, box), 0, 0);
    fields->addWidget(Edit4, 0, 1);
    fields->addWidget(m_controls.make_label("Label_taille", 421, box), 1, 0);
    fields->addWidget(Edit1, 1, 1);
    fields->addWidget(coul_4_Panel, 1, 2);
    layout->addLayout(fields);

    // The button ids stand for SampleLabel values: the default is cast to an id here and
    // ready_to_draw casts the checked id back. The order of the captions must therefore follow the
    // enumerators.
    layout->addWidget(m_controls.make_radio_group("RadioGroup2", 607, {416, 417, 418, 419, 608},
                                                  static_cast<int>(defaults.label), RadioGroup2,
                                                  box));
    connect(RadioGroup2, &QButtonGroup::idClicked, this, [this] { X_graphe('E'); });

    CheckBox_exterieur =
        m_controls.make_check("CheckBox_exterieur", k_outside_caption, defaults.outside, box);
    connect(CheckBox_exterieur, &QCheckBox::toggled, this, [this] { X_graphe('E'); });
    layout->addWidget(CheckBox_exterieur);

    // Id 1 is A4 and id 0 is square. apply_format and ready_to_draw test for the same 1, so
    // swapping the two captions below would require changing them as well.
    const int format = defaults.format == SheetFormat::a4 ? 1 : 0;
    // "A4 " keeps the blank the catalogue trims away
    layout->addWidget(m_controls.make_radio_group("format_a4_RadioGroup1", 626,
                                                  {{627}, {644, {}, QStringLiteral(" ")}}, format,
                                                  format_a4_RadioGroup1, box));
    connect(format_a4_RadioGroup1, &QButtonGroup::idClicked, this, [this] { apply_format(); });
    return box;
}

QWidget* StablerWindow::build_segment_box() {
    auto* box = new QGroupBox;
    box->setObjectName(QStringLiteral("Panel_segments"));
    QVBoxLayout* layout = box_layout(box);
    const StablerDrawing defaults;

    layout->addWidget(m_controls.make_label("Label_alcalinite", k_alkalinity_text_caption, box));
    Edit2 = new QLineEdit(qt_text(defaults.alkalinity_text), box);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setToolTip(QStringLiteral("HCO3- + OH-  + ..."));
    layout->addWidget(Edit2);
    layout->addWidget(
        m_controls.make_label("Label_donnees_alcalinite", k_alkalinity_column_caption, box));
    ComboBox1 = new QComboBox(box);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // long headings would widen the option column
    ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ComboBox1->setMinimumContentsLength(8);
    layout->addWidget(ComboBox1);

    auto* panels = new QGridLayout;
    panels->setContentsMargins(0, 0, 0, 0);
    panels->setSpacing(2);
    // Ten panels fall into two rows of five: index 4 goes to row 0, column 4, and index 7 (NO3) to
    // row 1, column 2.
    for (std::size_t k = 0; k < m_segment_panels.size(); ++k) {
        QLabel* panel =
            m_controls.make_colour_panel(k_segment_panels[k].name, defaults.colours[k].fill, box);
        panel->setText(QString::fromUtf8(k_segment_panels[k].caption));
        // a long alkalinity text is cut rather than widening the column
        panel->setMinimumWidth(1);
        // Lifts any upper limit on the width, so that the grid can stretch the panel to fill its
        // column.
        panel->setMaximumWidth(QWIDGETSIZE_MAX);
        panel->setFixedHeight(18);
        set_panel_text_colour(panel, defaults.colours[k].text);
        m_segment_panels[k] = panel;
        panels->addWidget(panel, static_cast<int>(k) / 5, static_cast<int>(k) % 5);
    }
    layout->addLayout(panels);
    QLabel* alkalinity_panel = m_segment_panels[static_cast<std::size_t>(StablerIon::alkalinity)];
    // The panel follows the text at each keystroke, while the redraw below waits until editing
    // ends with Enter or a loss of focus. The connection comes after the loop because the panel
    // has to exist.
    connect(Edit2, &QLineEdit::textChanged, alkalinity_panel, &QLabel::setText);
    connect(Edit2, &QLineEdit::editingFinished, this, [this] { X_graphe('E'); });
    return box;
}

QWidget* StablerWindow::build_title_box() {
    auto* box = new QGroupBox;
    box->setObjectName(QStringLiteral("Panel_titre"));
    QVBoxLayout* layout = box_layout(box);
    const StablerDrawing defaults;

    auto* first = row_layout();
    Titre_CheckBox1 = m_controls.make_check("Titre_CheckBox1", 410, defaults.title_shown, box);
    Edit7 = m_controls.make_edit("Edit7", QString::number(defaults.title_height), box);
    CheckBox2 = m_controls.make_check("CheckBox2", 412, defaults.title_bold, box);
    first->addWidget(Titre_CheckBox1);
    first->addWidget(Edit7);
    first->addWidget(CheckBox2);
    first->addStretch(1);
    layout->addLayout(first);
    connect(Titre_CheckBox1, &QCheckBox::toggled, this, [this] { X_graphe('E'); });

    Edit6 = new QLineEdit(qt_text(defaults.title), box);
    Edit6->setObjectName(QStringLiteral("Edit6"));
    layout->addWidget(Edit6);
    // As with the sample label, the ids are StiffTitleAlignment values and are cast back in
    // ready_to_draw, so the caption order is part of the mapping.
    layout->addWidget(m_controls.make_radio_group("RadioGroup3", 0, {623, 624, 625},
                                                  static_cast<int>(defaults.title_alignment),
                                                  RadioGroup3, box));

    Titre2_CheckBox1 =
        m_controls.make_check("Titre2_CheckBox1", k_caption, defaults.word_shown, box);
    connect(Titre2_CheckBox1, &QCheckBox::toggled, this, [this] { X_graphe('E'); });
    layout->addWidget(Titre2_CheckBox1);
    return box;
}

// Rebuilds the column choices from the current table and keeps the selection by its text, since
// the same heading may sit at another index in a new document. Of two equal headings, the first is
// selected.
void StablerWindow::fill_alkalinity_list() {
    // "n", "TDS", "Libellé", "Groupe", then every column from "T°C" on
    const TextGrid& grid = m_session.document().table.grid;
    // Must be read before clear(), which empties the current text. The option in m_drawing serves
    // for the first filling, when the list has no entries yet.
    const QString chosen =
        ComboBox1->count() > 0 ? ComboBox1->currentText() : qt_text(m_drawing.alkalinity_column);
    QStringList headings;
    for (const char* heading : {"n", "TDS", "Libellé", "Groupe"})
        if (indice_grid(grid, heading) >= 0)
            headings.append(QString::fromUtf8(heading));
    if (const int first = indice_grid(grid, "T°C"); first >= 0)
        for (int c = first; c < grid.col_count(); ++c)
            headings.append(qt_text(grid.cell(0, c)));
    ComboBox1->clear();
    ComboBox1->addItems(headings);
    // findText gives -1 when the new table lacks the heading, and the selection then falls back to
    // entry 0. With the entries "n", "TDS", "Libellé", a kept "TDS" gives 1, while a vanished
    // heading gives 0 and so selects "n".
    const int index = ComboBox1->findText(chosen);
    ComboBox1->setCurrentIndex(std::max(index, 0));
}

void StablerWindow::apply_format() {
    size().apply_format(format_a4_RadioGroup1->checkedId() == 1 ? SheetFormat::a4
                                                                : SheetFormat::square);
}

// Ends a drag left over from before, allows the notice to be shown once more, and sets the sheet
// format ahead of the drawing so that the picture is made at the right size.
void StablerWindow::open_stabler() {
    end_drag();
    m_notice_due = true;
    apply_format();
    X_graphe('E');
}

// The column list is refreshed even while the page is hidden, because it depends on the table's
// headings; the drawing is redone just for a visible page.
void StablerWindow::document_replaced() {
    fill_alkalinity_list();
    if (isVisible())
        X_graphe('E');
}

void StablerWindow::set_colour_chooser(ColourChooser chooser) {
    m_choose_colour = std::move(chooser);
}

// Works on a copy and assigns it at the end, so a refused field leaves m_drawing with the last
// accepted options. Starting from m_drawing also keeps options that have no widget here.
bool StablerWindow::ready_to_draw() {
    if (!check_number_fields(m_fields, m_host.dialogs()))
        return false;
    StablerDrawing drawing = m_drawing;
    drawing.element_height = integer_of(Edit4);
    drawing.name_height = integer_of(Edit1);
    drawing.colour_4 = panel_colour(coul_4_Panel);
    drawing.label = static_cast<SampleLabel>(RadioGroup2->checkedId());
    drawing.title_shown = Titre_CheckBox1->isChecked();
    drawing.title = Edit6->text().toStdString();
    drawing.title_height = integer_of(Edit7);
    drawing.title_bold = CheckBox2->isChecked();
    drawing.title_alignment = static_cast<StiffTitleAlignment>(RadioGroup3->checkedId());
    drawing.word_shown = Titre2_CheckBox1->isChecked();
    drawing.outside = CheckBox_exterieur->isChecked();
    drawing.alkalinity_text = Edit2->text().toStdString();
    drawing.alkalinity_column = ComboBox1->currentText().toStdString();
    // Each segment carries two colours: the fill from the panel's background and the text colour
    // from its palette.
    for (std::size_t k = 0; k < m_segment_panels.size(); ++k)
        drawing.colours[k] = {panel_colour(m_segment_panels[k]),
                              panel_text_colour(m_segment_panels[k])};
    drawing.format =
        format_a4_RadioGroup1->checkedId() == 1 ? SheetFormat::a4 : SheetFormat::square;
    m_drawing = drawing;
    return true;
}

// The drawing runs inside change_settings because it writes slot numbers into the document. The
// result is captured by reference, so it can be examined once that call returns.
void StablerWindow::traite_canvas(char mode, QPainter& painter, int height, int width) {
    // The drawing numbers the analyses it draws into the document's Stiff slots.
    StablerDrawResult result;
    m_session.change_settings([&](Document& document) {
        const StablerSource source{document, m_session.workspace().ions, diagram_font(),
                                   current_language_texts()};
        result = stabler_traite_canvas(mode, painter, height, width, source, m_drawing);
    });
    // A failed drawing reports its error at each attempt and returns before the notice, which
    // stays due.
    if (!result) {
        m_host.dialogs().inform(result.error);
        return;
    }
    // the user is told once per opening, not at every redraw
    if (drawing_screen() && m_notice_due && !result.notice.empty()) {
        m_notice_due = false;
        m_host.dialogs().inform(result.notice);
    }
}

// Changes the panel alone; m_drawing takes over the new colour in the next successful
// ready_to_draw. Without a chooser nothing happens, and an empty answer keeps the old text colour.
void StablerWindow::choose_panel_colour(QLabel* panel, bool text_colour) {
    if (!m_choose_colour)
        return;
    if (!text_colour) {
        (void)ask_panel_colour(panel, m_choose_colour);
        return;
    }
    if (const std::optional<Colour> chosen = m_choose_colour(panel_text_colour(panel)))
        set_panel_text_colour(panel, *chosen);
}

void StablerWindow::mouse_down(const DiagramMouse& mouse) {
    if (mouse.button == Qt::LeftButton)
        begin_drag(mouse.pixel);
}

void StablerWindow::mouse_move(const DiagramMouse& mouse) {
    damped_drag(mouse);
}

// Releasing another button while the left one is held must not stop the drag, so such releases are
// ignored.
void StablerWindow::mouse_up(const DiagramMouse& mouse) {
    if (mouse.button != Qt::LeftButton)
        return;
    end_drag();
    unset_drawing_cursor();
}

// Undoes the sheet format on the shared size; showEvent applies it again when the page comes back.
void StablerWindow::leaving_for_table() {
    size().reset_to_base();
}

void StablerWindow::showEvent(QShowEvent* event) {
    DiagramWindow::showEvent(event);
    // coming back to the page gives the drawing its format again
    if (event->spontaneous())
        return;
    // The frame has to be taken before apply_format changes it. Comparing both sides avoids a
    // redraw when the size stayed the same, and the null test leaves a page without a picture
    // alone until something else draws it.
    const DrawingFrame before = size().screen_frame();
    apply_format();
    const DrawingFrame after = size().screen_frame();
    if ((before.width != after.width || before.height != after.height) && !screen_image().isNull())
        X_graphe('E');
}

// Turns presses on colour panels into colour choices. On a segment panel the right button picks
// the text colour and other buttons the fill; on coul_4_Panel any button picks the fill, since
// segment_panel is false there. Returning true consumes the press, and the remaining events go to
// the base class.
bool StablerWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        auto* panel = qobject_cast<QLabel*>(watched);
        const bool segment_panel =
            panel != nullptr && std::find(m_segment_panels.begin(), m_segment_panels.end(),
                                          panel) != m_segment_panels.end();
        if (panel != nullptr && (segment_panel || panel == coul_4_Panel)) {
            const bool right = static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
            choose_panel_colour(panel, segment_panel && right);
            return true;
        }
    }
    return DiagramWindow::eventFilter(watched, event);
}

} // namespace ostreva
