#pragma once

#include "store/backup_store.h"

#include <QObject>

class QAction;
class QEvent;
class QWidget;

namespace ostreva {

class CaptionRegistry;
class SessionHost;

/// What `sortie` ended with.
enum class ExitOutcome {
    stays,                  // back to the program
    ended,                  // settings stored, program ended
    ended_without_settings, // "Quitter" at the save question: backup deleted, nothing stored
};

/// The exit sequence `sortie` ("Quitter", "&Quitter", closing the main window) and the option
/// "Quitter sans confirmation". No path of it loses work: a save that is cancelled or fails
/// returns to the program with the backup kept, and a direct exit first writes the table to the
/// backup, staying when a modified table cannot be written there. When the desktop session
/// ends, `commit_data` writes the backup and the settings without a question.
class ExitSequence final : public QObject {
    Q_OBJECT

public:
    /// Watches the main window's close requests: each one runs `sortie` instead of closing.
    /// The option starts as the settings file has it.
    ExitSequence(SessionHost& host, QWidget* main_window, CaptionRegistry& captions);

    /// The checkable entry "Quitter sans confirmation" (setting "quit_direct").
    QAction* quit_direct_action() const { return m_quit_direct; }

    /// Runs the exit sequence.
    ExitOutcome sortie();
    /// Writes the table to the backup (when it holds an analysis) and stores the settings,
    /// asking nothing; for QGuiApplication::commitDataRequest.
    void commit_data();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ExitSettings settings_to_store() const;
    bool keep_table_in_backup();
    void store_settings();
    void delete_backup();
    void end();

    SessionHost& m_host;
    QWidget* m_main_window = nullptr;
    QAction* m_quit_direct = nullptr;
    bool m_running = false;
    bool m_ending = false;
};

} // namespace ostreva
