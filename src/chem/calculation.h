#pragma once

#include "chem/calc_options.h"

#include <string>
#include <vector>

namespace ostreva {

struct ConstantsTable;
struct Document;
struct IonTable;
struct Progress;
struct UserDialogs;

/// What a calculation run tells the caller for its labels and messages.
struct RunSummary {
    int rows_computed = 0;
    bool stopped = false;            // the escape request ended the run
    bool ionic_strength_stop = false;  // an ionic strength that is not a number ≥ 0 ended it
    bool quit_requested = false;     // the user chose to quit at a missing-column question
    std::string label8;   // " Bal% = " + mean balance + " % "
    std::string label4;   // "  cC% = " + mean deviation + " % "
    std::string label10;  // " étendue = " + balance range + " % "
    std::string label45;  // " étendue = " + deviation range + " % "
    std::string label66;  // duration message
    std::string label68;  // language text 967 when the BCa correction met another water type
    /// Messages gathered over the run (the first occurrence of each kind was shown at once).
    std::vector<std::string> messages;
    double seconds = 0;
};

/// Runs the calculation over every analysis of the document's table.
[[nodiscard]] RunSummary calcul_general(Document& document, const CalcOptions& options,
                                        const ConstantsTable& constants, const IonTable& ions,
                                        Progress& progress, UserDialogs& dialogs);

} // namespace ostreva
