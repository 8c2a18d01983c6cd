#pragma once

#include "core/analysis_table.h"
#include "core/document.h"
#include "core/user_dialogs.h"
#include "store/app_folders.h"
#include "support/scripted_dialogs.h"
#include "support/table_test_host.h"
#include "ui/table/calculation_panel.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ostreva {

/// A window holding the calculation panel's widgets, a grid over its document, and two probes
/// (a field and a button) that show whether user input reached them. Every run goes through
/// the panel, as in the main window, and the options of each run are kept.
class CalcTestHost final : public TableTestHost {
public:
    explicit CalcTestHost(AppFolders folders) : TableTestHost(std::move(folders)) {
        setObjectName(QStringLiteral("TForm1"));
        m_grid->setObjectName(QStringLiteral("StringGrid1"));
        panel = new CalculationPanel(*this, m_session, *m_grid, this);
        probe_field = new QLineEdit(this);
        probe_button = new QPushButton(QStringLiteral("probe"), this);
        QObject::connect(probe_button, &QPushButton::clicked, [this] { ++probe_clicks; });
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(panel->controls());
        layout->addWidget(panel->statistics());
        layout->addWidget(panel->corrections());
        layout->addWidget(probe_field);
        layout->addWidget(probe_button);
        layout->addWidget(m_grid, 1);
        resize(1300, 800);
    }

    /// Shows a document as a reading does (the panel rebuilds its factor grid).
    void set_document(Document document) { m_session.replace_document(std::move(document)); }

    UserDialogs& dialogs() override { return scripted; }
    RunSummary run_calculation(const RunStart& start) override {
        const RunSummary summary = panel->run(start);
        run_options.push_back(m_session.workspace().options);
        return summary;
    }

    ScriptedDialogs scripted{ScriptedDialogs::Unscripted::no_first_button};
    CalculationPanel* panel = nullptr;
    QLineEdit* probe_field = nullptr;
    QPushButton* probe_button = nullptr;
    int probe_clicks = 0;
    std::vector<CalcOptions> run_options;
};

/// The named child widget of host; a test failure when there is none.
template <class Widget> Widget* child(QObject& host, const char* name) {
    auto* widget = host.findChild<Widget*>(QLatin1String(name));
    if (widget == nullptr)
        ADD_FAILURE() << "no widget " << name;
    return widget;
}

/// Item index of the radio group named group.
inline QAbstractButton* item_of(QObject& host, const char* group, int index) {
    const QList<QRadioButton*> items =
        child<QGroupBox>(host, group)
            ->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly);
    if (index >= items.size()) {
        ADD_FAILURE() << group << " has no item " << index;
        return nullptr;
    }
    return items.at(index);
}

/// A table of `rows` analyses whose ions are set by `fill` (row number, table).
inline Document analyses(int rows, const std::function<void(int, AnalysisTable&)>& fill) {
    Document document = new_document();
    AnalysisTable& table = document.table;
    table.grid.set_row_count(rows + 1);
    table.analysis_count = rows;
    for (int row = 1; row <= rows; ++row) {
        table.grid.set(row, 0, std::to_string(row));
        table.grid.set(row, 1, "Forage " + std::to_string(row));
        fill(row, table);
    }
    return document;
}

/// Writes text into the row's cell under heading.
inline void set_cell(AnalysisTable& table, int row, const char* heading, const std::string& text) {
    table.grid.set(row, indice_grid(table.grid, heading), text);
}

} // namespace ostreva
