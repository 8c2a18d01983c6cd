/*
 * Puts the reading and saving of data files behind buttons, menu entries and a clickable file
 * label. A command asks m_chooser for a path and passes it to read_path or save_path, which do the
 * work and report through the host's dialogs. read_path either replaces the session's document or
 * appends rows to its table, then starts the calculation and lets finalise_lecture record the file
 * and its folder; save_path ends in finalise_lecture too. The folder stored there is the one
 * dialog_folder gives to the next dialog. Another command writes the column headings to a text
 * file and opens it on the desktop.
 */
#include "ui/table/file_commands.h"

#include "core/analysis_table.h"
#include "core/atomic_file.h"
#include "core/codec.h"
#include "core/comma_text.h"
#include "core/text.h"
#include "core/user_dialogs.h"
#include "io/data_file.h"
#include "io/qzd.h"
#include "store/app_folders.h"
#include "store/recent_files.h"
#include "store/settings_store.h"
#include "ui/kit/caption_registry.h"
#include "ui/kit/document_session.h"
#include "ui/kit/program_language.h"
#include "ui/kit/qt_text.h"
#include "ui/kit/replace_question.h"
#include "ui/kit/table_host.h"
#include "ui/kit/window_look.h"

#include <QAction>
#include <QClipboard>
#include <QColor>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>
#include <utility>

namespace ostreva {

namespace fs = std::filesystem;

namespace {

// Language texts of the file commands.
constexpr int k_read_caption = 49;
constexpr int k_read_data_only_caption = 50;
constexpr int k_save_caption = 51;
constexpr int k_extra_columns_caption = 52;
constexpr int k_open_full_entry = 53;
constexpr int k_open_data_only_entry = 54;
constexpr int k_save_entry = 55;
constexpr int k_text_import_missing = 56;
constexpr int k_spreadsheet_import_missing = 57;
constexpr int k_save_failed = 58;
constexpr int k_reserved_list_failed = 60;
constexpr int k_extra_columns_comment = 61;
constexpr int k_open_failed = 62;
constexpr int k_bookkeeping_failed = 63;
constexpr int k_read_warnings = 64;
constexpr int k_save_warnings = 65;
constexpr int k_out_of_memory = 1161;

constexpr int k_read_hint = 253;
constexpr int k_read_hint_3 = 934;
constexpr int k_read_data_only_hint = 254;
constexpr int k_read_data_only_hint_3 = 255;
constexpr int k_extra_columns_hint = 722;
constexpr int k_extra_columns_hint_2 = 872;
constexpr int k_file_label_hint = 773;

constexpr int k_save_title = 175;
constexpr int k_data_files = 176;
constexpr int k_empty_table = 177;
constexpr int k_full_read_title = 178;
constexpr int k_data_only_read_title = 179;
constexpr int k_already_holds_analyses = 180;
constexpr int k_replace_or_append = 181;
constexpr int k_replace_answer = 182;
constexpr int k_append_answer = 183;
constexpr int k_all_files = 682;
constexpr int k_reserved_list_heading = 871;
constexpr int k_extra_columns_question = 1093;
constexpr int k_extra_columns_question_2 = 1094;

constexpr const char* k_reserved_list_file = "liste_mots_reserves.txt";
constexpr const char* k_nom_line_end = " , Sample  ou  Code";
// Line ends for the files written here; texts for the dialogs are broken with a lone "\r" instead.
constexpr std::string_view k_line_end = "\r\n";

constexpr QRgb k_file_button_colour = qRgb(253, 213, 208);
constexpr QRgb k_heading_colour = qRgb(243, 227, 195);

} // namespace

std::string out_of_memory_text() {
    return texte_langue(k_out_of_memory);
}

namespace {

std::string message(int number, const std::string& detail) {
    return texte_langue(number) + "\r" + detail;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        if (!text.empty())
            text += "\r";
        text += line;
    }
    return text;
}

QPushButton* file_button(QWidget* parent, const char* name, QRgb colour) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; }").arg(QColor(colour).name()));
    return button;
}

