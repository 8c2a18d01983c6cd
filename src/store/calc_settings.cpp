/*
 * Turns stored settings into calculation options and decides which file the constants table and
 * the speciation model come from. Each setting is fetched as text through a callback, then
 * converted to a flag or number here. The two database loaders search the resource folders
 * separately: constants accept either of two file names, while the model needs the full database.
 */
#include "store/calc_settings.h"

#include "chem/reaction_database.h"
#include "core/atomic_file.h"
#include "core/codec.h"

#include <filesystem>
#include <system_error>

namespace ostreva {

CalcOptions calc_options_from_settings(const SettingLookup& setting) {
    CalcOptions options;
    options.tds_without_sio2 = setting_bool(setting(settings::tds_sans_sio2));
    options.concentration_factors = setting_bool(setting(settings::calcul_facteur_concentration));
    options.bca.tds_coefficient = setting_number(setting(settings::coef_085_tds_ec));
    options.bca.tds_limit_text = setting(settings::limite_correction_tds);
    // Parsed from the text just stored, so the text and the number come from one lookup and cannot
    // disagree.
    options.bca.tds_limit = setting_number(options.bca.tds_limit_text);
    options.bca.balance_limit = setting_number(setting(settings::balance_limite_correction));
    options.bca.tds_blur = setting_number(setting(settings::floutage_gaussien));
    options.bca.balance_blur = setting_number(setting(settings::floutage_balance));
    options.tritium_a0 = setting_number(setting(settings::co));
    options.tritium_half_life = setting_number(setting(settings::t1_2));
    return options;
}

ConstantsLoad load_program_constants(const AppFolders& folders) {
    for (const std::filesystem::path& folder : resource_folders(folders)) {
        std::error_code ec;
        // With the error code, a folder that cannot be examined is passed over like one without a
        // database instead of throwing.
        if (std::filesystem::exists(folder / k_wateq4f_comma_file, ec) ||
            std::filesystem::exists(folder / k_wateq4f_file, ec))
            return load_constants(folder);
    }
    return load_constants(folders.writable);
}

SpeciationModelBuild load_speciation_model(const std::filesystem::path& file) {
    SpeciationModelBuild build;
    // Only the file name is compared, so this table is turned away before anything is read, with a
    // clearer reason than a parse error.
    if (file.filename() == k_wateq4f_comma_file) {
        build.error = "\"" + file.string() + "\" is a saved constants table: it holds no species.";
        return build;
    }
    FileError error;
    const std::optional<std::string> bytes = read_file(file, k_max_store_file_bytes, error);
    if (!bytes) {
        build.error = error.message;
        return build;
    }
    const SpeciesDatabaseRead read = read_species_database(cp1252_to_utf8(*bytes));
    if (!read.database) {
        build.error = "\"" + file.string() + "\": " + read.error;
        return build;
    }
    return build_speciation_model(*read.database);
}

SpeciationModelBuild load_program_speciation(const AppFolders& folders) {
    return load_speciation_model(resource_path(folders, k_wateq4f_file));
}

} // namespace ostreva
