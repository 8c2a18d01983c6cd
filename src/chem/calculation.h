#pragma once

#include "chem/calc_options.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace ostreva {

struct ConstantsTable;
struct Document;
struct SpeciationModel;
struct IonTable;
class LanguageTexts;
struct Progress;
struct UserDialogs;

/// What a calculation run tells the caller for its labels and messages.
struct RunSummary {
    int rows_computed = 0;
    bool stopped = false;             // the escape request ended the run
    bool ionic_strength_stop = false; // an ionic strength that is not a number ≥ 0 ended it
    bool quit_requested = false;      // the user chose to quit at a missing-column question
    /// The run went through its rows without an escape: the statistics and durations below
    /// are its own. Otherwise the labels keep what the previous run wrote.
    bool finished = false;
    double mean_balance = 0;       // %, rounded to a whole number, over the rows with a balance
    double balance_range = 0;      // %, largest less smallest balance, rounded
    double mean_deviation = 0;     // cC±%, rounded, over the rows with a measured conductivity
    double deviation_range = 0;    // cC±%, largest less smallest deviation, rounded
    bool other_water_type = false; // the BCa correction met another water type (text 967)
    bool after_reading = false;    // the run ended a reading, not asked for by the user
    /// Summaries of the messages that repeated over the rows; the first occurrence of each kind
    /// was shown at once and the summaries at the end, both through the dialogs.
    std::vector<std::string> messages;
    double seconds = 0;         // the run
    double reading_seconds = 0; // from the start of the reading to the start of the run
    double total_seconds = 0;   // from the start of the reading (the run alone without one)
    bool long_run = false;      // over 30 s from the reading's start: the caller beeps
};

/// The texts a run leaves in the calculation panel, the progress panel and the status line, and
/// the batch tool prints; empty texts for a run that did not finish, but other_water_type.
struct RunTexts {
    std::string balance;          // " Bal% = " + mean balance + " % "
    std::string deviation;        // "  cC% = " + mean deviation + " % "
    std::string balance_range;    // " " + text 1138 ("étendue") + " = " + balance range + " % "
    std::string deviation_range;  // the same with the deviation range
    std::string duration;         // duration message
    std::string other_water_type; // text 967 when the BCa correction met another water type
    std::string
        total; // text 1149 ("TOTAL") + "   " + the time from the reading's start to the run's end
};
/// The summary worded in the given language, numbers with the system separator.
RunTexts run_texts(const RunSummary& summary, const LanguageTexts& texts);

/// How a run was started, for its closing texts.
struct RunStart {
    /// Asked for by the user ("Calculer", the mode check boxes); otherwise it ends a reading.
    bool asked_by_user = true;
    /// Start of the last reading, when a reading started the run.
    std::optional<std::chrono::steady_clock::time_point> reading_start;
    /// One of several files of a batch: no long-run message.
    bool batch = false;
    /// Worker threads over the rows; 0 for one a core. Every count gives the same cells.
    int threads = 0;
};

/// cCALC in µS/cm at the reference temperature tc (°C) from the conductivity sum S at 25 °C;
/// above 40 000 the excess counts for two thirds.
double ccalc_value(double conductivity_sum, double tc);
/// cCALC as its cell shows it: no decimal from 10 µS/cm on, one from 1, three below.
std::string ccalc_text(double ccalc);

/// Runs the calculation over every analysis of the document's table. Progress is told at the
/// first row, every tenth and the last; the stop request is looked at after every row. Its
/// messages and the notes it writes into cells are in the language of texts. Under the
/// ion-pair model (item 5) the cells that come from activities take the values of the
/// speciation model (the other cells are those of item 0); without a model they are emptied.
[[nodiscard]] RunSummary calcul_general(Document& document, const CalcOptions& options,
                                        const ConstantsTable& constants, const IonTable& ions,
                                        Progress& progress, UserDialogs& dialogs,
                                        const LanguageTexts& texts, const RunStart& start = {},
                                        const SpeciationModel* speciation = nullptr);

} // namespace ostreva
