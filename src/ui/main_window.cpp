/*
 * Builds the program's single main window in code and joins the parts that share one document
 * session: the analysis grid, the file, group and calculation panels, the menus, and the diagram
 * pages. Buttons, menu entries and pages are tied together by object name through constant tables,
 * so building goes layout, then menus, then pages. Afterwards, changes travel as session signals:
 * the window answers them by restarting the backup timer, rewriting the counter and keeping its
 * title right. The single grid widget moves between the table page and a narrow side pane when a
 * diagram is shown beside it. Language changes, calculation runs, leaving the program and the
 * settings saved on exit also pass through here.
 */
#include "ui/main_window.h"

#include "chem/calculation.h"
#include "core/atomic_file.h"
#include "core/codec.h"
#include "core/numbers.h"
#include "diagrams/framework/drawing_size.h"
#include "io/data_file.h"
#include "store/backup_store.h"
#include "store/settings_store.h"
#include "ui/constants_window.h"
#include "ui/diagrams/diagram_window.h"
#include "ui/diagrams/export_window.h"
#include "ui/diagrams/piper_window.h"
#include "ui/diagrams/schoeller_window.h"
#include "ui/diagrams/stabler_window.h"
#include "ui/diagrams/stiff_window.h"
#include "ui/diagrams/style_table_editor.h"
#include "ui/exit_sequence.h"
#include "ui/file_choosers.h"
#include "ui/help_panel.h"
#include "ui/kit/editor_launcher.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/program_language.h"
#include "ui/kit/window_look.h"
#include "ui/language_menu.h"
#include "ui/recent_files_menu.h"
#include "ui/table/analysis_grid.h"
#include "ui/table/analysis_table_model.h"
#include "ui/table/calculation_panel.h"
#include "ui/table/display_switches.h"
#include "ui/table/file_commands.h"
#include "ui/table/group_panel.h"
#include "ui/table/table_editor.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cassert>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace ostreva {

namespace {

// A changed table reaches the backup this long after the last change, so that a crash loses
// little and typing is never slowed down.
constexpr int k_backup_delay_ms = 3000;

// Width of the group table and its buttons beside the analysis grid.
constexpr int k_group_column_width = 380;

// Colours of the main window.
constexpr Colour k_heading_colour = rgb(243, 227, 195);
// Screen height assumed for the drawing size when the platform names no screen.
constexpr int k_fallback_screen_height = 1000;
constexpr Colour k_file_button_colour = rgb(253, 213, 208);
constexpr Colour k_gradient_top = rgb(133, 242, 248);
constexpr Colour k_gradient_bottom = rgb(21, 95, 185);

// Reads red from the lowest byte, green from the next and blue from the third; higher bits are
// ignored. 0xC3E3F3 gives QColor(243, 227, 195).
QColor qcolour(Colour colour) {
    return {static_cast<int>(colour & 0xFFu), static_cast<int>((colour >> 8) & 0xFFu),
            static_cast<int>((colour >> 16) & 0xFFu)};
}

// QColor::name() gives the "#rrggbb" form a style sheet understands, so "QPushButton" with the
// colour 243, 227, 195 becomes "QPushButton { background-color: #f3e3c3; }". The type selector
// keeps the rule to widgets of that class.
QString colour_style(const char* type, Colour background) {
    return QStringLiteral("%1 { background-color: %2; }")
        .arg(QLatin1String(type), qcolour(background).name());
}

// A button of the strip that opens a diagram or a tool.
struct StripButton {
    // Becomes the Qt object name. build_diagram_pages finds the button by it and
    // k_simplified_hidden lists some of them, so a name changed here must change there too.
    const char* name;
    int text;  // language text of its caption
    // This number alone decides whether a hint is registered: with 0 here hint2 is not looked at,
    // while a 0 in hint2 is handed on beside a real hint1.
    int hint1; // help lines shown as its hint (0: none)
    int hint2;
    Colour colour;
    const char* suffix = ""; // blanks the caption ends with
};

// The diagram and tool buttons; their windows arrive one by one, until then they are disabled.
constexpr StripButton k_strip_buttons[] = {
    {"Panel_piper", 3, 264, 265, k_heading_colour},
    {"Roches_Panel59", 4, 0, 0, k_heading_colour},
    {"Panel15", 5, 266, 267, k_heading_colour},
    {"Panel16", 6, 269, 270, k_heading_colour},
    {"StadlerPanel54", 7, 817, 818, k_heading_colour},
    {"Panel21", 8, 258, 0, k_heading_colour},
    {"Panel17", 10, 271, 0, k_heading_colour},
    {"Panel66_durov", 11, 889, 0, k_heading_colour},
    {"Panel66_chadah", 12, 890, 0, k_heading_colour},
    {"Panel42", 13, 0, 0, k_heading_colour},
    {"Panel18", 14, 0, 0, k_heading_colour},
    {"Panel19", 15, 256, 257, k_heading_colour},
    {"Panel_CHD", 16, 0, 0, k_heading_colour},
    {"Panel48", 18, 944, 945, k_heading_colour},
    {"Panel47", 19, 0, 0, k_heading_colour, " "},
    {"Panel49", 20, 779, 780, k_heading_colour},
    {"Panel22", 21, 259, 260, rgb(128, 237, 116)},
    {"Panel20", 22, 261, 262, rgb(198, 198, 255)},
};

// The spreadsheet and instrument buttons, disabled until their imports arrive.
constexpr StripButton k_import_buttons[] = {
    {"Panel11", 777, 248, 249, k_file_button_colour, " "},
    {"Panel10", 778, 0, 0, k_file_button_colour, " "},
    {"Panel46", 24, 0, 0, k_file_button_colour, " "},
    {"Panel45", 25, 0, 0, k_file_button_colour, "  "},
    {"Panel58", 26, 0, 0, k_heading_colour, "  "},
    {"Panel68", 27, 0, 0, k_heading_colour},
};

// The menu entries that start a diagram or a tool, in menu order, with the button they share
// their action with.
struct MenuEntry {
    // The object name of the action, by which it is found again to be enabled and connected.
    const char* name;
    int text;
};
// A page is tied to its entry by name: build_diagram_pages enables the actions whose name stands
// in the menu column of k_diagram_pages. A name that differs by one letter leaves the entry grey,
// without an error.
constexpr MenuEntry k_diagram_entries[] = {
    {"Piper1", 3},
    {"Ternaires1", 4},
    {"SchoellerBerkaloff1", 28},
    {"Stiff1", 6},
    {"Grilleaxonometriques1", 29},
    {"Stabler1", 7},
    {"SimulationpH1", 8},
    {"graphesbinairesXY1", 10},
    {"RiversideWilcox1", 13},
    {"Korjinski1", 14},
};
// These entries start disabled like the diagram ones; build_menus enables "Constantes1" by name
// right after making them.
constexpr MenuEntry k_tool_entries[] = {
    {"Statistiques1", 30},       {"envoiversPhreeq1", 31}, {"Copierverslepressepapier1", 32},
    {"Extrairedesdonnees1", 33}, {"Constantes1", 34},
};

// Gives page classes with the same constructor one plain function type, so that the page table can
// hold them. The function's address also serves as the identity of the page: build_diagram_pages
// makes one page for entries that name the same instantiation.
template <class Page>
DiagramWindow* make_page(TableHost& host, DocumentSession& session, DrawingSize& size,
                         QWidget* parent) {
    return new Page(host, session, size, parent);
}

// Turns a member function without arguments into a plain function pointer on the base class. The
// cast is not checked at run time, so an entry must pair this with the make_page of the same Page.
template <class Page, void (Page::*open)()> void open_with(DiagramWindow& page) {
    (static_cast<Page&>(page).*open)();
}

// The pages in menu order; "Grilles axonométriques" opens the Stiff page on its graph papers.
constexpr DiagramPageEntry k_diagram_pages[] = {
    {"Panel_piper", "Piper1", &make_page<PiperWindow>,
     &open_with<PiperWindow, &PiperWindow::open_piper>},
    {"Panel15", "SchoellerBerkaloff1", &make_page<SchoellerWindow>,
     &open_with<SchoellerWindow, &SchoellerWindow::open_schoeller>},
    {"Panel16", "Stiff1", &make_page<StiffWindow>,
     &open_with<StiffWindow, &StiffWindow::open_stiff>},
    {"", "Grilleaxonometriques1", &make_page<StiffWindow>,
     &open_with<StiffWindow, &StiffWindow::open_grids>},
    {"StadlerPanel54", "Stabler1", &make_page<StablerWindow>,
     &open_with<StablerWindow, &StablerWindow::open_stabler>},
};

// Questions of the windows made once at start go to whatever dialogs the window uses now
// (tests replace them after the window is built).
class CurrentDialogs final : public UserDialogs {
public:
    explicit CurrentDialogs(UserDialogs* const& current) : m_current(current) {}
    void inform(const std::string& text) override { m_current->inform(text); }
    bool confirm(const std::string& text) override { return m_current->confirm(text); }
    std::string choose(const std::string& title, const std::string& text,
                       const std::vector<std::string>& buttons) override {
        return m_current->choose(title, text, buttons);
    }

private:
    // A reference to the window's pointer, not a copy of it: each question reads the pointer anew
    // and so reaches the dialogs set at that moment. The pointer variable must outlive this
    // object.
    UserDialogs* const& m_current;
};

} // namespace

