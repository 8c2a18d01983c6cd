/*
 * Shows the legends and colours of the document's groups in a small table, with buttons that
 * rewrite legends or assign groups and a floating panel that sets how names are matched. An edit
 * typed in a cell goes straight into the session's document, while a command asks its question and
 * then runs its operation through change(), which passes the result to apply() to redraw the
 * table, update the style tables and show the outcome's message. The operations share one undo
 * store, emptied when the document is replaced. Group numbers start at 1: group g sits in row g of
 * the document's grid, whose row 0 holds the headings, but in row g - 1 of the widget.
 */
#include "ui/table/group_panel.h"

#include "core/user_dialogs.h"
#include "diagrams/framework/colours.h"
#include "tools/group_questions.h"
#include "ui/kit/caption_registry.h"
#include "ui/kit/document_session.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/program_language.h"
#include "ui/kit/qt_text.h"
#include "ui/kit/table_headings.h"
#include "ui/kit/table_host.h"
#include "ui/table/analysis_grid.h"
#include "ui/table/analysis_table_model.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QFontMetrics>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace ostreva {

namespace {

// Language texts of the group table and the grouping panel.
constexpr int k_group_count_text = 993;
constexpr int k_group_count_hint = 994;
constexpr int k_grouper_text = 995;
constexpr int k_from_current_hint = 996;
constexpr int k_grouping_title_text = 997;
constexpr int k_source_title_text = 998;
constexpr int k_names_item_text = 999;
constexpr int k_libelles_item_text = 1000;
constexpr int k_comparison_title_text = 1001;
constexpr int k_equal_item_text = 1002;
constexpr int k_starts_with_item_text = 1003;
constexpr int k_contains_item_text = 1004;
constexpr int k_target_title_text = 1005;
constexpr int k_all_item_text = 1006;
constexpr int k_unassigned_item_text = 1007;
constexpr int k_fold_case_text = 1008;
constexpr int k_several_legends_text = 1009;
constexpr int k_process_text = 1010;
constexpr int k_undo_text = 1011;
constexpr int k_unassign_all_text = 1012;
constexpr int k_names_to_legends_text = 1013;
constexpr int k_samples_to_legends_text = 1014;
constexpr int k_copy_text = 1015;
constexpr int k_paste_text = 1016;
constexpr int k_sort_text = 1017;
constexpr int k_clear_text = 1018;
constexpr int k_cyclic_text = 1019;

// These positions serve both the widget and the document's groups grid, so the two must keep the
// same column order.
constexpr int k_number_column = 0;
constexpr int k_legend_column = 1;
constexpr int k_fill_column = 2;
constexpr int k_border_column = 3;
// The style tables of the diagrams hold the legend one column further right than the groups grid
// does, so the two legend constants are not interchangeable.
constexpr int k_style_legend_column = 2;
constexpr int k_legend_design_width = 250; // px
constexpr int k_colour_design_width = 30;  // px, "Fond" and "Bord"
constexpr int k_heading_padding = 8;       // px around a heading's text
constexpr int k_cancel_text = 674;         // "Annuler", as the message dialog captions it

// A grid read from a file may be smaller than the group table, so a cell past its end reads as an
// empty text. Only the upper bounds are tested: row and column must not be negative. The static
// string gives the missing case something that outlives the call to refer to.
const std::string& cell_or_empty(const TextGrid& grid, int row, int column) {
    static const std::string empty;
    return row < grid.row_count() && column < grid.col_count() ? grid.cell(row, column) : empty;
}

// Yes of a question whose buttons carry texts of their own; an empty or cancelled answer is No.
bool chose_first(const std::string& answer, const std::vector<std::string>& buttons) {
    // With buttons {"Oui", "Non"}, the answer "Oui" gives true, while "Non", "E" and an empty
    // answer give false. The answer is compared with the caption itself, so the caller must pass
    // the same list it asked with.
    return !buttons.empty() && answer != "E" && answer == buttons.front();
}

// Row 0, the style table's headings, is left alone, as are its other columns. Rows past the end of
// the style table are dropped, and a group the groups grid lacks gets an empty legend.
void copy_to_style_table(const TextGrid& groups, TextGrid& styles) {
    if (styles.col_count() <= k_style_legend_column)
        return;
    // The loop stops at the shorter of the group count and the style table: with 11 rows in the
    // style table, at most groups 1 to 10 are written.
    for (int group = 1; group <= k_group_count && group < styles.row_count(); ++group) {
        styles.set(group, 0, std::to_string(group));
        styles.set(group, k_style_legend_column, cell_or_empty(groups, group, k_legend_column));
    }
}

// Runs modally and returns the pressed button with the text of each field, in the order of the
// question's fields. Closing the window without a button leaves the answer's button unset but
// still fills the values, so callers must check the button before using them.
FieldAnswer field_dialog(QWidget* parent, const FieldQuestion& question) {
    QDialog dialog(parent);
    dialog.setWindowTitle(qt_text(question.title));
    auto* layout = new QVBoxLayout(&dialog);
    auto* message = new QLabel(qt_text(question.text), &dialog);
    message->setWordWrap(true);
    layout->addWidget(message);
    auto* form = new QFormLayout;
    std::vector<QLineEdit*> edits;
    for (const auto& [caption, value] : question.fields) {
        auto* edit = new QLineEdit(qt_text(value), &dialog);
        form->addRow(qt_text(caption), edit);
        edits.push_back(edit);
    }
    layout->addLayout(form);
    auto* row = new QHBoxLayout;
    FieldAnswer answer;
    // "E" is the code for cancelling: the user sees the translated caption, but the answer carries
    // the raw "E" that callers compare with.
    for (const std::string& button : question.buttons) {
        auto* push = new QPushButton(
            button == "E" ? qt_text(texte_langue(k_cancel_text)) : qt_text(button), &dialog);
        QObject::connect(push, &QPushButton::clicked, &dialog, [&dialog, &answer, button] {
            answer.button = button;
            dialog.accept();
        });
        row->addWidget(push);
    }
    layout->addLayout(row);
    dialog.exec();
    for (const QLineEdit* edit : edits)
        answer.values.push_back(edit->text().toStdString());
    return answer;
}

} // namespace

