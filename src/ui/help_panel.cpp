/*
 * Shows three lines of help for whatever lies under the mouse, in a fixed panel and, when the
 * option is on, in a floating panel near the cursor. An event filter on the application turns
 * moves, enters and leaves into a search that climbs from the widget to the first parent with
 * known help; over the analysis grid the column's heading decides. The lines come from tables of
 * language text numbers, read by free functions that touch no widget. The widgets are held by
 * guarded pointers, because the window owns them and may delete them first. A check box and a menu
 * action share the option's single state.
 */
#include "ui/help_panel.h"

#include "chem/constants.h"
#include "core/numbers.h"
#include "core/text.h"
#include "ui/kit/caption_registry.h"
#include "ui/kit/program_language.h"
#include "ui/kit/qt_text.h"
#include "ui/table/analysis_grid.h"
#include "ui/table/analysis_table_model.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace ostreva {

namespace {

// Language texts of this part.
constexpr int k_start_word1_text = 304;     // "aide"
constexpr int k_start_word2_text = 305;     // "en"
constexpr int k_start_word3_text = 306;     // "ligne"
constexpr int k_floating_option_text = 307; // "Aide flottante"
constexpr int k_not_found_text = 309;       // "non trouvée", shown with a blank after it

constexpr int k_shortest_line_chars = 45; // the fixed panel's least width, in characters
constexpr int k_floating_margin = 4;      // left margin of the floating panel's labels, px
constexpr int k_floating_above_cursor = 20;

// Background of the fixed panel as well as of the floating one.
QColor floating_colour() {
    return {240, 255, 255};
}

// Up to three language texts joined by a blank on one line; 0 ends the line.
using Line = std::array<int, 3>;

// Names are compared whole, and the first entry that lists a name wins, so a name should stand in
// one entry.
struct ControlHelp {
    std::string_view names; // objectNames separated by blanks
    std::array<Line, 3> lines;
};

// The help of the main window's controls, by objectName.
constexpr ControlHelp k_control_help[] = {
    {"Panel37 Panel38 Panel39", {Line{774}, Line{}, Line{774}}},
    {"Modif_cellule_RadioButton1 Panel2", {Line{242}, Line{243}, Line{}}},
    {"Edit1 Edit2 Edit4 Panel4 Panel5 Panel6", {Line{244}, Line{245}, Line{}}},
    {"Modif_globale_RadioButton2 Panel3", {Line{246}, Line{247}, Line{}}},
    {"Edit3 Panel7 Panel8", {Line{251}, Line{252}, Line{}}},
    {"Label42", {Line{830}, Line{}, Line{831}}},
    {"Panel11", {Line{248}, Line{249}, Line{250}}},
    {"Panel12", {Line{253}, Line{}, Line{934}}},
    {"Panel13", {Line{254}, Line{}, Line{255}}},
    {"Panel19", {Line{256}, Line{257}, Line{}}},
    {"Panel21", {Line{258}, Line{}, Line{}}},
    {"Panel22", {Line{259}, Line{260}, Line{}}},
    {"Panel20", {Line{261}, Line{262}, Line{263}}},
    {"Panel_piper", {Line{264}, Line{265}, Line{}}},
    {"Panel15", {Line{266}, Line{267, 268}, Line{}}},
    {"Panel16", {Line{269}, Line{270}, Line{}}},
    {"StadlerPanel54", {Line{817}, Line{818}, Line{}}},
    {"Panel17", {Line{271}, Line{}, Line{}}},
    {"Panel23", {Line{272, 273}, Line{274}, Line{275, 171}}},
    {"Panel65", {Line{870}, Line{}, Line{}}},
    {"Panel30", {Line{276}, Line{}, Line{}}},
    {"Panel31 Panel64", {Line{277}, Line{}, Line{}}},
    {"Tri_ab_croissant", {Line{278, 282}, Line{}, Line{}}},
    {"Tri_ab_decroissant", {Line{279, 282}, Line{}, Line{}}},
    {"Tri_nb_croissant", {Line{280, 282}, Line{}, Line{}}},
    {"Tri_nb_decroissant", {Line{281, 282}, Line{}, Line{}}},
    {"Panel36", {Line{722}, Line{872}, Line{}}},
    {"Panel70", {Line{}, Line{}, Line{1035}}},
    {"Panel48", {Line{944}, Line{945}, Line{}}},
    {"Panel53", {Line{}, Line{}, Line{938}}},
    {"Panel24", {Line{690}, Line{691}, Line{}}},
    {"Panel55", {Line{826}, Line{827}, Line{}}},
    {"Panel57", {Line{}, Line{832}, Line{}}},
    {"Panel67", {Line{}, Line{936}, Line{}}},
    {"Panel56", {Line{}, Line{833}, Line{}}},
    {"Panel49", {Line{779}, Line{780}, Line{781}}},
    {"Panel9", {Line{1049}, Line{1050}, Line{1053}}},
    {"CheckBox2", {Line{1054}, Line{1055}, Line{}}},
    {"Panel_presse_papier", {Line{1056}, Line{}, Line{1057}}},
    {"BitBtn_cluster_groupe", {Line{1058}, Line{1059}, Line{}}},
    {"StringGrid4 StringGrid6", {Line{}, Line{787}, Line{788}}},
    {"CheckBox_correction_ions StringGrid3 StringGrid5", {Line{733}, Line{734}, Line{736}}},
    {"CheckBox_correction_BCa", {Line{951}, Line{952}, Line{953}}},
    {"Label64", {Line{957}, Line{958}, Line{959}}},
    {"Label67", {Line{960}, Line{}, Line{}}},
    {"Label61", {Line{961}, Line{}, Line{962}}},
    {"Label63", {Line{963}, Line{}, Line{}}},
    {"Label62", {Line{964}, Line{965}, Line{}}},
    {"Label5 Label_fichier", {Line{}, Line{}, Line{773}}},
    {"Titre_Edit3", {Line{863}, Line{}, Line{}}},
    {"Panel66_durov", {Line{889}, Line{}, Line{}}},
    {"Panel66_chadah", {Line{890}, Line{}, Line{}}},
    {"Panel68", {Line{308}, Line{}, Line{}}}, // "Formatage des données pour BDH+"
    {"StringGrid2", {Line{239}, Line{240}, Line{}}},
};

// The activity models of `RadioGroup1`: the language text of each item and its log γ.
struct ActivityFormula {
    int name;
    const char* formula;
};
constexpr ActivityFormula k_activity_formulas[] = {
    {76, "log γ = -A z² √I / (1 + B a √I) + b I"}, {77, "log γ = -A z² √I"},
    {78, "log γ = -A z² √I / (1 + B a √I)"},       {79, "log γ = -A z² √I / (1 + √I)"},
    {80, "log γ = -A z² (√I / (1 + √I) - 0.3 I)"},
};
constexpr int k_activity_title_text = 241;
// The ion-pair model has no formula of its own: its name and what it computes.
constexpr int k_ion_pair_model_text = 1167;
constexpr int k_ion_pair_help_text = 1168;

// Texts of the grid's column help shared by several columns.
constexpr int k_flag = 313;               // right click on a flag column: fill or empty it
constexpr int k_yes = 315;                // double click: "oui" or empty
constexpr int k_right = 318;              // right click on a data column: the analysis to PHREEQC
constexpr int k_entered_value_text = 245; // formulas and "m" for mmol/L
constexpr int k_other_column_text = 332;

// The separator differs from the one in `ControlHelp` because headings such as "pHs calcite" hold
// blanks. An empty name in `constants` is an unused place.
struct ColumnHelp {
    std::string_view headings; // separated by "|", which no heading holds
    std::array<Line, 3> lines;
    std::array<std::string_view, 2> constants{}; // shown on line 2, after its texts
};

// The help of the grid's columns, by heading; any other column gets the help of a data column.
constexpr ColumnHelp k_column_help[] = {
    {"n", {Line{185}, Line{}, Line{186}}},
    {"Nom|Libellé|Date", {Line{}, Line{}, Line{}}},
    {"Groupe", {Line{310}, Line{311}, Line{312}}},
    {"Piper", {Line{265}, Line{314}, Line{k_flag}}},
    {"Schoeller", {Line{266}, Line{267, 268}, Line{k_flag}}},
    {"Stiff", {Line{269}, Line{270}, Line{k_flag}}},
    {"XY", {Line{316}, Line{k_yes}, Line{k_flag}}},
    {"Korjinski", {Line{317}, Line{k_yes}, Line{k_flag}}},
    {"Phreeq", {Line{259}, Line{k_yes}, Line{k_flag}}},
    {"Stat", {Line{257}, Line{k_yes}, Line{k_flag}}},
    {"TDS", {Line{319}, Line{}, Line{k_right}}},
    {"T°C", {Line{320}, Line{}, Line{k_right}}},
    {"pH", {Line{321}, Line{}, Line{k_right}}},
    {"c25°C|c25Lab|cCALC", {Line{322}, Line{}, Line{k_right}}},
    {"cC±%", {Line{323}, Line{}, Line{k_right}}},
    {"BCa_ca|BCa_bic|BCa_tds", {Line{951}, Line{952}, Line{953}}},
    {"Bal=0% si HCO3=|Bal=0% si Ca=", {Line{324}, Line{}, Line{k_right}}},
    {"Balance", {Line{325}, Line{}, Line{k_right}}},
    {"refaire", {Line{326}, Line{}, Line{k_right}}},
    {"Cations[meq]|Anions[meq]|Ca+Mg|Na+K", {Line{327}, Line{}, Line{k_right}}},
    {"Ca|Mg|Na|K|Fer|Fe(II)|Fe(III)|Mn|Sr|Li+|Al|NH4|HCO3|CO3|Cl|SO4|PO4|NO3|NO2|HS-|S2-|F|Br|"
     "CO2|SiO2",
     {Line{328}, Line{k_entered_value_text}, Line{k_right}}},
    {"H3O+|OH-|H2SiO4|H3SiO4|H4SiO4", {Line{329}, Line{}, Line{k_right}}},
    {"18O|13C|a_C14|2H|3H", {Line{330}, Line{}, Line{k_right}}},
    {"age3H", {Line{331}, Line{}, Line{k_right}}},
    {"TAC", {Line{333}, Line{}, Line{k_right}}},
    {"dureté[°THf]", {Line{334}, Line{}, Line{k_right}}},
    {"IEB", {Line{335}, Line{}, Line{k_right}}},
    {"Ryznar\tR-tendance\tLangelier\tL-tendance", {Line{336}, Line{}, Line{k_right}}},
    {"Na+K/Na+K+Ca|Cl/Cl+HCO3|Mg/Ca|Sr/Ca|Ca/Mg|Na/K|Cl/Na|Br/Cl",
     {Line{337}, Line{}, Line{k_right}}},
    {"Act.Rés.Ca|Act.Rés.Ca+Mg", {Line{338}, Line{}, Line{k_right}}},
    {"Ca+Mg-Na-K|HCO3+CO3-Cl-SO4", {Line{890}, Line{}, Line{k_right}}},
    {"Durov_X_SO4_HCO3|Durov_Y_NaK_Ca", {Line{889}, Line{}, Line{k_right}}},
    {"IsCalcite", {Line{339}, Line{}, Line{k_right}}, {"Kc"}},
    {"pHs calcite", {Line{340}, Line{}, Line{k_right}}, {"Kc"}},
    {"IsAragonite", {Line{339}, Line{}, Line{k_right}}, {"Kr"}},
    {"pHs aragonite", {Line{340}, Line{}, Line{k_right}}, {"Kr"}},
    {"IsDolomite", {Line{339}, Line{}, Line{k_right}}, {"Kd"}},
    {"pHs dolomite", {Line{340}, Line{}, Line{k_right}}, {"Kd"}},
    {"IsGypse", {Line{339}, Line{}, Line{k_right}}, {"Kg"}},
    {"IsAnhydrite", {Line{339}, Line{}, Line{k_right}}, {"Ka"}},
    {"pCO2 éq.[atm]", {Line{341}, Line{}, Line{k_right}}, {"K0", "K1"}},
    {"_pCO2", {Line{341}, Line{}, Line{k_right}}, {"K0"}},
    {"H2CO3 éq.[mmol/L]", {Line{342}, Line{}, Line{k_right}}, {"K1"}},
    {"CO3calc", {Line{342}, Line{}, Line{k_right}}, {"K2"}},
    {"CMTD|_H2CO3|_HCO3|_CO3", {Line{342}, Line{}, Line{k_right}}, {"K1", "K2"}},
    {"_TAC", {Line{342}, Line{}, Line{k_right}}},
    {"C14calc|C13calc|C13Ouvert|C13Fermé|C13gazOuvert|C13gazFermé",
     {Line{343}, Line{}, Line{k_right}}},
    {"FI", {Line{344}, Line{}, Line{k_right}}},
};

// Its empty heading is not searched for: `grid_column_help` starts from this entry and keeps it
// when nothing matches.
constexpr ColumnHelp k_other_column = {"", {Line{k_other_column_text}, Line{}, Line{k_right}}};

// Compares whole items, so "Panel3" is not found in "Panel37 Panel38": both items differ and the
// list ends. An empty name would match an empty item, which is why the callers turn empty names
// away first.
bool listed(std::string_view list, std::string_view name, char separator) {
    while (true) {
        const std::size_t end = list.find(separator);
        if (list.substr(0, end) == name)
            return true;
        // No separator is left, so the item just compared was the last one.
        if (end == std::string_view::npos)
            return false;
        list.remove_prefix(end + 1);
    }
}

// A zero or an unknown number gives an empty part and is skipped, so it leaves no stray blank. The
// loop does not stop there: a number placed after a zero would still be joined.
std::string line_text(const Line& line, const LanguageTexts& texts) {
    std::string text;
    for (int number : line) {
        const std::string part = help_text(texts, number);
        if (part.empty())
            continue;
        if (!text.empty())
            text += ' ';
        text += part;
    }
    return text;
}

HelpLines lines_of(const std::array<Line, 3>& lines, const LanguageTexts& texts) {
    return {line_text(lines[0], texts), line_text(lines[1], texts), line_text(lines[2], texts)};
}

// " logK2(25)=" for the carbonic constants, " log Kc(25)=" for the minerals.
std::string log_k25_label(std::string_view name) {
    // The length is tested first, so `name[1]` is not read from a shorter name. "K1" has a digit
    // there and counts as carbonic, "Kc" does not.
    const bool carbonic = name.size() == 2 && name[1] >= '0' && name[1] <= '9';
    return std::string(carbonic ? " log" : " log ") + std::string(name) + "(25)=";
}

// Built here instead of in `k_control_help` because each item joins a translated name with a
// formula that is the same in all languages.
HelpLines activity_model_help(const LanguageTexts& texts) {
    HelpLines lines{help_text(texts, k_activity_title_text), {}, {}};
    for (std::size_t i = 0; i < std::size(k_activity_formulas); ++i) {
        std::string& line = i < 3 ? lines.line2 : lines.line3;
        if (!line.empty())
            line += "   ";
        line +=
            help_text(texts, k_activity_formulas[i].name) + " : " + k_activity_formulas[i].formula;
    }
    lines.line3 += "   " + help_text(texts, k_ion_pair_model_text) + " : " +
                   help_text(texts, k_ion_pair_help_text);
    return lines;
}

// `isAncestorOf` stays within one window, so a dialog whose parent is the main window is not
// inside it. The null test lets callers pass a guarded pointer whose widget has been deleted.
bool inside(const QWidget* panel, const QWidget* widget) {
    return panel != nullptr && (widget == panel || panel->isAncestorOf(widget));
}

} // namespace

