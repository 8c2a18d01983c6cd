/*
 * Runs the start and the exit of the program and the recent-files entries. At start the command
 * line becomes a path, which is sorted by name and extension and read through the host; without a
 * path the backup is offered. Recent files take the same route through open_start_file. At exit,
 * event filters turn a window close into the questions of sortie and an outside quit into a silent
 * commit_data. Both work on the same backup and settings files, and m_ending tells the filters
 * that the end is already decided.
 */
#include "ui/startup.h"

#include "core/user_dialogs.h"
#include "store/recent_files.h"
#include "store/settings_store.h"
#include "ui/kit/caption_registry.h"
#include "ui/kit/program_language.h"
#include "ui/kit/table_host.h"

#include <QAction>
#include <QColor>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>

#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif

#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <utility>

namespace ostreva {

namespace fs = std::filesystem;

namespace {

// Language texts of start-up and exit.
constexpr int k_exit_modified_title = 98;
constexpr int k_exit_modified_text = 99;
constexpr int k_exit_save = 100;
constexpr int k_exit_quit = 101;
constexpr int k_exit_last_title = 102;
constexpr int k_no = 287;
constexpr int k_spreadsheet_import_missing = 57;
constexpr int k_reopen_menu = 346;
constexpr int k_quit_direct = 347;
constexpr int k_unknown_file_kind = 349;
constexpr int k_instrument_import_missing = 350;
constexpr int k_backup_save_refused = 363;
constexpr int k_stays_open = 364;
constexpr int k_backup_not_written = 389;
constexpr int k_settings_not_stored = 390;

constexpr QRgb k_splash_ground = qRgb(213, 189, 117);
// Pixels between the screen's centre and the place left of it where sortie puts the mouse before
// its questions.
constexpr int k_cursor_shift = 150;

std::string path_text(const QString& path) {
    return path.toStdString();
}

void inform(UserDialogs& dialogs, int number, const std::string& detail) {
    dialogs.inform(texte_langue(number) + "\r" + detail);
}

// Opens what the file commands cannot read yet with a message naming the file; true when the
// file went to the file commands and was read.
bool open_start_file(SessionHost& host, const QString& path, StartFileKind kind) {
    switch (kind) {
    case StartFileKind::data:
        return host.read_file(path);
    case StartFileKind::workbook:
        inform(host.dialogs(), k_spreadsheet_import_missing, path_text(path));
        return false;
    case StartFileKind::instrument:
        inform(host.dialogs(), k_instrument_import_missing, path_text(path));
        return false;
    // Both callers deal with an empty path and a reserved name beforehand, so in practice only
    // unknown extensions reach the message below.
    case StartFileKind::none:
    case StartFileKind::reserved:
    case StartFileKind::unknown:
        break;
    }
    inform(host.dialogs(), k_unknown_file_kind, path_text(path));
    return false;
}

// A check that fails with an error counts as a missing file instead of throwing, so a path that
// cannot be reached only hides its menu entry.
bool file_exists(const QString& path) {
    std::error_code error;
    return fs::exists(fs::path(path.toStdString()), error);
}

// Runs a block with a flag set, clearing it on every way out.
class FlagScope {
public:
    // The destructor clears the flag rather than restoring its old value, so the flag must be
    // false on entry and scopes on one flag must not be nested. The flag must outlive the scope.
    explicit FlagScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& m_flag;
};

} // namespace

// The lock is built from m_path, so the class must declare m_path before m_lock.
SingleInstanceLock::SingleInstanceLock(const fs::path& writable_folder)
    : m_path(QString::fromStdString((writable_folder / k_instance_lock_name).string())),
      m_lock(m_path) {
    // A running copy may hold the lock for days: only a lock whose process is gone is stale.
    m_lock.setStaleLockTime(0);
}

// A zero timeout gives the answer at once instead of waiting for the other copy to end. False
// covers both a lock held elsewhere and a lock file that cannot be created; refusal tells them
// apart.
bool SingleInstanceLock::acquire() {
    return m_lock.tryLock(0);
}

// Reads the lock's last error, so it has a meaning only after acquire has returned false.
QString SingleInstanceLock::refusal() const {
    if (m_lock.error() == QLockFile::LockFailedError)
        return QStringLiteral("ostreva: already running on this folder (lock %1)").arg(m_path);
    return QStringLiteral("ostreva: cannot create the lock %1").arg(m_path);
}

SplashWindow::SplashWindow(int time_ms)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_timer(new QTimer(this)) {
    setObjectName(QStringLiteral("TSplashForm"));
    // Closing deletes the object, so callers must not keep a plain pointer to it beyond that.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(k_width, k_height);
    setMouseTracking(true);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &QWidget::close);
    // The countdown starts here, while the window is still hidden.
    m_timer->start(time_ms);
    // The watched windows' children get the mouse before their window does: look at every
    // event on its way.
    qApp->installEventFilter(this);
}

