/*
 * Builds and runs the modal window in which the constants are viewed, searched, edited, evaluated
 * at a temperature and saved, beside the ion grid and the reference documents. Constants and ions
 * are references to tables owned elsewhere, so edits act on them directly. An edit or a new
 * temperature goes through calculate, which rewrites the results, repaints the table and shows the
 * count or a warning; constants_changed then tells the listeners. Keys and mouse moves of the
 * child widgets pass through eventFilter first, which serves the search keys and the help lines.
 */
#include "ui/constants_window.h"

#include "chem/constants.h"
#include "chem/elements.h"
#include "chem/wateq4f.h"
#include "core/atomic_file.h"
#include "core/codec.h"
#include "core/ions.h"
#include "core/language.h"
#include "core/numbers.h"
#include "core/text.h"
#include "core/user_dialogs.h"
#include "store/calc_settings.h"
#include "ui/constants_model.h"
#include "ui/ion_property_grid.h"
#include "ui/kit/caption_registry.h"
#include "ui/kit/program_language.h"
#include "ui/kit/qt_text.h"
#include "ui/kit/workspace.h"
#include "ui/periodic_table_view.h"
#include "ui/physical_constants_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

namespace ostreva {

namespace fs = std::filesystem;

namespace {

// Language texts of the window's own captions.
constexpr int k_periodic_black_text = 492;
constexpr int k_periodic_colour_text = 493;
constexpr int k_c14_text = 494;
constexpr int k_isotopes_text = 495;
constexpr int k_own_periodic_text = 496;
constexpr int k_wateq_text = 497;
constexpr int k_interpolations_text = 498;
constexpr int k_title_text = 500;
constexpr int k_editable_text = 501;
constexpr int k_calculate_text = 502;
constexpr int k_save_text = 503;
constexpr int k_save_hint_text = 504;
constexpr int k_next_text = 505;
constexpr int k_previous_text = 506;
constexpr int k_first_text = 507;
constexpr int k_last_text = 508;
constexpr int k_clipboard_text = 509;
constexpr int k_close_text = 510;
constexpr int k_periodic_text = 511;
constexpr int k_physical_text = 512;

constexpr int k_copy_question = 513;
constexpr int k_separator_comma = 516;
constexpr int k_separator_point = 517;
constexpr int k_separator_other = 518;
constexpr int k_log_kt_help = 519; // 519 to 521
constexpr int k_carbon_help = 522; // and 523
constexpr int k_save_title = 524;
constexpr int k_save_question = 525; // 525 to 527
constexpr int k_save_help = 528;     // 528 to 530
constexpr int k_clipboard_help = 531;
constexpr int k_columns_help = 782; // and 783

constexpr const char* k_comma_source = "de wateq4f_comma.dat";

const QColor k_window_colour(20, 184, 115);

// Pressing Alt arrives as a key press of its own; without this test, the Alt + key copy would
// start before the second key was struck.
bool is_modifier_key(int key) {
    return key == Qt::Key_Alt || key == Qt::Key_Control || key == Qt::Key_Shift ||
           key == Qt::Key_Meta || key == Qt::Key_AltGr;
}

// The model's selection and the grid are asked separately, so a position outside the grid reads as
// empty instead of failing.
const std::string& grid_cell(const TextGrid& grid, int row, int col) {
    static const std::string empty;
    if (row < 0 || row >= grid.row_count() || col < 0 || col >= grid.col_count())
        return empty;
    return grid.cell(row, col);
}

} // namespace

ConstantsWindow::ConstantsWindow(ConstantsTable& constants, IonTable& ions,
                                 const AppFolders& folders, UserDialogs& dialogs,
                                 CaptionRegistry& captions, QWidget* parent)
    : QDialog(parent), m_constants(constants), m_ions(ions), m_folders(folders), m_dialogs(dialogs),
      m_captions(captions), m_documents(folders, dialogs) {
    setObjectName(QStringLiteral("TForm_Constante"));
    setModal(true);
    // Without tracking, moves reach the dialog only while a mouse button is held, and
    // mouseMoveEvent could not clear the help lines.
    setMouseTracking(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, k_window_colour);
    setPalette(palette);
    setAutoFillBackground(true);

    // The model must exist before build_table_side, which gives it to the table view and then sets
    // the column widths.
    m_model = new ConstantsModel(m_constants, this);
    m_model->on_edit = [this] { table_edited(); };

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(build_ion_side(this), 1);
    layout->addWidget(build_table_side(this), 3);

    // Not part of the layout: it floats over the table, and toggle_physical_constants gives it its
    // place each time it is shown.
    m_physical = new PhysicalConstantsView(this);
    m_physical->hide();

    for (QPushButton* button : findChildren<QPushButton*>()) {
        // Enter belongs to the fields and the grids, never to a default button.
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    // From here on all widgets have to exist: the captions are registered by pointer, and the
    // event filter is installed on the children present at that moment, those of the physical
    // constants view included.
    register_captions();
    filter_children();
    StringGrid1->fill();
    // First evaluation, at the 25 °C the field starts with. It sends no constants_changed, as
    // nobody can be connected yet.
    calculate();
    show_source();
    show_separator();
    fill_help_memo();
    resize(1250, 720);
}

ConstantsWindow::~ConstantsWindow() {
    // The children lose the focus while the dialog is taken down: that is no leaving of the
    // ion grid to act on.
    disconnect(qApp, nullptr, StringGrid1, nullptr);
    // The base class deletes the children after this class's own members are gone, so their last
    // events must no longer be sent to this window.
    for (QWidget* child : findChildren<QWidget*>())
        child->removeEventFilter(this);
}

QWidget* ConstantsWindow::build_ion_side(QWidget* parent) {
    auto* side = new QWidget(parent);
    auto* layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);

    Panel2 = new QPushButton(side);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    // accept ends in done, which takes the pending edits of the ion grid before the window closes.
    connect(Panel2, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(Panel2);

    StringGrid1 = new IonPropertyGrid(m_ions, m_dialogs, side);
    // Taken ion values are announced without a recalculation, since the table of constants is not
    // what changed.
    StringGrid1->on_taken = [this] { Q_EMIT constants_changed(); };
    layout->addWidget(StringGrid1, 3);

    Memo1 = new QPlainTextEdit(side);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    layout->addWidget(Memo1, 1);
    return side;
}

// Stacks, from top to bottom, the controls, the search row, the count or warning line, the three
// exchangeable views, the help lines and the document buttons. The table of constants is added to
// the views first and is therefore the one shown at the start.
QWidget* ConstantsWindow::build_table_side(QWidget* parent) {
    auto* side = new QWidget(parent);
    auto* layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* controls = new QWidget(side);
    auto* row = new QHBoxLayout(controls);
    row->setContentsMargins(0, 0, 0, 0);
    CheckBox1 = new QCheckBox(controls);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    connect(CheckBox1, &QCheckBox::toggled, this, &ConstantsWindow::set_editable);
    row->addWidget(CheckBox1);
    Edit1 = new QLineEdit(QStringLiteral("25"), controls);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaximumWidth(70);
    row->addWidget(Edit1);
    auto* celsius = new QLabel(QStringLiteral("°C"), controls);
    row->addWidget(celsius);
    Button2 = new QPushButton(controls);
    Button2->setObjectName(QStringLiteral("Button2"));
    // Recalculates with the text in the field but does not send temperature_entered; only Enter in
    // the field does that.
    connect(Button2, &QPushButton::clicked, this, [this] {
        calculate();
        Q_EMIT constants_changed();
    });
    row->addWidget(Button2);
    Button4 = new QPushButton(controls);
    Button4->setObjectName(QStringLiteral("Button4"));
    Button4->setMouseTracking(true);
    connect(Button4, &QPushButton::clicked, this, &ConstantsWindow::save);
    row->addWidget(Button4);
    Button3 = new QPushButton(controls);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setMouseTracking(true);
    connect(Button3, &QPushButton::clicked, this, &ConstantsWindow::copy_to_clipboard);
    row->addWidget(Button3);
    row->addStretch(1);
    Label7 = new QLabel(controls);
    Label7->setObjectName(QStringLiteral("Label7"));
    row->addWidget(Label7);
    Label8 = new QLabel(controls);
    Label8->setObjectName(QStringLiteral("Label8"));
    row->addWidget(Label8);
    Label6 = new QLabel(controls);
    Label6->setObjectName(QStringLiteral("Label6"));
    row->addWidget(Label6);
    layout->addWidget(controls);

    layout->addWidget(build_search(side));

    Label5 = new QLabel(side);
    Label5->setObjectName(QStringLiteral("Label5"));
    layout->addWidget(Label5);

    m_views = new QStackedWidget(side);
    StringGrid2 = new QTableView(m_views);
    StringGrid2->setObjectName(QStringLiteral("StringGrid2"));
    StringGrid2->setModel(m_model);
    StringGrid2->verticalHeader()->hide();
    StringGrid2->verticalHeader()->setDefaultSectionSize(20);
    StringGrid2->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // These triggers take effect only on cells whose flags allow editing, so typing changes
    // nothing until the model is made editable.
    StringGrid2->setEditTriggers(QAbstractItemView::DoubleClicked |
                                 QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
    // A right click in the table starts the copy instead of opening a menu; the slot takes no
    // argument, so the click position is dropped.
    StringGrid2->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(StringGrid2, &QWidget::customContextMenuRequested, this,
            &ConstantsWindow::copy_to_clipboard);
    StringGrid2->setMouseTracking(true);
    // A scroll area receives its mouse moves in the viewport, as does the header, so tracking is
    // set on both. eventFilter compares the watched object with these same viewports.
    StringGrid2->viewport()->setMouseTracking(true);
    StringGrid2->horizontalHeader()->setMouseTracking(true);
    StringGrid2->horizontalHeader()->viewport()->setMouseTracking(true);
    // Wide enough for the values at the usual font size, where the results take four and ten
    // decimals.
    static constexpr int k_widths[] = {30, 90, 260, 60, 70, 70, 110};
    // Needs the model to be set already, as a header ignores widths for sections it does not have.
    // For the reaction and K(T) columns these are starting widths that fit_text_columns may
    // enlarge.
    for (int col = 0; col < static_cast<int>(std::size(k_widths)); ++col)
        StringGrid2->setColumnWidth(col, k_widths[col]);
    m_views->addWidget(StringGrid2);

    StringGrid_atomes = new QTableWidget(m_views);
    StringGrid_atomes->setObjectName(QStringLiteral("StringGrid_atomes"));
    StringGrid_atomes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid_atomes->verticalHeader()->hide();
    m_views->addWidget(StringGrid_atomes);
    m_periodic = new PeriodicTableView(m_views);
    m_views->addWidget(m_periodic);
    layout->addWidget(m_views, 1);

    Memo3 = new QPlainTextEdit(side);
    Memo3->setObjectName(QStringLiteral("Memo3"));
    Memo3->setReadOnly(true);
    Memo3->setMaximumHeight(64);
    layout->addWidget(Memo3);

    layout->addWidget(build_documents(side));
    return side;
}

QWidget* ConstantsWindow::build_search(QWidget* parent) {
    auto* search = new QWidget(parent);
    auto* row = new QHBoxLayout(search);
    row->setContentsMargins(0, 0, 0, 0);
    Edit_trouve = new QLineEdit(QStringLiteral("ca"), search);
    Edit_trouve->setObjectName(QStringLiteral("Edit_trouve"));
    Edit_trouve->setMaximumWidth(160);
    row->addWidget(Edit_trouve);
    // Takes the button by reference to the member pointer, so creating it here also fills the
    // member that register_captions uses later.
    const auto add = [&](QPushButton*& button, const char* name, void (ConstantsWindow::*slot)()) {
        button = new QPushButton(search);
        button->setObjectName(QString::fromLatin1(name));
        connect(button, &QPushButton::clicked, this, slot);
        row->addWidget(button);
    };
    add(Button_suivant, "Button_suivant", &ConstantsWindow::find_next);
    add(Button_precedent, "Button_precedent", &ConstantsWindow::find_previous);
    add(Button_debut, "Button_debut", &ConstantsWindow::find_first);
    add(Button_fin, "Button_fin", &ConstantsWindow::find_last);
    row->addStretch(1);
    return search;
}

QWidget* ConstantsWindow::build_documents(QWidget* parent) {
    auto* documents = new QWidget(parent);
    auto* grid = new QGridLayout(documents);
    grid->setContentsMargins(0, 0, 0, 0);
    int at = 0;
    const auto add = [&](QPushButton*& button, const char* name, const char* caption, auto action) {
        button = new QPushButton(QString::fromUtf8(caption), documents);
        button->setObjectName(QString::fromLatin1(name));
        connect(button, &QPushButton::clicked, this, action);
        // Five buttons to a row: the sixth, at = 5, goes to row 1, column 0, and the ninth, at =
        // 8, to row 1, column 3. The order of the calls below is thus the order on screen.
        grid->addWidget(button, at / 5, at % 5);
        ++at;
    };
    add(Button_noir_blanc, "Button_noir_blanc", "Tableau périodique noir et blanc PDF",
        [this] { open_reference_document(k_periodic_black_document); });
    add(Button_couleur, "Button_couleur", "Tableau périodique en couleur  PDF",
        [this] { open_reference_document(k_periodic_colour_document); });
    add(Button_c14, "Button_c14", "C14 : formules  PDF",
        [this] { open_reference_document(k_c14_document); });
    add(Button_isotopes, "Button_isotopes", "% d'isotopes par élément",
        [this] { open_reference_document(k_isotopes_document); });
    add(Button_tableau_perso, "Button_tableau_perso", "Tableau périodique perso",
        [this] { m_documents.open_spreadsheet("Tableau_périodique_ncoul"); });
    // Two captions are left empty here; register_captions gives every button of this grid the
    // number of its language text.
    add(Button_atomes, "Button_atomes", "", [this] { show_periodic_table(); });
    add(Button_wateq, "Button_wateq", "Constantes WATEQ", [this] { show_constants_table(); });
    add(Button_constantes_physiques, "Button_constantes_physiques", "",
        [this] { toggle_physical_constants(); });
    add(Button_interpolations, "Button_interpolations", "N interpolations entre 2 valeurs",
        [this] { m_documents.open_spreadsheet("correction de dérive linéaire entre 2 points"); });
    return documents;
}

// Binds widgets to numbers of language texts, not to texts. The pointers must already be set, so
// this runs after the build methods. The save button has a hint as well as a caption.
void ConstantsWindow::register_captions() {
    m_captions.add(this, k_title_text);
    m_captions.add(CheckBox1, k_editable_text);
    m_captions.add(Button2, k_calculate_text);
    m_captions.add(Button4, k_save_text);
    m_captions.add_hint(Button4, {k_save_hint_text});
    m_captions.add(Button_suivant, k_next_text);
    m_captions.add(Button_precedent, k_previous_text);
    m_captions.add(Button_debut, k_first_text);
    m_captions.add(Button_fin, k_last_text);
    m_captions.add(Button3, k_clipboard_text);
    m_captions.add(Panel2, k_close_text);
    m_captions.add(Button_atomes, k_periodic_text);
    m_captions.add(Button_noir_blanc, k_periodic_black_text);
    m_captions.add(Button_couleur, k_periodic_colour_text);
    m_captions.add(Button_c14, k_c14_text);
    m_captions.add(Button_isotopes, k_isotopes_text);
    m_captions.add(Button_tableau_perso, k_own_periodic_text);
    m_captions.add(Button_wateq, k_wateq_text);
    m_captions.add(Button_interpolations, k_interpolations_text);
    m_captions.add(Button_constantes_physiques, k_physical_text);
}

// The window looks at keys before the control that has the focus, as the search keys work
// from anywhere in it.
void ConstantsWindow::filter_children() {
    // findChildren goes down through all levels, so viewports and headers are covered too. A
    // widget created later, such as the editor of a cell, is not.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

// For a temperature that comes from outside: it recalculates but sends neither temperature_entered
// nor constants_changed, so a listener that sets the text here gets no signal back.
void ConstantsWindow::set_temperature_text(const QString& text) {
    Edit1->setText(text);
    calculate();
}

// Shows a table that was changed elsewhere, without evaluating it again. Passing an empty warning
// puts the count back in the line where a warning may stand.
void ConstantsWindow::refresh() {
    m_model->reset();
    StringGrid1->fill();
    show_source();
    show_counts({});
}

// An error is told, but the table that came with it is taken all the same. The assignment goes
// through the reference, so the model, which refers to the same object, sees the new grid.
void ConstantsWindow::reload_constants() {
    ConstantsLoad load = load_program_constants(m_folders);
    if (!load.error.empty())
        m_dialogs.inform(load.error);
    m_constants = std::move(load.table);
    // Before calculate, because fitting the widths relies on the model's column positions and row
    // count, which belong to the old grid until the reset.
    m_model->reset();
    calculate();
    show_source();
    Q_EMIT constants_changed();
}

bool ConstantsWindow::open_reference_document(std::string_view file_name) {
    return m_documents.open(file_name);
}

void ConstantsWindow::set_document_opener(DocumentOpener opener) {
    m_documents.set_opener(std::move(opener));
}

// Steps in a fixed order: the results are written into the grid, the views are told, and the
// widths are then measured on the new texts. Sends no signal itself; callers that must announce
// the change do so afterwards.
void ConstantsWindow::calculate() {
    const double t_celsius = lire_nombre(trim(std_text(Edit1->text())));
    const std::string warning =
        log_k_limit_warning(calcul_tous_les_KT(m_constants, t_celsius), current_language_texts());
    m_model->values_changed();
    fit_text_columns();
    show_counts(warning);
}

// Measures the displayed text, so K(T) counts in its rounded form. Starting from the current width
// means a column can grow but never shrink: at 110 pixels, a longest text of 150 gives 162, and
// shorter results later leave it there.
void ConstantsWindow::fit_text_columns() {
    // A small K(T) in the general form loses its exponent when elided, and a cut reaction its
    // products: both columns take their longest text, never less than their design width.
    const ConstantColumns& columns = m_model->columns();
    constexpr int k_cell_padding = 12;
    const QFontMetrics metrics(StringGrid2->font());
    for (const int column : {columns.reaction, columns.k_t}) {
        // A column whose heading was not found is below 0 and has no width to set.
        if (column < 0)
            continue;
        int width = StringGrid2->columnWidth(column);
        for (int row = 0; row < m_model->rowCount(); ++row)
            width = std::max(
                width, metrics.horizontalAdvance(m_model->index(row, column).data().toString()) +
                           k_cell_padding);
        StringGrid2->setColumnWidth(column, width);
    }
}

// The calculation comes before both signals, so that whoever reacts to them reads results for the
// new temperature.
void ConstantsWindow::temperature_entered_in_field() {
    calculate();
    Q_EMIT temperature_entered(Edit1->text());
    Q_EMIT constants_changed();
}

// Called by the model after an edit that changed a cell. The results depend on the edited
// coefficients, so they are brought up to date before the change is announced.
void ConstantsWindow::table_edited() {
    calculate();
    Q_EMIT constants_changed();
}

// The number of constants leaves out the heading row: a grid of 151 rows shows 150. One label
// always carries the count; the other shows it only while there is no warning.
void ConstantsWindow::show_counts(const std::string& warning) {
    const QString count = QString::number(std::max(0, m_constants.grid.row_count() - 1));
    Label8->setText(count);
    Label5->setText(warning.empty() ? count : qt_text(warning));
}

void ConstantsWindow::show_source() {
    Label7->setText(qt_text(m_constants.source_label));
}

// For any separator other than a comma or a point, the language text is completed with the
// character itself and a closing ">".
void ConstantsWindow::show_separator() {
    const char separator = decimal_separator();
    if (separator == ',')
        Label6->setText(language_text(k_separator_comma));
    else if (separator == '.')
        Label6->setText(language_text(k_separator_point));
    else
        Label6->setText(language_text(k_separator_other) + QLatin1Char(separator) +
                        QLatin1Char('>'));
}

// The first three lines come from consecutive language texts, so the memo has to be filled again
// to follow a change of language; showEvent does so. The formulas are the same in every language.
void ConstantsWindow::fill_help_memo() {
    QStringList lines;
    for (int number = k_log_kt_help; number < k_log_kt_help + 3; ++number)
        lines.append(language_text(number));
    lines.append(QString());
    lines.append(QStringLiteral("log K(T) = log K(25) - (1/T - 1/298.15) x dH x 1000 x 4.18 / "
                                "(8.3143 x ln 10)"));
    lines.append(QStringLiteral("log K(T) = A + B.T + C/T + D.log10(T) + E/T²"));
    lines.append(QStringLiteral("K(T) = 10^log K(T)      T = °C + 273.15"));
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
}

void ConstantsWindow::set_editable(bool editable) {
    m_model->set_editable(editable);
    // The flags changed for every cell: the view must ask again.
    m_model->values_changed();
}

// Gives a grid row, where 0 is the heading and stands for "no current cell". find_next passes that
// 0 on, which makes its search begin at the top.
int ConstantsWindow::current_constant_row() const {
    const QModelIndex current = StringGrid2->currentIndex();
    return current.isValid() ? current.row() + 1 : 0;
}

void ConstantsWindow::find_next() {
    go_to_hit(
        find_constant(m_constants, std_text(Edit_trouve->text()), current_constant_row(), true));
}

void ConstantsWindow::find_previous() {
    const int current = current_constant_row();
    // Without a current cell the backward search starts one past the last row, the same start as
    // find_last.
    const int from = current > 0 ? current : m_constants.grid.row_count();
    go_to_hit(find_constant(m_constants, std_text(Edit_trouve->text()), from, false));
}

// "Début" and "Fin" search from the ends of the table, so that a search can start over.
void ConstantsWindow::find_first() {
    go_to_hit(find_constant(m_constants, std_text(Edit_trouve->text()), 0, true));
}

void ConstantsWindow::find_last() {
    go_to_hit(find_constant(m_constants, std_text(Edit_trouve->text()),
                            m_constants.grid.row_count(), false));
}

// Takes a grid row; anything below 1 means that nothing was found, and the view and the selection
// then stay as they are.
void ConstantsWindow::go_to_hit(int row) {
    if (row < 1)
        return;
    // The search works while another view is shown, so the table is brought to the front before
    // its cell is selected.
    show_constants_table();
    // Aims at the third column, or at the last one when the table has fewer. Grid row 35, for
    // example, is model row 34.
    const int column = std::min(2, m_model->columnCount() - 1);
    const QModelIndex index = m_model->index(row - 1, column);
    StringGrid2->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    StringGrid2->scrollTo(index);
}

// Writes the table only on the answer "O"; the two other answers leave everything as it was. The
// question is put together from three consecutive language texts.
void ConstantsWindow::save() {
    const LanguageTexts& texts = current_language_texts();
    const std::string question = texts.texte_langue(k_save_question) + "\r\r" +
                                 texts.texte_langue(k_save_question + 1) + "\r\r" +
                                 texts.texte_langue(k_save_question + 2);
    if (m_dialogs.choose(texts.texte_langue(k_save_title), question, {"O", "N", "E"}) != "O")
        return;
    if (const FileError error = write_wateq4f_comma(m_constants, m_folders.writable)) {
        m_dialogs.inform(error.message);
        return;
    }
    // Set only after the file was written, so that after a failure the label still names the
    // source the table came from.
    m_constants.source_label = k_comma_source;
    show_source();
}

// Reached from the button, a right click in the table and Alt + key. What is copied depends on the
// view shown at that moment, and the clipboard keeps its content if the user declines.
void ConstantsWindow::copy_to_clipboard() {
    if (!m_dialogs.confirm(texte_langue(k_copy_question)))
        return;
    const QWidget* shown = m_views->currentWidget();
    QGuiApplication::clipboard()->setText(shown == StringGrid2 ? constants_clipboard_text()
                                                               : periodic_clipboard_text());
}

namespace {

// The rows and the columns that hold a selected cell, the current cell when none is.
std::pair<std::set<int>, std::set<int>> selected_rows_and_columns(const QAbstractItemView& view) {
    // Sets give ascending order without duplicates. The copy is the crossing of these rows and
    // columns: selecting the cells (2, 1) and (5, 3) gives rows 2 and 5 and columns 1 and 3, hence
    // four cells.
    std::set<int> rows;
    std::set<int> columns;
    QModelIndexList indexes = view.selectionModel()->selectedIndexes();
    if (indexes.isEmpty() && view.currentIndex().isValid())
        indexes.append(view.currentIndex());
    for (const QModelIndex& index : indexes) {
        rows.insert(index.row());
        columns.insert(index.column());
    }
    return {rows, columns};
}

} // namespace

// Reads the grid and not the displayed texts, so K(T) is copied with all its stored digits. The
// heading cells of the chosen columns always come first.
QString ConstantsWindow::constants_clipboard_text() const {
    const auto [rows, columns] = selected_rows_and_columns(*StringGrid2);
    const TextGrid& grid = m_constants.grid;
    std::string text;
    const auto add_row = [&](int row) {
        for (int column : columns)
            text += grid_cell(grid, row, column) + "\t";
        text += "\n";
    };
    add_row(0);
    // The view's rows leave out the heading, so one is added to reach the grid row.
    for (int row : rows)
        add_row(row + 1);
    return qt_text(text);
}

// With the table read from the file, the selected rows and columns are copied under their
// headings. The built-in periodic table has no such selection and gives all its elements.
QString ConstantsWindow::periodic_clipboard_text() const {
    QString text;
    if (m_views->currentWidget() == StringGrid_atomes) {
        const auto [rows, columns] = selected_rows_and_columns(*StringGrid_atomes);
        for (int column : columns) {
            const QTableWidgetItem* item = StringGrid_atomes->horizontalHeaderItem(column);
            text += (item ? item->text() : QString()) + QLatin1Char('\t');
        }
        text += QLatin1Char('\n');
        for (int row : rows) {
            for (int column : columns) {
                const QTableWidgetItem* item = StringGrid_atomes->item(row, column);
                // Lines of the file may be shorter than the widest one and leave cells without an
                // item; an empty text keeps the tabs aligned.
                text += (item ? item->text() : QString()) + QLatin1Char('\t');
            }
            text += QLatin1Char('\n');
        }
        return text;
    }
    text = QStringLiteral("Z\tsymbole\tg/Mol\t\n");
    for (const Element& element : k_elements)
        text += QString::number(element.z) + QLatin1Char('\t') +
                QString::fromLatin1(element.symbol) + QLatin1Char('\t') +
                QString::fromLatin1(element.mass) + QStringLiteral("\t\n");
    return text;
}

// Prefers the user's file of atoms and falls back to the built-in periodic table when it is not
// found or cannot be read; only the second case is told to the user. The file is read again at
// each call, so its changes appear the next time.
void ConstantsWindow::show_periodic_table() {
    const fs::path file = m_documents.find(k_atoms_file);
    if (file.empty()) {
        m_views->setCurrentWidget(m_periodic);
        return;
    }
    FileError error;
    const std::optional<std::string> bytes = read_file(file, k_max_store_file_bytes, error);
    if (!bytes) {
        m_dialogs.inform(error.message);
        m_views->setCurrentWidget(m_periodic);
        return;
    }
    // The lines below are views into this string, so it must live until they have been split into
    // cells.
    const std::string text = cp1252_to_utf8(*bytes);
    const std::vector<std::string_view> lines = split_lines(text);
    std::vector<QStringList> cells;
    int columns = 0;
    for (std::string_view line : lines) {
        QStringList row = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()))
                              .split(QLatin1Char('\t'));
        columns = std::max(columns, static_cast<int>(row.size()));
        cells.push_back(std::move(row));
    }
    // Order matters: the old items go first, then the size is set, since headings and items are
    // placed only in columns and rows that exist. The first line of the file supplies the
    // headings, hence one row less than there are lines.
    StringGrid_atomes->clear();
    StringGrid_atomes->setColumnCount(columns);
    StringGrid_atomes->setRowCount(cells.empty() ? 0 : static_cast<int>(cells.size()) - 1);
    if (!cells.empty())
        StringGrid_atomes->setHorizontalHeaderLabels(cells.front());
    for (std::size_t row = 1; row < cells.size(); ++row)
        for (int col = 0; col < static_cast<int>(cells[row].size()); ++col)
            StringGrid_atomes->setItem(static_cast<int>(row) - 1, col,
                                       new QTableWidgetItem(cells[row].at(col)));
    m_views->setCurrentWidget(StringGrid_atomes);
}

void ConstantsWindow::show_constants_table() {
    m_views->setCurrentWidget(StringGrid2);
}

// The position is worked out at each showing because the window may have been resized. Over an
// area of 900 by 500 the view gets 460 by 250; over one of 400 by 200 it gets 360 by 160, which
// keeps 20 pixels free on each side.
void ConstantsWindow::toggle_physical_constants() {
    if (m_physical->isVisible()) {
        m_physical->hide();
        return;
    }
    const QRect area(m_views->mapTo(this, QPoint(0, 0)), m_views->size());
    m_physical->setGeometry(area.x() + 20, area.y() + 20, std::min(area.width() - 40, 460),
                            std::min(area.height() - 40, 250));
    m_physical->show();
    // It shares its parent with the widgets it covers, so it has to be put on top of them.
    m_physical->raise();
}

// Called at nearly every mouse move; comparing first avoids setting the same text again, which
// would also reset the memo's scroll position.
void ConstantsWindow::set_help_lines(const QString& first, const QString& second,
                                     const QString& third) {
    const QString text = first + QLatin1Char('\n') + second + QLatin1Char('\n') + third;
    if (Memo3->toPlainText() != text)
        Memo3->setPlainText(text);
}

// Takes a grid row, 0 for the heading. The order of the tests decides where areas overlap: the log
// K(T) column has its own help in every row, then rows 0 to 3 show the carbonate help, and the
// first four columns have theirs in the rows below. Row 2, column 1 thus gives the carbonate text,
// and row 10, column 1 the one about columns.
void ConstantsWindow::show_context_help(int row, int column) {
    if (column == m_model->columns().log_k_t) {
        set_help_lines(language_text(k_log_kt_help), language_text(k_log_kt_help + 1),
                       language_text(k_log_kt_help + 2));
    } else if (row >= 0 && row <= 3) {
        set_help_lines(language_text(k_carbon_help),
                       QStringLiteral(" K0=#CO2   137  Ligne 588    K1=#H2CO3 35   Ligne 338"),
                       QStringLiteral(" K2=#HCO3- 68   Ligne 350 ") +
                           language_text(k_carbon_help + 1));
    } else if (column >= 0 && column < 4) {
        set_help_lines(language_text(k_columns_help), language_text(k_columns_help + 1), QString());
    } else {
        set_help_lines({}, {}, {});
    }
}

// Runs before the watched widget handles the event. Returning true keeps the event from it, as is
// done for keys served here; mouse events are only observed and go on to their widget.
bool ConstantsWindow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        // The four search keys are taken whichever child has the focus, so text fields do not
        // receive them either.
        case Qt::Key_PageDown:
            find_next();
            return true;
        case Qt::Key_PageUp:
            find_previous();
            return true;
        case Qt::Key_Home:
            find_first();
            return true;
        case Qt::Key_End:
            find_last();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (watched == Edit_trouve) {
                find_next();
                return true;
            }
            if (watched == Edit1) {
                temperature_entered_in_field();
                return true;
            }
            // Compares with the grid itself; other widgets fall through to the tests below and
            // then get their Enter as usual.
            if (watched == StringGrid1) {
                StringGrid1->take_texts();
                return true;
            }
            break;
        default:
            break;
        }
        // Comes after the switch, so Alt with a search key still searches, while Alt + Enter on
        // the table copies.
        if (watched == StringGrid2 && (key->modifiers() & Qt::AltModifier) &&
            !is_modifier_key(key->key())) {
            copy_to_clipboard();
            return true;
        }
        break;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (watched == StringGrid2->viewport()) {
            // The event was sent to the viewport, so its position is already in the coordinates
            // indexAt expects.
            const QModelIndex index = StringGrid2->indexAt(mouse->position().toPoint());
            if (index.isValid())
                show_context_help(index.row() + 1, index.column());
            else
                set_help_lines({}, {}, {});
        } else if (watched == StringGrid2->horizontalHeader()->viewport()) {
            show_context_help(
                0, StringGrid2->horizontalHeader()->logicalIndexAt(mouse->position().toPoint()));
        } else if (watched == Button4) {
            set_help_lines(language_text(k_save_help), language_text(k_save_help + 1),
                           language_text(k_save_help + 2));
        } else if (watched == Button3) {
            set_help_lines(language_text(k_clipboard_help), {}, {});
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        // The button that opens the view is left out: hiding on its release would make the click
        // that follows find the view hidden and show it again. A release on any other filtered
        // widget closes it.
        if (m_physical->isVisible() && watched != Button_constantes_physiques)
            m_physical->hide();
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

// Clears the help once the pointer is over something that has none. The null test has to come
// first, since there is no child under the pointer on the bare ground of the dialog.
void ConstantsWindow::mouseMoveEvent(QMouseEvent* event) {
    // Moves over the table and the two help buttons come here too when those do not take them.
    const QWidget* under = childAt(event->position().toPoint());
    const auto covers = [under](const QWidget* widget) {
        return under == widget || widget->isAncestorOf(under);
    };
    if (under == nullptr || !(covers(StringGrid2) || covers(Button3) || covers(Button4)))
        set_help_lines({}, {}, {});
    QDialog::mouseMoveEvent(event);
}

// Brings the window up to date with whatever changed while it was hidden: table, source, separator
// and language. The reset precedes the fitting, which needs the columns of the present grid. The
// results are shown as they stand, without a new evaluation.
void ConstantsWindow::showEvent(QShowEvent* event) {
    m_model->reset();
    fit_text_columns();
    show_source();
    show_separator();
    fill_help_memo();
    QDialog::showEvent(event);
}

// The separator may have been changed in another program meanwhile, so it is read again when the
// window becomes active; the same event on losing activation is ignored.
void ConstantsWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        show_separator();
    QDialog::changeEvent(event);
}

// The event filter is installed on the children only, so a click on the dialog's own ground closes
// the physical constants here.
void ConstantsWindow::mouseReleaseEvent(QMouseEvent* event) {
    m_physical->hide();
    QDialog::mouseReleaseEvent(event);
}

// Accepting and rejecting both end here, so the last edits of the ion grid are taken however the
// dialog is closed. This has to happen before the base class hides the window and ends the modal
// loop.
void ConstantsWindow::done(int result) {
    StringGrid1->take_edits();
    m_physical->hide();
    QDialog::done(result);
}

} // namespace ostreva
