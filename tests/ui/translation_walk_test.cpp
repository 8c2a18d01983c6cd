#include "core/language.h"
#include "core/text.h"
#include "store/app_folders.h"
#include "support/sample_table.h"
#include "support/scripted_dialogs.h"
#include "support/temp_folder.h"
#include "ui/constants_window.h"
#include "ui/diagrams/diagram_window.h"
#include "ui/diagrams/export_window.h"
#include "ui/diagrams/piper_window.h"
#include "ui/kit/group_choice_window.h"
#include "ui/kit/program_language.h"
#include "ui/language_menu.h"
#include "ui/main_window.h"
#include "ui/table/analysis_grid.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace ostreva {
namespace {

// What marks a text as French left over in a language: a word of the French texts that no
// text of the language uses, or a whole French text that the language writes nowhere. Words
// and texts the two languages write alike ("Piper", "Stiff", "Global", the ion names, "Bal%")
// are in both lists and never count, and neither do the column headings of the analysis table
// ("Nom", "Libellé", "Groupe"): they are the data file's vocabulary, which the language texts
// quote as they are ("Search in Nom/Libellé").
struct FrenchMarks {
    std::set<QString> words;
    std::set<QString> texts;
};

std::set<QString> words_of(const QString& text) {
    static const QRegularExpression separators(QStringLiteral("[^\\p{L}]+"));
    std::set<QString> words;
    for (const QString& word : text.toLower().split(separators, Qt::SkipEmptyParts)) {
        // Shorter words are abbreviations and symbols ("Ca", "pH", "n°") more than language.
        if (word.size() >= 3)
            words.insert(word);
    }
    return words;
}

std::set<QString> words_of(const LanguageTexts& texts) {
    std::set<QString> words;
    for (int n = 1; n < texts.size(); ++n)
        words.merge(words_of(QString::fromStdString(texts.texte_langue(n))));
    return words;
}

LanguageTexts standard_texts(const char* file_name) {
    LanguageTexts texts;
    std::ifstream in(std::filesystem::path(OSTREVA_LANGUAGE_DIR) / file_name, std::ios::binary);
    texts.read_standard(in, false);
    return texts;
}

// One text a window shows, with where it is shown.
struct Shown {
    QString where;
    QString text;
};

QString where_of(const QObject& object) {
    QString where = object.objectName();
    for (const QObject* parent = object.parent(); parent != nullptr; parent = parent->parent()) {
        if (!parent->objectName().isEmpty()) {
            where = parent->objectName() + QLatin1Char('/') + where;
            if (parent->isWidgetType() && static_cast<const QWidget*>(parent)->isWindow())
                break;
        }
    }
    return where;
}

// The captions, titles, hints, menu entries and table headings of a window that the user can
// see: hidden widgets and the cells of the analysis table (data) are left out.
std::vector<Shown> shown_texts(QWidget& window) {
    std::vector<Shown> shown;
    const auto add = [&](const QObject& object, const QString& text) {
        if (!text.trimmed().isEmpty())
            shown.push_back({where_of(object), text});
    };
    add(window, window.windowTitle());
    const QList<QWidget*> widgets = window.findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        if (!widget->isVisibleTo(&window) || widget->isWindow())
            continue;
        bool in_grid = false;
        for (QWidget* at = widget; at != nullptr && !in_grid; at = at->parentWidget())
            in_grid = qobject_cast<AnalysisGrid*>(at) != nullptr;
        if (in_grid)
            continue;
        add(*widget, widget->toolTip());
        if (auto* label = qobject_cast<QLabel*>(widget))
            add(*label, label->text());
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            add(*button, button->text());
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            add(*group, group->title());
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(widget); memo && memo->isReadOnly())
            add(*memo, memo->toPlainText());
        // Every table's headings, whether a model gives them (the constants table) or items:
        // the style tables, whose heading row is hidden, write theirs in their first row.
        if (auto* table = qobject_cast<QTableView*>(widget); table && table->model()) {
            const QAbstractItemModel& model = *table->model();
            auto* items = qobject_cast<QTableWidget*>(table);
            const bool first_row = items != nullptr && table->horizontalHeader()->isHidden();
            for (int column = 0; column < model.columnCount(); ++column) {
                if (first_row) {
                    if (const QTableWidgetItem* item = items->item(0, column))
                        add(*table, item->text());
                } else if (!table->horizontalHeader()->isHidden()) {
                    add(*table, model.headerData(column, Qt::Horizontal).toString());
                }
            }
        }
    }
    if (auto* main = qobject_cast<QMainWindow*>(&window)) {
        for (QMenu* menu : main->menuBar()->findChildren<QMenu*>()) {
            add(*menu, menu->title());
            for (QAction* action : menu->actions())
                add(*menu, action->text());
        }
    }
    return shown;
}