// The order of the steps matters. The table editor, the file commands and the calculation panel
// come first because build_layout places their widgets; build_layout makes the help panels and
// display switches whose actions build_menus needs; build_diagram_pages then finds buttons and
// actions by the names those two gave them.
MainWindow::MainWindow(AppFolders folders, QWidget* parent)
    : QMainWindow(parent), m_folders(std::move(folders)), m_dialogs(this),
      m_model(new AnalysisTableModel(m_session, this)), StringGrid1(new AnalysisGrid(this)) {
    setObjectName(QStringLiteral("TForm1"));
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->set_table_model(m_model);
    // Rows are 15 px high and most columns 42 px wide: a small font keeps numbers readable.
    QFont grid_font = StringGrid1->font();
    grid_font.setPointSizeF(8);
    StringGrid1->setFont(grid_font);
    StringGrid1->horizontalHeader()->setFont(grid_font);
    // The group panel is made with the layout, before any double click can ask for its group.
    m_table_editor = new TableEditor(
        *this, m_session, *StringGrid1, [this] { return m_group_panel->selected_group(); }, this);
    m_file_commands = new FileCommands(*this, m_session, this);
    m_calculation_panel = new CalculationPanel(*this, m_session, *StringGrid1, this);
    // Must exist before build_menus, which dereferences it for the language menu.
    m_editor = std::make_unique<EditorLauncher>(m_dialogs);
    build_layout();
    build_menus();
    build_diagram_pages();
    setWindowTitle(window_title(QString()));
    resize(1400, 860);
    m_backup_timer = new QTimer(this);
    // Single shot: one run of changes ends in one backup, and the next change has to start the
    // timer again.
    m_backup_timer->setSingleShot(true);
    m_backup_timer->setInterval(k_backup_delay_ms);
    connect(m_backup_timer, &QTimer::timeout, this, &MainWindow::write_backup);
    // The panels and the pages follow the session themselves, having connected first.
    connect(&m_session, &DocumentSession::modified_set, this, &MainWindow::modified_set);
    connect(&m_session, &DocumentSession::document_replaced, this, &MainWindow::document_replaced);
    // Whoever changes the table, the counter follows; typing into an empty table gives it its
    // first analysis through a cell change.
    connect(&m_session, &DocumentSession::table_changed, this, &MainWindow::refresh_counter);
    connect(&m_session, &DocumentSession::cells_changed, this, &MainWindow::refresh_counter);
    connect(&m_session, &DocumentSession::file_name_changed, this, &MainWindow::titres_fenetres);
    // A file read or saved becomes the current one: the counter says where its names were found.
    connect(&m_session, &DocumentSession::file_name_changed, this, [this] {
        const QString path = m_file_commands->current_path();
        // Looked up once per file name and kept, so that the frequent counter refreshes need not
        // read the file again. Without a current path there is no line number and the counter
        // shows "-".
        m_heading_line = path.isEmpty()
                             ? std::nullopt
                             : name_heading_line(std::filesystem::path(path.toStdString()));
        refresh_counter();
    });
    connect(&m_session, &DocumentSession::current_row_asked, this, [this](int row) {
        // The column stays where the user was; a negative one is raised to 0 so that the row can
        // still be made current.
        StringGrid1->set_current_cell(row, std::max(StringGrid1->current_column(), 0));
    });
    m_file_commands->set_file_opener(
        [this](const QString& path) { return m_editor->blocnote_multi({path}); });
}