// The widgets must exist before refresh() fills them, and the session's signals are connected
// last, so that no notification reaches a half-built panel.
GroupPanel::GroupPanel(TableHost& host, DocumentSession& session, const AnalysisGrid& grid,
                       QWidget* parent)
    : QObject(parent), m_host(host), m_session(session), m_grid(grid) {
    build_table(parent);
    build_buttons(parent);
    build_grouping_panel(parent);
    refresh();
    connect(&m_session, &DocumentSession::groups_changed, this, &GroupPanel::refresh);
    // Undo records name rows of the table that was there before.
    connect(&m_session, &DocumentSession::document_replaced, this, [this] {
        refresh();
        forget_undo();
    });
}

GroupPanel::~GroupPanel() = default;

const Document& GroupPanel::document() const {
    return m_session.document();
}

void GroupPanel::build_table(QWidget* parent) {
    m_table_box = new QWidget(parent);
    auto* layout = new QVBoxLayout(m_table_box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    // The headings go into the header of the widget, so its rows are groups only: widget row 0 is
    // group 1.
    StringGrid2 = new QTableWidget(k_group_count, 4, m_table_box);
    StringGrid2->setObjectName(QStringLiteral("StringGrid2"));
    StringGrid2->verticalHeader()->hide();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const bool wide_screen = screen && screen->geometry().width() > 1400;
    StringGrid2->verticalHeader()->setDefaultSectionSize(wide_screen ? 19 : 15);
    constexpr std::array<int, 4> widths = {44, k_legend_design_width, k_colour_design_width,
                                           k_colour_design_width};
    for (int column = 0; column < 4; ++column)
        StringGrid2->setColumnWidth(column, widths[static_cast<std::size_t>(column)]);
    StringGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid2->setSelectionBehavior(QAbstractItemView::SelectItems);
    StringGrid2->setEditTriggers(
        QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked |
        QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    StringGrid2->setStyleSheet(QStringLiteral(
        "QHeaderView::section { background: rgb(243,227,195); color: black; }"
        "QTableWidget::item:selected { background: rgb(122,223,248); color: black; }"));
    StringGrid2->setContextMenuPolicy(Qt::CustomContextMenu);
    StringGrid2->installEventFilter(this);
    m_host.captions().add_hint(StringGrid2, {239, 240});
    // This signal also fires when the code sets an item's text, not just when the user types;
    // legend_edited() tells the two apart by m_refreshing.
    connect(StringGrid2, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem* item) { legend_edited(item->row(), item->column()); });
    connect(StringGrid2, &QTableWidget::currentCellChanged, this,
            [this] { show_selected_group(); });
    // Only the column under the pointer matters here: a right click in either colour column shows
    // the same message whatever the row, and elsewhere it does nothing.
    connect(StringGrid2, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const int column = StringGrid2->columnAt(at.x());
        if (column == k_fill_column || column == k_border_column)
            m_host.dialogs().inform(texte_langue(935));
    });
    layout->addWidget(StringGrid2, 1);

    auto* labels = new QHBoxLayout;
    Label14 = new QLabel(m_table_box);
    Label14->setObjectName(QStringLiteral("Label14"));
    m_host.captions().add(Label14, k_group_count_text);
    m_host.captions().add_hint(Label14, {k_group_count_hint});
    Label42 = new QLabel(m_table_box);
    Label42->setObjectName(QStringLiteral("Label42"));
    m_host.captions().add_hint(Label42, {830, 0, 831});
    labels->addWidget(Label14);
    labels->addStretch(1);
    labels->addWidget(Label42);
    layout->addLayout(labels);
}

