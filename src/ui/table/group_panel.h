#pragma once

#include "tools/group_undo.h"
#include "tools/groups.h"

#include <QObject>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QEvent;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QWidget;

namespace ostreva {

class AnalysisGrid;
class DocumentSession;
class TableHost;

/// A question that also asks for a few texts (the minimum group size, a count of groups).
struct FieldQuestion {
    std::string title;
    std::string text;
    std::vector<std::string> buttons; // captions, left to right; "E" is Annuler
    std::vector<std::pair<std::string, std::string>> fields; // caption, first value
};
/// The button chosen ("E" when the question was closed) and the texts as the user left them.
struct FieldAnswer {
    std::string button = "E";
    std::vector<std::string> values;
};

/// The group table `StringGrid2` of the main window with its labels, the group buttons
/// ("Nom/Libellé => Légende", "Echantillons => Légende", "Grouper", "Copier", "Coller",
/// "Trier", "Effacer", "=> 1..30") and the grouping panel `Panel60`. Every operation works on
/// the host's document through the group tools and can be taken back with "Annuler la
/// dernière modification".
class GroupPanel final : public QObject {
    Q_OBJECT

public:
    /// Builds the widgets as children of `parent`; the grouping panel floats over its window.
    /// The cyclic assignment starts at the current row of `grid`.
    GroupPanel(TableHost& host, DocumentSession& session, const AnalysisGrid& grid,
               QWidget* parent);
    ~GroupPanel() override;

    /// The group table with `Label14` and `Label42`.
    QWidget* group_table() const { return m_table_box; }
    /// The group buttons of the main window.
    QWidget* buttons() const { return m_buttons; }
    /// The grouping panel `Panel60`, hidden until "Grouper".
    QFrame* grouping_panel() const { return Panel60; }

    /// The group of the group table's current row, 1..30.
    int selected_group() const;
    /// Shows the document's legends and colours again (after a read or a colour change).
    void refresh();
    /// Writes the group table's headings in the language now loaded.
    void show_headings();
    /// `StringGrid2Exit`: writes the group numbers into the document's group table and copies
    /// numbers and legends into the group style tables of the diagrams.
    void StringGrid2Exit();
    /// Drops the undo records: the host calls it after rows were sorted, inserted, deleted or
    /// read, since the records name rows by position.
    void forget_undo() { m_undo.forget(); }
    /// The undo records of the group operations.
    const GroupUndo& undo() const { return m_undo; }
    /// The undo records, for the pages that change groups themselves.
    GroupUndo& undo() { return m_undo; }

    /// The grouping options as `Panel60` shows them.
    GroupingOptions grouping_options() const;

    /// Answers the questions with fields instead of a dialog (tests); empty restores the dialog.
    using FieldAsker = std::function<FieldAnswer(const FieldQuestion&)>;
    /// Sets who answers the questions with fields.
    void set_field_asker(FieldAsker asker) { m_field_asker = std::move(asker); }

    /// "Nom/Libellé => Légende" (`Panel23`).
    void names_to_legends();
    /// "Echantillons => Légende" (`Panel65`).
    void samples_to_legends();
    /// "Grouper" (`Panel55`): shows or hides the grouping panel.
    void show_grouping_panel(bool shown);
    /// "Traiter" (`Panel61`).
    void assign_by_names();
    /// "Annuler la dernière modification" (`Panel62`).
    void undo_last_change();
    /// "désaffecter tout (groupe=vide)" (`Panel63`).
    void clear_all();
    /// "=> 1..30" (`Panel24`).
    void assign_cyclically();
    /// "Copier" (`Panel57`).
    void copy_legends();
    /// "Coller" (`Panel56`).
    void paste_legends();
    /// "Trier" (`Panel67`).
    void sort_legends();
    /// "Effacer" (`Panel53`).
    void clear_legends();
    /// F9 on a legend: copies it into every group below, after confirmation.
    void copy_legend_down();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_table(QWidget* parent);
    void build_buttons(QWidget* parent);
    void build_grouping_panel(QWidget* parent);
    void legend_edited(int row, int column);
    void show_selected_group();
    FieldAnswer ask_fields(const FieldQuestion& question);
    /// Runs a group operation on the document, then marks the table modified, refreshes and
    /// tells the user, as its outcome says.
    void change(const std::function<GroupOutcome(Document&)>& operation);
    void apply(const GroupOutcome& outcome);
    const Document& document() const;

    TableHost& m_host;
    DocumentSession& m_session;
    const AnalysisGrid& m_grid;
    GroupUndo m_undo;
    FieldAsker m_field_asker;
    bool m_refreshing = false; // the table's items are being written from the document

    QWidget* m_table_box = nullptr;
    QTableWidget* StringGrid2 = nullptr; // the group table
    QLabel* Label14 = nullptr;           // "30 groupes"
    QLabel* Label42 = nullptr;           // the selected group's number

    QWidget* m_buttons = nullptr;
    QPushButton* Panel23 = nullptr; // "Nom/Libellé => Légende"
    QPushButton* Panel65 = nullptr; // "Echantillons => Légende"
    QPushButton* Panel55 = nullptr; // "Grouper", lowered while the grouping panel is shown
    QPushButton* Panel57 = nullptr; // "Copier"
    QPushButton* Panel56 = nullptr; // "Coller"
    QPushButton* Panel67 = nullptr; // "Trier"
    QPushButton* Panel53 = nullptr; // "Effacer"
    QPushButton* Panel24 = nullptr; // "=> 1..30"

    QFrame* Panel60 = nullptr; // "Grouper les échantillons"
    QGroupBox* RadioGroup9 = nullptr;
    QRadioButton* m_by_names = nullptr;
    QRadioButton* m_by_libelles = nullptr;
    QGroupBox* RadioGroup10 = nullptr;
    std::vector<QRadioButton*> m_comparisons;
    QGroupBox* RadioGroup11 = nullptr;
    QRadioButton* m_target_all = nullptr;
    QRadioButton* m_target_unassigned = nullptr;
    QCheckBox* CheckBox6 = nullptr; // "majuscule = minuscule"
    QPushButton* Panel61 = nullptr; // "Traiter"
    QPushButton* Panel62 = nullptr; // "Annuler la dernière modification"
    QPushButton* Panel63 = nullptr; // "désaffecter tout (groupe=vide)"
};

} // namespace ostreva