// Starting a running QTimer begins its delay afresh, so each call with true puts the backup off by
// another 3000 ms. A call with false does not stop the timer; write_backup tests the state itself
// when it fires. Without a writable folder there is nowhere to write and the timer stays idle.
void MainWindow::modified_set(bool modified) {
    if (modified && !m_folders.writable.empty())
        m_backup_timer->start();
}

// Runs when the timer fires, up to three seconds after the call that started it. The table may
// have been saved or emptied in between, so both conditions are tested here rather than when the
// timer starts. An empty table is not written over the backup.
void MainWindow::write_backup() {
    if (!m_session.is_modified() || m_session.document().table.analysis_count == 0)
        return;
    const BackupOutcome outcome =
        sauvegarde_table(BackupMode::sauvegarde, m_folders, m_session.document(), dialogs(),
                         current_language_texts());
    // The flag covers the backups made by the timer; open_diagram reports a failure of its own
    // each time, whatever the flag says.
    if (!outcome.error.empty() && !m_backup_failure_told) {
        // Told once: the next changes try again without asking the user each time.
        m_backup_failure_told = true;
        dialogs().inform(texte_langue(389) + "\r" + outcome.error);
    }
}

// Qt deletes a widget's remaining children in the base class destructor, which runs after the
// members of this class are gone. Deleting them in this body is what keeps the session alive under
// them; a new part that reads a member belongs in this list too.
MainWindow::~MainWindow() {
    // The child widgets and the parts outlive the members they read (the workspace goes
    // first): take them down while the workspace is still there.
    m_model->set_document(nullptr);
    delete m_help;
    delete m_group_panel;
    // Still null when the constants were never opened; deleting a null pointer does nothing.
    delete m_constants_window;
    delete m_export_window;
    // The splitter takes the table page, the side pane and the diagram pages with it, and also the
    // grid, which the layouts have moved below it.
    delete centralWidget();
    delete m_table_editor;
    delete m_file_commands;
    delete m_calculation_panel;
    delete m_language_menu;
    delete m_display_switches;
    delete m_exit;
    delete m_recent_files;
}

// Stacks the rows of the table page from top to bottom in `central`: diagram buttons, files, grid
// with groups, editing bars, calculation, corrections. The page then goes into a splitter with the
// diagram stack on its left and the side pane on its right. The panels own the logic; this method
// only decides where their widgets stand.
void MainWindow::build_layout() {
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("TForm1_client"));
    // Compact buttons, so that the strips fit the window.
    central->setStyleSheet(QStringLiteral("QPushButton { padding: 2px 6px; }"));
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(3);

    // Makes one button from its table row. The text comes from the caption registry, not from
    // here, so that a language change reaches it.
    const auto strip_button = [&](const StripButton& button, QWidget* parent) {
        auto* widget = new QPushButton(parent);
        widget->setObjectName(QLatin1String(button.name));
        widget->setStyleSheet(colour_style("QPushButton", button.colour));
        // Nothing is connected yet. build_diagram_pages enables a button once it has found a page
        // for its name.
        widget->setEnabled(false);
        m_captions.add(widget, button.text, QString(), QLatin1String(button.suffix));
        if (button.hint1 != 0)
            m_captions.add_hint(widget, {button.hint1, button.hint2});
        return widget;
    };

    auto* strip = new QWidget(central);
    strip->setObjectName(QStringLiteral("Panel_boutons"));
    auto* strip_layout = new FlowLayout(strip);
    for (const StripButton& button : k_strip_buttons)
        strip_layout->addWidget(strip_button(button, strip));
    auto* quit = new QPushButton(strip);
    quit->setObjectName(QStringLiteral("Quitter_Button"));
    m_captions.add(quit, 9);
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
    strip_layout->addWidget(quit);
    layout->addWidget(strip);

    auto* files = new QWidget(central);
    auto* files_layout = new FlowLayout(files);
    files_layout->addWidget(m_file_commands->buttons());
    for (const StripButton& button : k_import_buttons)
        files_layout->addWidget(strip_button(button, files));
    auto* file_title = new QLabel(files);
    file_title->setObjectName(QStringLiteral("Label_fichier"));
    m_captions.add(file_title, 35);
    files_layout->addWidget(file_title);
    files_layout->addWidget(m_file_commands->file_label());
    // Not registered as a caption, because its text holds a count and a line number:
    // refresh_counter writes it, also after a language change.
    Label1 = new QLabel(files);
    Label1->setObjectName(QStringLiteral("Label1"));
    files_layout->addWidget(Label1);
    layout->addWidget(files);

    auto* middle = new QWidget(central);
    auto* middle_layout = new QHBoxLayout(middle);
    middle_layout->setContentsMargins(0, 0, 0, 0);
    middle_layout->setSpacing(4);
    middle_layout->addWidget(StringGrid1, 1);
    // Kept so that put_grid_home can return the grid to this very row after it has stood beside a
    // diagram.
    m_grid_home = middle_layout;
    m_group_panel = new GroupPanel(*this, m_session, *StringGrid1, this);
    auto* groups = new QWidget(middle);
    groups->setFixedWidth(k_group_column_width);
    auto* groups_layout = new QVBoxLayout(groups);
    groups_layout->setContentsMargins(0, 0, 0, 0);
    groups_layout->setSpacing(2);
    groups_layout->addWidget(m_group_panel->group_table(), 1);
    groups_layout->addWidget(m_group_panel->buttons());
    middle_layout->addWidget(groups);
    layout->addWidget(middle, 1);

    layout->addWidget(m_table_editor->edit_bar());
    layout->addWidget(m_table_editor->command_bar());
    // Has to be made before the two rows below, which place its check box and its fixed panel.
    m_help = new HelpPanels(*this, m_session.workspace().constants, m_captions);
    auto* calculation = new QWidget(central);
    auto* calculation_layout = new QHBoxLayout(calculation);
    calculation_layout->setContentsMargins(0, 0, 0, 0);
    calculation_layout->addWidget(m_calculation_panel->controls());
    calculation_layout->addWidget(m_calculation_panel->statistics());
    calculation_layout->addStretch(1);
    // "Aide flottante" stands over the right end of the help panel, leaving its lines whole.
    calculation_layout->addWidget(m_help->check_box(), 0, Qt::AlignRight | Qt::AlignBottom);
    layout->addWidget(calculation);
    // The fixed help panel takes the rest of the corrections' row, the widest room left at any
    // window size: its lines need the width.
    auto* corrections = new QWidget(central);
    auto* corrections_layout = new QHBoxLayout(corrections);
    corrections_layout->setContentsMargins(0, 0, 0, 0);
    corrections_layout->addWidget(m_calculation_panel->corrections());
    corrections_layout->addWidget(m_help->fixed_panel(), 1);
    layout->addWidget(corrections);
    m_pages = new QSplitter(Qt::Horizontal, this);
    m_pages->setObjectName(QStringLiteral("Pages"));
    // Keeps a pane from being dragged down to nothing at the splitter handle, where the user might
    // not find it again.
    m_pages->setChildrenCollapsible(false);
    m_diagram_pages = new QStackedWidget(m_pages);
    m_diagram_pages->setObjectName(QStringLiteral("Diagrammes"));
    m_diagram_pages->hide();
    // The three panes are added as diagrams 0, table 1 and side table 2. show_side_by_side gives
    // its widths by that index, so this order must stay.
    m_pages->addWidget(m_diagram_pages);
    // A window lower or narrower than the table's controls scrolls them rather than cutting them.
    auto* table_page = new QScrollArea(m_pages);
    table_page->setObjectName(QStringLiteral("Page_tableau"));
    table_page->setFrameShape(QFrame::NoFrame);
    table_page->setWidgetResizable(true);
    table_page->setWidget(central);
    // The window's gradient shows through (the scroll area makes its widget paint a background).
    central->setAutoFillBackground(false);
    table_page->setAutoFillBackground(false);
    table_page->viewport()->setAutoFillBackground(false);
    m_table_page = table_page;
    m_pages->addWidget(m_table_page);
    // Beside a diagram the third of the width is the grid's alone, with its own scroll bars.
    m_side_table = new QWidget(m_pages);
    m_side_table->setObjectName(QStringLiteral("Page_tableau_diagramme"));
    auto* side_layout = new QVBoxLayout(m_side_table);
    side_layout->setContentsMargins(2, 0, 0, 0);
    m_side_table->hide();
    m_pages->addWidget(m_side_table);
    setCentralWidget(m_pages);
    build_display_switches(central);
    // The row holds controls 0, statistics 1, the stretch 2 and the help check box 3. Index 2
    // therefore puts the display choice right after the statistics, and the stretch still pushes
    // the check box to the right end.
    calculation_layout->insertWidget(2, m_display_switches->display_choice());
}

