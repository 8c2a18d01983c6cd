#pragma once

#include "store/app_folders.h"

#include <QString>

#include <filesystem>
#include <functional>
#include <string_view>

namespace ostreva {

struct UserDialogs;

/// Opens a document with the desktop's launcher; false when it could not.
using DocumentOpener = std::function<bool(const QString& path)>;

/// The reference documents the constants window's buttons open, looked up in the program folder.
inline constexpr std::string_view k_periodic_black_document = "fr-black.pdf";
inline constexpr std::string_view k_periodic_colour_document = "fr-color25.pdf";
inline constexpr std::string_view k_c14_document = "C14_Formules.pdf";
inline constexpr std::string_view k_isotopes_document = "isotopes.txt";
/// The tab-separated element table shown by "Tableau périodique (masse...)" when present.
inline constexpr std::string_view k_atoms_file = "atomes.txt";

/// The documents of the program folder (or of the resources folder) that the constants window
/// opens with the desktop's launcher, telling the user of a missing file or a failed launch.
class ReferenceDocuments {
public:
    /// Documents looked up in folders.writable, then folders.resources; opened on the desktop.
    ReferenceDocuments(const AppFolders& folders, UserDialogs& dialogs);

    /// The regular file of that name in the writable folder, else in the resources folder;
    /// empty when neither holds one.
    std::filesystem::path find(std::string_view file_name) const;
    /// Opens the document; true when it was found and a program opened it.
    bool open(std::string_view file_name);
    /// Opens the first of base_name .xls, .xlsx, .ods found; the .xls is told missing when none.
    void open_spreadsheet(std::string_view base_name);
    /// Replaces the desktop launcher, so that tests open nothing.
    void set_opener(DocumentOpener opener);

private:
    AppFolders m_folders;
    UserDialogs& m_dialogs;
    DocumentOpener m_opener;
};

} // namespace ostreva
