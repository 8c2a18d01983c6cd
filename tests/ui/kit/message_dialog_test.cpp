/*
 * Drives real message dialogs and checks the answer that comes back: the letter O, N, E or K, or
 * the caller's own button text. The call that opens a dialog blocks until it closes, so while_open
 * queues the steps beforehand and they run inside that wait. ask_in_mode does this for
 * message_choix; the tests of MessageDialogs use while_open directly. The steps have to close the
 * dialog by a click, a key or reject. Two tests open none: one sets captions on an unshown dialog,
 * the other installs an answerer that replies in place of the user.
 */
#include "core/language.h"
#include "ui/kit/message_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ostreva {
namespace {

using Steps = std::function<void(MessageDialog&)>;

// Looks the button up by object name, since captions vary with the language and the caller. A
// missing button is recorded as a failure and returned as null.
QPushButton* button_named(const MessageDialog& dialog, const char* name) {
    auto* button = dialog.findChild<QPushButton*>(QLatin1String(name));
    if (button == nullptr)
        ADD_FAILURE() << "no button " << name;
    return button;
}

// The four functions below share one signature so that the case tables can hold them as function
// pointers.
QPushButton* yes_button(const MessageDialog& d) {
    return button_named(d, "button_oui");
}
QPushButton* no_button(const MessageDialog& d) {
    return button_named(d, "button_non");
}
QPushButton* cancel_button(const MessageDialog& d) {
    return button_named(d, "button_annuler");
}
QPushButton* ok_button(const MessageDialog& d) {
    return button_named(d, "button_ok");
}

// Where a key typed now arrives: the focused button, else the dialog.
QWidget* key_target(MessageDialog& dialog) {
    // The focus widget is the child last given the focus inside this dialog, even when the window
    // system has not made the dialog active.
    QWidget* focused = dialog.focusWidget();
    return focused != nullptr ? focused : &dialog;
}

// Runs `ask`, which opens a message dialog and waits for it, while `steps` work on the open
// dialog; a dialog the steps leave open is a failure and is closed so that the test goes on.
template <class Ask> auto while_open(const Steps& steps, Ask ask) {
    // A delay of 0 queues the steps without running them: they start once ask has opened its
    // dialog and entered the event loop. The steps are copied into the closure.
    QTimer::singleShot(0, [steps] {
        auto* dialog = qobject_cast<MessageDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            ADD_FAILURE() << "no message dialog is open";
            return;
        }
        steps(*dialog);
        // An ASSERT that fails inside the steps leaves only the steps, with the dialog still open;
        // closing it here lets ask return.
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the dialog is still open after the steps";
            dialog->reject();
        }
    });
    // Catches a modal widget that the first timer did not close, for example one of another class:
    // it is closed after 10 seconds so that the test run cannot hang. The timer is local and ends
    // with this function.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "a dialog stayed open";
            modal->close();
        }
    });
    watchdog.start(10000);
    // Blocks until the dialog closes; its result becomes the result of while_open.
    return ask();
}

std::string ask_in_mode(const std::string& mode, const Steps& steps,
                        const std::string& message = "Supprimer la ligne 4 ?") {
    return while_open(steps, [&] { return message_choix(nullptr, "Question", mode, message); });
}

// The accelerator of the quit caption: the character after its "&".
QChar quit_accelerator() {
    const QString caption = QString::fromStdString(texte_langue(9));
    const qsizetype at = caption.indexOf(QLatin1Char('&'));
    // A caption such as "ab&cd" gives c. Without an "&", or with one at the very end, the result
    // is a null character, which the caller checks.
    return at >= 0 && at + 1 < caption.size() ? caption.at(at + 1) : QChar();
}

