#pragma once

#include "store/recent_files.h"

#include <QObject>
#include <QString>

#include <array>

class QAction;
class QMenu;

namespace ostreva {

class CaptionRegistry;
class SessionHost;

/// Most characters a recent-files entry shows before it is shortened.
inline constexpr int k_recent_caption_length = 100;

/// The caption of a recent-files entry: the path, or when it is longer than 100 characters
/// its first three characters, ".../" and the file name; "&" doubled so that it shows.
QString recent_file_caption(const QString& path);

/// The recent-files entries (`init_menu_anc_fic_nom`): five under the "&Rouvrir" menu and
/// five at the end of the "Fichier" menu after a separator, each running `Rouvrir` on the path
/// it shows. The list is cleaned at construction and the entries are built again whenever one
/// of the two menus opens, so that they follow every read and save.
class RecentFilesMenu final : public QObject {
    Q_OBJECT

public:
    /// Cleans the list file, adds the separator and the entries to the file menu and builds
    /// the "&Rouvrir" menu (caption registered).
    RecentFilesMenu(SessionHost& host, QMenu* file_menu, CaptionRegistry& captions,
                    QObject* parent = nullptr);

    /// The "&Rouvrir" menu; the main window puts it where it wants.
    QMenu* reopen_menu() const { return m_reopen_menu; }
    /// Entry k (0 to 4) of the "&Rouvrir" menu and of the "Fichier" menu.
    QAction* reopen_entry(int slot) const { return m_reopen_entries.at(slot); }
    QAction* file_entry(int slot) const { return m_file_entries.at(slot); }
    QAction* separator() const { return m_separator; }

    /// `init_menu_anc_fic_nom`: captions from the list file, entries of empty slots and of
    /// files that are gone hidden, the separator only when an entry shows.
    void init_menu_anc_fic_nom();
    /// `Rouvrir`: opens a path as the entries do; true when it was read.
    bool Rouvrir(const QString& path);

private:
    SessionHost& m_host;
    QMenu* m_reopen_menu = nullptr;
    QAction* m_separator = nullptr;
    std::array<QAction*, k_recent_file_slots> m_reopen_entries{};
    std::array<QAction*, k_recent_file_slots> m_file_entries{};
};

} // namespace ostreva