QAction* menu_entry(QObject* parent, const char* name) {
    auto* action = new QAction(parent);
    action->setObjectName(QLatin1String(name));
    return action;
}

QString dialog_choice(QWidget* parent, const FileDialogRequest& request) {
    if (request.save) {
        // filePath joins the folder and the proposed name, so the save dialog opens in that folder
        // with the name filled in. Both dialogs give an empty string when cancelled, which the
        // commands take as a wish to stop.
        return QFileDialog::getSaveFileName(parent, request.title,
                                            QDir(request.folder).filePath(request.proposed_name),
                                            request.filter);
    }
    return QFileDialog::getOpenFileName(parent, request.title, request.folder, request.filter);
}

bool desktop_open(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// The table as a file of the older layout, headings first, which the rows-only reader takes.
std::string table_bytes(const AnalysisTable& table) {
    std::string text;
    // Row 0 holds the headings, hence the + 1: 3 analyses give 4 rows. The min keeps the loop
    // inside a grid that has fewer rows than the count calls for.
    const int rows = std::min(table.analysis_count + 1, table.grid.row_count());
    for (int row = 0; row < rows; ++row) {
        append_comma_text(text, table.grid.row(row), true);
        text += k_line_end;
    }
    return utf8_to_cp1252(text).bytes;
}

// The name a save dialog proposes: the current file's name up to its first ".".
QString proposed_name(const QString& current_path) {
    const QString name = QFileInfo(current_path).fileName();
    // The first dot counts, not the last: "run.2.qzd" proposes "run". A name without a dot is kept
    // whole, and an empty path gives an empty proposal.
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

} // namespace

QString shortened_path(const QString& path) {
    constexpr int k_head = 3;
    const QString ellipsis = QStringLiteral("...");
    if (path.size() <= k_file_label_length)
        return path;
    // Head, ellipsis and tail add up to exactly k_file_label_length characters: 3 + 3 + the rest,
    // which is taken from the end so that the file name is the part that stays readable.
    const qsizetype tail = k_file_label_length - k_head - ellipsis.size();
    return path.left(k_head) + ellipsis + path.right(tail);
}

// Turns a list of "name|patterns" pairs into Qt's form. "Data (*.qzd,*.tsv)|*.qzd;*.tsv|All
// (*.*)|*.*" becomes "Data (*.qzd *.tsv);;All (*)": the bracketed part of a name is cut off and
// rebuilt from the patterns, because Qt takes the patterns from the brackets.
QString qt_file_filter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype k = 0; k + 1 < parts.size(); k += 2) {
        QString name = parts[k];
        const qsizetype open = name.lastIndexOf(QStringLiteral(" ("));
        if (open >= 0 && name.endsWith(QLatin1Char(')')))
            name.truncate(open);
        QStringList patterns = parts[k + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            // As a plain wildcard, "*.*" asks for a dot in the name; "*" also lists files without
            // a suffix.
            if (pattern == QStringLiteral("*.*"))
                pattern = QStringLiteral("*");
        }
        entries.append(name + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')'));
    }
    return entries.join(QStringLiteral(";;"));
}