// The words of the French texts that the language writes nowhere, found among the texts shown.
FrenchMarks french_marks(const LanguageTexts& french, const LanguageTexts& language) {
    FrenchMarks marks{words_of(french), {}};
    for (const QString& word : words_of(language))
        marks.words.erase(word);
    std::set<QString> written;
    for (int n = 1; n < language.size(); ++n)
        written.insert(QString::fromStdString(language.texte_langue(n)).trimmed());
    for (int n = 1; n < french.size() && n < language.size(); ++n) {
        const QString text = QString::fromStdString(french.texte_langue(n)).trimmed();
        if (written.count(text) == 0)
            marks.texts.insert(text);
    }
    return marks;
}

std::vector<QString> french_left_over(const std::vector<Shown>& shown, const FrenchMarks& marks) {
    std::vector<QString> found;
    for (const Shown& text : shown) {
        const QString trimmed = text.text.trimmed();
        const auto report = [&](const QString& why) {
            found.push_back(text.where + QStringLiteral(": \"") + text.text +
                            QStringLiteral("\" (") + why + QLatin1Char(')'));
        };
        if (marks.texts.count(trimmed) != 0)
            report(QStringLiteral("a French text"));
        for (const QString& word : words_of(text.text)) {
            if (marks.words.count(word) != 0)
                report(word);
        }
    }
    return found;
}

// Analyses in two groups, enough for every page to draw.
Document two_groups() {
    SampleTable sample({"n", "Nom", "Groupe", "Piper", "Schoeller", "Stiff", "T°C", "pH", "Ca",
                        "Mg", "Na", "K", "HCO3", "Cl", "SO4", "NO3"});
    sample.row({"1", "Source A", "1", "x", "x", "x", "12", "7.2", "90", "12", "8", "2", "280", "15",
                "30", "5"});
    sample.row({"2", "Forage B", "2", "x", "x", "x", "14", "7.6", "20", "8", "60", "4", "150", "70",
                "25", "1"});
    return sample.document();
}

class TranslationWalk : public testing::TestWithParam<const char*> {
protected:
    ~TranslationWalk() override {
        // The language is shared by every window of the process: the next test starts in French.
        if (m_window != nullptr)
            m_window->language_menu().choose_language(std::string(k_language_file_fr));
    }

    TempFolder m_folder{"ostreva_translation_walk_"};
    ScriptedDialogs m_dialogs;
    std::unique_ptr<MainWindow> m_window;
};

TEST_P(TranslationWalk, NoWindowLeavesAFrenchTextAfterTheLanguageChanges) {
    const char* language = GetParam();
    const FrenchMarks french_only =
        french_marks(standard_texts("Ostreva_lng.fr.txt"), standard_texts(language));

    m_window =
        std::make_unique<MainWindow>(AppFolders{OSTREVA_LANGUAGE_DIR, m_folder.path().string()});
    MainWindow& window = *m_window;
    window.set_user_dialogs(m_dialogs);
    window.resize(1600, 1000);
    ASSERT_TRUE(window.language_menu().choose_language(std::string(k_language_file_fr)));
    window.set_document(two_groups(), QStringLiteral("essai.qzd"));
    window.show();
    // A run and the Piper page in French: the language changes while the page is shown, its
    // help box and style table written in French.
    static_cast<TableHost&>(window).run_calculation(RunStart{});
    ASSERT_TRUE(window.open_page(QStringLiteral("Panel_piper")));
    ASSERT_TRUE(window.language_menu().choose_language(language));
    std::vector<QString> found = french_left_over(shown_texts(window), french_only);
    window.back_to_table();
    for (QString& text : french_left_over(shown_texts(window), french_only))
        found.push_back(std::move(text));
    for (const char* page : {"Panel_piper", "Panel15", "Panel16"}) {
        ASSERT_TRUE(window.open_page(QLatin1String(page)));
        QApplication::processEvents();
        for (QString& text : french_left_over(shown_texts(window), french_only))
            found.push_back(std::move(text));
        if (QString::fromLatin1(page) == QLatin1String("Panel_piper")) {
            window.export_window().open_for(*window.shown_diagram(), 'F');
            for (QString& text : french_left_over(shown_texts(window.export_window()), french_only))
                found.push_back(std::move(text));
            window.export_window().hide();
        }
        window.back_to_table();
    }

    // The constants window is modal: it is read while it is open, then closed.
    QTimer::singleShot(0, &window, [&] {
        if (auto* constants = window.findChild<ConstantsWindow*>()) {
            for (QString& text : french_left_over(shown_texts(*constants), french_only))
                found.push_back(std::move(text));
            constants->reject();
        } else {
            found.push_back(QStringLiteral("the constants window did not open"));
        }
    });
    QAction* constants_entry = window.findChild<QAction*>(QStringLiteral("Constantes1"));
    ASSERT_NE(constants_entry, nullptr);
    constants_entry->trigger();

    GroupChoiceWindow choice(window, window.session(), &window);
    choice.prepare(GroupChoiceRequest{ChoiceDiagram::piper,
                                      {1},
                                      false,
                                      'C',
                                      window.session().workspace().document.piper.style_table});
    choice.show();
    for (QString& text : french_left_over(shown_texts(choice), french_only))
        found.push_back(std::move(text));
    choice.hide();

    QStringList report;
    for (const QString& text : found)
        report << text;
    EXPECT_TRUE(found.empty()) << language << ":\n" << report.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, TranslationWalk,
                         testing::Values("Ostreva_lng.en.txt", "Ostreva_lng.de.txt",
                                         "Ostreva_lng.es.txt"));