// Valid numbers run from 1 to `size() - 1`. Zero marks the unused places of the help tables, so it
// must give an empty text and not a lookup.
std::string help_text(const LanguageTexts& texts, int n) {
    if (n <= 0 || n >= texts.size())
        return {};
    return texts.texte_langue(n);
}

// No value means that the name is unknown and `help_over` goes on to the parent widget. An entry
// that is found ends the search there, even if its texts turn out empty.
std::optional<HelpLines> control_help(std::string_view object_name, const LanguageTexts& texts) {
    if (object_name.empty())
        return std::nullopt;
    if (object_name == "RadioGroup1")
        return activity_model_help(texts);
    for (const ControlHelp& entry : k_control_help) {
        if (listed(entry.names, object_name, ' '))
            return lines_of(entry.lines, texts);
    }
    return std::nullopt;
}

std::string log_k25_help(const ConstantsTable& constants, std::string_view name,
                         const LanguageTexts& texts) {
    const int row = constant_row(constants, name);
    // Row 0 counts as not found, like a negative row.
    if (row < 1)
        return help_text(texts, k_not_found_text) + " ";
    std::string cell = trim(log_k25_text(constants, name));
    // A number in the cell is returned as the table writes it, without another rounding or format.
    if (!cell.empty() && est_nombre(cell))
        return cell;
    // A row whose value comes from its expression may hold "x" there.
    constexpr double k_t25 = 298.15;
    // The temperature is in kelvin: 25 °C + 273.15 = 298.15, which matches the "(25)" of the
    // label.
    return format_pattern("0.####", calcul_log_K(constants, row, k_t25));
}