FileCommands::FileCommands(TableHost& host, DocumentSession& session, QWidget* parent)
    : QObject(parent), m_host(host), m_session(session), m_buttons(new QWidget(parent)),
      m_file_label(new QLabel(parent)) {
    CaptionRegistry& captions = m_host.captions();
    const QString blank = QStringLiteral(" ");

    auto* layout = new QHBoxLayout(m_buttons);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    Panel12 = file_button(m_buttons, "Panel12", k_file_button_colour);
    captions.add(Panel12, k_read_caption, blank);
    captions.add_hint(Panel12, {k_read_hint, k_read_hint_3});
    Panel13 = file_button(m_buttons, "Panel13", k_file_button_colour);
    captions.add(Panel13, k_read_data_only_caption, blank, QStringLiteral("  "));
    captions.add_hint(Panel13, {k_read_data_only_hint, k_read_data_only_hint_3});
    Panel14 = file_button(m_buttons, "Panel14", k_file_button_colour);
    captions.add(Panel14, k_save_caption, blank);
    Panel36 = file_button(m_buttons, "Panel36", k_heading_colour);
    captions.add(Panel36, k_extra_columns_caption);
    captions.add_hint(Panel36, {k_extra_columns_hint, k_extra_columns_hint_2});
    for (QPushButton* button : {Panel12, Panel13, Panel14, Panel36})
        layout->addWidget(button);

    connect(Panel12, &QPushButton::clicked, this,
            [this] { read_command(true, ReadFilter::data_and_text); });
    // The button and the menu entry for reading data only differ in their file list: the first
    // entry here offers .qzd and .tsv, while the menu entry's adds .txt and .csv.
    connect(Panel13, &QPushButton::clicked, this,
            [this] { read_command(false, ReadFilter::data_and_tab_text); });
    connect(Panel14, &QPushButton::clicked, this, [this] { save_command(); });
    connect(Panel36, &QPushButton::clicked, this, [this] { extra_columns_command(); });

    m_file_label->setObjectName(QStringLiteral("Label5"));
    m_file_label->setCursor(Qt::PointingHandCursor);
    // QLabel has no clicked signal, so eventFilter picks the mouse release out of the label's
    // events.
    m_file_label->installEventFilter(this);
    captions.add_hint(m_file_label, {k_file_label_hint});

    QAction* open_full = menu_entry(this, "Ouvrirunfichierdedonnescomplet1");
    captions.add(open_full, k_open_full_entry);
    connect(open_full, &QAction::triggered, this,
            [this] { read_command(true, ReadFilter::data_and_text); });
    QAction* open_data_only = menu_entry(this, "Ouvrirunfichierdedonnes1");
    captions.add(open_data_only, k_open_data_only_entry);
    connect(open_data_only, &QAction::triggered, this,
            [this] { read_command(false, ReadFilter::data_and_text); });
    QAction* save = menu_entry(this, "Enregistrerlesdonnesettableaux1");
    captions.add(save, k_save_entry);
    connect(save, &QAction::triggered, this, [this] { save_command(); });
    QAction* extra_columns = menu_entry(this, "Colonnessupplmentaires1");
    captions.add(extra_columns, k_extra_columns_caption);
    connect(extra_columns, &QAction::triggered, this, [this] { extra_columns_command(); });
    m_menu_actions = {open_full, open_data_only, save, extra_columns};

    // The parent is asked for at each request, not kept from construction. The commands reach file
    // dialogs and the desktop only through m_chooser and m_opener, so replacing these two members
    // redirects them all.
    m_chooser = [this](const FileDialogRequest& request) {
        return dialog_choice(m_host.dialog_parent(), request);
    };
    m_opener = desktop_open;
}

FileCommands::~FileCommands() = default;

// m_current_path keeps the full path, since label_clicked reads from it and save_command derives a
// name from it; the label, the window title and the session receive the shortened form, which may
// have lost its middle.
void FileCommands::show_file(const QString& path) {
    m_current_path = path;
    const QString shown = shortened_path(path);
    m_file_label->setText(shown);
    if (QWidget* window = m_host.dialog_parent())
        window->setWindowTitle(window_title(shown));
    m_session.set_file_name(shown);
}

QString FileCommands::dialog_folder() const {
    const AppFolders& folders = m_host.folders();
    // The settings file is read on every call, so a folder just stored by finalise_lecture shows
    // in the next dialog.
    const SettingsLines lines = read_settings_lines(settings_file(folders));
    return QString::fromStdString(setting_value(lines, settings::rep_qzd, folders));
}

