#include "app/main_window.h"

#include "app/analysis_table_model.h"
#include "app/message_box_dialogs.h"
#include "chem/calculation.h"
#include "core/atomic_file.h"
#include "core/user_dialogs.h"
#include "io/data_file.h"
#include "io/qzd.h"
#include "io/tsv_table.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStatusBar>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <utility>

namespace ostreva {

namespace {

constexpr int k_cell_padding = 12;
constexpr int k_min_column_width = 28;
constexpr int k_max_column_width = 320;

} // namespace

FrozenColumnsTableView::FrozenColumnsTableView(QWidget* parent)
    : QTableView(parent), m_frozen(new QTableView(this)) {
    m_frozen->setObjectName(QStringLiteral("StringGrid1_frozen"));
    m_frozen->setFocusPolicy(Qt::NoFocus);
    m_frozen->verticalHeader()->hide();
    m_frozen->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setFrameShape(QFrame::NoFrame);
    m_frozen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_frozen->setWordWrap(false);
    // The fixed columns are drawn like the headings, as in the grid users know.
    QPalette palette = m_frozen->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    palette.setColor(QPalette::AlternateBase, palette.color(QPalette::Button));
    m_frozen->setPalette(palette);
    viewport()->stackUnder(m_frozen);

    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerPixel);
    m_frozen->setVerticalScrollMode(ScrollPerPixel);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_frozen->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    set_fixed_row_height(fontMetrics().height() + 6);

    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int logical_index, int, int new_size) {
                if (logical_index < k_frozen_columns) {
                    m_frozen->setColumnWidth(logical_index, new_size);
                    update_frozen_geometry();
                }
            });
    connect(m_frozen->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, m_frozen->verticalScrollBar(),
            &QAbstractSlider::setValue);
}

void FrozenColumnsTableView::setModel(QAbstractItemModel* model) {
    if (QAbstractItemModel* old = this->model(); old != nullptr) {
        disconnect(old, nullptr, this, nullptr);
    }
    QTableView::setModel(model);
    m_frozen->setModel(model);
    m_frozen->setSelectionModel(selectionModel());
    if (model != nullptr) {
        // After a reset the frozen view's header shows every column again.
        connect(model, &QAbstractItemModel::modelReset, this,
                &FrozenColumnsTableView::sync_frozen_columns);
        connect(model, &QAbstractItemModel::columnsInserted, this,
                &FrozenColumnsTableView::sync_frozen_columns);
    }
    sync_frozen_columns();
}

void FrozenColumnsTableView::size_columns_from_sample(int sample_rows) {
    QAbstractItemModel* table = model();
    if (table == nullptr)
        return;
    const QFontMetrics cell_metrics = fontMetrics();
    const QFontMetrics heading_metrics = horizontalHeader()->fontMetrics();
    const int rows = std::min(table->rowCount(), sample_rows);
    const int columns = table->columnCount();
    for (int column = 0; column < columns; ++column) {
        const QString heading = table->headerData(column, Qt::Horizontal).toString();
        int width = heading_metrics.horizontalAdvance(heading) + k_cell_padding;
        for (int row = 0; row < rows; ++row) {
            const QString text = table->index(row, column).data().toString();
            width = std::max(width, cell_metrics.horizontalAdvance(text) + k_cell_padding);
        }
        setColumnWidth(column, std::clamp(width, k_min_column_width, k_max_column_width));
    }
}

void FrozenColumnsTableView::set_fixed_row_height(int height) {
    verticalHeader()->setDefaultSectionSize(height);
    m_frozen->verticalHeader()->setDefaultSectionSize(height);
}

void FrozenColumnsTableView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    update_frozen_geometry();
}

QModelIndex FrozenColumnsTableView::moveCursor(CursorAction cursor_action,
                                               Qt::KeyboardModifiers modifiers) {
    const QModelIndex current = QTableView::moveCursor(cursor_action, modifiers);
    // A cell reached by moving left may lie under the frozen columns: scroll it out.
    if (cursor_action == MoveLeft && current.column() >= k_frozen_columns) {
        const int hidden_by = frozen_width() - visualRect(current).left();
        if (hidden_by > 0) {
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() - hidden_by);
        }
    }
    return current;
}

void FrozenColumnsTableView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid() || index.column() >= k_frozen_columns) {
        QTableView::scrollTo(index, hint);
        return;
    }
    // A frozen cell is always in view sideways: only the rows may need to move.
    const int horizontal = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    horizontalScrollBar()->setValue(horizontal);
}

void FrozenColumnsTableView::updateGeometries() {
    QTableView::updateGeometries();
    update_frozen_geometry();
}

void FrozenColumnsTableView::sync_frozen_columns() {
    const QAbstractItemModel* table = model();
    const int columns = table == nullptr ? 0 : table->columnCount();
    for (int column = 0; column < columns; ++column) {
        m_frozen->setColumnHidden(column, column >= k_frozen_columns);
        if (column < k_frozen_columns)
            m_frozen->setColumnWidth(column, columnWidth(column));
    }
    m_frozen->setVisible(columns > 0);
    update_frozen_geometry();
}