HelpLines grid_column_help(std::string_view heading, const ConstantsTable& constants,
                           const LanguageTexts& texts) {
    const std::string_view trimmed = trim_view(heading);
    if (trimmed.empty())
        return {};
    const ColumnHelp* help = &k_other_column;
    for (const ColumnHelp& entry : k_column_help) {
        // The match is exact: "Ca" finds the entry of the dissolved ions and not "Ca+Mg", which is
        // an item of another entry.
        if (listed(entry.headings, trimmed, '|')) {
            help = &entry;
            break;
        }
    }
    HelpLines lines = lines_of(help->lines, texts);
    for (std::string_view name : help->constants) {
        // Each label starts with a blank, so several constants can follow one another without a
        // separator.
        if (!name.empty())
            lines.line2 += log_k25_label(name) + log_k25_help(constants, name, texts);
    }
    return lines;
}

// The arguments except the panel's size are in screen coordinates; the result is in the window's
// client coordinates, as `move` takes them for a child. With a client area of 800 by 600 wholly on
// the screen and a panel of 200 by 50, x is held between 0 and 600 and y between 0 and 550.
QPoint floating_panel_position(QPoint cursor, const QRect& window_frame, const QRect& client,
                               QSize panel, const QRect& screen) {
    // The cursor is measured from the frame, so a title bar shifts the panel down. With the frame
    // at 100, the client area at 130 and the cursor at 300, y is 180, which is 10 below the
    // cursor's own client height of 170.
    QPoint position(cursor.x() - window_frame.left(),
                    cursor.y() - window_frame.top() - k_floating_above_cursor);
    // A child panel is clipped by its window, so the window's part of the screen bounds it.
    QRect bounds = client.intersected(screen);
    // The client area does not meet this screen, so there is nothing to hold the panel in.
    if (bounds.isEmpty())
        return position;
    bounds.translate(-client.topLeft());
    // `QRect::right()` is left + width - 1, hence the 1 added here and for the bottom.
    position.setX(std::min(position.x(), bounds.right() + 1 - panel.width()));
    position.setY(std::min(position.y(), bounds.bottom() + 1 - panel.height()));
    // The left and top limits are applied last, so a panel larger than the bounds loses its end
    // and keeps its beginning in view.
    position.setX(std::max(position.x(), bounds.left()));
    position.setY(std::max(position.y(), bounds.top()));
    return position;
}

