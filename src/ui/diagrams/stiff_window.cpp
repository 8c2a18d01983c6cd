/*
 * Builds the option panel of the Stiff page and turns its fields into the StiffDrawing that is
 * painted. Most controls ask for a redraw through X_graphe('E'); ready_to_draw then checks the
 * fields and stores them in m_drawing, and traite_canvas paints from that. A screen drawing leaves
 * its polygon count and values read in members, which open_stiff uses to choose a first scale and
 * to zoom the page onto the bars drawn. The place title and the four polygon colours live in the
 * document and mark it modified when edited, while the other options live in the controls. The
 * page size is shared through size(), so the zoom made by framing is taken back when the page is
 * hidden.
 */
#include "ui/diagrams/stiff_window.h"

#include "core/numbers.h"
#include "core/user_dialogs.h"
#include "diagrams/framework/colours.h"
#include "diagrams/framework/drawing_size.h"
#include "diagrams/framework/geometry.h"
#include "diagrams/stiff/geometry.h"
#include "store/settings_store.h"
#include "ui/kit/caption_registry.h"
#include "ui/kit/document_session.h"
#include "ui/kit/program_language.h"
#include "ui/kit/qt_text.h"
#include "ui/kit/table_host.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <utility>

namespace ostreva {

namespace {

constexpr int k_panel_width = 280;
constexpr int k_field_width = 42;
// This table and the two after it run in step with the document's four Stiff colours: index i
// gives the object name, caption and hint of the panel that shows stiff.colours[i]. Reordering one
// means reordering all three.
const char* const k_colour_panel_names[4] = {"coul_1_Panel", "coul_2_Panel", "coul_3_Panel",
                                             "coul_4_Panel"};
constexpr int k_colour_panel_captions[4] = {677, 678, 679, 680};
constexpr int k_colour_panel_hints[4] = {611, 612, 613, 614};

QString number_text(double value) {
    return qt_text(general_form(value));
}

// The pixels of a white screen image that hold a drawing, the frame line along the image's
// edges left out; empty for a blank image.
QRect drawn_extent(const QImage& image) {
    // Two pixels are skipped on each side, so an image four pixels wide or high, or smaller, has
    // no pixel to test and counts as blank.
    constexpr int k_edge = 2;
    // The conversion to a 32-bit format is what allows each scan line below to be read as an array
    // of QRgb.
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    const QRgb white = qRgb(255, 255, 255);
    // The bounds start inside out, so the first coloured pixel sets all four; right still at -1
    // after the loops means none was found.
    int left = pixels.width();
    int right = -1;
    int top = pixels.height();
    int bottom = -1;
    for (int y = k_edge; y < pixels.height() - k_edge; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = k_edge; x < pixels.width() - k_edge; ++x) {
            // The top byte is forced to FF so that the comparison with white depends on the colour
            // bytes alone.
            if ((line[x] | 0xFF000000u) == white)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0)
        return {};
    // Both corners belong to a QRect built from two points: left 10 and right 19 give a width of
    // 10, not 9.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

// The order of the body matters: build_options creates the controls that show_document_settings
// then fills from the document. The session must already be bound, since the colour box reads its
// document while it is built.
StiffWindow::StiffWindow(TableHost& host, DocumentSession& session, DrawingSize& size,
                         QWidget* parent)
    : DiagramWindow(size, host.captions(), parent), m_host(host), m_session(session),
      m_controls(captions(), k_field_width, this, true) {
    setObjectName(QStringLiteral("TForm5"));
    m_choose_colour = colour_dialog_chooser(this);
    build_options();
    show_document_settings();
    // No field has been read yet, so the format comes from the default options in m_drawing rather
    // than from apply_format.
    size.apply_format(m_drawing.format);
    follow_session(m_session, QStringLiteral(" S t i f f   "));
}

StiffWindow::~StiffWindow() = default;

// Typing alone does not redraw, so a half-typed number is not checked and reported at each key;
// returnPressed fires only on Enter.
void StiffWindow::redraw_on_enter(QLineEdit* edit) {
    connect(edit, &QLineEdit::returnPressed, this, [this] { X_graphe('E'); });
}

// The box builders assign the Edit members, and the two field tables at the end copy those
// pointers. The tables must therefore be filled after every box is built, or they would hold null
// pointers.
void StiffWindow::build_options() {
    // The panel is looked up by object name, and its width is left alone when no child bears that
    // name.
    if (auto* panel = findChild<QWidget*>(QStringLiteral("Panel1")))
        panel->setFixedWidth(k_panel_width);

    QVBoxLayout* layout = option_column();
    QWidget* content = layout->parentWidget();
    layout->addWidget(build_scale_box());
    layout->addWidget(build_text_box());
    layout->addWidget(build_colour_box());
    layout->addWidget(build_compact_box());
    layout->addWidget(build_title_box());
    layout->addWidget(build_grid_box());

    Quitter_Button7 = m_controls.make_button("Quitter_Button7", 440, content);
    connect_quit(Quitter_Button7);
    layout->addWidget(Quitter_Button7);
    layout->addStretch(1);

    // Every number field the drawing reads, with what it holds in the user's words.
    m_stiff_fields = {
        {Edit2, "Max (meq)", 0, 1e6, NumberRule::above_and_at_most},
        {Edit3, "Pas (meq)", 0, 1e6, NumberRule::above_and_at_most},
        {Edit4, "distance entre polygone", 1, 1000, NumberRule::integer},
        {Edit10, "taille des noms des ions et des graduations", 0, 1000, NumberRule::integer},
        {Edit1, "taille des noms des eaux", 0, 1000, NumberRule::integer},
        {Edit11, "épaisseur du trait (Stiff compact)", 0, 100, NumberRule::integer},
        {Edit12, "interligne des noms (Stiff compact)", 0, 1000, NumberRule::integer},
        {Edit13, "eaux maximum pour la 1ère colonne", 0, k_stiff_slot_count, NumberRule::integer},
        {Edit7, "taille du titre", 0, 1000, NumberRule::integer},
    };
    // Checked in place of m_stiff_fields while the grid button is down, so a bad value in the
    // options of one kind of drawing does not block the other. The divisor starts at 1, which
    // keeps zero out.
    m_grid_fields = {
        {Edit9, "épaisseur des lignes (pixels)", 0, 100, NumberRule::integer},
        {Edit8, "interligne de la grille", 1, 1000, NumberRule::integer},
        {Edit14, "multiple (pour 1 mm)", 1, 10000, NumberRule::integer},
        {Edit15, "diviseur (selon l'imprimante)", 1, 10000, NumberRule::integer},
    };
}

// The starting texts come from a fresh StiffDrawing, as in the other boxes, so the first drawing
// uses the defaults of that type without their being repeated here.
QWidget* StiffWindow::build_scale_box() {
    auto* box = new QGroupBox;
    box->setObjectName(QStringLiteral("Panel_echelle"));
    QVBoxLayout* layout = box_layout(box);
    const StiffDrawing defaults;

    auto* scale = new QGridLayout;
    scale->setContentsMargins(0, 0, 0, 0);
    scale->setHorizontalSpacing(4);
    scale->setVerticalSpacing(2);
    Edit2 = m_controls.make_edit("Edit2", number_text(defaults.scale.max), box);
    Edit3 = m_controls.make_edit("Edit3", number_text(defaults.scale.step), box);
    Edit5 = m_controls.make_edit("Edit5", {}, box);
    // Read-only because it is an output: traite_canvas writes the values read here after a screen
    // drawing, and zoom_to_values takes its number back from this text.
    Edit5->setReadOnly(true);
    Edit5->setMaximumWidth(k_field_width * 2);
    scale->addWidget(m_controls.make_label("Label_max", 600, box, QStringLiteral(" ")), 0, 0);
    scale->addWidget(Edit2, 0, 1);
    scale->addWidget(m_controls.make_label("Label_pas", 601, box), 1, 0);
    scale->addWidget(Edit3, 1, 1);
    scale->addWidget(m_controls.make_label("Label_valeurs_lues", 602, box), 2, 0);
    scale->addWidget(Edit5, 2, 1);
    layout->addLayout(scale);
    redraw_on_enter(Edit2);
    redraw_on_enter(Edit3);

    Button_zoom_tout = m_controls.make_button("Button_zoom_tout", 603, box);
    captions().add_hint(Button_zoom_tout, {604});
    connect(Button_zoom_tout, &QPushButton::clicked, this, &StiffWindow::zoom_to_values);
    layout->addWidget(Button_zoom_tout);

    auto* spacing = row_layout();
    Edit4 = m_controls.make_edit("Edit4", QString::number(defaults.polygon_spacing), box);
    spacing->addWidget(m_controls.make_label("Label_distance", 605, box), 1);
    spacing->addWidget(Edit4);
    layout->addLayout(spacing);
    redraw_on_enter(Edit4);
    return box;
}

QWidget* StiffWindow::build_text_box() {
    auto* box = new QWidget;
    QVBoxLayout* layout = box_layout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    const StiffDrawing defaults;

    auto* sizes = new QGridLayout;
    sizes->setContentsMargins(4, 0, 4, 0);
    sizes->setHorizontalSpacing(4);
    Edit10 = m_controls.make_edit("Edit10", QString::number(defaults.ion_name_height), box);
    Edit1 = m_controls.make_edit("Edit1", QString::number(defaults.name_height), box);
    sizes->addWidget(m_controls.make_label("Label_taille_ions", 606, box), 0, 0);
    sizes->addWidget(Edit10, 0, 1);
    sizes->addWidget(m_controls.make_label("Label_taille", 421, box), 1, 0);
    sizes->addWidget(Edit1, 1, 1);
    layout->addLayout(sizes);
    redraw_on_enter(Edit10);
    redraw_on_enter(Edit1);

    // The id of the checked button is cast straight to SampleLabel in ready_to_draw, and the
    // default goes the other way here, so the order of these captions must follow the values of
    // that enumeration.
    layout->addWidget(m_controls.make_radio_group("RadioGroup2", 607, {416, 417, 418, 419, 608},
                                                  static_cast<int>(defaults.label), RadioGroup2,
                                                  box));
    connect(RadioGroup2, &QButtonGroup::idClicked, this, [this] { X_graphe('E'); });
    return box;
}

QWidget* StiffWindow::build_colour_box() {
    auto* box = new QWidget;
    QVBoxLayout* layout = box_layout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    // Unlike the label group, the checked id goes through colour_mode_from_index, so a change in
    // the order of these buttons has to be matched there.
    layout->addWidget(
        m_controls.make_radio_group("RadioGroup1", 0, {406, 609, 408, 610}, 0, RadioGroup1, box));
    connect(RadioGroup1, &QButtonGroup::idClicked, this, [this] { X_graphe('E'); });

    auto* panels = row_layout();
    panels->setContentsMargins(4, 0, 4, 0);
    // The starting colours are taken from the document and not from the defaults, because they are
    // saved with it.
    const std::array<Colour, 4>& colours = m_session.document().stiff.colours;
    for (std::size_t i = 0; i < m_colour_panels.size(); ++i) {
        QLabel* panel = m_controls.make_colour_panel(k_colour_panel_names[i], colours[i], box);
        captions().add(panel, k_colour_panel_captions[i]);
        captions().add_hint(panel, {k_colour_panel_hints[i]});
        m_colour_panels[i] = panel;
        panels->addWidget(panel);
    }
    panels->addStretch(1);
    layout->addLayout(panels);

    CheckBox10 = m_controls.make_check("CheckBox10", 423, StiffDrawing{}.transparent, box);
    captions().add_hint(CheckBox10, {615});
    CheckBox_af_que_polygone = m_controls.make_check("CheckBox_af_que_polygone", 616, false, box);
    // polygons alone are drawn opaque, each over the one before
    connect(CheckBox_af_que_polygone, &QCheckBox::toggled, this, [this](bool on) {
        // Only the switch to on acts: turning polygons alone off again does not bring the
        // transparency back.
        if (on)
            CheckBox10->setChecked(false);
    });
    layout->addWidget(CheckBox10);
    layout->addWidget(CheckBox_af_que_polygone);
    return box;
}

QWidget* StiffWindow::build_compact_box() {
    auto* box = new QGroupBox;
    box->setObjectName(QStringLiteral("Panel_compact"));
    QVBoxLayout* layout = box_layout(box);
    const StiffDrawing defaults;
    une_seule_zone_CheckBox = m_controls.make_check("une_seule_zone_CheckBox", 617, false, box);
    captions().add_hint(une_seule_zone_CheckBox, {618});
    // The clicked signal answers the user only; setting the box from code would not start a
    // drawing.
    connect(une_seule_zone_CheckBox, &QCheckBox::clicked, this, [this] { X_graphe('E'); });
    layout->addWidget(une_seule_zone_CheckBox);

    auto* fields = new QGridLayout;
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setHorizontalSpacing(4);
    Edit11 = m_controls.make_edit("Edit11", QString::number(defaults.compact_pen_width), box);
    Edit12 = m_controls.make_edit("Edit12", QString::number(defaults.compact_line_spacing), box);
    Edit13 = m_controls.make_edit("Edit13", QString::number(defaults.first_column_most), box);
    captions().add_hint(Edit13, {622});
    QLabel* most = m_controls.make_label("Label_eaux_maximum", 621, box);
    captions().add_hint(most, {622});
    fields->addWidget(m_controls.make_label("Label_epaisseur_trait", 619, box), 0, 0);
    fields->addWidget(Edit11, 0, 1);
    fields->addWidget(m_controls.make_label("Label_interligne_noms", 620, box), 1, 0);
    fields->addWidget(Edit12, 1, 1);
    fields->addWidget(most, 2, 0);
    fields->addWidget(Edit13, 2, 1);
    layout->addLayout(fields);
    for (QLineEdit* edit : {Edit11, Edit12, Edit13})
        redraw_on_enter(edit);
    return box;
}

// Two kinds of option sit side by side here: the place title is written to the document, whereas
// the size, weight, alignment and format stay in the controls until ready_to_draw reads them.
QWidget* StiffWindow::build_title_box() {
    auto* box = new QGroupBox;
    box->setObjectName(QStringLiteral("Panel_titres"));
    QVBoxLayout* layout = box_layout(box);
    const StiffDrawing defaults;

    auto* first = row_layout();
    Titre_CheckBox1 = m_controls.make_check("Titre_CheckBox1", 410, defaults.title_shown, box);
    Edit7 = m_controls.make_edit("Edit7", QString::number(defaults.title_height), box);
    CheckBox2 = m_controls.make_check("CheckBox2", 412, defaults.title_bold, box);
    first->addWidget(Titre_CheckBox1);
    first->addWidget(Edit7);
    first->addWidget(CheckBox2);
    first->addStretch(1);
    layout->addLayout(first);
    redraw_on_enter(Edit7);

    Edit6 = new QLineEdit(box);
    Edit6->setObjectName(QStringLiteral("Edit6"));
    layout->addWidget(Edit6);
    // textEdited fires for the user's typing but not for setText, so show_document_settings can
    // fill the field without marking the document as modified. Each keystroke reaches the document
    // at once, while the redraw waits for Enter.
    connect(Edit6, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_session.change_settings(
            [&](Document& document) { document.stiff.place_title = text.toStdString(); });
        m_session.set_modified(true);
    });
    redraw_on_enter(Edit6);
    layout->addWidget(m_controls.make_radio_group("RadioGroup3", 0, {623, 624, 625},
                                                  static_cast<int>(defaults.title_alignment),
                                                  RadioGroup3, box));

    Titre2_CheckBox1 = m_controls.make_check("Titre2_CheckBox1", 6, defaults.word_shown, box);
    layout->addWidget(Titre2_CheckBox1);

    // Id 1 stands for A4 and id 0 for the square sheet; apply_format and ready_to_draw make the
    // same test on the checked id.
    const int format = defaults.format == SheetFormat::a4 ? 1 : 0;
    // "A4 " keeps the blank the catalogue trims away
    QGroupBox* formats = m_controls.make_radio_group("format_a4_RadioGroup1", 626,
                                                     {{627}, {644, {}, QStringLiteral(" ")}},
                                                     format, format_a4_RadioGroup1, box);
    // The size is changed before the redraw, so that the picture is made on the new sheet and not
    // on the former one.
    connect(format_a4_RadioGroup1, &QButtonGroup::idClicked, this, [this] {
        apply_format();
        X_graphe('E');
    });
    layout->addWidget(formats);
    return box;
}

QWidget* StiffWindow::build_grid_box() {
    auto* box = new QWidget;
    QVBoxLayout* layout = box_layout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    const StiffDrawing defaults;

    SpeedButton1 = new QToolButton(box);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setCheckable(true);
    SpeedButton1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    SpeedButton1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    captions().add(SpeedButton1, 645);
    // show_grids sets the button again, which is harmless: setChecked does not emit clicked, so
    // the handler is not entered a second time.
    connect(SpeedButton1, &QToolButton::clicked, this, [this](bool on) {
        show_grids(on);
        X_graphe('E');
    });
    layout->addWidget(SpeedButton1);

    auto* panel = new QGroupBox(box);
    Panel_grilles = panel;
    panel->setObjectName(QStringLiteral("Panel_grilles"));
    QVBoxLayout* grid_layout = box_layout(panel);
    // the papers' names do not fit two to a line
    grid_layout->addWidget(m_controls.make_radio_group("RadioGroup4", 0, {646, 648, 649, 650, 651},
                                                       static_cast<int>(defaults.graph_paper.kind),
                                                       RadioGroup4, panel, 1));
    connect(RadioGroup4, &QButtonGroup::idClicked, this, [this] { X_graphe('E'); });

    // the multiple and divisor fit a printer's resolution; read, never written, at creation
    const SettingsLines settings = read_settings_lines(settings_file(m_host.folders()));
    auto* fields = new QGridLayout;
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setHorizontalSpacing(4);
    Edit9 = m_controls.make_edit("Edit9", QString::number(defaults.graph_paper_pen), panel);
    // The two paper colours have no place in the document; the panels themselves hold them, and
    // ready_to_draw reads them from there.
    Panel_color_1 =
        m_controls.make_colour_panel("Panel_color_1", defaults.graph_paper_colour, panel);
    Edit8 = m_controls.make_edit("Edit8", QString::number(defaults.graph_paper.spacing), panel);
    Panel_color_gras =
        m_controls.make_colour_panel("Panel_color_gras", defaults.graph_paper_bold_colour, panel);
    Edit14 = m_controls.make_edit(
        "Edit14", qt_text(setting_value(settings, settings::f_mul, m_host.folders())), panel);
    Edit15 = m_controls.make_edit(
        "Edit15", qt_text(setting_value(settings, settings::f_div, m_host.folders())), panel);
    fields->addWidget(m_controls.make_label("Label_epaisseur", 652, panel), 0, 0);
    fields->addWidget(Edit9, 0, 1);
    fields->addWidget(Panel_color_1, 0, 2);
    fields->addWidget(m_controls.make_label("Label_interligne", 653, panel), 1, 0);
    fields->addWidget(Edit8, 1, 1);
    fields->addWidget(Panel_color_gras, 1, 2);
    fields->addWidget(m_controls.make_label("Label_multiple", 654, panel), 2, 0);
    fields->addWidget(Edit14, 2, 1);
    fields->addWidget(m_controls.make_label("Label_diviseur", 676, panel), 3, 0);
    fields->addWidget(Edit15, 3, 1);
    grid_layout->addLayout(fields);
    for (QLineEdit* edit : {Edit9, Edit8, Edit14, Edit15})
        redraw_on_enter(edit);
    layout->addWidget(panel);
    // Hidden to agree with the button, which starts unchecked; show_grids keeps the two in step
    // afterwards.
    panel->hide();
    return box;
}

// Runs at creation and whenever the document is replaced. It goes one way, from document to
// controls, and does not redraw, which is left to the caller.
void StiffWindow::show_document_settings() {
    const StiffSettings& stiff = m_session.document().stiff;
    Edit6->setText(qt_text(stiff.place_title));
    for (std::size_t i = 0; i < m_colour_panels.size(); ++i)
        set_panel_colour(m_colour_panels[i], stiff.colours[i]);
}

// The format is read from the radio buttons, because m_drawing.format still holds the previous
// choice until ready_to_draw accepts the fields. Applying it also drops the zoom of the shared
// size, which hideEvent relies on.
void StiffWindow::apply_format() {
    size().apply_format(format_a4_RadioGroup1->checkedId() == 1 ? SheetFormat::a4
                                                                : SheetFormat::square);
}

// The button's state is what ready_to_draw tests to choose between graph paper and polygons, so
// the panel must not be shown without it. The caller redraws.
void StiffWindow::show_grids(bool shown) {
    SpeedButton1->setChecked(shown);
    Panel_grilles->setVisible(shown);
}

// Each opening starts afresh: the former framing and any drag are forgotten, the notice may be
// shown again, and the format is applied before the first drawing. That drawing has to come first,
// since the zoom and the framing both work from its results.
void StiffWindow::open_stiff() {
    m_framed_size = QSize();
    end_drag();
    m_notice_due = true;
    apply_format();
    // Cleared first because a refused or failed drawing does not set it; a count left from an
    // earlier one would lead to zooming and framing a picture that was not made.
    m_last_polygon_count = 0;
    X_graphe('E');
    // The default Max suits small waters only: the first opening that shows analyses frames
    // them once, and from then on the scale is the user's.
    if (m_first_zoom_due && m_last_polygon_count > 0) {
        // The one chance is used up even when first_opening_zoom proposes no scale, in which case
        // the current one stays.
        m_first_zoom_due = false;
        if (const std::optional<StiffScale> scale =
                first_opening_zoom(m_last_values_read, m_drawing.scale))
            set_scale(*scale);
    }
    if (m_last_polygon_count > 0)
        frame_drawing();
}

void StiffWindow::frame_drawing() {
    // The polygons stand in the middle of an upright page taller than the view, in text sized
    // for the page: the page is zoomed until what is drawn on it fills the view, and the view
    // shows it whole.
    QScrollArea* view = drawing_scroll();
    if (view == nullptr)
        return;
    // Pending layout changes are carried out now, otherwise the view could still report the size
    // it had before the page was laid out.
    if (layout() != nullptr)
        layout()->activate();
    constexpr int k_margin = 8;
    // The viewport is measured as it would be without scroll bars, less the margin on both sides:
    // 816 by 616 pixels leave 800 by 600.
    const QSize room = view->maximumViewportSize() - QSize(2 * k_margin, 2 * k_margin);
    QRect drawn = drawn_extent(screen_image());
    if (drawn.isEmpty() || room.isEmpty())
        return;
    int steps = 0;
    // The steps are tried on a copy, so the shared size is untouched until the number is known.
    // With a drawing of 300 by 500 in a room of 800 by 900, a trial at 1.5 times gives 450 by 750
    // and is counted; one at 2 times gives 600 by 1000, too high, and ends the loop with steps at
    // 1.
    for (DrawingSize trial = size(); trial.zoom_plus(); ++steps) {
        const double scale = static_cast<double>(trial.width()) / size().width();
        if (drawn.width() * scale > room.width() || drawn.height() * scale > room.height())
            break;
    }
    if (steps > 0) {
        for (int step = 0; step < steps; ++step)
            size().zoom_plus();
        // Kept so that hideEvent can tell this zoom from one the user made later.
        m_framed_size = QSize(size().width(), size().height());
        // The page is drawn again at the new size and measured anew, because the scroll positions
        // below are in pixels of the enlarged image.
        X_graphe('E');
        drawn = drawn_extent(screen_image());
    }
    // Puts the middle of the drawing in the middle of the view: a centre at 700 in a view 800 wide
    // scrolls to 300. A negative result needs no test, as the scroll bar keeps its value within
    // its range.
    view->horizontalScrollBar()->setValue(drawn.center().x() - view->viewport()->width() / 2);
    // taller than the view (many analyses), the drawing is shown from its top
    const int top = drawn.height() > room.height()
                        ? drawn.top() - k_margin
                        : drawn.center().y() - view->viewport()->height() / 2;
    view->verticalScrollBar()->setValue(top);
}

// The button has to be down before the opening draws, since ready_to_draw looks at it to choose
// the graph paper.
void StiffWindow::open_grids() {
    show_grids(true);
    open_stiff();
}

// A hidden page only refreshes its controls; open_stiff draws when the page is next opened.
void StiffWindow::document_replaced() {
    show_document_settings();
    if (isVisible())
        X_graphe('E');
}

void StiffWindow::set_colour_chooser(ColourChooser chooser) {
    m_choose_colour = std::move(chooser);
}

// Everything is read into a copy of the options, and m_drawing is replaced only at the end. A
// refusal at any step therefore leaves the last accepted options whole, for later drawings to use.
bool StiffWindow::ready_to_draw() {
    const bool grids = SpeedButton1->isChecked();
    if (!check_number_fields(grids ? m_grid_fields : m_stiff_fields, m_host.dialogs()))
        return false;

    // Starting from the last options rather than from defaults keeps those of the other kind:
    // reading the grid fields does not disturb the polygon options, and the reverse.
    StiffDrawing drawing = m_drawing;
    drawing.graph_paper_shown = grids;
    if (grids) {
        drawing.graph_paper.kind = static_cast<GraphPaper>(RadioGroup4->checkedId());
        drawing.graph_paper.spacing = integer_of(Edit8);
        drawing.graph_paper.multiple = integer_of(Edit14);
        drawing.graph_paper.divisor = integer_of(Edit15);
        drawing.graph_paper_pen = integer_of(Edit9);
        drawing.graph_paper_colour = panel_colour(Panel_color_1);
        drawing.graph_paper_bold_colour = panel_colour(Panel_color_gras);
        // a squared paper whose step falls under a pixel at this size is refused before the
        // screen is cleared
        if (const std::string error = graph_paper_error(drawing.graph_paper, size().screen_frame());
            !error.empty()) {
            m_host.dialogs().inform(error);
            return false;
        }
    } else {
        drawing.scale = {number_of(Edit2), number_of(Edit3)};
        drawing.polygon_spacing = integer_of(Edit4);
        drawing.ion_name_height = integer_of(Edit10);
        drawing.name_height = integer_of(Edit1);
        drawing.label = static_cast<SampleLabel>(RadioGroup2->checkedId());
        drawing.colour_mode = colour_mode_from_index(RadioGroup1->checkedId());
        drawing.transparent = CheckBox10->isChecked();
        drawing.polygons_only = CheckBox_af_que_polygone->isChecked();
        drawing.compact = une_seule_zone_CheckBox->isChecked();
        drawing.compact_pen_width = integer_of(Edit11);
        drawing.compact_line_spacing = integer_of(Edit12);
        drawing.first_column_most = integer_of(Edit13);
        drawing.title_shown = Titre_CheckBox1->isChecked();
        drawing.title_height = integer_of(Edit7);
        drawing.title_bold = CheckBox2->isChecked();
        drawing.title_alignment = static_cast<StiffTitleAlignment>(RadioGroup3->checkedId());
        drawing.word_shown = Titre2_CheckBox1->isChecked();
        drawing.format =
            format_a4_RadioGroup1->checkedId() == 1 ? SheetFormat::a4 : SheetFormat::square;
        // too small a Pas for its Max would only blacken the frames
        if (const std::string error = stiff_scale_error(drawing.scale); !error.empty()) {
            m_host.dialogs().inform(error);
            // The step is selected as well as focused, so the user can type a new value straight
            // over it.
            Edit3->setFocus();
            Edit3->selectAll();
            return false;
        }
    }
    m_drawing = drawing;
    return true;
}

// Paints with the options last accepted, for the screen or for another output. Only a screen
// drawing updates the page's own state, which open_stiff reads right after X_graphe returns.
void StiffWindow::traite_canvas(char mode, QPainter& painter, int height, int width) {
    // The drawing numbers the analyses it draws into the document's Stiff settings.
    StiffDrawResult result;
    m_session.change_settings([&](Document& document) {
        const StiffSource source{document, m_session.workspace().ions, diagram_font(),
                                 current_language_texts()};
        result = stiff_traite_canvas(mode, painter, height, width, source, m_drawing);
    });
    // A failed drawing leaves the last count and values as they were, which is why open_stiff
    // clears the count beforehand.
    if (!result) {
        m_host.dialogs().inform(result.error);
        return;
    }
    // Printing or exporting must not change the values shown on the page nor use up the notice
    // meant for the screen.
    if (!drawing_screen())
        return;
    m_last_polygon_count = result.polygon_count;
    m_last_values_read = result.values_read;
    if (!m_drawing.graph_paper_shown)
        Edit5->setText(number_text(values_read_shown(result.values_read)));
    // the user is told once per opening, not at every redraw, and not over a graph paper,
    // which shows no analysis
    if (m_notice_due && !result.notice.empty() && !m_drawing.graph_paper_shown) {
        m_notice_due = false;
        m_host.dialogs().inform(result.notice);
    }
}

// Works from the number displayed in Edit5, unlike the first opening, which uses the values kept
// in m_last_values_read. When zoom_tout gives no scale, nothing changes and nothing is redrawn.
void StiffWindow::zoom_to_values() {
    if (const std::optional<StiffScale> scale = zoom_tout(number_of(Edit5)))
        set_scale(*scale);
}

// The scale goes into the fields and not into m_drawing, which ready_to_draw would overwrite from
// those fields anyway. setText does not trigger the Enter handlers, so there is a single redraw,
// once both values agree.
void StiffWindow::set_scale(const StiffScale& scale) {
    Edit2->setText(number_text(scale.max));
    Edit3->setText(number_text(scale.step));
    X_graphe('E');
}

// Serves the polygon panels and the two graph paper panels alike. The latter match no index in the
// loop, so their colour does not touch the document.
void StiffWindow::choose_panel_colour(QLabel* panel) {
    const std::optional<Colour> chosen = ask_panel_colour(panel, m_choose_colour);
    if (!chosen)
        return;
    for (std::size_t i = 0; i < m_colour_panels.size(); ++i) {
        // Choosing the colour already in the document does not mark it as modified.
        if (m_colour_panels[i] == panel && m_session.document().stiff.colours[i] != *chosen) {
            m_session.change_settings(
                [&](Document& document) { document.stiff.colours[i] = *chosen; });
            m_session.set_modified(true);
        }
    }
}

void StiffWindow::mouse_down(const DiagramMouse& mouse) {
    if (mouse.button == Qt::LeftButton)
        begin_drag(mouse.pixel);
}

void StiffWindow::mouse_move(const DiagramMouse& mouse) {
    damped_drag(mouse);
}

// Releasing another button leaves a drag begun with the left one in progress.
void StiffWindow::mouse_up(const DiagramMouse& mouse) {
    if (mouse.button != Qt::LeftButton)
        return;
    end_drag();
    unset_drawing_cursor();
}

// The size is shared with other windows, so a zoom made here is not left behind in it.
void StiffWindow::leaving_for_table() {
    size().reset_to_base();
}

void StiffWindow::showEvent(QShowEvent* event) {
    DiagramWindow::showEvent(event);
    // coming back to the page gives the drawing its format again; a window restored from its
    // icon comes back to the same page, zoom and all
    if (event->spontaneous())
        return;
    // The frame is compared before and after, so the page is redrawn only if the format really
    // changed its size. A null image means nothing has been drawn yet, and the first drawing is
    // left to open_stiff.
    const DrawingFrame before = size().screen_frame();
    apply_format();
    const DrawingFrame after = size().screen_frame();
    if ((before.width != after.width || before.height != after.height) && !screen_image().isNull())
        X_graphe('E');
}

void StiffWindow::hideEvent(QHideEvent* event) {
    // The framing suits this page only: the next page opened starts from the format's size, as
    // it did before, unless the user zoomed since.
    if (!event->spontaneous()) {
        // An equal size means the user has not zoomed since the framing, so it is undone; any
        // other size is the user's own and is kept. Without a framing, m_framed_size is the
        // invalid QSize of -1 by -1, which matches no real size.
        if (m_framed_size == QSize(size().width(), size().height()))
            apply_format();
        m_framed_size = QSize();
    }
    DiagramWindow::hideEvent(event);
}

// A press on a colour panel redraws with either button, and the right one first offers the colour
// dialog. The redraw follows even when the dialog is cancelled.
bool StiffWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        // The cast gives null for a watched object that is not a label; the null test further down
        // sends such events on to the base class.
        auto* panel = qobject_cast<QLabel*>(watched);
        const bool stiff_panel = std::find(m_colour_panels.begin(), m_colour_panels.end(), panel) !=
                                 m_colour_panels.end();
        const bool grid_panel =
            panel != nullptr && (panel == Panel_color_1 || panel == Panel_color_gras);
        if (panel != nullptr && (stiff_panel || grid_panel)) {
            if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
                choose_panel_colour(panel);
            X_graphe('E');
            // The press is reported as handled, so neither the label nor the base class acts on it
            // again.
            return true;
        }
    }
    return DiagramWindow::eventFilter(watched, event);
}

} // namespace ostreva