SplashWindow::~SplashWindow() = default;

void SplashWindow::watch(QWidget* window) {
    if (window)
        m_watched.push_back(window);
}

// Without a primary screen the window is still shown, at a place the window system chooses.
void SplashWindow::show_centred() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->geometry().center());
        move(frame.topLeft());
    }
    show();
    raise();
}

bool SplashWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    const bool moved = type == QEvent::MouseMove;
    const bool entered = moved || type == QEvent::Enter || type == QEvent::HoverMove;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!entered || !widget)
        return QWidget::eventFilter(watched, event);
    // Mouse events arrive at the innermost child; its top-level window is what can be compared
    // with the watched ones.
    const QWidget* window = widget->window();
    // The splash may appear under a still mouse: only a move over it closes it. The watched
    // windows' children track no moves, so entering one of them counts.
    bool over = moved && window == this;
    for (const QPointer<QWidget>& watched_window : m_watched)
        over = over || (watched_window && window == watched_window.data());
    // Closing inside the filter would act on the splash while an event is still on its way. Having
    // the splash as the receiver also drops calls still queued once it is deleted.
    if (over)
        QTimer::singleShot(0, this, &QWidget::close);
    return QWidget::eventFilter(watched, event);
}

void SplashWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor(k_splash_ground));

    const int w = width();
    const int h = height();
    QPainterPath drop;
    // At 418 × 345 pixels the tip is at (209, 34.5) and the round part has its centre at (209,
    // 131.1) with a radius of 55.2, so the drop ends at 186.3, above the first wave at 213.9.
    const QPointF tip(w / 2.0, h * 0.10);
    const double radius = h * 0.16;
    const QPointF centre(w / 2.0, h * 0.38);
    drop.moveTo(tip);
    drop.cubicTo(QPointF(centre.x() + radius * 0.35, h * 0.20),
                 QPointF(centre.x() + radius, centre.y() - radius * 0.4),
                 QPointF(centre.x() + radius, centre.y()));
    drop.arcTo(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), 0, -180);
    drop.cubicTo(QPointF(centre.x() - radius, centre.y() - radius * 0.4),
                 QPointF(centre.x() - radius * 0.35, h * 0.20), tip);
    painter.setPen(QPen(QColor(30, 70, 120), 2));
    painter.setBrush(QColor(70, 140, 200));
    painter.drawPath(drop);

    painter.setPen(QPen(QColor(50, 110, 170), 3));
    painter.setBrush(Qt::NoBrush);
    for (int wave = 0; wave < 3; ++wave) {
        QPainterPath line;
        const double y = h * 0.62 + wave * 9.0;
        line.moveTo(w * 0.15, y);
        for (int k = 0; k < 6; ++k) {
            const double x = w * 0.15 + k * w * 0.117;
            line.quadTo(QPointF(x + w * 0.029, y - 6), QPointF(x + w * 0.058, y));
            line.quadTo(QPointF(x + w * 0.088, y + 6), QPointF(x + w * 0.117, y));
        }
        painter.drawPath(line);
    }

    QFont name_font = font();
    name_font.setPointSize(30);
    name_font.setBold(true);
    painter.setFont(name_font);
    painter.setPen(QColor(60, 40, 10));
    // The name takes rows 241 to 295 and the version the 34 rows from 296, so the two texts do not
    // overlap.
    painter.drawText(QRect(0, static_cast<int>(h * 0.70), w, static_cast<int>(h * 0.16)),
                     Qt::AlignCenter, QStringLiteral("Ostreva"));
    QFont version_font = font();
    version_font.setPointSize(12);
    painter.setFont(version_font);
    painter.drawText(QRect(0, static_cast<int>(h * 0.86), w, static_cast<int>(h * 0.10)),
                     Qt::AlignCenter,
                     QStringLiteral("v ") + QString::fromLatin1(k_program_version));
    painter.setPen(QPen(QColor(120, 90, 30), 2));
    painter.drawRect(rect().adjusted(1, 1, -1, -1));
}