// The window owns this object and deletes it with its other children. The application object must
// exist already, because the filter is installed on it here.
HelpPanels::HelpPanels(QWidget& window, const ConstantsTable& constants, CaptionRegistry& captions)
    : QObject(&window), m_window(window), m_constants(constants) {
    // Both panels are built before the filter is installed, since the events it takes end in their
    // labels.
    build_fixed_panel(captions);
    build_floating_panel();
    // One filter on the application sees the moves over every widget of the window: filters
    // on the widgets would miss those over item views, whose viewports' own filters take them,
    // and would need mouse tracking turned on everywhere.
    QCoreApplication::instance()->installEventFilter(this);
}

// Help is left out for the part and for the widgets inside it. The part may be deleted later: its
// pointer then reads as null and matches nothing.
void HelpPanels::exclude(QWidget* part) {
    if (part != nullptr)
        m_excluded.emplace_back(part);
}

// The application object may be gone before the window, hence the test.
HelpPanels::~HelpPanels() {
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

// Like the three accessors below, this returns null once the window has deleted the widget.
QFrame* HelpPanels::fixed_panel() const {
    return m_fixed.data();
}
QCheckBox* HelpPanels::check_box() const {
    return m_check_box.data();
}
QAction* HelpPanels::action() const {
    return m_action.data();
}
QFrame* HelpPanels::floating_panel() const {
    return m_floating.data();
}

void HelpPanels::build_fixed_panel(CaptionRegistry& captions) {
    m_fixed = new QFrame(&m_window);
    m_fixed->setObjectName(QStringLiteral("Panel_aide"));
    m_fixed->setFrameShape(QFrame::StyledPanel);
    // Without this a child widget does not paint the background colour set in its palette below.
    m_fixed->setAutoFillBackground(true);
    // The lines are cut at the panel's edge, so the panel takes the width its row leaves.
    m_fixed->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    QPalette palette = m_fixed->palette();
    palette.setColor(QPalette::Window, floating_colour());
    m_fixed->setPalette(palette);
    auto* layout = new QHBoxLayout(m_fixed);
    layout->setContentsMargins(6, 2, 6, 2);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(0);
    for (std::size_t i = 0; i < m_fixed_labels.size(); ++i) {
        auto* label = new QLabel(m_fixed);
        label->setObjectName(QStringLiteral("Label_aide%1").arg(i + 1));
        // A long help line must not widen the window: it is cut at the panel's edge.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // With the default format, a text that looks like markup would be shown as rich text.
        label->setTextFormat(Qt::PlainText);
        lines->addWidget(label);
        m_fixed_labels[i] = label;
    }
    layout->addLayout(lines, 1);
    // Narrower, the panel would show a help line as a few words.
    m_fixed->setMinimumWidth(m_fixed->fontMetrics().averageCharWidth() * k_shortest_line_chars);
    // Needs the labels made above. These lines stay until the first help replaces them.
    show_start_lines(current_language_texts());

    // The check box stands outside the panel, where the window puts it: beside the lines it
    // took the room of their ends.
    m_check_box = new QCheckBox(&m_window);
    m_check_box->setObjectName(QStringLiteral("CheckBox_aide_flottante"));
    captions.add(m_check_box, k_floating_option_text);

    m_action = new QAction(&m_window);
    m_action->setObjectName(QStringLiteral("Aideflottante1"));
    m_action->setCheckable(true);
    captions.add(m_action, k_floating_option_text);

    // Both controls lead to one slot, so either can be used and `m_floating_on` remains the single
    // state.
    connect(m_check_box, &QCheckBox::toggled, this, &HelpPanels::set_floating);
    connect(m_action, &QAction::toggled, this, &HelpPanels::set_floating);
}

// The panel has no layout: `show_help` places the labels and sizes the panel for each text. It is
// a child of the window and not a window of its own, so its position is in client coordinates.
void HelpPanels::build_floating_panel() {
    m_floating = new QFrame(&m_window);
    m_floating->setObjectName(QStringLiteral("Panel54"));
    m_floating->setFrameShape(QFrame::Box);
    m_floating->setAutoFillBackground(true);
    QPalette palette = m_floating->palette();
    palette.setColor(QPalette::Window, floating_colour());
    // The background is a fixed light colour, so the text is fixed too: a desktop palette with
    // light text would be unreadable on it.
    palette.setColor(QPalette::WindowText, Qt::black);
    m_floating->setPalette(palette);
    // The panel sits under the cursor: the mouse goes through it to the control beneath.
    m_floating->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The loop takes an index from `m_floating_labels`, so there must be a name for each label.
    const char* const names[] = {"Label39", "Label40", "Label41"};
    for (std::size_t i = 0; i < m_floating_labels.size(); ++i) {
        auto* label = new QLabel(m_floating);
        label->setObjectName(QLatin1String(names[i]));
        label->setTextFormat(Qt::PlainText);
        m_floating_labels[i] = label;
    }
    m_floating->hide();
}

// Ticking the check box calls this with true. Setting the action then emits its own signal and
// calls this again, but that inner call finds the state unchanged and announces nothing. The outer
// call emits `floating_changed` once, after both controls agree.
void HelpPanels::set_floating(bool on) {
    const bool changed = on != m_floating_on;
    // Must be set before the controls are touched, or the nested call would see a change as well
    // and emit the signal twice.
    m_floating_on = on;
    // Either control's signal sets the other; `setChecked` does not signal an unchanged state.
    if (!m_check_box.isNull())
        m_check_box->setChecked(on);
    if (!m_action.isNull())
        m_action->setChecked(on);
    // Turning the option on shows nothing yet: the panel appears with the next help that has text.
    if (!on && !m_floating.isNull())
        m_floating->hide();
    if (changed)
        Q_EMIT floating_changed(on);
}

// For help lines supplied by the caller. They take the same way as the mouse help, so they last
// until the next mouse event that brings other help.
void HelpPanels::affiche_aide(const QString& line1, const QString& line2, const QString& line3) {
    show_help({line1.toStdString(), line2.toStdString(), line3.toStdString()}, QCursor::pos());
}

void HelpPanels::show_start_lines(const LanguageTexts& texts) {
    // "aide en ligne" is read as one line, not as a word a line.
    const QString start = language_text(texts, k_start_word1_text) + QLatin1Char(' ') +
                          language_text(texts, k_start_word2_text) + QLatin1Char(' ') +
                          language_text(texts, k_start_word3_text);
    const std::array<QString, 3> lines = {start, QString(), QString()};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!m_fixed_labels[i].isNull())
            m_fixed_labels[i]->setText(lines[i]);
    }
}