void GroupPanel::build_buttons(QWidget* parent) {
    m_buttons = new QWidget(parent);
    // The buttons wrap under the narrow group table.
    auto* layout = new FlowLayout(m_buttons, 2);
    // Takes the button member by reference so that it can fill it in, and the action as a member
    // pointer so that one helper serves buttons with different handlers. An empty hint list
    // registers no hint.
    const auto add = [&](QPushButton*& button, const char* name, int caption, std::vector<int> hint,
                         void (GroupPanel::*action)()) {
        button = new QPushButton(m_buttons);
        button->setObjectName(QString::fromLatin1(name));
        m_host.captions().add(button, caption);
        if (!hint.empty())
            m_host.captions().add_hint(button, std::move(hint));
        connect(button, &QPushButton::clicked, this, [this, action] { (this->*action)(); });
        layout->addWidget(button);
    };
    add(Panel23, "Panel23", k_names_to_legends_text, {}, &GroupPanel::names_to_legends);
    add(Panel65, "Panel65", k_samples_to_legends_text, {870}, &GroupPanel::samples_to_legends);
    // Built apart from the helper because it is a switch, not a command. Listening to toggled
    // rather than clicked means that setChecked() from code, as samples_to_legends() does, opens
    // the panel just as a click would.
    Panel55 = new QPushButton(m_buttons);
    Panel55->setObjectName(QStringLiteral("Panel55"));
    m_host.captions().add(Panel55, k_grouper_text);
    Panel55->setCheckable(true);
    m_host.captions().add_hint(Panel55, {826, 827});
    connect(Panel55, &QPushButton::toggled, this, &GroupPanel::show_grouping_panel);
    layout->addWidget(Panel55);
    add(Panel57, "Panel57", k_copy_text, {0, 832}, &GroupPanel::copy_legends);
    add(Panel56, "Panel56", k_paste_text, {0, 833}, &GroupPanel::paste_legends);
    add(Panel67, "Panel67", k_sort_text, {0, 936}, &GroupPanel::sort_legends);
    add(Panel53, "Panel53", k_clear_text, {k_from_current_hint, 0, 938},
        &GroupPanel::clear_legends);
    add(Panel24, "Panel24", k_cyclic_text, {690, 691}, &GroupPanel::assign_cyclically);
    // shown only when the language settings ask for it
    Panel24->hide();
}