// The first argument is the program itself. The others are joined with spaces so that an unquoted
// path survives being split: "C:/My" and "data.qzd" give "C:/My data.qzd". With no further
// argument the result is empty, which leads to the backup offer.
QString start_file_argument(const QStringList& arguments) {
    QString path = arguments.mid(1).join(QLatin1Char(' '));
    // A lone quote both starts and ends the text; the length test leaves it as it is.
    if (path.size() >= 2 && path.startsWith(QLatin1Char('"')) && path.endsWith(QLatin1Char('"')))
        path = path.mid(1, path.size() - 2);
    return path;
}

// Judges by the name alone and does not look at the disk, so a missing file still gets a kind and
// fails only when it is read.
StartFileKind start_file_kind(const QString& path) {
    if (path.isEmpty())
        return StartFileKind::none;
    const QFileInfo file(path);
    // The reserved name is compared with its case and before the extension, so it wins over any
    // extension it may carry.
    if (file.fileName().toStdString() == k_reserved_start_name)
        return StartFileKind::reserved;
    // Only the part after the last dot counts, in lower case: "run.1.TXT" gives "txt" and is data.
    // A name without a dot gives an empty extension and ends as unknown.
    const QString extension = file.suffix().toLower();
    for (const char* data : {"qzd", "txt", "csv", "tsv"}) {
        if (extension == QLatin1String(data))
            return StartFileKind::data;
    }
    for (const char* workbook : {"xls", "xlsx", "ods"}) {
        if (extension == QLatin1String(workbook))
            return StartFileKind::workbook;
    }
    if (extension == QLatin1String("prn"))
        return StartFileKind::instrument;
    return StartFileKind::unknown;
}

StartOutcome StartupSequence::traite_parametre(const QStringList& arguments) {
    // Cleared before anything is loaded, because offer_backup sets the flag again for a table read
    // from the backup.
    m_host.set_modified(false);
    const QString path = start_file_argument(arguments);
    const StartFileKind kind = start_file_kind(path);
    if (kind == StartFileKind::none)
        return offer_backup();
    // A reserved name opens nothing and shows no message; the caller acts on the outcome.
    if (kind == StartFileKind::reserved)
        return StartOutcome::reserved;
    return open_start_file(m_host, path, kind) ? StartOutcome::file_read
                                               : StartOutcome::file_not_read;
}

StartOutcome StartupSequence::offer_backup() {
    BackupOutcome outcome =
        sauvegarde_table(BackupMode::entree, m_host.folders(), m_host.document(), m_host.dialogs(),
                         current_language_texts());
    switch (outcome.result) {
    case BackupResult::absent:
        return StartOutcome::no_backup;
    case BackupResult::declined:
        return StartOutcome::backup_declined;
    case BackupResult::read: {
        // Moved out because the host takes the document by value; outcome.document is not to be
        // used after this.
        Document document = std::move(*outcome.document);
        document.table.creation_mode = true;
        const QString path = QString::fromStdString(backup_file(m_host.folders()).string());
        // The flag is set after this call, so whatever the host does to it while showing the table
        // does not last.
        m_host.show_backup(std::move(document), path);
        // The table came from no file of the user's: it must be saved to be kept.
        m_host.set_modified(true);
        return StartOutcome::backup_read;
    }
    case BackupResult::written:
    case BackupResult::skipped:
    case BackupResult::deleted:
    case BackupResult::failed:
        break;
    }
    // Without an error text no message appears, but the outcome is still a failure.
    if (!outcome.error.empty())
        m_host.dialogs().inform(outcome.error);
    return StartOutcome::backup_failed;
}

QString recent_file_caption(const QString& path) {
    QString caption = path;
    // The length is tested before "&" is doubled, so doubling never causes shortening. A path of
    // exactly 100 characters stays whole; a longer one such as "C:/data/.../run.qzd" becomes
    // "C:/.../run.qzd".
    if (caption.size() > k_recent_caption_length)
        caption = path.left(3) + QStringLiteral(".../") + QFileInfo(path).fileName();
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return caption;
}