// Reads the fixed panel's labels and not a stored copy; a label that has been deleted gives an
// empty line.
HelpLines HelpPanels::shown_lines() const {
    const auto text = [](const QPointer<QLabel>& label) {
        return label.isNull() ? std::string() : label->text().toStdString();
    };
    return {text(m_fixed_labels[0]), text(m_fixed_labels[1]), text(m_fixed_labels[2])};
}

// The texts are set in both panels first, whatever the option says, so the fixed panel follows the
// mouse even when the floating one is off or cannot be shown.
void HelpPanels::show_help(const HelpLines& lines, QPoint cursor) {
    const std::array<QString, 3> texts = {qt_text(lines.line1), qt_text(lines.line2),
                                          qt_text(lines.line3)};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (!m_fixed_labels[i].isNull())
            m_fixed_labels[i]->setText(texts[i]);
        if (!m_floating_labels[i].isNull())
            m_floating_labels[i]->setText(texts[i]);
    }
    if (m_floating.isNull() ||
        std::any_of(m_floating_labels.begin(), m_floating_labels.end(),
                    [](const QPointer<QLabel>& label) { return label.isNull(); }))
        return;
    // Empty lines come when the mouse is over something without help: the fixed panel is then
    // blank and the floating one disappears.
    if (!m_floating_on || lines.empty()) {
        m_floating->hide();
        return;
    }
    const QFontMetrics metrics(m_floating_labels[0]->font());
    // Starts from a least width of 10. A widest text of 120 pixels gives 120 + 2 * 4 = 128, and
    // the labels get 128 - 8 = 120 back.
    int width = 10;
    for (const QString& text : texts)
        width = std::max(width, metrics.horizontalAdvance(text) + 2 * k_floating_margin);
    const int line_height = metrics.height();
    for (std::size_t i = 0; i < m_floating_labels.size(); ++i)
        m_floating_labels[i]->setGeometry(k_floating_margin, 2 + static_cast<int>(i) * line_height,
                                          width - 2 * k_floating_margin, line_height);
    const QSize size(width, 3 * line_height + 4);
    m_floating->resize(size);

    // The client area in screen coordinates, to match the cursor and the screen's rectangle.
    const QRect client(m_window.mapToGlobal(QPoint(0, 0)), m_window.size());
    // `screenAt` gives null for a point outside the screens. The window's screen is taken then,
    // and if there is none either, the client area itself is the bound.
    const QScreen* screen = QGuiApplication::screenAt(cursor);
    if (screen == nullptr)
        screen = m_window.screen();
    const QRect screen_area = screen != nullptr ? screen->availableGeometry() : client;
    m_floating->move(
        floating_panel_position(cursor, m_window.frameGeometry(), client, size, screen_area));
    // Siblings created after the panel would otherwise be drawn over it.
    m_floating->raise();
    m_floating->show();
}