void FileCommands::read_command(bool full, ReadFilter filter) {
    FileDialogRequest request;
    request.title = language_text(full ? k_full_read_title : k_data_only_read_title);
    request.folder = dialog_folder();
    const std::string all_files = texte_langue(k_all_files) + " (*.*)|*.*";
    // The first entry lists every kind the command reads, the tab-separated table included.
    const std::string windows_filter =
        filter == ReadFilter::data_and_tab_text
            ? texte_langue(k_data_files) +
                  " (*.qzd,*.tsv)|*.qzd;*.tsv|Texte Tab (*.tsv,*.txt)|*.tsv;*.txt|" + all_files
            : texte_langue(k_data_files) +
                  " (*.qzd,*.tsv,*.txt,*.csv)|*.qzd;*.tsv;*.txt;*.csv|Texte Tab (*.tsv,*.txt)|"
                  "*.tsv;*.txt|" +
                  all_files;
    request.filter = qt_file_filter(QString::fromStdString(windows_filter));
    QString path = m_chooser(request);
    if (path.isEmpty())
        return;
    // Only a file name without any dot gets the suffix: "run" becomes "run.qzd", while "run.txt"
    // and "run.2" stay as typed. Dots in folder names do not count.
    if (!QFileInfo(path).fileName().contains(QLatin1Char('.')))
        path += QStringLiteral(".qzd");
    read_path(path, full);
}

namespace {

// The user's dialogs, keeping the time spent on their questions, so that the reading time shown
// afterwards is the program's and not the user's.
class TimedDialogs final : public UserDialogs {
public:
    explicit TimedDialogs(UserDialogs& inner) : m_inner(inner) {}
    void inform(const std::string& text) override {
        const auto start = std::chrono::steady_clock::now();
        m_inner.inform(text);
        m_spent += std::chrono::steady_clock::now() - start;
    }
    bool confirm(const std::string& text) override {
        const auto start = std::chrono::steady_clock::now();
        const bool answer = m_inner.confirm(text);
        m_spent += std::chrono::steady_clock::now() - start;
        return answer;
    }
    std::string choose(const std::string& title, const std::string& text,
                       const std::vector<std::string>& buttons) override {
        const auto start = std::chrono::steady_clock::now();
        std::string answer = m_inner.choose(title, text, buttons);
        m_spent += std::chrono::steady_clock::now() - start;
        return answer;
    }
    // Covers the calls made through this object so far; a dialog opened directly on the host's own
    // UserDialogs is not counted.
    std::chrono::steady_clock::duration spent() const { return m_spent; }

private:
    UserDialogs& m_inner;
    std::chrono::steady_clock::duration m_spent{};
};

} // namespace

// The checks come before the question and the question before the reading, so a refusal or failure
// up to that point leaves the document untouched. Returns false when nothing was read; a read with
// warnings still counts as a success, and they are shown last.
bool FileCommands::read_path(const QString& path, bool full) {
    const auto reading_start = std::chrono::steady_clock::now();
    TimedDialogs dialogs(m_host.dialogs());
    const Document& document = m_session.document();

    const QString given = QString::fromStdString(unquoted_name(path.toStdString()));
    const QString file = QFileInfo(given).absoluteFilePath();
    const std::string file_text = file.toStdString();

    if (given.isEmpty() || check_data_file(fs::path(file_text)) == OpenFailure::missing) {
        dialogs.inform(missing_file_message(file_text));
        return false;
    }
    const FileKind kind = file_kind(fs::path(file_text));
    if (kind == FileKind::text_table) {
        dialogs.inform(message(k_text_import_missing, file_text));
        return false;
    }

    // With no analyses in the table there is nothing to add to, so no question is put and the file
    // replaces the document.
    bool replace = true;
    if (document.table.analysis_count > 0) {
        const std::string replace_answer = texte_langue(k_replace_answer);
        const std::string append_answer = texte_langue(k_append_answer);
        const std::string answer = dialogs.choose(
            texte_langue(full ? k_full_read_title : k_data_only_read_title),
            texte_langue(k_already_holds_analyses) + "\r\r" + texte_langue(k_replace_or_append),
            {replace_answer, append_answer, "E"});
        // An answer other than the replace and append texts, "E" among them, gives up the reading.
        if (answer == append_answer)
            replace = false;
        else if (answer != replace_answer)
            return false;
    }

    std::vector<std::string> warnings;
    bool read = false;
    try {
        read = replace ? replace_document(file, full, dialogs, warnings)
                       : append_rows(file, dialogs, warnings);
    } catch (const std::bad_alloc&) {
        // The document is replaced only once the whole file is read: it stays as it was.
        dialogs.inform(out_of_memory_text());
        return false;
    }
    if (!read)
        return false;
    RunStart start;
    start.asked_by_user = false;
    // Moving the start forward by the time spent on questions takes that time out: a start at 0 s,
    // 5 s of questions and a measurement at 7 s give 2 s.
    start.reading_start = reading_start + dialogs.spent();
    m_host.run_calculation(start);
    // The file becomes the current one only when it replaced the document; after an append the
    // label and m_current_path stay on the earlier file.
    finalise_lecture(file, replace);
    if (!warnings.empty())
        dialogs.inform(message(k_read_warnings, joined(warnings)));
    return true;
}