void GroupPanel::build_grouping_panel(QWidget* parent) {
    Panel60 = new QFrame(parent);
    Panel60->setObjectName(QStringLiteral("Panel60"));
    Panel60->setFrameShape(QFrame::Panel);
    Panel60->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(Panel60);
    auto* heading = new QLabel(Panel60);
    m_host.captions().add(heading, k_grouping_title_text);
    layout->addWidget(heading);

    // Each set of radio buttons gets a group box of its own as parent, since Qt makes radio
    // buttons exclusive among siblings: a choice in one box leaves the others unchanged. The item
    // list must not be empty, because its first entry is checked as the default.
    const auto radio_group = [&](const char* name, int title, std::vector<int> items,
                                 const QString& title_suffix = {}) {
        auto* box = new QGroupBox(Panel60);
        box->setObjectName(QString::fromLatin1(name));
        m_host.captions().add(box, title, {}, title_suffix);
        auto* box_layout = new QVBoxLayout(box);
        std::vector<QRadioButton*> buttons;
        for (const int item : items) {
            auto* button = new QRadioButton(box);
            m_host.captions().add(button, item);
            box_layout->addWidget(button);
            buttons.push_back(button);
        }
        buttons.front()->setChecked(true);
        layout->addWidget(box);
        return std::pair{box, buttons};
    };
    auto [sources_box, sources] =
        radio_group("RadioGroup9", k_source_title_text, {k_names_item_text, k_libelles_item_text});
    RadioGroup9 = sources_box;
    m_by_names = sources[0];
    m_by_libelles = sources[1];
    auto [comparison_box, comparisons] =
        radio_group("RadioGroup10", k_comparison_title_text,
                    {k_equal_item_text, k_starts_with_item_text, k_contains_item_text});
    RadioGroup10 = comparison_box;
    // The positions carry meaning: 0 is equal, 1 is starts with and 2 is contains.
    // grouping_options() and samples_to_legends() index this list, so reordering the items above
    // means changing both.
    m_comparisons = comparisons;
    auto [target_box, targets] =
        radio_group("RadioGroup11", k_target_title_text, {k_all_item_text, k_unassigned_item_text},
                    QStringLiteral(" "));
    RadioGroup11 = target_box;
    m_target_all = targets[0];
    m_target_unassigned = targets[1];

    CheckBox6 = new QCheckBox(Panel60);
    CheckBox6->setObjectName(QStringLiteral("CheckBox6"));
    m_host.captions().add(CheckBox6, k_fold_case_text);
    CheckBox6->setChecked(true);
    layout->addWidget(CheckBox6);
    auto* several = new QLabel(Panel60);
    m_host.captions().add(several, k_several_legends_text);
    layout->addWidget(several);

    const auto add = [&](QPushButton*& button, const char* name, int caption,
                         void (GroupPanel::*action)()) {
        button = new QPushButton(Panel60);
        button->setObjectName(QString::fromLatin1(name));
        m_host.captions().add(button, caption);
        connect(button, &QPushButton::clicked, this, [this, action] { (this->*action)(); });
        layout->addWidget(button);
    };
    add(Panel61, "Panel61", k_process_text, &GroupPanel::assign_by_names);
    add(Panel62, "Panel62", k_undo_text, &GroupPanel::undo_last_change);
    add(Panel63, "Panel63", k_unassign_all_text, &GroupPanel::clear_all);
    Panel60->adjustSize();
    Panel60->hide();
}

// Turns the widget's row into a group number: row 4 is group 5. With no current cell Qt reports
// row -1, and group 1 stands in, so commands that start from the selection have a valid group even
// before the first click.
int GroupPanel::selected_group() const {
    const int row = StringGrid2->currentRow();
    return row >= 0 && row < k_group_count ? row + 1 : 1;
}

void GroupPanel::show_selected_group() {
    Label42->setText(QString::number(selected_group()));
}