// Events of the whole application pass here, so the cheap test of the type comes first. The mouse
// events are watched and passed on; a tooltip is the one event that can be held back.
bool HelpPanels::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseMove && type != QEvent::Enter && type != QEvent::Leave &&
        type != QEvent::ToolTip)
        return false;
    // The watched object need not be a widget; the cast then gives null and the event passes.
    auto* widget = qobject_cast<QWidget*>(watched);
    // Popup menus and dialogs of the window are windows of their own, with their own help.
    if (widget == nullptr || !inside(&m_window, widget))
        return false;
    if (std::any_of(m_excluded.begin(), m_excluded.end(),
                    [&](const QPointer<QWidget>& page) { return inside(page.data(), widget); }))
        return false;
    // The floating panel already shows the help beside the cursor: a tooltip would repeat it.
    if (type == QEvent::ToolTip)
        return m_floating_on && !m_floating.isNull() && m_floating->isVisible();
    switch (type) {
    case QEvent::MouseMove: {
        const QPoint cursor = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        // `childAt` gives null over the bare window, and the window itself stands in for it below.
        QWidget* under = m_window.childAt(m_window.mapFromGlobal(cursor));
        // An ignored move goes on to each parent: only the widget under the cursor answers.
        if ((under != nullptr ? under : &m_window) == widget)
            help_over(widget, cursor);
        break;
    }
    // Qt sends Enter to the outer widgets first, so the help of the innermost one is set last and
    // remains.
    case QEvent::Enter:
        help_over(widget, static_cast<QEnterEvent*>(event)->globalPosition().toPoint());
        break;
    // Leave is the one type that still reaches this branch. Its event carries no position, so the
    // cursor is asked. Leaving the window itself passes null, which clears the help.
    default:
        // Leaving a widget goes to its parent, unless a sibling's Enter follows.
        help_over(widget == &m_window ? nullptr : widget->parentWidget(), QCursor::pos());
        break;
    }
    return false;
}