// The controls the simplified display hides: the search, the editing fields and their titles,
// the table commands, the lesser file commands, the approximation choice and the options.
constexpr const char* k_simplified_hidden[] = {"Panel35",
                                               "Edit5",
                                               "Panel33",
                                               "Panel34",
                                               "Modif_cellule_RadioButton1",
                                               "Modif_globale_RadioButton2",
                                               "Panel2",
                                               "Panel3",
                                               "Panel4",
                                               "Panel5",
                                               "Panel6",
                                               "Edit1",
                                               "Edit2",
                                               "Edit4",
                                               "Panel25",
                                               "Panel26",
                                               "Panel27",
                                               "Panel28",
                                               "Panel29",
                                               "Panel32",
                                               "Tri_ab_croissant",
                                               "Tri_ab_decroissant",
                                               "Tri_nb_croissant",
                                               "Tri_nb_decroissant",
                                               "Panel30",
                                               "Panel31",
                                               "Panel64",
                                               "Panel36",
                                               "Panel70",
                                               "Panel58",
                                               "Panel13",
                                               "Panel45",
                                               "RadioGroup1",
                                               "Panel_options_calcul"};

// Hands the display switches the page, the grid, the names to hide and a callback for the moment
// the simplified display goes on or off.
void MainWindow::build_display_switches(QWidget* client) {
    // Gives the corrections widget the name under which k_simplified_hidden lists it; this has to
    // happen before the switches are made with that list.
    m_calculation_panel->corrections()->setObjectName(QStringLiteral("Panel_options_calcul"));
    DisplaySwitchesHost host;
    host.client = client;
    host.grid = StringGrid1;
    for (const char* name : k_simplified_hidden)
        host.simplified_hidden.append(QLatin1String(name));
    host.simplified_changed = [this](bool simplified) { simplified_display_changed(simplified); };
    m_display_switches = new DisplaySwitches(std::move(host), m_captions, this);
}

// Does the part of the switch that concerns the calculation, then stores the choice. Going
// simplified saves the options and turns the corrections off; going back restores what was saved.
// If nothing was saved, the options are left as they are.
void MainWindow::simplified_display_changed(bool simplified) {
    if (simplified) {
        // The four correction options are switched off, and come back with the advanced display.
        CalcOptions options = m_calculation_panel->options();
        // The copy is taken before the fields below are changed, since it is what the advanced
        // display gets back: an aluminium option that was on goes off here and returns with it.
        m_options_before_simplified = options;
        options.correction_factors_on = false;
        options.hco3_choice = static_cast<int>(Hco3Choice::unchanged);
        options.alu_on = false;
        options.bca_on = false;
        m_calculation_panel->set_options(options);
    } else if (m_options_before_simplified) {
        // The whole saved set goes back, then the copy is dropped, so that another call for the
        // advanced display does not put old options over newer ones.
        m_calculation_panel->set_options(*m_options_before_simplified);
        m_options_before_simplified.reset();
    }
    // Without a writable folder the choice holds for this session only. The result of the write is
    // dropped on purpose: a setting that cannot be stored does not interrupt the user.
    if (!m_folders.writable.empty()) {
        (void)ecrire_parametre(settings_file(m_folders), settings::options_minimum,
                               simplified ? "true" : "false");
    }
}