void GroupPanel::show_headings() {
    const TextGrid& groups = document().groups;
    const LanguageTexts& texts = current_language_texts();
    QStringList headings;
    for (int column = 0; column < 4; ++column) {
        QString heading = table_heading_text(cell_or_empty(groups, 0, column), texts);
        // The leading spaces shift the legend heading away from the left edge. They play no part
        // in the width computation below, which measures the two colour headings only.
        if (column == k_legend_column)
            heading.prepend(QString(14, QLatin1Char(' ')));
        headings << heading;
    }
    StringGrid2->setHorizontalHeaderLabels(headings);
    // A colour heading longer than its design width ("Border", "Relleno") widens its column at
    // the legend column's expense; the design widths stay where the heading fits.
    const QFontMetrics metrics(StringGrid2->horizontalHeader()->font());
    // A heading 38 px wide needs 38 + 8 = 46 px, 16 more than the design width, so the legend
    // column drops from 250 to 234; if both colour headings are that wide, it drops to 218. The
    // widths are computed afresh from the design values each time, so a change to shorter headings
    // gives the space back.
    int legend_width = k_legend_design_width;
    for (const int column : {k_fill_column, k_border_column}) {
        // "Fond" and "Bord" just fit the design width, which stays theirs.
        const int text_width = metrics.horizontalAdvance(headings[column]);
        const int width = text_width > k_colour_design_width ? text_width + k_heading_padding
                                                             : k_colour_design_width;
        legend_width -= width - k_colour_design_width;
        StringGrid2->setColumnWidth(column, width);
    }
    // The lower bound keeps the legend column at 30 px or more, however long the translated colour
    // headings are.
    StringGrid2->setColumnWidth(k_legend_column, std::max(legend_width, k_colour_design_width));
}

void GroupPanel::refresh() {
    const Document& doc = document();
    const TextGrid& groups = doc.groups;
    // Setting a text or inserting an item makes the widget report a change. Without this flag,
    // inserting a still empty legend item would look like an edit and write an empty legend over
    // the document's.
    m_refreshing = true;
    show_headings();
    for (int group = 1; group <= k_group_count; ++group) {
        // The colours are indexed by group number, not by widget row, so the array must reach
        // index k_group_count; entry 0 is not read here.
        const GroupColours colours = doc.couleurs_groupes[static_cast<std::size_t>(group)];
        const int row = group - 1;
        // Creates the item on the first pass and reuses it afterwards. The flags leave the cell
        // enabled but neither selectable nor editable, so the number and colour cells cannot be
        // typed in.
        const auto fixed_item = [&](int column, QString text, Colour fill) {
            auto* item = StringGrid2->item(row, column);
            if (!item) {
                item = new QTableWidgetItem;
                item->setFlags(Qt::ItemIsEnabled);
                StringGrid2->setItem(row, column, item);
            }
            item->setText(text);
            item->setBackground(to_qcolor(fill));
            // Keeps the group number readable on its own fill colour: a brightness of 130 or more
            // gets black text, 129 gets white.
            item->setForeground(colour_brightness(fill) >= 130 ? Qt::black : Qt::white);
        };
        fixed_item(k_number_column, QString::number(group), colours.fill);
        fixed_item(k_fill_column, QString(), colours.fill);
        fixed_item(k_border_column, QString(), colours.border);

        auto* legend = StringGrid2->item(row, k_legend_column);
        if (!legend) {
            legend = new QTableWidgetItem;
            legend->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
            StringGrid2->setItem(row, k_legend_column, legend);
        }
        legend->setText(qt_text(cell_or_empty(groups, group, k_legend_column)));
    }
    m_refreshing = false;
    show_selected_group();
}

// Writes one committed cell edit into the document. Changes made by refresh() and edits outside
// the legend column are ignored.
void GroupPanel::legend_edited(int row, int column) {
    if (m_refreshing || column != k_legend_column)
        return;
    const TextGrid& groups = document().groups;
    const int group = row + 1;
    // A group without a row or a legend column in the document has nowhere to be stored, so its
    // edit is dropped rather than enlarging the grid.
    if (group >= groups.row_count() || k_legend_column >= groups.col_count())
        return;
    const std::string text = StringGrid2->item(row, column)->text().toStdString();
    // Committing an editor without changing its text must not mark the document as modified.
    if (groups.cell(group, k_legend_column) == text)
        return;
    // Announcing the legend would rewrite the table being typed in.
    m_session.change_settings(
        [&](Document& changed) { changed.groups.set(group, k_legend_column, text); });
    m_session.set_modified(true);
}

