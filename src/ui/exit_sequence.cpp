#include "ui/exit_sequence.h"

#include "core/language.h"
#include "core/user_dialogs.h"
#include "store/settings_store.h"
#include "ui/kit/caption_registry.h"
#include "ui/session_host.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif

#include <iostream>
#include <string>

namespace ostreva {

namespace {

// Language texts of the exit.
constexpr int k_exit_modified_title = 98;
constexpr int k_exit_modified_text = 99;
constexpr int k_exit_save = 100;
constexpr int k_exit_quit = 101;
constexpr int k_exit_last_title = 102;
constexpr int k_no = 287;
constexpr int k_quit_direct = 347;
constexpr int k_stays_open = 364;
constexpr int k_backup_not_written = 389;
constexpr int k_settings_not_stored = 390;

constexpr int k_cursor_shift = 150;

void inform(UserDialogs& dialogs, int number, const std::string& detail) {
    dialogs.inform(texte_langue(number) + "\r" + detail);
}

// Runs a block with a flag set, clearing it on every way out.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& m_flag;
};

} // namespace

ExitSequence::ExitSequence(SessionHost& host, QWidget* main_window, CaptionRegistry& captions)
    : QObject(main_window), m_host(host), m_main_window(main_window),
      m_quit_direct(new QAction(this)) {
    m_quit_direct->setObjectName(QStringLiteral("Quittersansconfirmation1"));
    m_quit_direct->setCheckable(true);
    captions.add(m_quit_direct, k_quit_direct);
    const AppFolders& folders = m_host.folders();
    m_quit_direct->setChecked(setting_bool(setting_value(
        read_settings_lines(settings_file(folders)), settings::quit_direct, folders)));

    if (m_main_window)
        m_main_window->installEventFilter(this);
    // A quit that comes from outside (the session manager's last word) closes the windows
    // without asking: it is seen here first, while the table can still go to the backup.
    qApp->installEventFilter(this);
#if QT_CONFIG(sessionmanager)
    connect(qApp, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager&) { commit_data(); });
#endif
}

bool ExitSequence::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Quit && watched == qApp && !m_ending) {
        commit_data();
        m_ending = true;
        return false;
    }
    if (watched == m_main_window && event->type() == QEvent::Close && !m_ending) {
        // The window never closes by itself: the exit sequence ends the program or stays.
        event->ignore();
        (void)sortie();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

ExitSettings ExitSequence::settings_to_store() const {
    ExitSettings settings = m_host.exit_settings();
    settings.quit_direct = m_quit_direct->isChecked();
    return settings;
}

bool ExitSequence::keep_table_in_backup() {
    const BackupOutcome outcome = sauvegarde_table(BackupMode::sauvegarde, m_host.folders(),
                                                   m_host.document(), m_host.dialogs());
    // A saved table is safe in its file even when its copy could not be refreshed.
    if (outcome.result != BackupResult::failed || !m_host.is_modified())
        return true;
    m_host.dialogs().inform(texte_langue(k_backup_not_written) + "\r" + outcome.error + "\r\r" +
                            texte_langue(k_stays_open));
    return false;
}

void ExitSequence::store_settings() {
    const FileError error =
        store_exit_settings(settings_file(m_host.folders()), settings_to_store());
    if (error)
        inform(m_host.dialogs(), k_settings_not_stored, error.message);
}

void ExitSequence::delete_backup() {
    const BackupOutcome outcome =
        sauvegarde_table(BackupMode::sortie, m_host.folders(), m_host.document(), m_host.dialogs());
    if (outcome.result == BackupResult::failed)
        m_host.dialogs().inform(outcome.error);
}

void ExitSequence::end() {
    m_ending = true;
    m_host.quit_application();
}

ExitOutcome ExitSequence::sortie() {
    // A second close request while a question of the first one is open changes nothing.
    if (m_running || m_ending)
        return ExitOutcome::stays;
    const FlagScope running(m_running);

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QCursor::setPos(screen, screen->geometry().center() - QPoint(k_cursor_shift, 0));
    }
    UserDialogs& dialogs = m_host.dialogs();
    const bool holds_analyses = m_host.document().table.analysis_count >= 1;
    const bool quit_direct = m_quit_direct->isChecked();

    if (m_host.is_modified() && holds_analyses && !quit_direct) {
        const std::string save = texte_langue(k_exit_save);
        const std::string quit = texte_langue(k_exit_quit);
        const std::string answer =
            dialogs.choose(texte_langue(k_exit_modified_title),
                           "\r\r" + texte_langue(k_exit_modified_text), {save, quit, "E"});
        if (answer == save) {
            // A save that was cancelled or failed leaves the table only in memory and in the
            // backup: both stay.
            if (!m_host.save_table())
                return ExitOutcome::stays;
        } else if (answer == quit) {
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
        store_settings();
        end();
        return ExitOutcome::ended;
    }

    store_settings();
    const std::string quit = texte_langue(k_exit_quit);
    const std::string answer =
        dialogs.choose(texte_langue(k_exit_last_title), quit, {quit, texte_langue(k_no)});
    if (answer != quit)
        return ExitOutcome::stays;
    delete_backup();
    end();
    return ExitOutcome::ended;
}

void ExitSequence::commit_data() {
    // The session is ending: nothing may be asked or shown, so failures go to standard error.
    const BackupOutcome outcome = sauvegarde_table(BackupMode::sauvegarde, m_host.folders(),
                                                   m_host.document(), m_host.dialogs());
    if (outcome.result == BackupResult::failed)
        std::cerr << "ostreva: backup not written: " << outcome.error << '\n';
    if (const FileError error =
            store_exit_settings(settings_file(m_host.folders()), settings_to_store()))
        std::cerr << "ostreva: settings not stored: " << error.message << '\n';
}

} // namespace ostreva
