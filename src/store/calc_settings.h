#pragma once

#include "chem/calc_options.h"
#include "chem/ion_pair_model.h"
#include "chem/wateq4f.h"
#include "store/app_folders.h"
#include "store/settings_store.h"

#include <filesystem>
#include <functional>
#include <string>

namespace ostreva {

/// The value of a setting, however the caller keeps them (the settings file, lines read once).
using SettingLookup = std::function<std::string(const SettingKey&)>;

/// The calculation options as the program starts with them: its defaults, then the settings
/// of "TDS sans SiO2", the concentration factors, the five BCa fields and the tritium values.
CalcOptions calc_options_from_settings(const SettingLookup& setting);

/// The constants table of the program: a database of the program folder, else one of the
/// resources folder, else the built-in rows.
ConstantsLoad load_program_constants(const AppFolders& folders);

/// The ion-pair speciation model of a database in the WATEQ4F format, or the reason it gives
/// none (a saved "wateq4f_comma.dat" holds no species).
SpeciationModelBuild load_speciation_model(const std::filesystem::path& file);
/// The speciation model of the program's database: "wateq4f.dat" of the first resource folder
/// holding it.
SpeciationModelBuild load_program_speciation(const AppFolders& folders);

} // namespace ostreva
