#pragma once

#include "core/user_dialogs.h"

#include <QDialog>
#include <QPoint>
#include <QString>

#include <functional>
#include <string>
#include <vector>

class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QPainterPath;
class QPushButton;
class QScrollArea;
class QWidget;

namespace ostreva {

/// A message of the domain as a dialog shows it: "\r\n", "\n\r" and "\r" become line breaks.
QString dialog_text(const std::string& text);

/// The program's message dialog `TForm9`: a borderless rounded window with a title, a message
/// and the buttons "Oui", "Non", "Annuler" and "OK", each answering with its letter "O", "N",
/// "E" or "K". Enter answers the focused button (at first the default one), Escape "E", the
/// key of the quit caption's accelerator "O" when "Oui" is shown; other keys answer nothing.
class MessageDialog final : public QDialog {
    Q_OBJECT

public:
    /// Answers message_choix and MessageDialogs without showing the dialog, for tests of code
    /// that asks questions; it gets the prepared dialog and returns the answer letter.
    using TestAnswerer = std::function<std::string(const MessageDialog&)>;

    explicit MessageDialog(QWidget* parent = nullptr);

    /// Sets the title, the message and the buttons the mode's letters show ("O" Oui, "N" Non,
    /// "E" Annuler, "K" OK; OK alone when the mode holds none of them), then fits the size to
    /// the message and centres the dialog on the screen.
    void set_question(const QString& title, const std::string& mode, const QString& message);
    /// Sets the caption of the button of a letter ("O", "N", "E", "K"); fewer than 8
    /// characters take an 11-point font, longer ones 9 points.
    void set_caption(char letter, const QString& caption);

    /// The button of a letter, null for any other letter.
    QPushButton* button(char letter) const;
    /// True when the button of the letter is part of the question.
    bool shows(char letter) const;
    /// The letter Enter answers when no other button has the focus: "O" when shown, else the
    /// first shown of "N", "K", "E".
    char default_letter() const;
    /// True when the message holds the quit caption and the emblem is shown behind the texts.
    bool shows_emblem() const;
    /// The answer letter: "O", "N", "K" or "E" (also when the dialog was closed otherwise).
    const std::string& answer() const { return m_answer; }

    /// Installs (or, with an empty function, removes) the answerer message_choix uses instead
    /// of showing the dialog.
    static void set_test_answerer(TestAnswerer answerer);
    /// The installed answerer, empty when the dialog is shown.
    static const TestAnswerer& test_answerer();

    /// Closes the dialog with the answer "E" (Escape, a close request of the window system).
    void reject() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPainterPath outline() const;
    void answer_with(char letter);
    void fit_to_message();
    int height_for_width(int width) const;
    bool matches_accelerator(const QKeyEvent& event) const;

    QLabel* m_title;             // yellow, bold
    QScrollArea* m_message_area; // scrolls a message taller than the screen
    QLabel* m_message;           // aqua, bold
    QWidget* m_emblem;           // drawn behind the texts of the quit question
    QHBoxLayout* m_button_row;
    QPushButton* m_yes;    // "Oui"
    QPushButton* m_no;     // "Non"
    QPushButton* m_cancel; // "Annuler"
    QPushButton* m_ok;     // "OK"
    QChar m_accelerator;
    std::string m_answer = "E";
    bool m_dragging = false;
    QPoint m_drag_offset;
};

/// Asks a question in the message dialog and returns the answer letter: "O" Oui, "N" Non, "K"
/// OK (an acknowledgement), "E" Annuler or Escape. Empty captions of "Non" and "Oui" take
/// language texts 287 and 286; line breaks of the texts follow dialog_text.
std::string message_choix(QWidget* parent, const std::string& title, const std::string& mode,
                          const std::string& message, const std::string& caption_non = {},
                          const std::string& caption_oui = {});

/// The domain's questions asked in the program's message dialog.
class MessageDialogs final : public UserDialogs {
public:
    explicit MessageDialogs(QWidget* parent) : m_parent(parent) {}

    /// Shows the text with an "OK" button.
    void inform(const std::string& text) override;
    /// Asks with "Oui" and "Non"; true for Oui.
    bool confirm(const std::string& text) override;
    /// Shows the buttons of the letters "O", "N", "K", "E" among the given ones; any other
    /// text captions the next free of Oui, Non and OK, in order. Returns the given button text
    /// of the answer, "E" when the user cancelled a question that offers no "E", and an empty
    /// text for a question without buttons (shown with OK).
    std::string choose(const std::string& title, const std::string& text,
                       const std::vector<std::string>& buttons) override;

private:
    QWidget* m_parent;
};

} // namespace ostreva