TEST(MessageDialog, ShowsExactlyTheButtonsOfTheMode) {
    struct Case {
        const char* mode;
        bool yes, no, cancel, ok;
    };
    // One button per letter; a mode without any known letter falls back on OK, so that a
    // mouse user can always leave.
    const Case cases[] = {
        {"ON", true, true, false, false}, {"ONE", true, true, true, false},
        {"K", false, false, false, true}, {"NE", false, true, true, false},
        {"EKNO", true, true, true, true}, {"", false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        ask_in_mode(c.mode, [&](MessageDialog& dialog) {
            EXPECT_EQ(yes_button(dialog)->isVisible(), c.yes);
            EXPECT_EQ(no_button(dialog)->isVisible(), c.no);
            EXPECT_EQ(cancel_button(dialog)->isVisible(), c.cancel);
            EXPECT_EQ(ok_button(dialog)->isVisible(), c.ok);
            // Closes the dialog for while_open; the answer is not looked at here.
            dialog.reject();
        });
    }
}

TEST(MessageDialog, AnswersTheClickedButtonWithItsLetter) {
    struct Case {
        const char* name;
        QPushButton* (*button)(const MessageDialog&);
        const char* expected;
    };
    const Case cases[] = {{"Oui", yes_button, "O"},
                          {"Non", no_button, "N"},
                          {"Annuler", cancel_button, "E"},
                          {"OK acknowledges", ok_button, "K"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The mode shows the four buttons, so each case can click its own.
        const std::string answer = ask_in_mode("ONEK", [&](MessageDialog& dialog) {
            QTest::mouseClick(c.button(dialog), Qt::LeftButton);
        });
        EXPECT_EQ(answer, c.expected);
    }
}

TEST(MessageDialog, AnswersKeysAndIgnoresStrayOnes) {
    const QChar accelerator = quit_accelerator();
    ASSERT_FALSE(accelerator.isNull()) << "the quit caption has no accelerator";
    const char lower = static_cast<char>(accelerator.toLower().toLatin1());
    const char upper = static_cast<char>(accelerator.toUpper().toLatin1());
    const char before_ampersand = QString::fromStdString(texte_langue(9)).at(0).toLatin1();
    // The first letter of the caption serves as a key that must answer nothing. Were it the same
    // letter as the accelerator, that case would contradict the ones where the accelerator answers
    // Oui.
    ASSERT_NE(QChar::fromLatin1(before_ampersand).toLower(), accelerator.toLower());

    struct Key {
        Qt::Key key = Qt::Key_unknown;
        char ascii = 0; // a typed character, used instead of key when set
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    };
    struct Case {
        const char* name;
        std::string mode;
        std::vector<Key> keys;
        // Empty when the keys answer nothing: the dialog must still be open, and Non is
        // clicked to close it.
        std::string expected;
    };
    // The keys of a case go to one dialog, in order. Enter prefers Oui, then Non, and falls to the
    // sole button in the modes K and E; a Tab first moves it on to Non. The accelerator works only
    // while Oui is shown. Each case with an empty answer needs N in its mode, because Non is
    // clicked to end it. For the Control case, Qt's letter keys have the code of the upper-case
    // letter, hence toUpper.
    const std::vector<Case> cases = {
        {"Escape cancels", "ON", {{Qt::Key_Escape}}, "E"},
        {"Escape cancels without Annuler", "K", {{Qt::Key_Escape}}, "E"},
        {"Enter answers Oui", "ONE", {{Qt::Key_Return}}, "O"},
        {"keypad Enter answers Oui", "ON", {{Qt::Key_Enter, 0, Qt::KeypadModifier}}, "O"},
        {"Enter without Oui answers Non", "NE", {{Qt::Key_Return}}, "N"},
        {"Enter with OK alone acknowledges", "K", {{Qt::Key_Return}}, "K"},
        {"Enter with Annuler alone cancels", "E", {{Qt::Key_Return}}, "E"},
        {"Enter answers the button Tab moved to", "ON", {{Qt::Key_Tab}, {Qt::Key_Return}}, "N"},
        {"accelerator answers Oui", "ON", {{Qt::Key_unknown, lower}}, "O"},
        {"accelerator in upper case", "ON", {{Qt::Key_unknown, upper}}, "O"},
        {"accelerator without Oui", "NE", {{Qt::Key_unknown, lower}}, ""},
        {"the letter before the & is no accelerator",
         "ON",
         {{Qt::Key_unknown, before_ampersand}},
         ""},
        {"Tab", "ON", {{Qt::Key_Tab}}, ""},
        {"Shift alone", "ON", {{Qt::Key_Shift}}, ""},
        {"Control alone", "ON", {{Qt::Key_Control}}, ""},
        {"arrows", "ON", {{Qt::Key_Left}, {Qt::Key_Down}, {Qt::Key_Right}, {Qt::Key_Up}}, ""},
        {"another letter", "ONE", {{Qt::Key_unknown, 'x'}}, ""},
        {"Control with the accelerator",
         "ON",
         {{static_cast<Qt::Key>(accelerator.toUpper().unicode()), 0, Qt::ControlModifier}},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string answer = ask_in_mode(c.mode, [&](MessageDialog& dialog) {
            for (const Key& key : c.keys) {
                // The target is looked up again for each key, since a Tab moves the focus and the
                // next key must arrive at the new button.
                if (key.ascii != 0)
                    QTest::keyClick(key_target(dialog), key.ascii, key.modifiers);
                else
                    QTest::keyClick(key_target(dialog), key.key, key.modifiers);
            }
            if (c.expected.empty()) {
                // This check tells a key that wrongly answered Non from the click below; both
                // would return N.
                EXPECT_TRUE(dialog.isVisible()) << "a key answered";
                if (dialog.isVisible())
                    QTest::mouseClick(no_button(dialog), Qt::LeftButton);
            }
        });
        EXPECT_EQ(answer, c.expected.empty() ? "N" : c.expected);
    }
}

TEST(MessageDialog, QuitQuestionShowsTheEmblemAndFocusesOui) {
    // The message carries the caption as it reads on screen, without its accelerator mark.
    const QString quit = QString::fromStdString(texte_langue(9)).remove(QLatin1Char('&'));
    // The leading carriage return followed by the quit text and a question mark makes this the
    // quit question.
    const std::string message = "\r" + quit.toStdString() + " ?";
    const std::string answer = ask_in_mode(
        "NO",
        [](MessageDialog& dialog) {
            const auto* emblem = dialog.findChild<QWidget*>(QStringLiteral("emblem"));
            ASSERT_NE(emblem, nullptr);
            EXPECT_TRUE(emblem->isVisible());
            // Oui has the focus although the mode names N first, so Enter alone is enough to quit.
            EXPECT_EQ(dialog.focusWidget(), yes_button(dialog));
            QTest::keyClick(key_target(dialog), Qt::Key_Return);
        },
        message);
    EXPECT_EQ(answer, "O");

    // An ordinary question has the emblem widget too, but hidden.
    ask_in_mode("ON", [](MessageDialog& dialog) {
        EXPECT_FALSE(dialog.findChild<QWidget*>(QStringLiteral("emblem"))->isVisible());
        dialog.reject();
    });
}

TEST(MessageDialog, GrowsWithItsMessageUpToTheScreen) {
    const QSize available = QGuiApplication::primaryScreen()->availableGeometry().size();
    std::string some_lines;
    for (int line = 1; line <= 12; ++line)
        some_lines += "Ligne " + std::to_string(line) + " : colonne absente\r\n";
    // 60 words of 14 characters, blank included, make 840 characters without a line break, so the
    // label has to wrap them.
    std::string long_line;
    for (int word = 0; word < 60; ++word)
        long_line += "concentration ";
    // 400 lines are meant to exceed the screen height, which is the one case where the scroll bar
    // may appear.
    std::string too_many_lines;
    for (int line = 1; line <= 400; ++line)
        too_many_lines += "Ligne " + std::to_string(line) + "\n";

    struct Case {
        const char* name;
        std::string message;
        bool taller, wider, scrolls;
    };
    // A short message keeps the minimum size of 465 x 184; short lines only lengthen it, a
    // wrapped paragraph widens it too; beyond the screen the message scrolls.
    const Case cases[] = {
        {"short message", "Supprimer la ligne 4 ?", false, false, false},
        {"twelve lines", some_lines, true, false, false},
        {"one long paragraph", long_line, true, true, false},
        {"more lines than the screen holds", too_many_lines, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ask_in_mode(
            "ON",
            [&](MessageDialog& dialog) {
                const QSize size = dialog.size();
                EXPECT_GE(size.width(), 465);
                EXPECT_GE(size.height(), 184);
                EXPECT_LE(size.width(), available.width());
                EXPECT_LE(size.height(), available.height());
                // The lower bounds above combine with these two comparisons: where a flag is
                // false, the size must be exactly 184 high or 465 wide.
                EXPECT_EQ(size.height() > 184, c.taller) << size.height();
                EXPECT_EQ(size.width() > 465, c.wider) << size.width();
                auto* area = dialog.findChild<QScrollArea*>(QStringLiteral("message_area"));
                auto* label = dialog.findChild<QLabel*>(QStringLiteral("message_label"));
                ASSERT_NE(area, nullptr);
                ASSERT_NE(label, nullptr);
                EXPECT_EQ(area->verticalScrollBar()->isVisible(), c.scrolls);
                if (!c.scrolls) {
                    // The height a wrapped label needs depends on its width, so it is asked for
                    // the width the viewport really has. The check is left out for the scrolling
                    // case, where the text is taller than the viewport on purpose.
                    const int viewport_width = area->viewport()->width();
                    EXPECT_GE(area->viewport()->height(), label->heightForWidth(viewport_width))
                        << "the message is cut";
                }
                dialog.reject();
            },
            c.message);
    }
}

TEST(MessageDialog, IsCentredAndMovesWithTheDraggingMouse) {
    ask_in_mode("ON", [](MessageDialog& dialog) {
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        // Two pixels in all, across and down, are allowed for the rounding of odd and even sizes.
        EXPECT_LE((dialog.frameGeometry().center() - available.center()).manhattanLength(), 2);
        const QPoint before = dialog.pos();
        // Pressed on the bare background, beside the title.
        QTest::mousePress(&dialog, Qt::LeftButton, Qt::NoModifier, QPoint(60, 12));
        // Both points are relative to the dialog: from (60, 12) to (110, 52) is a drag of (50,
        // 40), and the dialog must move by exactly that.
        QTest::mouseMove(&dialog, QPoint(110, 52));
        QTest::mouseRelease(&dialog, Qt::LeftButton, Qt::NoModifier, QPoint(110, 52));
        EXPECT_EQ(dialog.pos(), before + QPoint(50, 40));
        dialog.reject();
    });
}

TEST(MessageDialog, ShortCaptionsTakeTheLargerFont) {
    struct Case {
        const char* caption;
        int points;
    };
    // Fewer than 8 characters: 11 points, else 9 (counted by hand).
    const Case cases[] = {
        {"Oui", 11}, {"Annuler", 11}, {"Exporter", 9}, {"Remplacer", 9}, {"Créer", 11}};
    // One dialog serves the whole list without being opened, so the font must also grow back:
    // "Créer" returns to 11 points after "Remplacer" had 9.
    MessageDialog dialog;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        dialog.set_caption('O', QString::fromUtf8(c.caption));
        EXPECT_EQ(yes_button(dialog)->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(yes_button(dialog)->font().pointSize(), c.points);
    }
}

TEST(MessageChoix, CaptionsDefaultToTheYesAndNoTexts) {
    // No captions are passed here, so the language texts 286 and 287 fill the two buttons.
    ask_in_mode("ON", [](MessageDialog& dialog) {
        EXPECT_EQ(yes_button(dialog)->text().toStdString(), texte_langue(286));
        EXPECT_EQ(no_button(dialog)->text().toStdString(), texte_langue(287));
        dialog.reject();
    });
    const std::string answer = while_open(
        [](MessageDialog& dialog) {
            EXPECT_EQ(yes_button(dialog)->text(), QStringLiteral("Garder"));
            EXPECT_EQ(no_button(dialog)->text(), QStringLiteral("Remplacer"));
            // The message was given with two carriage returns; each one becomes a line feed.
            EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("message_label"))->text(),
                      QStringLiteral("Groupes\n\nlu"));
            QTest::mouseClick(no_button(dialog), Qt::LeftButton);
        },
        [] {
            // The caption of Non comes before that of Oui: "Remplacer" goes on Non and "Garder" on
            // Oui. Swapping them would turn the meaning of the answer around.
            return message_choix(nullptr, "Titre", "ON", "Groupes\r\rlu", "Remplacer", "Garder");
        });
    EXPECT_EQ(answer, "N");
}

TEST(MessageDialogs, ChooseMapsTheAnswerBackToTheGivenButton) {
    struct Case {
        const char* name;
        std::vector<std::string> buttons;
        QPushButton* (*shown_as)(const MessageDialog&); // null: press Escape
        const char* caption;                            // caption of that button
        const char* expected;
    };
    // Letters keep their own buttons, and other texts take the free ones in the order Oui, Non,
    // OK. In {"O", "Autre"} the letter holds Oui, so "Autre" lands on Non. The caller gets its own
    // text back, "Ajouter" and not N. Escape answers E even when the list has no E, so callers
    // must be ready for it.
    const Case cases[] = {
        {"first own text on Oui",
         {"Remplacer", "Ajouter", "E"},
         yes_button,
         "Remplacer",
         "Remplacer"},
        {"second own text on Non", {"Remplacer", "Ajouter", "E"}, no_button, "Ajouter", "Ajouter"},
        {"cancel letter", {"Remplacer", "Ajouter", "E"}, cancel_button, nullptr, "E"},
        {"own text beside the Oui letter", {"O", "Autre"}, no_button, "Autre", "Autre"},
        {"third own text on OK", {"A", "B", "C", "E"}, ok_button, "C", "C"},
        {"letters answer themselves", {"O", "N"}, no_button, nullptr, "N"},
        {"Escape without an E button", {"O", "N"}, nullptr, nullptr, "E"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MessageDialogs dialogs(nullptr);
        const std::string answer = while_open(
            [&](MessageDialog& dialog) {
                if (c.shown_as == nullptr) {
                    QTest::keyClick(key_target(dialog), Qt::Key_Escape);
                    return;
                }
                // The button must be visible before it is clicked, as a hidden one could not be
                // chosen by a user.
                QPushButton* button = c.shown_as(dialog);
                EXPECT_TRUE(button->isVisible());
                if (c.caption != nullptr) {
                    EXPECT_EQ(button->text(), QString::fromUtf8(c.caption));
                }
                QTest::mouseClick(button, Qt::LeftButton);
            },
            [&] {
                return dialogs.choose("Lecture", "Le tableau contient des analyses", c.buttons);
            });
        EXPECT_EQ(answer, c.expected);
    }
}

TEST(MessageDialogs, InformAcknowledgesAndConfirmAsksOuiOrNon) {
    MessageDialogs dialogs(nullptr);
    while_open(
        [](MessageDialog& dialog) {
            EXPECT_TRUE(ok_button(dialog)->isVisible());
            EXPECT_FALSE(yes_button(dialog)->isVisible());
            EXPECT_FALSE(no_button(dialog)->isVisible());
            EXPECT_FALSE(cancel_button(dialog)->isVisible());
            QTest::keyClick(key_target(dialog), Qt::Key_Return);
        },
        [&] {
            dialogs.inform("Fichier enregistré");
            return 0;
        });
    // Opens a new confirmation for each call and clicks the given button: Oui gives true, Non
    // false.
    const auto confirm_by = [&](QPushButton* (*button)(const MessageDialog&)) {
        return while_open(
            [button](MessageDialog& dialog) { QTest::mouseClick(button(dialog), Qt::LeftButton); },
            [&] { return dialogs.confirm("Supprimer la ligne 4 ?"); });
    };
    EXPECT_TRUE(confirm_by(yes_button));
    EXPECT_FALSE(confirm_by(no_button));
}

TEST(MessageDialog, TestAnswererAnswersWithoutShowing) {
    // Starts as true so that the false expected at the end proves that the answerer ran and saw a
    // dialog not on screen.
    bool was_shown = true;
    // The answerer gets the prepared dialog and can ask which letters it shows. Mode ON includes
    // N, so the reply is N, and message_choix returns it unchanged.
    MessageDialog::set_test_answerer([&](const MessageDialog& dialog) {
        was_shown = dialog.isVisible();
        return std::string(dialog.shows('N') ? "N" : "O");
    });
    const std::string answer = message_choix(nullptr, "Question", "ON", "Supprimer ?");
    // The answerer belongs to the class, not to one dialog, and refers to a local variable of this
    // test. It must be removed before the test ends, or later dialogs would still be answered
    // through it.
    MessageDialog::set_test_answerer({});
    EXPECT_EQ(answer, "N");
    EXPECT_FALSE(was_shown);
}

} // namespace
} // namespace ostreva
