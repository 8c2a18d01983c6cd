#pragma once

#include "chem/ion_pair_model.h"

#include <QAbstractTableModel>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class QLabel;
class QTableView;

namespace ostreva {

class AnalysisGrid;
class CaptionRegistry;
class DocumentSession;

/// The species of one analysis, one per row: species, molality, activity, log γ and share of
/// the element's total (%), as `species_lines` orders them.
class SpeciesListModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    struct Line {
        std::string species;
        double molality = 0; // mol/kgw
        double activity = 0;
        double log_gamma = 0;
        double share = 0; // 0..1
    };
    enum Column { species, molality, activity, log_gamma, share, column_count };

    explicit SpeciesListModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    /// Shows these lines in place of the others.
    void set_lines(std::vector<Line> lines);
    const std::vector<Line>& lines() const { return m_lines; }
    /// Tells the view that the headings changed language.
    void headings_changed() { Q_EMIT headerDataChanged(Qt::Horizontal, 0, column_count - 1); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    std::vector<Line> m_lines;
};

/// The window `Fiche_speciation`: the ion-pair speciation of the table's current row, species
/// by decreasing share of their element's total, above a line naming the row, its ionic
/// strength and what kept it from a speciation. It follows the current row and the table's
/// changes while it is shown.
class SpeciationWindow final : public QWidget {
    Q_OBJECT

public:
    /// A window of its own over `parent`, hidden until shown.
    SpeciationWindow(DocumentSession& session, AnalysisGrid& grid, CaptionRegistry& captions,
                     QWidget* parent);
    ~SpeciationWindow() override;

    /// Speciates the current row again and shows it.
    void refresh();
    /// The species shown.
    const SpeciesListModel& species() const { return *m_model; }
    /// The table row shown (1..N), 0 for none.
    int row() const { return m_row; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh_if_shown();

    DocumentSession& m_session;
    AnalysisGrid& m_grid;
    SpeciesListModel* m_model = nullptr;
    // Sized for the model the workspace held when it was made.
    const SpeciationModel* m_workspace_model = nullptr;
    std::optional<SpeciationWorkspace> m_workspace;
    SpeciationResult m_result;
    int m_row = 0;

    QLabel* Label_speciation = nullptr;          // the row, its ionic strength, its status
    QTableView* StringGrid_speciation = nullptr; // the species
};

} // namespace ostreva