// Climbs from the widget towards the window and stops at the first grid or known name, so a label
// without help of its own shows that of the panel around it.
void HelpPanels::help_over(QWidget* widget, QPoint cursor) {
    // The check box belongs with the panel: reaching it keeps the help that was being read.
    if (inside(m_fixed, widget) || inside(m_floating, widget) || inside(m_check_box, widget))
        return;
    const LanguageTexts& texts = current_language_texts();
    if (widget != nullptr && inside(&m_window, widget)) {
        // `inside` has made sure that the window is among the parents, so the climb reaches it
        // before null. The window's own name is not looked up.
        for (QWidget* at = widget; at != &m_window; at = at->parentWidget()) {
            // The grid is tested before the names. It ends the climb even when its help is empty,
            // so no surrounding panel answers for it.
            if (const auto* grid = qobject_cast<const AnalysisGrid*>(at)) {
                show_help(grid_help(*grid, widget, cursor), cursor);
                return;
            }
            if (auto lines = control_help(at->objectName().toStdString(), texts)) {
                show_help(*lines, cursor);
                return;
            }
        }
        // Runs when no widget on the way up has help, and not when the mouse has left the window.
        // The panels are cleared after it, so help shown by the handler would not remain.
        if (m_bare_window_handler)
            m_bare_window_handler();
    }
    show_help({}, cursor);
}