// Brings the numbers in the groups grid and the legends of both diagram style tables in line with
// the groups. It runs when the table loses focus, at the start of the commands that work on
// legends, and after each operation in apply(). It does not set the modified flag itself.
void GroupPanel::StringGrid2Exit() {
    m_session.change_settings([](Document& doc) {
        TextGrid& groups = doc.groups;
        // Legends reach the document as each edit is committed, so a table not yet refreshed
        // after a read can never write old legends over the new ones.
        for (int group = 1; group <= k_group_count && group < groups.row_count(); ++group)
            groups.set(group, k_number_column, std::to_string(group));
        copy_to_style_table(groups, doc.piper.style_table);
        copy_to_style_table(groups, doc.xy.style_table);
    });
}

// F9 is consumed, so the table does not handle it as well. A loss of focus is only observed and
// still reaches the widget, which needs it for its own handling.
bool GroupPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == StringGrid2) {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_F9) {
            copy_legend_down();
            return true;
        }
        if (event->type() == QEvent::FocusOut)
            StringGrid2Exit();
    }
    return QObject::eventFilter(watched, event);
}

// Reads the panel's state at the moment of the call. When the first comparison button is checked,
// neither branch runs and the comparison keeps the default of GroupingOptions.
GroupingOptions GroupPanel::grouping_options() const {
    GroupingOptions options;
    options.source = m_by_libelles->isChecked() ? NameSource::libelles : NameSource::names;
    if (m_comparisons[1]->isChecked())
        options.comparison = NameComparison::starts_with;
    else if (m_comparisons[2]->isChecked())
        options.comparison = NameComparison::contains;
    options.target =
        m_target_unassigned->isChecked() ? AssignmentTarget::unassigned : AssignmentTarget::all;
    options.fold_case = CheckBox6->isChecked();
    return options;
}

// A replacement asker, when set, answers in place of the modal dialog, so callers must cope with
// answers that hold fewer values than fields.
FieldAnswer GroupPanel::ask_fields(const FieldQuestion& question) {
    if (m_field_asker)
        return m_field_asker(question);
    return field_dialog(m_host.dialog_parent(), question);
}

// Runs an operation on the document inside the session's group change and tells the session
// whether anything was modified. The outcome is carried out of the callback so that apply() runs
// once that change is over, since apply() starts a change of its own through StringGrid2Exit().
void GroupPanel::change(const std::function<GroupOutcome(Document&)>& operation) {
    GroupOutcome outcome;
    m_session.change_groups([&](Document& document) {
        outcome = operation(document);
        return outcome.modified;
    });
    apply(outcome);
}

// Redraws even when nothing was modified, so the table shows what the document holds. The message
// comes last because its dialog may block, and by then the table and the style tables are up to
// date.
void GroupPanel::apply(const GroupOutcome& outcome) {
    if (outcome.modified)
        m_session.set_modified(true);
    refresh();
    StringGrid2Exit();
    if (!outcome.message.empty())
        m_host.dialogs().inform(outcome.message);
}

void GroupPanel::names_to_legends() {
    StringGrid2Exit();
    const GroupQuestion question = names_to_legends_question(current_language_texts());
    const std::string answer =
        m_host.dialogs().choose(question.title, question.text, {"Noms", "Libellés", "E"});
    if (answer != "Noms" && answer != "Libellés")
        return;
    // The chosen source is also set in the grouping panel, so a following assignment by names
    // compares with the same texts the legends were made from.
    const bool libelles = answer == "Libellés";
    (libelles ? m_by_libelles : m_by_names)->setChecked(true);
    change([&](Document& document) {
        // The namespace must be spelled out: inside the class the plain name finds the member
        // function of the same name, which hides the free one.
        return ostreva::names_to_legends(
            document, libelles ? NameSource::libelles : NameSource::names, m_undo);
    });
}