// Menus and entries are made with empty titles and registered with their text number; the words
// come when the captions are applied. Several actions belong to the display switches, the help
// panels and the calculation panel, so build_layout must have run.
void MainWindow::build_menus() {
    QMenu* file_menu = menuBar()->addMenu(QString());
    file_menu->setObjectName(QStringLiteral("Fichier1"));
    m_captions.add(file_menu, 36);
    for (QAction* action : m_file_commands->menu_actions())
        file_menu->addAction(action);
    m_exit = new ExitSequence(*this, this, m_captions);
    file_menu->addAction(m_exit->quit_direct_action());
    file_menu->addSeparator();
    QAction* quit = file_menu->addAction(QString());
    quit->setObjectName(QStringLiteral("Quitter1"));
    m_captions.add(quit, 9);
    // Closing runs the exit sequence, which asks before anything is lost.
    connect(quit, &QAction::triggered, this, &QWidget::close);
    m_recent_files = new RecentFilesMenu(*this, file_menu, m_captions, this);
    // Inserted before the quit entry, which is already in the menu, so that leaving stays the last
    // choice.
    file_menu->insertMenu(quit, m_recent_files->reopen_menu());
    m_file_commands->set_file_chooser(backup_guarded_chooser(dialog_file_chooser(this), *this));

    QMenu* edit_menu = menuBar()->addMenu(QString());
    edit_menu->setObjectName(QStringLiteral("Edition1"));
    m_captions.add(edit_menu, 37);
    for (QAction* action : m_table_editor->menu_actions())
        edit_menu->addAction(action);

    // Makes the entries grey and connects nothing. The code that supplies a page or a window finds
    // its entry by name and enables it.
    const auto disabled_entries = [&](QMenu* menu, std::span<const MenuEntry> entries) {
        for (const MenuEntry& entry : entries) {
            QAction* action = menu->addAction(QString());
            action->setObjectName(QLatin1String(entry.name));
            action->setEnabled(false);
            m_captions.add(action, entry.text);
        }
    };
    QMenu* diagrams = menuBar()->addMenu(QString());
    diagrams->setObjectName(QStringLiteral("Diagrammes1"));
    m_captions.add(diagrams, 38);
    disabled_entries(diagrams, k_diagram_entries);

    QMenu* calculation = menuBar()->addMenu(QString());
    calculation->setObjectName(QStringLiteral("Calcul1"));
    m_captions.add(calculation, 39);
    for (QAction* action : m_calculation_panel->menu_actions())
        calculation->addAction(action);

    QMenu* display = menuBar()->addMenu(QString());
    display->setObjectName(QStringLiteral("Options1"));
    m_captions.add(display, 41);
    display->addAction(m_display_switches->big_table_action());
    display->addAction(m_display_switches->scroll_bars_action());
    display->addAction(m_display_switches->wheel_zoom_action());
    display->addAction(m_help->action());

    // The braces fill the fields in the order the struct declares them, so a field moved or added
    // there must be matched here. The callback receives the language now in use, stores it where a
    // writable folder exists and then renews the texts.
    LanguageMenuHost language{m_folders,
                              current_language_texts(),
                              m_captions,
                              m_dialogs,
                              *m_editor,
                              [this](const std::string& langage) {
                                  if (!m_folders.writable.empty()) {
                                      (void)ecrire_parametre(settings_file(m_folders),
                                                             settings::langage, langage);
                                  }
                                  // Not apply_language: the language menu has set the registered
                                  // captions by the time it reports, so just the texts composed
                                  // elsewhere remain to be done.
                                  language_loaded();
                              }};
    m_language_menu = new LanguageMenu(std::move(language), this);
    menuBar()->addMenu(m_language_menu->menu());

    QMenu* tools = menuBar()->addMenu(QString());
    tools->setObjectName(QStringLiteral("Outils1"));
    m_captions.add(tools, 40);
    disabled_entries(tools, k_tool_entries);
    // Searches the whole window for the entry made one line earlier, since disabled_entries hands
    // no action back.
    if (QAction* constants = findChild<QAction*>(QStringLiteral("Constantes1"))) {
        constants->setEnabled(true);
        connect(constants, &QAction::triggered, this, &MainWindow::show_constants_window);
    }
    if (QAction* copy = findChild<QAction*>(QStringLiteral("Copierverslepressepapier1")))
        copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
}

// Makes the diagram pages and ties each to its button and its menu entry. It must run after
// build_layout and build_menus, because it finds both by object name and simply passes over one
// that is not there.
void MainWindow::build_diagram_pages() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The height of the primary screen sets the drawing size that all pages share. Qt returns null
    // when there is no screen, and then 1000 is used.
    m_drawing_size = std::make_unique<DrawingSize>(screen != nullptr ? screen->geometry().height()
                                                                     : k_fallback_screen_height);
    // The export window is made once and keeps its dialogs for good, so it gets the forwarding
    // object instead of the dialogs in use at this moment.
    m_export_dialogs = std::make_unique<CurrentDialogs>(m_user_dialogs);
    m_export_window = new ExportWindow(*m_export_dialogs, this);
    m_export_window->register_captions(m_captions);
    if (!m_folders.writable.empty()) {
        const SettingsLines lines = read_settings_lines(settings_file(m_folders));
        m_export_window->set_picture_folder(
            QString::fromStdString(setting_value(lines, settings::rep_image, m_folders)));
    }
    connect(m_export_window, &ExportWindow::picture_folder_chosen, this,
            [this](const QString& folder) {
                if (!m_folders.writable.empty()) {
                    (void)ecrire_parametre(settings_file(m_folders), settings::rep_image,
                                           folder.toStdString());
                }
            });

    const std::span<const DiagramPageEntry> entries = diagram_page_entries();
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const DiagramPageEntry& entry = entries[k];
        // Entries with the same factory share the page the first of them made.
        DiagramWindow* page = nullptr;
        for (std::size_t before = 0; before < k; ++before) {
            // The factory pointers are compared, not the names. "Grilleaxonometriques1" at index 3
            // has the same factory as "Stiff1" at index 2 and takes over its page, so the five
            // entries make four pages.
            if (entries[before].make == entry.make)
                page = m_entry_pages[before];
        }
        if (page == nullptr) {
            page = entry.make(*this, m_session, *m_drawing_size, m_diagram_pages);
            m_diagram_pages->addWidget(page);
            page->set_export_window(m_export_window);
            // The Piper page alone is given the group panel's undo, so that both work on the same
            // undo object.
            if (auto* piper = qobject_cast<PiperWindow*>(page))
                piper->set_group_undo(&m_group_panel->undo());
            connect(page, &DiagramWindow::back_to_table, this, &MainWindow::back_to_table);
            connect(page, &DiagramWindow::side_by_side_requested, this,
                    &MainWindow::show_side_by_side);
            connect(page, &DiagramWindow::quit_requested, this, &QWidget::close);
            connect(m_display_switches->wheel_zoom_action(), &QAction::toggled, page,
                    &DiagramWindow::set_wheel_zoom);
            // toggled reports changes only, so the state the action already has is handed over
            // once by hand.
            page->set_wheel_zoom(m_display_switches->wheel_zoom_action()->isChecked());
            // Holds each page once, for the loops that must reach all pages. m_entry_pages below
            // holds one element per entry and so names a shared page twice.
            m_page_list.push_back(page);
        }
        // Pushed for each entry, also when the page is shared: page() relies on the index here
        // being the index in the entry table.
        m_entry_pages.push_back(page);
        // Shows the page first, then lets the entry choose what it displays, which is how two
        // entries can share one page. The captured reference stays valid because it names an
        // element of the constant table, which lives as long as the program.
        const auto open = [this, &entry] {
            open_diagram(this->page(entry));
            entry.open(this->page(entry));
        };
        // An empty name would find any button.
        auto* button =
            *entry.button != '\0' ? findChild<QPushButton*>(QLatin1String(entry.button)) : nullptr;
        if (button != nullptr) {
            button->setEnabled(true);
            connect(button, &QPushButton::clicked, this, open);
        }
        if (auto* action = findChild<QAction*>(QLatin1String(entry.menu))) {
            action->setEnabled(true);
            connect(action, &QAction::triggered, this, open);
        }
    }
    connect(StringGrid1, &AnalysisGrid::current_cell_changed, this,
            [this](int row, int) { current_row_changed(row); });
}