int FrozenColumnsTableView::frozen_width() const {
    const QAbstractItemModel* table = model();
    const int columns = table == nullptr ? 0 : std::min(table->columnCount(), k_frozen_columns);
    int width = 0;
    for (int column = 0; column < columns; ++column)
        width += columnWidth(column);
    return width;
}

void FrozenColumnsTableView::update_frozen_geometry() {
    if (m_frozen == nullptr)
        return;
    const int left = (verticalHeader()->isVisible() ? verticalHeader()->width() : 0) + frameWidth();
    m_frozen->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    m_frozen->setGeometry(left, frameWidth(), frozen_width(),
                          viewport()->height() + horizontalHeader()->height());
}

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), m_model(new AnalysisTableModel(&m_workspace.document.table, this)),
      StringGrid1(new FrozenColumnsTableView(this)) {
    setObjectName(QStringLiteral("TForm1"));
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setModel(m_model);
    setCentralWidget(StringGrid1);
    setWindowTitle(window_title(QString()));
    resize(1200, 760);
}

MainWindow::~MainWindow() = default;

void MainWindow::set_extra_columns(std::vector<std::string> extra_columns) {
    m_extra_columns = std::move(extra_columns);
}

void MainWindow::set_document(Document document, const QString& file_name) {
    m_model->change_table([&] { m_workspace.document = std::move(document); });
    StringGrid1->size_columns_from_sample();
    StringGrid1->scrollToTop();
    setWindowTitle(window_title(file_name));
}

QString MainWindow::load_file(const QString& path) {
    const std::string path_text = path.toStdString();
    const std::filesystem::path file(path_text);
    MessageBoxDialogs dialogs(this);
    std::optional<Document> read;
    std::string error;
    std::vector<std::string> warnings;
    const auto reading_start = std::chrono::steady_clock::now();

    if (file_kind(file) == FileKind::tsv_table) {
        FileError file_error;
        const std::optional<std::string> bytes = read_file(file, file_error);
        if (!bytes) {
            error = file_error.message;
        } else {
            TsvRead table = read_tsv(*bytes, m_extra_columns);
            warnings = std::move(table.warnings);
            if (table.ok) {
                read = std::move(table.document);
            } else {
                error = table.error;
            }
        }
    } else {
        QzdRead file_read = lire_qzd(path_text, true, new_document(m_extra_columns), dialogs);
        warnings = std::move(file_read.warnings);
        if (file_read.ok) {
            read = std::move(file_read.document);
        } else if (file_read.text_table) {
            error = "Le fichier " + path_text +
                    " est un tableau texte : son importation n'est pas encore disponible.";
        } else {
            error = file_read.error;
        }
    }

    m_load_warnings.clear();
    for (const auto& warning : warnings)
        m_load_warnings.append(dialog_text(warning));
    if (!read) {
        if (error.empty())
            error = "Le fichier " + path_text + " ne peut pas être lu.";
        set_document(new_document(m_extra_columns));
        return dialog_text(error);
    }
    // Every reading ends with a calculation run over the whole table.
    NoProgress progress;
    RunStart start;
    start.asked_by_user = false;
    start.reading_start = reading_start;
    const RunSummary summary = calcul_general(*read, m_workspace.options, m_workspace.constants,
                                              m_workspace.ions, progress, dialogs, start);
    set_document(std::move(*read), QFileInfo(path).fileName());
    statusBar()->showMessage(QString::fromStdString(summary.label8 + summary.label10 + "   " +
                                                    summary.label4 + summary.label45 + "   " +
                                                    summary.label66));
    return {};
}

void MainWindow::set_calculation(ConstantsTable constants, CalcOptions options) {
    m_workspace.constants = std::move(constants);
    m_workspace.options = std::move(options);
}

bool MainWindow::open_file(const QString& path) {
    const QString error = load_file(path);
    QStringList lines = m_load_warnings;
    if (!error.isEmpty())
        lines.prepend(error);
    if (lines.isEmpty())
        return true;
    if (error.isEmpty()) {
        QMessageBox::information(this, QStringLiteral("Ostreva"), lines.join(QLatin1Char('\n')));
    } else {
        QMessageBox::warning(this, QStringLiteral("Ostreva"), lines.join(QLatin1Char('\n')));
    }
    return error.isEmpty();
}

QString bundled_example_path(const QString& executable_folder) {
    const QString relative = QStringLiteral("examples/exemple.qzd");
    QDir folder(executable_folder);
    for (int level = 0; level <= 3; ++level) {
        const QString candidate = folder.filePath(relative);
        if (QFileInfo(candidate).isFile())
            return QDir::cleanPath(candidate);
        if (!folder.cdUp())
            break;
    }
    const QString shared =
        QDir(executable_folder).filePath(QStringLiteral("../share/ostreva/") + relative);
    if (QFileInfo(shared).isFile())
        return QDir::cleanPath(shared);
    return {};
}

QString window_title(const QString& file_name) {
    if (file_name.isEmpty())
        return QStringLiteral("Ostreva");
    return QStringLiteral("Ostreva (") + file_name + QLatin1Char(')');
}

} // namespace ostreva