// Finds the column under the cursor from either a header or the cells, then takes its heading from
// row 0 of the table. Empty lines are returned when there is no such column.
HelpLines HelpPanels::grid_help(const AnalysisGrid& grid, QWidget* widget, QPoint cursor) const {
    int column = -1;
    for (QWidget* at = widget; at != nullptr && at != &grid; at = at->parentWidget()) {
        if (const auto* header = qobject_cast<const QHeaderView*>(at)) {
            // Over a vertical header the column stays -1, which ends in empty help.
            if (header->orientation() == Qt::Horizontal)
                column = header->logicalIndexAt(header->mapFromGlobal(cursor));
            break;
        }
        const auto* view = qobject_cast<const QTableView*>(at->parentWidget());
        // The comparison with the viewport keeps out the view's other children, such as its scroll
        // bars.
        if (view != nullptr && view->viewport() == at) {
            // Like the header's lookup this is a logical index, so it still names the right column
            // after columns have been moved. It is -1 beyond the last column.
            column = view->columnAt(at->mapFromGlobal(cursor).x());
            break;
        }
    }
    const AnalysisTable* table =
        grid.table_model() != nullptr ? grid.table_model()->table() : nullptr;
    // The index comes from the view, so it is checked against the table before use; a table
    // without rows has no headings to read.
    if (column < 0 || table == nullptr || column >= table->grid.col_count() ||
        table->grid.row_count() == 0)
        return {};
    return grid_column_help(table->grid.cell(0, column), m_constants, current_language_texts());
}

} // namespace ostreva
