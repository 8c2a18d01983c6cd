/*
 * Holds one document in m_workspace and ties to it the grid, its editor, the calculation panel and
 * the file commands. A file goes through open_file to load_file, which reads it, hands the
 * document to set_document and then runs the calculation; open_file shows the error and the
 * warnings. The document is replaced or recalculated inside the model's change_table, and after a
 * replacement table_replaced resets the view and the counter.
 */
#include "app/main_window.h"

#include "app/analysis_grid.h"
#include "app/analysis_table_model.h"
#include "app/calculation_panel.h"
#include "app/file_commands.h"
#include "app/language.h"
#include "app/table_editor.h"
#include "core/table_flags.h"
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
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QTableWidget>
#include <QVBoxLayout>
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


// The model receives the address of m_workspace.document, so that object has to stay in place
// while the window lives. The three helpers are created before build_layout, which asks them for
// their widgets.
MainWindow::MainWindow(AppFolders folders, QWidget* parent)
    : QMainWindow(parent), m_folders(std::move(folders)), m_dialogs(this),
      m_model(new AnalysisTableModel(&m_workspace.document, this)),
      StringGrid1(new AnalysisGrid(this)) {
    setObjectName(QStringLiteral("TForm1"));
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->set_table_model(m_model);
    m_table_editor = new TableEditor(*this, this);
    m_file_commands = new FileCommands(*this, this);
    m_calculation_panel = new CalculationPanel(*this, this);
    build_layout();
    build_menus();
    setWindowTitle(window_title(QString()));
    resize(1200, 760);
}

MainWindow::~MainWindow() = default;

void MainWindow::build_layout() {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(StringGrid1, 1);
    layout->addWidget(m_table_editor->edit_bar());
    layout->addWidget(m_table_editor->command_bar());
    layout->addWidget(m_calculation_panel->controls());
    layout->addWidget(m_calculation_panel->corrections());
    layout->addWidget(m_calculation_panel->statistics());
    layout->addWidget(m_file_commands->buttons());
    layout->addWidget(m_file_commands->file_label());
    Label1 = new QLabel(central);
    Label1->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(Label1);
    setCentralWidget(central);
}

void MainWindow::build_menus() {}

void MainWindow::set_extra_columns(std::vector<std::string> extra_columns) {
    m_extra_columns = std::move(extra_columns);
}

void MainWindow::set_document(Document document, const QString& file_name) {
    // The new document is moved into the object the model already points to; table_replaced comes
    // after it because it reads the new analysis count.
    m_model->change_table([&] { m_workspace.document = std::move(document); });
    table_replaced();
    setWindowTitle(window_title(file_name));
}

void MainWindow::table_replaced() {
    StringGrid1->set_default_column_widths();
    StringGrid1->scrollToTop();
    // Row 0 of the table holds the headings, so the first analysis is row 1; an empty table has no
    // such row to select.
    if (m_workspace.document.table.analysis_count > 0)
        StringGrid1->set_current_cell(1, 1);
    refresh_counter();
}

RunSummary MainWindow::run_calculation(const RunStart& start) {
    RunSummary summary;
    // The summary is captured by reference and read on the next line, so change_table has to run
    // the function before it returns.
    m_model->change_table([&] { summary = m_calculation_panel->run(start); });
    show_run_summary(summary);
    return summary;
}

void MainWindow::show_run_summary(const RunSummary& summary) {
    statusBar()->showMessage(QString::fromStdString(summary.label8 + summary.label10 + "   " +
                                                    summary.label4 + summary.label45 + "   " +
                                                    summary.label66));
}

void MainWindow::refresh_counter() {
    if (Label1 != nullptr) {
        Label1->setText(counter_line(m_workspace.document.table.analysis_count, m_heading_line));
    }
}

int MainWindow::selected_group() const {
    return 1;
}

void MainWindow::apply_language() {
    m_captions.apply(current_language_texts());
}

