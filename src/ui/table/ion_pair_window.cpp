/*
 * Speciates one table row at a time and shows the result as a heading label above a read-only list
 * of species. refresh() takes the grid's current row, runs speciate() on it and hands the raw
 * numbers to the list model, which turns them into text when the view asks. Changes of row, table,
 * cells or language go through refresh_if_shown(), which does nothing while the window is hidden;
 * showEvent() catches up later. The solver's workspace is kept from row to row and made again when
 * the session holds another model.
 */
#include "ui/table/ion_pair_window.h"

#include "core/analysis_table.h"
#include "core/numbers.h"
#include "core/text.h"
#include "ui/kit/caption_registry.h"
#include "ui/kit/document_session.h"
#include "ui/kit/program_language.h"
#include "ui/kit/qt_text.h"
#include "ui/table/analysis_grid.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <utility>

namespace ostreva {

namespace {

constexpr int k_caption_text = 1171;
// The column headings; the species column shares the ion grid's "espèce".
constexpr std::array<int, SpeciesListModel::column_count> k_heading_texts = {1150, 1172, 1173, 1174,
                                                                             1175};
constexpr int k_no_model_text = 1176;
constexpr int k_no_ph_text = 1177;
constexpr int k_not_converged_text = 1178;
constexpr int k_low_alkalinity_text = 1179;

// x in the chars format with that precision, written with the system separator.
std::string number_text(double x, std::chars_format format, int precision) {
    // A value whose digits overflow the buffer makes to_chars fail, and the text then stays empty.
    // With a comma as separator, 0.00123 in scientific format at precision 3 goes from "1.230e-03"
    // to "1,230E-03".
    std::array<char, 40> buffer{};
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), x, format, precision);
    std::string text(buffer.data(), error == std::errc{} ? end : buffer.data());
    for (char& c : text) {
        if (c == '.')
            c = decimal_separator();
        else if (c == 'e')
            c = 'E';
    }
    return text;
}

} // namespace

void SpeciesListModel::set_lines(std::vector<Line> lines) {
    // The number of lines may change, so the swap sits between the two reset calls; without them
    // the view would keep working with indexes of the old lines.
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
}

int SpeciesListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent is a line, and a line has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_lines.size());
}

int SpeciesListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : column_count;
}

QVariant SpeciesListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::TextAlignmentRole) {
        return index.column() == species ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                         : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole)
        return {};
    const Line& line = m_lines[static_cast<std::size_t>(index.row())];
    switch (index.column()) {
    case species:
        return qt_text(line.species);
    case molality:
        return qt_text(number_text(line.molality, std::chars_format::scientific, 3));
    case activity:
        return qt_text(number_text(line.activity, std::chars_format::scientific, 3));
    case log_gamma:
        return qt_text(number_text(line.log_gamma, std::chars_format::fixed, 4));
    // The share is held as a fraction and shown as a percentage, so 0.4567 becomes 45.67.
    case share:
        // H+ and OH- belong to no element's total.
        return line.share > 0 ? qt_text(number_text(100 * line.share, std::chars_format::fixed, 2))
                              : QString();
    default:
        return {};
    }
}

QVariant SpeciesListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= column_count)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The text is looked up at each call, so after a language change it is enough that
    // headings_changed() makes the view ask again.
    return language_text(k_heading_texts[static_cast<std::size_t>(section)]);
}

SpeciationWindow::SpeciationWindow(DocumentSession& session, AnalysisGrid& grid,
                                   CaptionRegistry& captions, QWidget* parent)
    : QWidget(parent, Qt::Window), m_session(session), m_grid(grid) {
    setObjectName(QStringLiteral("Fiche_speciation"));
    captions.add(this, k_caption_text);
    auto* layout = new QVBoxLayout(this);
    Label_speciation = new QLabel(this);
    Label_speciation->setObjectName(QStringLiteral("Label_speciation"));
    Label_speciation->setWordWrap(true);
    layout->addWidget(Label_speciation);
    m_model = new SpeciesListModel(this);
    StringGrid_speciation = new QTableView(this);
    StringGrid_speciation->setObjectName(QStringLiteral("StringGrid_speciation"));
    StringGrid_speciation->setModel(m_model);
    StringGrid_speciation->verticalHeader()->hide();
    StringGrid_speciation->verticalHeader()->setDefaultSectionSize(18);
    StringGrid_speciation->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    StringGrid_speciation->setSelectionMode(QAbstractItemView::NoSelection);
    StringGrid_speciation->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(StringGrid_speciation, 1);
    resize(560, 620);

    // Moving sideways within the row shown changes nothing here, so the speciation is run again
    // only for another row.
    connect(&m_grid, &AnalysisGrid::current_cell_changed, this, [this](int row, int) {
        if (row != m_row)
            refresh_if_shown();
    });
    connect(&m_session, &DocumentSession::table_changed, this, &SpeciationWindow::refresh_if_shown);
    // The changed rows run from top to bottom, both included: with row 5 shown, a change of rows 3
    // to 7 recomputes it and a change of rows 6 to 9 does not.
    connect(&m_session, &DocumentSession::cells_changed, this,
            [this](int top, int, int bottom, int) {
                if (top <= m_row && m_row <= bottom)
                    refresh_if_shown();
            });
}

