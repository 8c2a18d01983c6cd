#pragma once

#include "core/user_dialogs.h"
#include "store/app_folders.h"
#include "support/scripted_dialogs.h"
#include "support/table_test_host.h"
#include "ui/table/calculation_panel.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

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

} // namespace ostreva