void MainWindow::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    paint_gradient(painter, width(), height(), rgb(133, 242, 248), rgb(21, 95, 185));
    QMainWindow::paintEvent(event);
}

void MainWindow::changeEvent(QEvent* event) {
    // Qt sends this event both when the window gains and when it loses activation; isActiveWindow
    // tells the two apart.
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            m_table_editor->window_activated();
        else
            m_table_editor->window_deactivated();
    }
    QMainWindow::changeEvent(event);
}

QString counter_line(int analysis_count, std::optional<int> heading_line) {
    const std::string line = std::to_string(analysis_count) + " " + texte_langue(97) + "    (\"" +
                             texte_langue(345) + "\" " + texte_langue(47) + " " +
                             texte_langue(48) + " L" +
                             (heading_line ? std::to_string(*heading_line) : std::string("-")) +
                             ")";
    return QString::fromStdString(line);
}

void paint_gradient(QPainter& painter, int width, int height, Colour top, Colour bottom) {
    const auto channel = [](Colour colour, int shift) {
        return static_cast<int>((colour >> shift) & 0xFFu);
    };
    for (int band = 0; band < 256; ++band) {
        // Each band starts where the previous one ends, so rounding leaves neither gap nor
        // overlap: at height 760, band 0 runs from 0 to 2 and band 1 from 2 to 5, ends excluded.
        const int y0 = band * height / 256;
        const int y1 = (band + 1) * height / 256;
        // Below 256 pixels some bands are empty: at height 100, bands 0 and 1 are skipped and band
        // 2 paints the first row.
        if (y1 <= y0)
            continue;
        int rgb_values[3];
        for (int k = 0; k < 3; ++k) {
            const int from = channel(top, 8 * k);
            const int to = channel(bottom, 8 * k);
            // Dividing by 255, the last band number, makes both end colours exact: from 133 to 21,
            // band 0 gives 133, band 128 gives 77 and band 255 gives 21.
            rgb_values[k] = from + band * (to - from) / 255;
        }
        painter.fillRect(0, y0, width, y1 - y0,
                         QColor(rgb_values[0], rgb_values[1], rgb_values[2]));
    }
}

QString MainWindow::load_file(const QString& path) {
    const std::string path_text = path.toStdString();
    const std::filesystem::path file(path_text);
    std::optional<Document> read;
    std::string error;
    std::vector<std::string> warnings;
    // Taken before the file is read, so that the start time passed on in RunStart covers the
    // reading too.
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
        QzdRead file_read = lire_qzd(path_text, true, new_document(m_extra_columns), m_dialogs);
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

    // Done before the failure branch returns, so the warnings belong to the last file even when it
    // could not be read.
    m_load_warnings.clear();
    for (const auto& warning : warnings)
        m_load_warnings.append(dialog_text(warning));
    if (!read) {
        // An empty string means success to open_file, so a failure that brings no text of its own
        // gets one here.
        if (error.empty())
            error = "Le fichier " + path_text + " ne peut pas être lu.";
        set_document(new_document(m_extra_columns));
        return dialog_text(error);
    }
    // Every reading ends with a calculation run over the whole table.
    RunStart start;
    start.asked_by_user = false;
    start.reading_start = reading_start;
    set_document(std::move(*read), QFileInfo(path).fileName());
    // The run's summary is not used: the empty result below says that the file was read, not that
    // the run reached the last row.
    run_calculation(start);
    return {};
}

// Only stores the values: no run starts here, so cells already computed stay as they are until the
// next run_calculation.
void MainWindow::set_calculation(ConstantsTable constants, CalcOptions options) {
    m_workspace.constants = std::move(constants);
    m_workspace.options = std::move(options);
}

bool MainWindow::open_file(const QString& path) {
    const QString error = load_file(path);
    QStringList lines = m_load_warnings;
    // The error comes before the warnings. Warnings alone still count as a file that was read: the
    // box is then informative and the result true.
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
    // Starts again from the executable's folder, because the loop above has moved `folder` up.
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
