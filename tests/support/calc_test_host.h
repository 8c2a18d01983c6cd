#pragma once

#include "core/user_dialogs.h"
#include "store/app_folders.h"
#include "support/table_test_host.h"
#include "ui/table/calculation_panel.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace ostreva {

/// Dialogs that record what was said and asked and answer questions from a script (No once
/// the script is used up); a choice takes the first button.
struct CalcTestDialogs final : UserDialogs {
    std::vector<std::string> informed;
    std::vector<std::string> asked;
    std::vector<std::string> chosen;
    std::deque<bool> answers;

    void inform(const std::string& text) override { informed.push_back(text); }
    bool confirm(const std::string& text) override {
        asked.push_back(text);
        if (answers.empty())
            return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::string choose(const std::string&, const std::string& text,
                       const std::vector<std::string>& buttons) override {
        chosen.push_back(text);
        return buttons.empty() ? std::string() : buttons.front();
    }
};

/// A window holding the calculation panel's widgets, a grid over its document, and two probes
/// (a field and a button) that show whether user input reached them. Every run goes through
/// the panel, as in the main window, and the options of each run are kept.
class CalcTestHost final : public TableTestHost {
public:
    explicit CalcTestHost(AppFolders folders) : TableTestHost(std::move(folders)) {
        setObjectName(QStringLiteral("TForm1"));
        m_grid->setObjectName(QStringLiteral("StringGrid1"));
        panel = new CalculationPanel(*this, m_session, this);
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

    CalcTestDialogs scripted;
    CalculationPanel* panel = nullptr;
    QLineEdit* probe_field = nullptr;
    QPushButton* probe_button = nullptr;
    int probe_clicks = 0;
    std::vector<CalcOptions> run_options;
};

} // namespace ostreva