// The counter line and the run labels are built at run time: a change of language writes them
// again, as it does the Piper help box shown.
TEST(TranslationWalkTexts, RunTimeTextsFollowTheLanguage) {
    TempFolder folder("ostreva_translation_texts_");
    ScriptedDialogs dialogs;
    MainWindow window(AppFolders{OSTREVA_LANGUAGE_DIR, folder.path().string()});
    window.set_user_dialogs(dialogs);
    ASSERT_TRUE(window.language_menu().choose_language(std::string(k_language_file_fr)));
    window.set_document(two_groups(), QStringLiteral("essai.qzd"));
    static_cast<TableHost&>(window).run_calculation(RunStart{});
    auto* counter = window.findChild<QLabel*>(QStringLiteral("Label1"));
    auto* run = window.findChild<QLabel*>(QStringLiteral("Label_calcul"));
    ASSERT_NE(counter, nullptr);
    ASSERT_NE(run, nullptr);
    EXPECT_TRUE(
        counter->text().startsWith(QStringLiteral("2 analyses    (\"Nom\" trouvé en ligne L")))
        << counter->text().toStdString();
    EXPECT_TRUE(run->text().contains(QStringLiteral("étendue = ")));

    ASSERT_TRUE(window.language_menu().choose_language("Ostreva_lng.de.txt"));
    EXPECT_TRUE(
        counter->text().startsWith(QStringLiteral("2 Analysen    (\"Name\" gefunden in Zeile L")))
        << counter->text().toStdString();
    EXPECT_TRUE(run->text().contains(QStringLiteral("Spannweite = "))) << run->text().toStdString();
    EXPECT_FALSE(run->text().contains(QStringLiteral("Calcul "))) << run->text().toStdString();
    ASSERT_TRUE(window.language_menu().choose_language(std::string(k_language_file_fr)));
}

// The group table's headings fit their columns in every language, the legend column giving up
// what a longer colour heading takes.
TEST(TranslationWalkTexts, GroupTableHeadingsFitTheirColumns) {
    TempFolder folder("ostreva_translation_headings_");
    MainWindow window(AppFolders{OSTREVA_LANGUAGE_DIR, folder.path().string()});
    window.set_document(two_groups());
    auto* groups = window.findChild<QTableWidget*>(QStringLiteral("StringGrid2"));
    ASSERT_NE(groups, nullptr);
    const auto total_width = [&] {
        int width = 0;
        for (int column = 0; column < groups->columnCount(); ++column)
            width += groups->columnWidth(column);
        return width;
    };
    ASSERT_TRUE(window.language_menu().choose_language(std::string(k_language_file_fr)));
    const int french_width = total_width();
    // the design widths in French, whose headings fit them
    EXPECT_EQ(groups->columnWidth(2), 30);
    EXPECT_EQ(groups->columnWidth(3), 30);
    for (const char* language :
         {"Ostreva_lng.en.txt", "Ostreva_lng.de.txt", "Ostreva_lng.es.txt", "Ostreva_lng.fr.txt"}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(window.language_menu().choose_language(language));
        const QFontMetrics metrics(groups->horizontalHeader()->font());
        for (int column = 0; column < groups->columnCount(); ++column) {
            const QString heading = groups->horizontalHeaderItem(column)->text();
            EXPECT_GE(groups->columnWidth(column), metrics.horizontalAdvance(heading.trimmed()))
                << heading.toStdString();
        }
        EXPECT_EQ(total_width(), french_width);
    }
}

} // namespace
} // namespace ostreva
