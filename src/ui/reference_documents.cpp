/*
 * Looks a document up by name in the resource folders and hands the first match to an opener, by
 * default the desktop launcher. A failed search or launch is told through the dialogs.
 * Spreadsheets first have their extension settled by the same search, then go through open like
 * the rest.
 */
#include "ui/reference_documents.h"

#include "core/user_dialogs.h"
#include "ui/kit/qt_text.h"

#include <QDesktopServices>
#include <QUrl>

#include <array>
#include <string>
#include <system_error>

namespace ostreva {

namespace fs = std::filesystem;

ReferenceDocuments::ReferenceDocuments(const AppFolders& folders, UserDialogs& dialogs)
    : m_folders(folders), m_dialogs(dialogs), m_opener([](const QString& path) {
          return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
      }) {}

fs::path ReferenceDocuments::find(std::string_view file_name) const {
    for (const fs::path& folder : resource_folders(m_folders)) {
        // With an error code the test does not throw: a folder that cannot be read counts as not
        // holding the file, and the search goes on.
        std::error_code ec;
        const fs::path path = folder / std::string(file_name);
        if (fs::is_regular_file(path, ec))
            return path;
    }
    return {};
}

bool ReferenceDocuments::open(std::string_view file_name) {
    const fs::path path = find(file_name);
    if (path.empty()) {
        m_dialogs.inform("<" + (m_folders.writable / std::string(file_name)).string() +
                         "> introuvable");
        return false;
    }
    // Calling an empty std::function would throw, so a missing opener counts as a failed launch.
    if (!m_opener || !m_opener(qt_text(path.string()))) {
        m_dialogs.inform("<" + path.string() + "> : aucun programme n'a pu ouvrir ce document");
        return false;
    }
    return true;
}

void ReferenceDocuments::open_spreadsheet(std::string_view base_name) {
    static constexpr std::array<std::string_view, 3> k_extensions = {".xls", ".xlsx", ".ods"};
    for (std::string_view extension : k_extensions) {
        const std::string name = std::string(base_name) + std::string(extension);
        if (!find(name).empty()) {
            open(name);
            return;
        }
    }
    open(std::string(base_name) + std::string(k_extensions.front()));
}

void ReferenceDocuments::set_opener(DocumentOpener opener) {
    m_opener = std::move(opener);
}

} // namespace ostreva