// Finds the page from the entry's position in the table, by subtracting addresses. The argument
// must therefore be an element of diagram_page_entries() itself; a copy of one would give a
// meaningless index, which the assert can catch in debug builds only.
DiagramWindow& MainWindow::page(const DiagramPageEntry& entry) const {
    const std::span<const DiagramPageEntry> entries = diagram_page_entries();
    const auto index = static_cast<std::size_t>(&entry - entries.data());
    assert(index < m_entry_pages.size());
    return *m_entry_pages[index];
}

// Accepts the button's name or the menu entry's: "Panel16" and "Stiff1" both open the Stiff
// diagram, while "Grilleaxonometriques1" opens the same page on its grids. Returns false for an
// unknown name.
bool MainWindow::open_page(const QString& name) {
    for (const DiagramPageEntry& entry : diagram_page_entries()) {
        // One entry has an empty button name, which an empty request would match; hence the test
        // before the comparison.
        if (name.isEmpty() ||
            (name != QLatin1String(entry.button) && name != QLatin1String(entry.menu)))
            continue;
        open_diagram(page(entry));
        entry.open(page(entry));
        return true;
    }
    return false;
}

// Replaces the table page by a diagram, whatever was shown before: the table, another diagram, or
// a diagram with the grid beside it. The caller still has to run the entry's own opener, which
// picks the drawing.
void MainWindow::open_diagram(DiagramWindow& page) {
    // The table is kept safe before a diagram can change its groups and flags.
    if (m_session.document().table.analysis_count > 0 && !m_folders.writable.empty()) {
        const BackupOutcome outcome =
            sauvegarde_table(BackupMode::sauvegarde, m_folders, m_session.document(), dialogs(),
                             current_language_texts());
        if (!outcome.error.empty())
            dialogs().inform(texte_langue(389) + "\r" + outcome.error);
    }
    // Remembered only when coming from the table. Going from one diagram to another, the window
    // bears a diagram's title, and storing that would lose the table's.
    if (!m_diagram_pages->isVisible())
        m_table_title = windowTitle();
    // The grouping panel floats over the table: it goes with it.
    m_group_panel->show_grouping_panel(false);
    for (DiagramWindow* made : m_page_list)
        made->set_beside_table(false);
    // Also closes the side pane, so that a newly opened diagram starts alone at full width.
    put_grid_home();
    m_diagram_pages->setCurrentWidget(&page);
    m_table_page->hide();
    m_diagram_pages->show();
    setWindowTitle(page.windowTitle());
    page.setFocus();
}

// Returns null while the table has the window to itself. isVisible() is also false as long as the
// main window is hidden, so the answer is null then as well.
DiagramWindow* MainWindow::shown_diagram() const {
    if (!m_diagram_pages->isVisible())
        return nullptr;
    return qobject_cast<DiagramWindow*>(m_diagram_pages->currentWidget());
}

// Undoes both open_diagram and show_side_by_side. The title is put back only when a diagram was
// showing, so a call from the table page leaves the current title alone.
void MainWindow::back_to_table() {
    if (m_diagram_pages->isVisible() && !m_table_title.isEmpty())
        setWindowTitle(m_table_title);
    m_diagram_pages->hide();
    for (DiagramWindow* made : m_page_list)
        made->set_beside_table(false);
    put_grid_home();
    m_table_page->show();
    StringGrid1->setFocus();
}

// The grid's parent tells where it stands, so this can be called at any time and moves nothing
// when the grid is already home. Index 0 with stretch 1 restores its place to the left of the
// group column, as build_layout had it.
void MainWindow::put_grid_home() {
    if (StringGrid1->parentWidget() == m_side_table) {
        m_grid_home->insertWidget(0, StringGrid1, 1);
        // Qt hides a widget when it gets another parent, so it has to be shown again after the
        // move.
        StringGrid1->show();
    }
    m_side_table->hide();
}

// Gives the shown diagram two thirds of the width and the grid the rest. It moves the real grid,
// not a second view, so the current cell, the editing and the signals go on as before. Without a
// diagram on screen it does nothing.
void MainWindow::show_side_by_side() {
    DiagramWindow* page = shown_diagram();
    if (page == nullptr)
        return;
    m_table_page->hide();
    // Adding the grid to this layout takes it out of the table page; its new parent is what
    // put_grid_home tests.
    m_side_table->layout()->addWidget(StringGrid1);
    StringGrid1->show();
    m_side_table->show();
    page->set_beside_table(true);
    const int width = m_pages->width();
    // One size per pane, the hidden table page getting 0. A width of 1000 gives 666, 0 and 334:
    // subtracting, instead of computing a third, leaves no pixel over from the integer division.
    m_pages->setSizes({width * 2 / 3, 0, width - width * 2 / 3});
    // Follows setSizes, because the drawing is to fit the width the page has just been given.
    page->fit_drawing_to_view();
    StringGrid1->setFocus();
    // The grid is narrower here than on its own page, so the current cell may have slipped out of
    // sight. With no current cell there is nothing to scroll to.
    if (StringGrid1->currentIndex().isValid())
        StringGrid1->scrollTo(StringGrid1->currentIndex());
}

void MainWindow::current_row_changed(int row) {
    // Beside the table, the diagram follows the current analysis (the Piper diagram with its
    // triangle).
    DiagramWindow* page = shown_diagram();
    // A diagram that fills the window alone is left as it is; it follows the row only while the
    // grid stands beside it.
    if (page != nullptr && m_side_table->isVisible())
        page->follow_row(row);
}