SpeciationWindow::~SpeciationWindow() = default;

void SpeciationWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Changes that came while the window was hidden were skipped, so what it holds may be out of
    // date when it is shown.
    refresh();
}

void SpeciationWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        // The headings come from the model, but the status line is text already written into the
        // label, which needs a full refresh.
        m_model->headings_changed();
        refresh_if_shown();
    }
}

void SpeciationWindow::refresh_if_shown() {
    if (isVisible())
        refresh();
}

void SpeciationWindow::refresh() {
    const Workspace& workspace = m_session.workspace();
    const AnalysisTable& table = workspace.document.table;
    const int row = m_grid.current_row();
    // Row 0 holds the headings and the grid may have no current row, so anything outside the
    // analyses becomes 0. The heading then names no row and the list is emptied.
    m_row = row >= 1 && row <= table.analysis_count && row < table.grid.row_count() ? row : 0;
    std::string heading;
    if (m_row > 0) {
        heading = "n° " + trim(table.grid.cell(m_row, 0)) + "   " + table.grid.cell(m_row, 1);
    }
    std::vector<SpeciesListModel::Line> lines;
    const SpeciationModel* model = workspace.speciation_model();
    std::string status;
    // Without a model nothing is computed: the row is still named, followed by the message, and
    // the list stays empty.
    if (model == nullptr) {
        status = language_text(k_no_model_text).toStdString();
    } else if (m_row > 0) {
        // The workspace and the result are sized for one model, so they are reused while the
        // pointer is the same and rebuilt when it differs.
        if (m_workspace_model != model) {
            m_workspace.emplace(*model);
            m_result = make_speciation_result(*model);
            m_workspace_model = model;
        }
        // A row without its own temperature is at the temperature of the run's field.
        const double default_t = lire_nombre(trim_view(workspace.options.temperature_text));
        // The columns are looked up again at each refresh, so the analysis is read correctly after
        // columns have moved or changed heading.
        const WaterAnalysis analysis =
            water_analysis(table.grid, speciation_columns(table.grid), m_row, default_t);
        speciate(*model, analysis, *m_workspace, m_result);
        switch (m_result.status) {
        // With no pH or no convergence there are no figures to show: the message stands under the
        // row's name and the list is left empty.
        case SpeciationStatus::no_ph:
            status = language_text(k_no_ph_text).toStdString();
            break;
        case SpeciationStatus::not_converged:
            status = language_text(k_not_converged_text).toStdString();
            break;
        // This case has a usable result: its message is kept and the ionic strength and species
        // are filled in as for a converged row.
        case SpeciationStatus::alkalinity_below_non_carbonate:
            status = language_text(k_low_alkalinity_text).toStdString();
            [[fallthrough]];
        case SpeciationStatus::converged:
            heading +=
                "\nI = " + number_text(m_result.ionic_strength, std::chars_format::fixed, 4) +
                " mol/kgw";
            for (const SpeciesLine& line : species_lines(*model, m_result))
                lines.push_back({std::string(line.species), line.molality, line.activity,
                                 line.log_gamma, line.share});
            break;
        }
    }
    // The status takes a line of its own under the heading, or stands alone when no row is named,
    // so the label does not open with a blank line.
    if (!status.empty())
        heading += heading.empty() ? status : "\n" + status;
    Label_speciation->setText(qt_text(heading));
    m_model->set_lines(std::move(lines));
}

} // namespace ostreva