void GroupPanel::samples_to_legends() {
    StringGrid2Exit();
    const GroupQuestion question = samples_to_legends_question(current_language_texts());
    const FieldAnswer answer = ask_fields(
        {question.title,
         question.text,
         {"Noms", "Libellés", "E"},
         {{texte_langue(937), "2"}, {texte_langue(1109) + " " + texte_langue(1110), ""}}});
    if (answer.button != "Noms" && answer.button != "Libellés")
        return;
    const bool libelles = answer.button == "Libellés";
    // An answer with too few values reads as empty texts instead of going past the end of the
    // list.
    const auto value = [&answer](std::size_t index) {
        return index < answer.values.size() ? answer.values[index] : std::string();
    };
    LegendsFromSamples result;
    change([&](Document& document) {
        // The arguments are not in the order of the fields: the second field is passed first, then
        // the first field, which the dialog proposes as "2".
        result = groupe_echantillons_vers_legende(document, libelles, value(1), value(0),
                                                  selected_group(), m_undo);
        return result.outcome;
    });
    // Prepares the assignment that follows from these legends by opening the grouping panel with
    // the matching source and comparison. If a prefix was used, legends are only the start of the
    // names, so "starts with" is chosen; otherwise it is "equal". This happens even if no legend
    // changed.
    Panel55->setChecked(true);
    (libelles ? m_by_libelles : m_by_names)->setChecked(true);
    m_comparisons[result.prefix_used ? 1 : 0]->setChecked(true);
}

void GroupPanel::show_grouping_panel(bool shown) {
    // When called directly, this keeps the button in step with the panel. The nested call finds
    // both equal and does not recurse further; this call then repeats the same placement.
    if (Panel55->isChecked() != shown)
        Panel55->setChecked(shown); // comes back here through toggled
    if (shown) {
        // the panel floats over the whole window, whatever part of it holds the group table
        QWidget* window = m_table_box->window();
        // Qt hides a widget when its parent changes, so the panel must be reparented before
        // setVisible() at the end, not after it.
        if (Panel60->parentWidget() != window)
            Panel60->setParent(window);
        Panel60->adjustSize();
        // Centres the panel in the window's own coordinates: a 300 px panel in a 1200 px window
        // starts at x = 450. The size must be adjusted first, since translated captions change it.
        Panel60->move((window->width() - Panel60->width()) / 2,
                      (window->height() - Panel60->height()) / 2);
        Panel60->raise();
    }
    Panel60->setVisible(shown);
}

void GroupPanel::assign_by_names() {
    StringGrid2Exit();
    const GroupQuestion question = assignment_question(current_language_texts());
    // Cancel is offered, as before every change of many cells
    const std::string answer =
        m_host.dialogs().choose(question.title, question.text, {"O", "N", "E"});
    // "N" is not a refusal here: both "O" and "N" carry out the assignment and differ in the flag
    // passed on below. Only another answer, such as "E", abandons it.
    if (answer != "O" && answer != "N")
        return;
    change([&](Document& document) {
        return assign_groups_by_names(document, grouping_options(), answer == "O", m_undo);
    });
}

void GroupPanel::undo_last_change() {
    // With nothing to undo there is nothing to confirm, so the question is skipped. The operation
    // still runs, so that any message in its outcome reaches the user through apply().
    if (!m_undo.can_undo()) {
        change([this](Document& document) {
            return undo_group_change(document, m_undo, current_language_texts());
        });
        return;
    }
    const GroupQuestion question = undo_question(m_undo.last_operation(), current_language_texts());
    if (m_host.dialogs().choose(question.title, question.text, {"O", "N"}) != "O")
        return;
    change([this](Document& document) {
        return undo_group_change(document, m_undo, current_language_texts());
    });
}

void GroupPanel::clear_all() {
    const GroupQuestion question = clear_all_question(current_language_texts());
    if (m_host.dialogs().choose(question.title, question.text, {"O", "N"}) != "O")
        return;
    change([this](Document& document) { return clear_all_groups(document, m_undo); });
}

