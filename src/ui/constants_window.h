#pragma once

#include "store/app_folders.h"
#include "ui/reference_documents.h"

#include <QDialog>
#include <QString>

#include <string>
#include <string_view>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMouseEvent;
class QPlainTextEdit;
class QPushButton;
class QShowEvent;
class QStackedWidget;
class QTableView;
class QTableWidget;

namespace ostreva {

class CaptionRegistry;
class ConstantsModel;
class IonPropertyGrid;
class PeriodicTableView;
class PhysicalConstantsView;
struct UserDialogs;
struct ConstantsTable;
struct IonTable;

/// The constants window `TForm_Constante` ("Constantes et équations"): the ion property grid
/// `StringGrid1`, the constants table `StringGrid2` (editable while "Modifiable" is ticked),
/// log K at the temperature of `Edit1`, the search, "Enregistrer" into "wateq4f_comma.dat",
/// the copy to the clipboard, the help memos and the reference-document buttons.
class ConstantsWindow final : public QDialog {
    Q_OBJECT

public:
    /// Works on the constants and ion tables in place; saves into folders.writable.
    ConstantsWindow(ConstantsTable& constants, IonTable& ions, const AppFolders& folders,
                    UserDialogs& dialogs, CaptionRegistry& captions, QWidget* parent = nullptr);
    ~ConstantsWindow() override;

    /// The main window's temperature field after Enter: shown in `Edit1` and the table's
    /// log K evaluated at it. Emits no `constants_changed`, the main window runs its own
    /// calculation.
    void set_temperature_text(const QString& text);
    /// Shows the workspace's tables again after the main window replaced them.
    void refresh();
    /// Replaces the constants table with the program's database files (as at start) and
    /// evaluates it at the window's temperature.
    void reload_constants();
    /// Opens a document of the program folder (or of the resources folder); a missing file or
    /// one no program could open is told. True when it was opened.
    bool open_reference_document(std::string_view file_name);
    /// Replaces the desktop launcher, so that tests open nothing.
    void set_document_opener(DocumentOpener opener);

Q_SIGNALS:
    /// The constants or the ion properties changed: after "--> Calcul", an edit or a reload.
    void constants_changed();
    /// Enter in `Edit1`: its text, for the main window's temperature field.
    void temperature_entered(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void done(int result) override;

private:
    QWidget* build_ion_side(QWidget* parent);
    QWidget* build_table_side(QWidget* parent);
    QWidget* build_search(QWidget* parent);
    QWidget* build_documents(QWidget* parent);
    void register_captions();
    void filter_children();

    void calculate();
    void fit_text_columns();
    void temperature_entered_in_field();
    void table_edited();
    void show_counts(const std::string& warning);
    void show_source();
    void show_separator();
    void fill_help_memo();
    void set_editable(bool editable);

    void find_next();
    void find_previous();
    void find_first();
    void find_last();
    void go_to_hit(int row);
    int current_constant_row() const;

    void save();
    void copy_to_clipboard();
    QString constants_clipboard_text() const;
    QString periodic_clipboard_text() const;

    void show_periodic_table();
    void show_constants_table();
    void toggle_physical_constants();

    void show_context_help(int row, int column);
    void set_help_lines(const QString& first, const QString& second, const QString& third);

    ConstantsTable& m_constants;
    IonTable& m_ions;
    AppFolders m_folders;
    UserDialogs& m_dialogs;
    CaptionRegistry& m_captions;
    ReferenceDocuments m_documents;
    ConstantsModel* m_model = nullptr;

    IonPropertyGrid* StringGrid1 = nullptr;    // ion properties
    QTableView* StringGrid2 = nullptr;         // constants
    QStackedWidget* m_views = nullptr;         // constants, element file, drawn periodic table
    QTableWidget* StringGrid_atomes = nullptr; // the element file "atomes.txt"
    PeriodicTableView* m_periodic = nullptr;
    PhysicalConstantsView* m_physical = nullptr;
    QCheckBox* CheckBox1 = nullptr; // "Modifiable"
    QLineEdit* Edit1 = nullptr;     // temperature, °C
    QPushButton* Button2 = nullptr; // "--> Calcul"
    QLabel* Label5 = nullptr;       // row count or the |log K| warning
    QLabel* Label6 = nullptr;       // decimal separator in use
    QLabel* Label7 = nullptr;       // source of the table
    QLabel* Label8 = nullptr;       // row count
    QPushButton* Button4 = nullptr; // "Enregistrer"
    QPushButton* Button3 = nullptr; // "presse-papier"
    QPushButton* Panel2 = nullptr;  // "Tableau", closes the window
    QLineEdit* Edit_trouve = nullptr;
    QPushButton* Button_suivant = nullptr;
    QPushButton* Button_precedent = nullptr;
    QPushButton* Button_debut = nullptr;
    QPushButton* Button_fin = nullptr;
    QPlainTextEdit* Memo1 = nullptr; // the formulas
    QPlainTextEdit* Memo3 = nullptr; // help on what the mouse is over
    QPushButton* Button_noir_blanc = nullptr;
    QPushButton* Button_couleur = nullptr;
    QPushButton* Button_c14 = nullptr;
    QPushButton* Button_isotopes = nullptr;
    QPushButton* Button_atomes = nullptr;
    QPushButton* Button_wateq = nullptr;
    QPushButton* Button_constantes_physiques = nullptr;
    QPushButton* Button_tableau_perso = nullptr;
    QPushButton* Button_interpolations = nullptr;
};

} // namespace ostreva