// The file menu owns the reopen menu, and the two menus own their entries. The separator and
// entries go to the file menu's current end, so the caller must have added the items that belong
// above them.
RecentFilesMenu::RecentFilesMenu(SessionHost& host, QMenu* file_menu, CaptionRegistry& captions,
                                 QObject* parent)
    : QObject(parent), m_host(host), m_reopen_menu(new QMenu(file_menu)) {
    m_reopen_menu->setObjectName(QStringLiteral("Rouvrir1"));
    captions.add(m_reopen_menu, k_reopen_menu);
    m_separator = file_menu->addSeparator();
    for (int slot = 0; slot < k_recent_file_slots; ++slot) {
        const QString number = QString::number(slot + 1);
        QAction* file_entry = file_menu->addAction(QString());
        file_entry->setObjectName(QStringLiteral("anc_fic_nom") + number);
        QAction* reopen_entry = m_reopen_menu->addAction(QString());
        reopen_entry->setObjectName(QStringLiteral("Rouvrir_fic") + number);
        for (QAction* entry : {file_entry, reopen_entry}) {
            // The path is read from the entry when it is clicked, so one connection serves all
            // later rebuilds. toString gives a separate string, which stays valid while Rouvrir
            // rewrites the entries' data.
            connect(entry, &QAction::triggered, this,
                    [this, entry] { Rouvrir(entry->data().toString()); });
        }
        m_file_entries[static_cast<std::size_t>(slot)] = file_entry;
        m_reopen_entries[static_cast<std::size_t>(slot)] = reopen_entry;
    }
    connect(file_menu, &QMenu::aboutToShow, this, [this] { init_menu_anc_fic_nom(); });
    connect(m_reopen_menu, &QMenu::aboutToShow, this, [this] { init_menu_anc_fic_nom(); });

    // A list that cannot be rewritten is still shown cleaned; the next record rewrites it.
    FileError ignored;
    // Cleaning goes first, as the entries are then filled from the file.
    clean_recent_files(recent_files_file(m_host.folders()), ignored);
    init_menu_anc_fic_nom();
}

void RecentFilesMenu::init_menu_anc_fic_nom() {
    const RecentFiles slots = read_recent_files(recent_files_file(m_host.folders()));
    bool any = false;
    // One index serves the list and both entry arrays, so the list must not hold more than
    // k_recent_file_slots paths.
    for (std::size_t slot = 0; slot < slots.size(); ++slot) {
        const QString path = QString::fromStdString(slots[slot]);
        // Hidden slots are not closed up: if the second of three paths is gone, entries 1 and 3
        // show. Hidden entries still get the new text and path, so no old path stays behind.
        const bool shown = !path.isEmpty() && file_exists(path);
        any = any || shown;
        for (QAction* entry : {m_file_entries[slot], m_reopen_entries[slot]}) {
            entry->setText(recent_file_caption(path));
            entry->setData(path);
            entry->setVisible(shown);
        }
    }
    m_separator->setVisible(any);
    // The reopen menu is greyed rather than hidden when it has nothing to show.
    m_reopen_menu->menuAction()->setEnabled(any);
}

bool RecentFilesMenu::Rouvrir(const QString& path) {
    if (path.isEmpty())
        return false;
    StartFileKind kind = start_file_kind(path);
    // A file of the list is one the user read or saved: its name reserves nothing here.
    if (kind == StartFileKind::reserved)
        kind = StartFileKind::data;
    const bool read = open_start_file(m_host, path, kind);
    // Rebuilt after a failure too, because the list or the files on disk may have changed since
    // the menu opened.
    init_menu_anc_fic_nom();
    return read;
}

