/*
 * Keeps two sets of menu entries, one directly in the file menu and one in a reopen submenu, in
 * step with the stored list of recent files. The constructor creates the slots once;
 * init_menu_anc_fic_nom rereads the list and refills them whenever either menu is about to open
 * and after a reopening. Each entry carries its full path as data, which Rouvrir passes on to
 * open_start_file.
 */
#include "ui/recent_files_menu.h"

#include "store/app_folders.h"
#include "ui/kit/caption_registry.h"
#include "ui/session_host.h"
#include "ui/startup_sequence.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

#include <filesystem>
#include <system_error>

namespace ostreva {

namespace fs = std::filesystem;

namespace {

constexpr int k_reopen_menu = 346;

// The error code overload reports a failed query without throwing; the failure then counts as a
// missing file, which hides the entry.
bool file_exists(const QString& path) {
    std::error_code error;
    return fs::exists(fs::path(path.toStdString()), error);
}

} // namespace

QString recent_file_caption(const QString& path) {
    QString caption = path;
    // A long path keeps its first three characters and its file name: C:/data/series/run.qzd would
    // become C:/.../run.qzd. A long file name can still exceed the limit.
    if (caption.size() > k_recent_caption_length)
        caption = path.left(3) + QStringLiteral(".../") + QFileInfo(path).fileName();
    // Menus take a single & as a shortcut mark, so it is doubled; doing this last keeps the added
    // characters out of the length test.
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return caption;
}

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
            // The path is read when the entry is triggered, so one connection serves whatever file
            // the slot holds later.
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
    clean_recent_files(recent_files_file(m_host.folders()), ignored);
    init_menu_anc_fic_nom();
}

void RecentFilesMenu::init_menu_anc_fic_nom() {
    const RecentFiles slots = read_recent_files(recent_files_file(m_host.folders()));
    bool any = false;
    for (std::size_t slot = 0; slot < slots.size(); ++slot) {
        const QString path = QString::fromStdString(slots[slot]);
        const bool shown = !path.isEmpty() && file_exists(path);
        any = any || shown;
        for (QAction* entry : {m_file_entries[slot], m_reopen_entries[slot]}) {
            entry->setText(recent_file_caption(path));
            entry->setData(path);
            entry->setVisible(shown);
        }
    }
    m_separator->setVisible(any);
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
    // Refreshed whether or not the read worked, since the list or the file's presence may have
    // changed.
    init_menu_anc_fic_nom();
    return read;
}

} // namespace ostreva