// Keeps two titles apart while a diagram is shown: the table's, remembered for the way back, and
// the page's, which the window bears. With the table showing there is nothing to do.
void MainWindow::titres_fenetres(const QString&) {
    // The pages have taken the new name into their captions: the one shown gives the window's.
    if (DiagramWindow* page = shown_diagram()) {
        // Relies on the window already bearing the table's new title when the name is announced;
        // show_backup sets the title before set_file_name for this reason.
        m_table_title = windowTitle();
        setWindowTitle(page->windowTitle());
    }
}

// Made at the first request and then reused, refreshed each time it opens. exec() blocks until the
// window is closed, so any number of changed constants leads to a single new calculation
// afterwards.
void MainWindow::show_constants_window() {
    if (m_constants_window == nullptr) {
        m_constants_window = new ConstantsWindow(m_session.constants(), m_session.ions(), m_folders,
                                                 dialogs(), m_captions, this);
    }
    bool changed = false;
    // The connection writes to a local variable, so it is cut again before the method ends; left
    // in place, a later signal would write to a dead one, and each opening would add another.
    const QMetaObject::Connection changes = connect(
        m_constants_window, &ConstantsWindow::constants_changed, this, [&] { changed = true; });
    m_constants_window->refresh();
    m_constants_window->set_temperature_text(
        QString::fromStdString(m_calculation_panel->options().temperature_text));
    m_constants_window->setGeometry(geometry());
    m_constants_window->exec();
    disconnect(changes);
    if (changed && m_session.document().table.analysis_count > 0)
        run_calculation(RunStart{});
}

void MainWindow::set_extra_columns(std::vector<std::string> extra_columns) {
    m_extra_columns = std::move(extra_columns);
}

// The session signals the replacement during the call, so the panels and the grid have turned to
// the new document before the title is set.
void MainWindow::set_document(Document document, const QString& file_name) {
    m_session.replace_document(std::move(document));
    setWindowTitle(window_title(file_name));
}

// Old column widths and the old scroll position mean nothing for the new table, so both are reset.
// A current cell is set only when the table holds an analysis.
void MainWindow::document_replaced() {
    StringGrid1->set_default_column_widths();
    StringGrid1->scrollToTop();
    if (m_session.document().table.analysis_count > 0)
        StringGrid1->set_current_cell(1, 1);
}

// The calculation panel does the work; this shows the result and handles a run in which the user
// asked to quit. The summary is returned in that case too, since quitting only asks the event loop
// to end.
RunSummary MainWindow::run_calculation(const RunStart& start) {
    const RunSummary summary = m_calculation_panel->run(start);
    show_run_summary(summary);
    if (summary.quit_requested) {
        // "Quitter" at a missing column: the program ends at once, a changed table kept in
        // the backup for the next start.
        m_backup_timer->stop();
        if (m_session.is_modified() && !m_folders.writable.empty())
            (void)sauvegarde_table(BackupMode::sauvegarde, m_folders, m_session.document(),
                                   dialogs(), current_language_texts());
        quit_application();
    }
    return summary;
}

// Composes the status line from texts in the current language. The label is made at the first run,
// so the bar stays empty until there is something to report.
void MainWindow::show_run_summary(const RunSummary& summary) {
    if (m_run_label == nullptr) {
        // A widget of its own: a temporary message would be cleared by the next status tip.
        m_run_label = new QLabel(statusBar());
        m_run_label->setObjectName(QStringLiteral("Label_calcul"));
        statusBar()->addWidget(m_run_label, 1);
    }
    // Kept so that language_loaded can write the same figures again with the words of another
    // language.
    m_shown_run = summary;
    const RunTexts labels = run_texts(summary, current_language_texts());
    m_run_label->setText(QString::fromStdString(labels.balance + labels.balance_range + "   " +
                                                labels.deviation + labels.deviation_range + "   " +
                                                labels.duration + "   " + labels.total));
}

void MainWindow::refresh_counter() {
    if (Label1 != nullptr) {
        Label1->setText(counter_line(m_session.document().table.analysis_count, m_heading_line));
    }
}

// Renews the texts put together from several pieces or held by the parts themselves, which the
// caption registry cannot set. The null tests let it run while some parts have not been made, and
// the run summary is rewritten only if there has been a run.
void MainWindow::language_loaded() {
    refresh_counter();
    if (m_help != nullptr)
        m_help->show_start_lines(current_language_texts());
    if (m_shown_run)
        show_run_summary(*m_shown_run);
    if (m_calculation_panel != nullptr)
        m_calculation_panel->retranslate_summary();
    if (m_group_panel != nullptr)
        m_group_panel->show_headings();
    // Searches by class below the stack, so style tables nested inside a page are reached as well
    // as the pages themselves.
    if (m_diagram_pages != nullptr) {
        for (PiperWindow* piper : m_diagram_pages->findChildren<PiperWindow*>())
            piper->retranslate_help();
        // The style tables show their headings translated.
        for (StyleTableEditor* styles : m_diagram_pages->findChildren<StyleTableEditor*>())
            styles->refresh();
        for (SchoellerWindow* schoeller : m_diagram_pages->findChildren<SchoellerWindow*>())
            schoeller->retranslate_headings();
    }
}

// For a change that does not come through the language menu: registered captions first, then the
// texts that language_loaded composes. Both steps are needed for the whole window to change
// language.
void MainWindow::apply_language() {
    m_captions.apply(current_language_texts());
    language_loaded();
}

// Draws the gradient over the full width and height whatever part needs repainting, so its shades
// fit together. It can be seen because build_layout keeps the table page from filling its own
// background.
void MainWindow::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    paint_gradient(painter, width(), height(), k_gradient_top, k_gradient_bottom);
    QMainWindow::paintEvent(event);
}

void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange) {
        // Qt sends the same event for gaining and losing the focus of the desktop, so the state
        // has to be asked for. The event still goes on to the base class in each case.
        if (isActiveWindow())
            m_table_editor->window_activated();
        else
            m_table_editor->window_deactivated();
    }
    QMainWindow::changeEvent(event);
}

QString counter_line(int analysis_count, std::optional<int> heading_line) {
    const std::string line =
        std::to_string(analysis_count) + " " + texte_langue(97) + "    (\"" + texte_langue(345) +
        "\" " + texte_langue(47) + " " + texte_langue(48) + " L" +
        (heading_line ? std::to_string(*heading_line) : std::string("-")) + ")";
    return QString::fromStdString(line);
}