ExitSequence::ExitSequence(SessionHost& host, QWidget* main_window, CaptionRegistry& captions)
    : QObject(main_window), m_host(host), m_main_window(main_window),
      m_quit_direct(new QAction(this)) {
    m_quit_direct->setObjectName(QStringLiteral("Quittersansconfirmation1"));
    m_quit_direct->setCheckable(true);
    captions.add(m_quit_direct, k_quit_direct);
    const AppFolders& folders = m_host.folders();
    m_quit_direct->setChecked(setting_bool(setting_value(
        read_settings_lines(settings_file(folders)), settings::quit_direct, folders)));

    // Without a main window only the application filter works, and no close request leads to
    // sortie.
    if (m_main_window)
        m_main_window->installEventFilter(this);
    // A quit that comes from outside (the session manager's last word) closes the windows
    // without asking: it is seen here first, while the table can still go to the backup.
    qApp->installEventFilter(this);
#if QT_CONFIG(sessionmanager)
    // m_ending stays false here because the end of a session can still be cancelled; the program
    // then goes on and a later close asks as usual.
    connect(qApp, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager&) { commit_data(); });
#endif
}

bool ExitSequence::eventFilter(QObject* watched, QEvent* event) {
    // An outside quit is saved once and then let through; setting m_ending keeps the closes that
    // follow from asking. A quit started by end() has m_ending set already, so it does not write
    // back a backup that sortie has just deleted.
    if (event->type() == QEvent::Quit && watched == qApp && !m_ending) {
        commit_data();
        m_ending = true;
        return false;
    }
    // Both installed filters could see this event. The application's runs first and returning true
    // stops the event there, so sortie runs once.
    if (watched == m_main_window && event->type() == QEvent::Close && !m_ending) {
        // The window never closes by itself: the exit sequence ends the program or stays.
        event->ignore();
        (void)sortie();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// The direct-quit tick lives in this object's action, so it replaces whatever the host put in that
// field.
ExitSettings ExitSequence::settings_to_store() const {
    ExitSettings settings = m_host.exit_settings();
    settings.quit_direct = m_quit_direct->isChecked();
    return settings;
}

// True means the exit may go on. Only a failed write of a modified table holds it back.
bool ExitSequence::keep_table_in_backup() {
    const BackupOutcome outcome =
        sauvegarde_table(BackupMode::sauvegarde, m_host.folders(), m_host.document(),
                         m_host.dialogs(), current_language_texts());
    // A saved table is safe in its file even when its copy could not be refreshed.
    if (outcome.result != BackupResult::failed || !m_host.is_modified())
        return true;
    m_host.dialogs().inform(texte_langue(k_backup_not_written) + "\r" + outcome.error + "\r\r" +
                            texte_langue(k_stays_open));
    return false;
}

// A failure is told but does not stop the exit.
void ExitSequence::store_settings() {
    const FileError error =
        store_exit_settings(settings_file(m_host.folders()), settings_to_store());
    if (error)
        inform(m_host.dialogs(), k_settings_not_stored, error.message);
}

void ExitSequence::delete_backup() {
    const BackupOutcome outcome =
        sauvegarde_table(BackupMode::sortie, m_host.folders(), m_host.document(), m_host.dialogs(),
                         current_language_texts());
    if (outcome.result == BackupResult::failed)
        m_host.dialogs().inform(outcome.error);
}

void ExitSequence::end() {
    // Set before the host is called, because quitting can bring Quit and Close events that
    // eventFilter would otherwise handle as new requests.
    m_ending = true;
    m_host.quit_application();
}

ExitOutcome ExitSequence::sortie() {
    // A second close request while a question of the first one is open changes nothing.
    if (m_running || m_ending)
        return ExitOutcome::stays;
    // Clears m_running on every return below, so an exit that was called off can be asked for
    // again.
    const FlagScope running(m_running);

    // On a 1920 × 1080 screen at the origin the mouse goes to (809, 539).
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QCursor::setPos(screen, screen->geometry().center() - QPoint(k_cursor_shift, 0));
    }
    UserDialogs& dialogs = m_host.dialogs();
    const bool holds_analyses = m_host.document().table.analysis_count >= 1;
    const bool quit_direct = m_quit_direct->isChecked();

    // A modified table without analyses is not worth this question and goes straight to the last
    // one.
    if (m_host.is_modified() && holds_analyses && !quit_direct) {
        const std::string save = texte_langue(k_exit_save);
        const std::string quit = texte_langue(k_exit_quit);
        const std::string answer =
            dialogs.choose(texte_langue(k_exit_modified_title),
                           "\r\r" + texte_langue(k_exit_modified_text), {save, quit, "E"});
        // Answers are recognised by their text, so the save and quit texts must differ in each
        // language. After a successful save the flow goes on to the last question.
        if (answer == save) {
            // A save that was cancelled or failed leaves the table only in memory and in the
            // backup: both stay.
            if (!m_host.save_table())
                return ExitOutcome::stays;
        } else if (answer == quit) {
            // This way out leaves the stored settings as they were, which the outcome tells the
            // caller.
            delete_backup();
            end();
            return ExitOutcome::ended_without_settings;
        } else {
            return ExitOutcome::stays;
        }
    }

    if (quit_direct) {
        // The backup left in place is offered at the next start: it must hold the last state of
        // the table, not an older one from the last diagram opened.
        if (!keep_table_in_backup())
            return ExitOutcome::stays;
        // Stored only once the backup is settled, so an exit held back above changes no settings.
        store_settings();
        end();
        return ExitOutcome::ended;
    }

    // Stored before the last question: answering no keeps the program open but leaves the settings
    // written.
    store_settings();
    const std::string quit = texte_langue(k_exit_quit);
    const std::string answer =
        dialogs.choose(texte_langue(k_exit_last_title), quit, {quit, texte_langue(k_no)});
    if (answer != quit)
        return ExitOutcome::stays;
    // At this point the table is unmodified, just saved or without analyses, so no unsaved
    // analysis depends on the backup.
    delete_backup();
    end();
    return ExitOutcome::ended;
}

// Both writes are tried even when the first fails, and the backup is written whatever the modified
// flag says.
void ExitSequence::commit_data() {
    // The session is ending: nothing may be asked or shown, so failures go to standard error.
    const BackupOutcome outcome =
        sauvegarde_table(BackupMode::sauvegarde, m_host.folders(), m_host.document(),
                         m_host.dialogs(), current_language_texts());
    if (outcome.result == BackupResult::failed)
        std::cerr << "ostreva: backup not written: " << outcome.error << '\n';
    if (const FileError error =
            store_exit_settings(settings_file(m_host.folders()), settings_to_store()))
        std::cerr << "ostreva: settings not stored: " << error.message << '\n';
}

// The chooser keeps the parent pointer, so the parent must outlive it. A cancelled dialog gives an
// empty path.
FileChooser dialog_file_chooser(QWidget* parent) {
    return [parent](const FileDialogRequest& request) {
        if (request.save) {
            return QFileDialog::getSaveFileName(
                parent, request.title, QDir(request.folder).filePath(request.proposed_name),
                request.filter);
        }
        return QFileDialog::getOpenFileName(parent, request.title, request.folder, request.filter);
    };
}

// True means the path is the backup's own and the user has been told; the caller must then not
// write.
bool refuse_backup_save(const AppFolders& folders, const QString& path, UserDialogs& dialogs) {
    if (!is_backup_path(folders, fs::path(path.toStdString())))
        return false;
    inform(dialogs, k_backup_save_refused, path_text(path));
    return true;
}

// Wraps a chooser and keeps a reference to the host, which must outlive the result. Requests to
// open pass through untouched.
FileChooser backup_guarded_chooser(FileChooser chooser, TableHost& host) {
    return [chooser = std::move(chooser), &host](const FileDialogRequest& request) {
        if (!request.save)
            return chooser(request);
        FileDialogRequest guarded = request;
        const QString backup_stem =
            QString::fromStdString(fs::path(std::string(k_backup_file_name)).stem().string());
        // The backup's name without its extension is not proposed for a save, since accepting it
        // would lead to the refusal below.
        if (guarded.proposed_name == backup_stem)
            guarded.proposed_name.clear();
        const QString path = chooser(guarded);
        if (path.isEmpty())
            return path;
        // The save command adds ".qzd" to a name without it: the file written is that one.
        QString written = path;
        // "run" is checked as "run.qzd", while "run.QZD" is checked as it stands. Only this copy
        // gets the extension; the caller receives the path as chosen.
        if (!QFileInfo(written).fileName().contains(QStringLiteral(".qzd"), Qt::CaseInsensitive))
            written += QStringLiteral(".qzd");
        // A refusal returns an empty path, which callers see as a cancelled dialog.
        if (refuse_backup_save(host.folders(), written, host.dialogs()))
            return QString();
        return path;
    };
}

} // namespace ostreva
