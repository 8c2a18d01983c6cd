#pragma once

#include "tools/groups.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QPaintEvent;
class QTableWidget;
class QWidget;

namespace ostreva {

class DocumentSession;
class TableHost;

/// The diagram that opens the group choice window.
enum class ChoiceDiagram { piper, xy, riverside };

/// What a diagram asks the group choice window about.
struct GroupChoiceRequest {
    ChoiceDiagram diagram = ChoiceDiagram::piper;
    std::vector<int> rows;  // analysis rows concerned: the current one, or every selected one
    bool selection = false; // several samples were selected on the picture
    char letter = 'C';      // the Piper part clicked: 'C', 'A' or 'L'
    TextGrid styles;        // the diagram's group style table
};

/// The group choice window `TForm7` ("Choix du groupe et affichage"): gives a sample or a
/// selection of samples a group, and shows or hides their labels on the calling diagram.
class GroupChoiceWindow final : public QDialog {
    Q_OBJECT

public:
    GroupChoiceWindow(TableHost& host, DocumentSession& session, QWidget* parent = nullptr);

    /// Fills the window for a request without showing it.
    void prepare(GroupChoiceRequest request);
    /// Shows the window for a request until it closes; true when the table changed, so that
    /// the diagram applies and redraws.
    bool choose(GroupChoiceRequest request);
    /// True when the table changed since the window was prepared.
    bool changed() const { return m_changed; }
    /// The group of the style table's current row.
    int chosen_group() const;

    /// "Ok": the sample, or every selected sample of a shown group, joins the chosen group.
    void ok();
    /// "afficher" (true) or "Effacer" (false): the sample's mark on the diagram.
    void set_marks(bool shown);
    /// "TOUS les afficher" (true) or "TOUS les effacer" (false), after confirmation.
    void set_all_marks(bool shown);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void fill_styles();
    int flag_column() const;
    void changed_rows();
    /// Gives each cell of column in rows the marks marks_of makes of its text; true when one
    /// changed.
    bool rewrite_marks(int column, const std::vector<int>& rows,
                       const std::function<std::string(const std::string&)>& marks_of);

    TableHost& m_host;
    DocumentSession& m_session;
    GroupChoiceRequest m_request;
    bool m_changed = false;
    QLabel* m_sample = nullptr;       // "n", Nom and group of the sample
    QLabel* m_marks = nullptr;        // "Repère(s)  courant(s) : "
    QTableWidget* m_styles = nullptr; // copy of the diagram's group style table
};

} // namespace ostreva
