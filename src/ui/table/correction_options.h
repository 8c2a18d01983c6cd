#pragma once

#include "chem/calc_options.h"

#include <QObject>

#include <string_view>

class QAction;
class QButtonGroup;
class QCheckBox;
class QEvent;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

namespace ostreva {

class DocumentSession;
class TableHost;

/// The four exclusive correction options of the calculation with their controls: the
/// correction factors with their grid `StringGrid3`, the HCO3 choice `RadioGroup_HCO3`, the Al
/// choice `RadioGroup_Alu` and the BCa correction fields; beside them the conductivity copy
/// ("cCALC => c25Lab ou c25°C", `Panel_copie_cond`).
class CorrectionOptions final : public QObject {
    Q_OBJECT

public:
    /// Builds the widgets in one box, a child of `parent`.
    CorrectionOptions(TableHost& host, DocumentSession& session, QWidget* parent);
    ~CorrectionOptions() override;

    /// The four options with their fields, and the conductivity copy.
    QWidget* box() const { return m_box; }
    /// True while the correction factors are on (the run statistics show with them).
    bool factors_on() const;
    /// Writes what the controls hold into the correction part of `options`.
    void read_options(CalcOptions& options) const;
    /// Sets the controls from the correction part of the options.
    void set_options(const CalcOptions& options);
    /// Takes the BCa values of a run as the fields' last taken ones.
    void keep_bca_values(const BcaOptions& values) { m_bca_values = values; }
    /// Rebuilds the correction-factor grid from the ion block of the current table ("Ca" to
    /// "SiO2"), every factor "1.0".
    void rebuild_factor_grid();
    /// Shows the controls of the option that is on; the TDS label of the BCa fields is the one
    /// with or without SiO2.
    void update_visibility(bool tds_without_sio2);

Q_SIGNALS:
    /// One of the four options was switched on or off.
    void option_switched();
    /// A choice asks for the mode with H+.
    void with_h_asked();
    /// A choice or a field asks for a run.
    void run_asked();
    /// A BCa field was entered: the setting to store and its value, with a point.
    void setting_entered(std::string_view key, std::string_view value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* build_corrections(QWidget* parent);
    void build_factor_option(QWidget* box);
    void build_hco3_option(QWidget* box);
    void build_alu_option(QWidget* box);
    void build_bca_option(QWidget* box);
    void build_conductivity_copy(QWidget* box);

    void option_toggled(QCheckBox* box, bool on);
    void update_factor_caption();
    void factors_entered();
    void bca_field_entered(QLineEdit* field);
    void copy_conductivities();
    void hco3_choice_clicked(int item);

    TableHost& m_host;
    DocumentSession& m_session;
    QWidget* m_box = nullptr;
    BcaOptions m_bca_values; // the five fields as last taken

    QCheckBox* CheckBox_correction_ions = nullptr;
    QTableWidget* StringGrid3 = nullptr;        // one factor per column of the ion block
    QAction* m_factor_caption_shown = nullptr;  // text 735, the caption while the grid shows
    QAction* m_factor_caption_hidden = nullptr; // text 775
    QCheckBox* CheckBox_HCO3 = nullptr;
    QGroupBox* RadioGroup_HCO3 = nullptr;
    QButtonGroup* m_hco3_items = nullptr;
    QCheckBox* CheckBox_Alu = nullptr;
    QGroupBox* RadioGroup_Alu = nullptr;
    QButtonGroup* m_alu_items = nullptr;
    QCheckBox* CheckBox_correction_BCa = nullptr;
    QWidget* m_bca_fields = nullptr;
    QLineEdit* Edit_coef_085_TDS_EC = nullptr;           // k
    QLineEdit* Edit_limite_correction_TDS = nullptr;     // L, mg/L
    QLineEdit* Edit_floutage_gaussien = nullptr;         // σT, mg/L
    QLineEdit* Edit_balance_limite_correction = nullptr; // Lb, %
    QLineEdit* Edit_floutage_balance = nullptr;          // σB, %
    QGroupBox* RadioGroup_correction_precipitation = nullptr;
    QButtonGroup* m_precipitation_items = nullptr;
    QCheckBox* CheckBox_reaffecter_groupe = nullptr;
    QLabel* Label69 = nullptr;      // the TDS with SiO2
    QLabel* Label70 = nullptr;      // the TDS without SiO2
    QPushButton* Panel70 = nullptr; // "cCALC => c25Lab ou c25°C"
    QFrame* Panel_copie_cond = nullptr;
    QGroupBox* RadioGroup12 = nullptr; // what is copied where
    QButtonGroup* m_copy_items = nullptr;
    QGroupBox* RadioGroup13 = nullptr; // into empty cells only, or always
    QButtonGroup* m_condition_items = nullptr;
    QPushButton* Button_copie_cond = nullptr;
};

} // namespace ostreva