bool FileCommands::replace_document(const QString& file, bool full, UserDialogs& dialogs,
                                    std::vector<std::string>& warnings) {
    const OpenedFile opened = open_data_file(fs::path(file.toStdString()));
    if (!opened.ok()) {
        dialogs.inform(opened.error);
        return false;
    }
    // Only a tab-separated table is read with the headings from lire_colonnes_supplementaires; for
    // other kinds the list stays empty and that function is not called.
    const std::vector<std::string> extra_columns =
        opened.kind == FileKind::tsv_table
            ? lire_colonnes_supplementaires(m_host.folders().writable).headings
            : std::vector<std::string>{};
    DocumentRead read =
        read_document(opened, full ? ReadMode::full : ReadMode::table_only, m_session.document(),
                      dialogs, current_language_texts(), extra_columns, TsvEncoding::ask);
    // Taken before the check so that a failed read can put its warnings under the error in one
    // message.
    warnings = std::move(read.warnings);
    if (!read.ok()) {
        std::string error = std::move(read.error);
        if (!warnings.empty())
            error += "\r" + joined(warnings);
        dialogs.inform(error);
        return false;
    }
    read.document.table.creation_mode = true;
    m_session.replace_document(std::move(read.document));
    // The modified mark is cleared here, while append_rows sets it, since a table put together
    // from two sources is in no file yet.
    m_session.set_modified(false);
    return true;
}

// Works on a copy of the table and hands it to the session only at the end, so each early return
// leaves the document as it was, and so does a std::bad_alloc thrown before that, which read_path
// catches.
bool FileCommands::append_rows(const QString& file, UserDialogs& dialogs,
                               std::vector<std::string>& warnings) {
    const OpenedFile opened = open_data_file(fs::path(file.toStdString()));
    if (!opened.ok()) {
        dialogs.inform(opened.error);
        return false;
    }
    const Document& document = m_session.document();
    AnalysisTable table = document.table;
    MergeReport merged;
    std::vector<std::string> read_warnings;
    if (opened.kind == FileKind::tsv_table) {
        // A tab-separated table is read as for replacing; its rows then go under the table's
        // own as the rows of a data file do, heading by heading.
        DocumentRead read = read_document(
            opened, ReadMode::table_only, document, dialogs, current_language_texts(),
            lire_colonnes_supplementaires(m_host.folders().writable).headings, TsvEncoding::ask);
        if (!read.ok()) {
            dialogs.inform(read.error);
            return false;
        }
        read_warnings = std::move(read.warnings);
        merged = lire_donnees_seules_bytes(table_bytes(read.document.table), table, opened.name);
    } else {
        merged = lire_donnees_seules_bytes(opened.bytes, table, opened.name);
        if (!merged.ok()) {
            // The rows-only reader wants the headings on the first line, but every data file
            // the program saves starts with its "~DONNEES" section: such a file gives its table
            // section.
            const QzdRead data = parse_qzd(opened.bytes, false, document, dialogs,
                                           current_language_texts(), opened.name);
            if (data.ok()) {
                // The failed first attempt may have changed the copy, so the second one starts
                // from the document's table again.
                table = document.table;
                MergeReport sectioned =
                    lire_donnees_seules_bytes(table_bytes(data.document.table), table, opened.name);
                // The first result is kept unless this attempt succeeds, so a file that neither
                // way can read is reported with the rows-only reader's error on the original
                // bytes.
                if (sectioned.ok()) {
                    merged = std::move(sectioned);
                    read_warnings = data.warnings;
                }
            }
        }
    }
    if (!merged.ok()) {
        dialogs.inform(merged.error);
        return false;
    }
    warnings = std::move(read_warnings);
    warnings.insert(warnings.end(), merged.warnings.begin(), merged.warnings.end());
    table.creation_mode = true;
    m_session.replace_table([&](Document& grown) { grown.table = std::move(table); });
    m_session.set_modified(true);
    return true;
}