void GroupPanel::assign_cyclically() {
    StringGrid2Exit();
    const int filled = filled_legend_count(document());
    const GroupQuestion question = cyclic_question(filled, current_language_texts());
    // The same list is used to ask and to judge the answer, because these buttons answer with
    // their translated captions instead of "O" and "N".
    const std::vector<std::string> buttons = {texte_langue(139), texte_langue(134)};
    const FieldAnswer answer = ask_fields(
        {question.title, question.text, buttons, {{texte_langue(721), std::to_string(filled)}}});
    if (!chose_first(answer.button, buttons))
        return;
    // Table rows with analyses start at 1, so a current row of 0 or -1 becomes 1. The row is read
    // after the dialog has closed.
    const int first_row = std::max(m_grid.table_model()->current_row(), 1);
    change([&](Document& document) {
        return ostreva::assign_cyclically(document, first_row,
                                          answer.values.empty() ? std::string() : answer.values[0],
                                          m_undo, current_language_texts());
    });
}

void GroupPanel::copy_legends() {
    StringGrid2Exit();
    QGuiApplication::clipboard()->setText(qt_text(legends_clipboard_text(document())));
    // copying changes nothing in the table: the modified flag stays as it is
    m_host.dialogs().inform(legends_copied().message);
}

void GroupPanel::paste_legends() {
    StringGrid2Exit();
    // The text is read once, before the question, so what is pasted is what the user was shown,
    // even if the clipboard changes while the question is open.
    const std::string text = QGuiApplication::clipboard()->text().toStdString();
    // the clipboard text stays in view beside the question, so the user can check it
    QPlainTextEdit box(qt_text(text), m_host.dialog_parent());
    box.setObjectName(QStringLiteral("clipboard_box"));
    box.setReadOnly(true);
    box.setFixedWidth(480);
    // The tool flag makes the box a window of its own although it has a parent; otherwise it would
    // be drawn inside that parent.
    box.setWindowFlag(Qt::Tool);
    if (const QWidget* window = m_host.dialog_parent())
        box.move(window->geometry().topLeft());
    box.show();
    const GroupQuestion question = paste_question();
    const bool yes = m_host.dialogs().choose(question.title, question.text, {"O", "N"}) == "O";
    // Hidden before the change, so that it no longer stands beside a message the operation may
    // show.
    box.hide();
    if (yes)
        change([&](Document& document) {
            return ostreva::paste_legends(document, text, selected_group(), m_undo);
        });
}

void GroupPanel::sort_legends() {
    StringGrid2Exit();
    const GroupQuestion question = sort_question(current_language_texts());
    if (m_host.dialogs().choose(question.title, question.text, {"O", "N"}) != "O")
        return;
    change([this](Document& document) {
        // The selected group is read when the operation runs, after the question has been
        // answered.
        return ostreva::sort_legends(document, selected_group(), m_undo);
    });
}

void GroupPanel::clear_legends() {
    StringGrid2Exit();
    const GroupQuestion question = clear_legends_question(current_language_texts());
    const std::vector<std::string> buttons = {texte_langue(292), texte_langue(134)};
    if (!chose_first(m_host.dialogs().choose(question.title, question.text, buttons), buttons))
        return;
    change([this](Document& document) {
        return ostreva::clear_legends(document, selected_group(), m_undo);
    });
}

// Gives every group below the selected one the selected legend, after a confirmation. With group 3
// selected, groups 4 to k_group_count are overwritten and groups 1 to 3 stay; from the last group,
// nothing changes. It works only from the legend column.
void GroupPanel::copy_legend_down() {
    if (StringGrid2->currentColumn() != k_legend_column)
        return;
    StringGrid2Exit();
    const int group = selected_group();
    // Held as a copy, because the operation below writes to the grid this text comes from.
    const std::string legend = cell_or_empty(document().groups, group, k_legend_column);
    // An empty legend is shown as "< > ", so the question does not begin with a gap; confirming it
    // empties the legends below.
    if (!m_host.dialogs().confirm((legend.empty() ? std::string("< > ") : legend) +
                                  texte_langue(303)))
        return;
    change([&](Document& document) {
        GroupChange legends(document, "F9");
        for (int below = group + 1; below <= k_group_count; ++below)
            legends.set_legend(below, legend);
        GroupUndoRecord record = std::move(legends).finish();
        // Must be read before the record is moved into the undo store, since a moved-from record
        // no longer tells whether it held changes.
        const bool changed = !record.empty();
        m_undo.push(std::move(record));
        return GroupOutcome{changed, {}};
    });
}

} // namespace ostreva
