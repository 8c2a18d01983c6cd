#pragma once

#include "core/document.h"
#include "store/app_folders.h"
#include "ui/kit/caption_registry.h"
#include "ui/kit/document_session.h"
#include "ui/kit/message_dialog.h"
#include "ui/kit/table_host.h"
#include "ui/session_host.h"

#include <QMainWindow>
#include <QStringList>

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTimer;

namespace ostreva {

class AnalysisGrid;
class AnalysisTableModel;
class CalculationPanel;
class ConstantsWindow;
class DiagramWindow;
class DrawingSize;
class ExportWindow;
class DisplaySwitches;
class EditorLauncher;
class ExitSequence;
class HelpPanels;
class RecentFilesMenu;
class LanguageMenu;
class FileCommands;
class GroupPanel;
class TableEditor;

/// One way into a diagram page: the strip button and the menu entry that open it, how the page
/// is made, and what opening it does. Entries that make their page alike share one page.
struct DiagramPageEntry {
    using Factory = DiagramWindow* (*)(TableHost& host, DocumentSession& session, DrawingSize& size,
                                       QWidget* parent);
    const char* button; // objectName of the strip button, empty for none
    const char* menu;   // objectName of the menu entry
    Factory make;
    void (*open)(DiagramWindow& page);
};

/// The diagram pages of the main window, in menu order: a new page is its window class and one
/// entry here.
std::span<const DiagramPageEntry> diagram_page_entries();

/// The main window `TForm1`: the analysis grid with its editing fields and commands, the file
/// commands, the calculation controls, the group table and the strip of diagram and tool
/// buttons.
class MainWindow final : public QMainWindow, public TableHost, public SessionHost {
    Q_OBJECT

public:
    explicit MainWindow(AppFolders folders = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    /// Headings of the user's extra columns, given to every new table.
    void set_extra_columns(std::vector<std::string> extra_columns);
    const std::vector<std::string>& extra_columns() const { return m_extra_columns; }
    /// Shows a document; file_name (without folder) goes into the window title.
    void set_document(Document document, const QString& file_name = QString());
    /// The document shown.
    const Document& document() const override { return m_session.document(); }
    /// The live document with its tables, which every part of the window changes.
    DocumentSession& session() { return m_session; }
    /// The constants table and the options the calculation uses.
    void set_calculation(ConstantsTable constants, CalcOptions options);

    /// Reads a data file as "Lire un fichier de données" does after its dialog, telling the
    /// user what went wrong; returns true when it was read.
    bool open_file(const QString& path);

    /// Sets every caption, hint and menu entry from the current language texts.
    void apply_language();

    /// Sends the window's questions and messages elsewhere (tests answer them from a script);
    /// the dialogs must outlive the window.
    void set_user_dialogs(UserDialogs& dialogs) { m_user_dialogs = &dialogs; }

    TableEditor& table_editor() { return *m_table_editor; }
    LanguageMenu& language_menu() { return *m_language_menu; }
    DisplaySwitches& display_switches() { return *m_display_switches; }
    HelpPanels& help() { return *m_help; }
    FileCommands& file_commands() { return *m_file_commands; }
    CalculationPanel& calculation_panel() { return *m_calculation_panel; }
    /// The diagram page a page entry opens.
    DiagramWindow& page(const DiagramPageEntry& entry) const;
    /// The diagram page of that window class, null when no entry makes one.
    template <class Page> Page* page() const {
        for (DiagramWindow* made : m_page_list) {
            if (auto* typed = qobject_cast<Page*>(made))
                return typed;
        }
        return nullptr;
    }
    /// The picture export window of the diagram pages.
    ExportWindow& export_window() { return *m_export_window; }
    /// The drawing size every diagram page shares.
    DrawingSize& drawing_size() { return *m_drawing_size; }

    /// What the button or menu entry of that objectName does: the backup is written and the
    /// entry's page takes the table's place; false when no page entry has that name.
    bool open_page(const QString& name);
    /// The diagram page shown in place of (or beside) the table; null while the table is alone.
    DiagramWindow* shown_diagram() const;
    /// Brings the table back in place of the diagram page.
    void back_to_table();
    /// Shows the diagram page on two thirds of the width, fitted to it, and the analysis grid
    /// alone on the right third.
    void show_side_by_side();

    /// The grid that shows the document's table.
    AnalysisGrid& grid() { return *StringGrid1; }

    // TableHost
    UserDialogs& dialogs() override { return *m_user_dialogs; }
    QWidget* dialog_parent() override { return this; }
    const AppFolders& folders() const override { return m_folders; }
    CaptionRegistry& captions() override { return m_captions; }
    RunSummary run_calculation(const RunStart& start) override;

    // SessionHost
    void set_modified(bool modified) override { m_session.set_modified(modified); }
    bool is_modified() const override { return m_session.is_modified(); }
    bool read_file(const QString& path) override;
    void show_backup(Document document, const QString& path) override;
    bool save_table() override;
    ExitSettings exit_settings() const override;
    void quit_application() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void build_layout();
    void build_diagram_pages();
    void build_menus();
    void open_diagram(DiagramWindow& page);
    /// The analysis grid goes back to its place among the table's controls.
    void put_grid_home();
    void current_row_changed(int row);
    void document_replaced();
    /// `titres_fenetres`: the window takes the caption of the page shown, which names the file.
    void titres_fenetres(const QString& file_name);
    void modified_set(bool modified);
    /// `af_nb_analyse`: the counter line follows the table's analysis count.
    void refresh_counter();
    void show_run_summary(const RunSummary& summary);
    /// The texts built at run time (counter line, run labels, group headings, the Piper help
    /// box) written again in the language just loaded.
    void language_loaded();
    void show_constants_window();
    void write_backup();
    void build_display_switches(QWidget* client);
    void simplified_display_changed(bool simplified);

    AppFolders m_folders;
    DocumentSession m_session;
    std::vector<std::string> m_extra_columns;
    std::optional<int> m_heading_line; // heading line of the last imported sheet
    CaptionRegistry m_captions;
    MessageDialogs m_dialogs;
    UserDialogs* m_user_dialogs = &m_dialogs;
    AnalysisTableModel* m_model = nullptr;
    AnalysisGrid* StringGrid1 = nullptr;   // the analysis table
    QLabel* Label1 = nullptr;              // the counter line
    QLabel* m_run_label = nullptr;         // the last run's statistics and duration
    std::optional<RunSummary> m_shown_run; // the run m_run_label shows
    TableEditor* m_table_editor = nullptr;
    FileCommands* m_file_commands = nullptr;
    CalculationPanel* m_calculation_panel = nullptr;
    ConstantsWindow* m_constants_window = nullptr; // made when first opened
    std::unique_ptr<EditorLauncher> m_editor;
    LanguageMenu* m_language_menu = nullptr;
    DisplaySwitches* m_display_switches = nullptr;
    ExitSequence* m_exit = nullptr;
    RecentFilesMenu* m_recent_files = nullptr;
    HelpPanels* m_help = nullptr;
    GroupPanel* m_group_panel = nullptr; // the group table and the grouping tools
    std::unique_ptr<DrawingSize> m_drawing_size;
    QSplitter* m_pages = nullptr;              // the diagram pages and the table, side by side
    QWidget* m_table_page = nullptr;           // everything around the analysis table
    QHBoxLayout* m_grid_home = nullptr;        // where the analysis grid sits on the table page
    QWidget* m_side_table = nullptr;           // the analysis grid alone, beside a diagram
    QStackedWidget* m_diagram_pages = nullptr; // one page per diagram, hidden with the table
    ExportWindow* m_export_window = nullptr;
    std::unique_ptr<UserDialogs> m_export_dialogs; // the export window's, following m_user_dialogs
    std::vector<DiagramWindow*> m_page_list;       // each page once, in the order of the entries
    std::vector<DiagramWindow*> m_entry_pages;     // the page of each entry
    QString m_table_title;                         // the window title while the table is shown
    QTimer* m_backup_timer = nullptr; // copies a changed table into the backup soon after
    bool m_backup_failure_told = false;
    std::optional<CalcOptions> m_options_before_simplified;
};

/// The bundled example table: examples/exemple.qzd under the executable's folder or one of its
/// three parents, or under ../share/ostreva; empty when there is none.
QString bundled_example_path(const QString& executable_folder);

/// The counter line of `af_nb_analyse`: the count, " ", text 97, four blanks, then
/// "(\"" text 345 "\" " text 47 " " text 48 " L" and the heading line of the last imported
/// sheet, or "-" when there is none, then ")".
QString counter_line(int analysis_count, std::optional<int> heading_line);

/// The number (from 1) of the file's first line whose upper case holds a name key ("NOM",
/// "NAME", "SAMPLE" or "CODE"): the line where the headings were found. Nullopt when no line
/// holds one or the file cannot be read.
std::optional<int> name_heading_line(const std::filesystem::path& file);

} // namespace ostreva