// Shared by reading, appending and saving. Failures to record are collected and shown in one
// message, and do not undo the reading or saving that has already succeeded.
void FileCommands::finalise_lecture(const QString& file, bool becomes_current) {
    if (becomes_current)
        show_file(file);
    const AppFolders& folders = m_host.folders();
    std::vector<std::string> errors;
    if (const FileError error = record_recent_file(recent_files_file(folders), file.toStdString()))
        errors.push_back(error.message);
    // Stored with a closing slash: "/data/run/a.qzd" gives "/data/run/".
    const std::string folder = (QFileInfo(file).absolutePath() + QLatin1Char('/')).toStdString();
    const fs::path settings = settings_file(folders);
    for (const SettingKey& key : {settings::rep_qzd, settings::rep_xls}) {
        if (const FileError error = ecrire_parametre(settings, key, folder))
            errors.push_back(error.message);
    }
    if (!errors.empty())
        m_host.dialogs().inform(message(k_bookkeeping_failed, joined(errors)));
}

void FileCommands::save_command() {
    if (m_session.document().table.analysis_count == 0) {
        m_host.dialogs().inform(texte_langue(k_empty_table));
        return;
    }
    FileDialogRequest request;
    request.save = true;
    request.title = language_text(k_save_title);
    request.folder = dialog_folder();
    request.filter = qt_file_filter(QString::fromStdString(
        texte_langue(k_data_files) + " (*.qzd)|*.qzd|" + texte_langue(k_all_files) + " (*.*)|*.*"));
    request.proposed_name = proposed_name(m_current_path);
    QString path = m_chooser(request);
    if (path.isEmpty())
        return;
    // ".qzd" counts anywhere in the name and in any case: "RUN.QZD" and "run.qzd.old" stay,
    // "run.txt" becomes "run.txt.qzd". read_command is looser and accepts any dot.
    if (!QFileInfo(path).fileName().contains(QStringLiteral(".qzd"), Qt::CaseInsensitive))
        path += QStringLiteral(".qzd");
    save_path(path);
}

bool FileCommands::save_path(const QString& path) {
    const QString file = QFileInfo(path).absoluteFilePath();
    const fs::path target(file.toStdString());
    // Asked about the final path, after save_command has completed the name. An empty optional
    // ends the save with no further message from here; otherwise its value is passed on to
    // ecrire_qzd.
    const std::optional<ReadOnlyTarget> read_only =
        ask_before_replacing(target, file.toStdString(), m_host.dialogs());
    if (!read_only)
        return false;
    Outcome report;
    try {
        report = ecrire_qzd(target, m_session.document(), *read_only);
    } catch (const std::bad_alloc&) {
        m_host.dialogs().inform(out_of_memory_text());
        return false;
    }
    if (!report.ok()) {
        m_host.dialogs().inform(message(k_save_failed, report.error));
        return false;
    }
    // Reached only after a successful write, so a failed save leaves the modified mark as it was.
    m_session.set_modified(false);
    // The saved file becomes the current one, so the label and the next proposed name follow a
    // save under another name.
    finalise_lecture(file, true);
    if (!report.warnings.empty())
        m_host.dialogs().inform(message(k_save_warnings, joined(report.warnings)));
    return true;
}