// Gives the number, counted from 1, of the first line that contains one of the four heading words.
// The words match anywhere in a line and in either case: if the third line is the first to match,
// with "Nom;Ca;Mg", the result is 3. There is no value when the file cannot be read or no line
// matches.
std::optional<int> name_heading_line(const std::filesystem::path& file) {
    // The file was read as a data file just before: a pipe or a device put in its place since
    // is refused unread, and its lines end as the readers end them.
    FileError error;
    const std::optional<std::string> bytes = read_file(file, k_max_data_file_bytes, error);
    if (!bytes)
        return std::nullopt;
    int number = 0;
    for (const std::string_view text : split_lines(*bytes)) {
        ++number;
        std::string line(text);
        for (char& c : line) {
            // Raises the letters a to z only, without the locale. The bytes of accented letters in
            // UTF-8 lie outside this range and pass unchanged, which does no harm since the words
            // sought have none.
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        }
        for (std::string_view key : {"NOM", "NAME", "SAMPLE", "CODE"}) {
            if (line.find(key) != std::string::npos)
                return number;
        }
    }
    return std::nullopt;
}

// Assigns into the session's own constants table, so references to it stay valid and see the new
// values. Nothing is calculated here; that takes a call of run_calculation.
void MainWindow::set_calculation(ConstantsTable constants, CalcOptions options) {
    m_session.constants() = std::move(constants);
    m_calculation_panel->set_options(options);
}

bool MainWindow::open_file(const QString& path) {
    return m_file_commands->read_path(path, true);
}

bool MainWindow::read_file(const QString& path) {
    return m_file_commands->read_path(path, true);
}

// Shows the recovered table, calculates it as a run the user did not ask for, then puts the
// backup's path where a file name would stand.
void MainWindow::show_backup(Document document, const QString& path) {
    set_document(std::move(document));
    RunStart start;
    start.asked_by_user = false;
    run_calculation(start);
    // The backup shows where it comes from but never becomes the file a save proposes.
    m_file_commands->file_label()->setText(shortened_path(path));
    setWindowTitle(window_title(shortened_path(path)));
    // Comes last because it sets off titres_fenetres and the counter: the title must be in place
    // by then. The counter takes its line number from the path the file commands hold, not from
    // this one.
    m_session.set_file_name(shortened_path(path));
}

// Saves by triggering the menu entry, found by name, so that it goes exactly the way a user's save
// does. Returns false when there is no such entry.
bool MainWindow::save_table() {
    const std::vector<QAction*> entries = m_file_commands->menu_actions();
    const auto save = std::find_if(entries.begin(), entries.end(), [](const QAction* entry) {
        return entry->objectName() == QStringLiteral("Enregistrerlesdonnesettableaux1");
    });
    if (save == entries.end())
        return false;
    (*save)->trigger();
    // trigger() runs the connected slots before it returns but gives no result, so success is read
    // from the modified mark: still set means not saved.
    return !is_modified();
}

// Gathers the values to store on exit from two sources: the controls and panels as they stand now,
// and the settings file for what no control holds. Taking the latter from the file writes them
// back unchanged instead of resetting them.
ExitSettings MainWindow::exit_settings() const {
    // The settings no control holds yet keep the values of the settings file.
    const SettingsLines lines = read_settings_lines(settings_file(m_folders));
    const auto stored = [&](const SettingKey& key) { return setting_value(lines, key, m_folders); };
    ExitSettings settings;
    settings.langage = m_language_menu->language();
    settings.options_minimum = m_display_switches->simplified();
    settings.aide_flottante = m_help->floating();
    settings.ne_pas_vider_groupe = setting_bool(stored(settings::ne_pas_vider_groupe));
    const std::string tableur = stored(settings::tableur);
    // Only the exact words "Excel" and "Texte" choose those two; any other value, an empty one
    // included, gives the third choice.
    settings.spreadsheet = tableur == "Excel"   ? SpreadsheetChoice::excel
                           : tableur == "Texte" ? SpreadsheetChoice::text_only
                                                : SpreadsheetChoice::open_libre_office;
    settings.feuille1_only = setting_bool(stored(settings::feuille1_only));
    settings.quit_direct = m_exit->quit_direct_action()->isChecked();
    const CalcOptions options = m_calculation_panel->options();
    settings.tds_sans_sio2 = options.tds_without_sio2;
    settings.f_mul = stored(settings::f_mul);
    settings.f_div = stored(settings::f_div);
    settings.coef_085_tds_ec = general_form(options.bca.tds_coefficient);
    // Taken as the text the options hold, while the numbers around it are turned into text by
    // general_form.
    settings.limite_correction_tds = options.bca.tds_limit_text;
    settings.floutage_gaussien = general_form(options.bca.tds_blur);
    settings.balance_limite_correction = general_form(options.bca.balance_limit);
    settings.floutage_balance = general_form(options.bca.balance_blur);
    return settings;
}

void MainWindow::quit_application() {
    // The exit has dealt with the backup: no late copy may bring it back.
    m_backup_timer->stop();
    QCoreApplication::quit();
}

// A view of the constant table, valid for the whole run. The position of an entry is also its
// index into m_entry_pages, which page() uses.
std::span<const DiagramPageEntry> diagram_page_entries() {
    return k_diagram_pages;
}

// Looks in the executable's folder and up to three folders above it, then in the shared data
// folder. From /opt/app/bin it tries examples/exemple.qzd below /opt/app/bin, /opt/app, /opt and
// /, then /opt/app/share/ostreva/examples/exemple.qzd. The first file found wins, and the result
// is empty when there is none.
QString bundled_example_path(const QString& executable_folder) {
    const QString relative = QStringLiteral("examples/exemple.qzd");
    QDir folder(executable_folder);
    for (int level = 0; level <= 3; ++level) {
        const QString candidate = folder.filePath(relative);
        if (QFileInfo(candidate).isFile())
            return QDir::cleanPath(candidate);
        // cdUp() fails at the root, which ends the climb early; the shared folder is still tried.
        if (!folder.cdUp())
            break;
    }
    const QString shared =
        QDir(executable_folder).filePath(QStringLiteral("../share/ostreva/") + relative);
    if (QFileInfo(shared).isFile())
        return QDir::cleanPath(shared);
    return {};
}

} // namespace ostreva