void FileCommands::label_clicked() {
    if (m_current_path.isEmpty())
        return;
    // A tab-separated table is read again as well: the program reads it as it reads its own.
    if (file_kind(fs::path(m_current_path.toStdString())) == FileKind::unknown) {
        m_host.dialogs().inform(
            message(k_spreadsheet_import_missing, m_current_path.toStdString()));
        return;
    }
    // A full read, whichever command loaded the file before; read_path puts its replace-or-append
    // question here too when the table holds analyses.
    read_path(m_current_path, true);
}

// Returning true keeps the left button's release from reaching the label. Other events, and
// releases of other buttons, go to the base class, which lets them through.
bool FileCommands::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_file_label && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        label_clicked();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

bool FileCommands::open_file(const QString& path) {
    if (m_opener(path))
        return true;
    m_host.dialogs().inform(message(k_open_failed, path.toStdString()));
    return false;
}

void FileCommands::extra_columns_command() {
    UserDialogs& dialogs = m_host.dialogs();
    if (!dialogs.confirm(texte_langue(k_extra_columns_question) + "\r\r" +
                         texte_langue(k_extra_columns_question_2) + "\r"))
        return;

    const TextGrid& grid = m_session.document().table.grid;
    std::string text = texte_langue(k_reserved_list_heading);
    text += k_line_end;
    text += k_line_end;
    for (int column = 0; column < grid.col_count(); ++column) {
        // A grid without rows still gives one numbered line per column, with an empty heading;
        // without the test, cell(0, column) would be asked for a row that does not exist.
        const std::string& heading = grid.row_count() > 0 ? grid.cell(0, column) : std::string();
        // Columns are numbered from 1: a first heading "Nom" gives "1", two spaces, a tab and "Nom
        // , Sample  ou  Code". The heading is trimmed for the comparison only, not in the text
        // written.
        text += std::to_string(column + 1) + "  \t" + heading;
        if (trim_view(heading) == "Nom")
            text += k_nom_line_end;
        text += k_line_end;
    }
    const fs::path folder = m_host.folders().writable;
    const fs::path reserved = folder / k_reserved_list_file;
    // If this list cannot be written the command ends: the clipboard is left alone and neither
    // file is opened.
    if (const FileError error = write_file_atomically(reserved, utf8_to_cp1252(text).bytes)) {
        dialogs.inform(message(k_reserved_list_failed, error.message));
        return;
    }
    QString clipboard_text = QString::fromStdString(text);
    clipboard_text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QGuiApplication::clipboard()->setText(clipboard_text);

    const fs::path extra = folder / k_extra_columns_file;
    std::error_code missing;
    // A file of supplementary columns found here is left as it is; a missing one is created with a
    // single comment line, so that there is something to open.
    bool extra_ready = fs::exists(extra, missing);
    if (!extra_ready) {
        const std::string comment =
            "'" + texte_langue(k_extra_columns_comment) + std::string(k_line_end);
        // A failure here is reported but does not end the command: the reserved list is still
        // opened, and extra_ready stays false so that the absent file is not.
        if (const FileError error = write_file_atomically(extra, utf8_to_cp1252(comment).bytes))
            dialogs.inform(message(k_open_failed, error.message));
        else
            extra_ready = true;
    }
    open_file(QString::fromStdString(reserved.string()));
    if (extra_ready)
        open_file(QString::fromStdString(extra.string()));
}

} // namespace ostreva
