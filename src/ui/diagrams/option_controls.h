#pragma once

#include "core/document.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QString>

#include <string>
#include <vector>

class QButtonGroup;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class QWidget;

namespace ostreva {

class CaptionRegistry;
struct UserDialogs;

/// A push button whose caption wraps onto as many lines as the panel's width needs, so that a
/// long caption never widens the option panel.
class WrappedButton final : public QPushButton {
public:
    /// An empty button of fixed height policy; its caption comes from the caption registry.
    explicit WrappedButton(QWidget* parent);
    /// The preferred size: a narrow width and the height of the wrapped caption.
    QSize sizeHint() const override;
    /// The smallest size: the height of the caption wrapped at the current width.
    QSize minimumSizeHint() const override;
    /// True: the height follows the width.
    bool hasHeightForWidth() const override;
    /// The height in pixels of the caption wrapped at width, with the button's margins.
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QString text_for_metrics() const;
};

/// The caption as a button shows it: "&&" is an ampersand, a lone "&" marks the shortcut key.
QString shown_caption(const QString& caption);

/// A check box or radio button whose caption wraps onto as many lines as the column's width
/// needs, so that a long caption (in any language) is never cut at the panel's edge.
template <class Choice> class WrappedChoice final : public Choice {
public:
    /// An empty control; its caption comes from the caption registry.
    explicit WrappedChoice(QWidget* parent);
    /// The preferred size: the caption on one line.
    QSize sizeHint() const override;
    /// The smallest size: the caption's longest word on a line.
    QSize minimumSizeHint() const override;
    /// True: the height follows the width.
    bool hasHeightForWidth() const override { return true; }
    /// The height in pixels of the caption wrapped at width beside the indicator.
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    /// The whole control, caption included, takes the click.
    bool hitButton(const QPoint& position) const override;

private:
    int indent() const;
    int indicator_height() const;
};

/// Paints a colour panel (a `QLabel` filling its background) in colour.
void set_panel_colour(QLabel* panel, Colour colour);
/// The colour a colour panel shows.
Colour panel_colour(const QLabel* panel);

/// A horizontal row without margins, for a line of controls inside an option box.
QHBoxLayout* row_layout();
/// The vertical layout of an option box, with the narrow margins of the option panels.
QVBoxLayout* box_layout(QWidget* box);

/// The whole number a field holds once trimmed (0 when it holds none).
int integer_of(const QLineEdit* edit);
/// The number a field holds once trimmed, read as a cell is (`lire_nombre`).
double number_of(const QLineEdit* edit);

/// How a number field is checked and how its range is put to the user.
enum class NumberRule {
    integer,           // a whole number from lowest to highest: "un nombre entier de L à H"
    from_to,           // a number from lowest to highest: "un nombre de L à H"
    above,             // above lowest, at most highest: "un nombre plus grand que L"
    above_and_at_most, // above lowest, at most highest: "un nombre supérieur à L et au plus H"
};

/// A number field that a window checks before it draws: its control, what it holds in the
/// user's words, its range and its rule.
struct NumberField {
    QLineEdit* edit = nullptr;
    const char* meaning = "";
    double lowest = 0;
    double highest = 0;
    NumberRule rule = NumberRule::integer;
    QCheckBox* only_when = nullptr; // the field counts only while this box is ticked
};

/// The message that tells the user what field must hold and what it holds.
QString number_field_message(const NumberField& field);
/// Whether the field's text obeys its rule and range.
bool number_field_holds(const NumberField& field);
/// Checks the fields in order; the first that fails is told to the user, focused and selected,
/// and the answer is false.
bool check_number_fields(const std::vector<NumberField>& fields, UserDialogs& dialogs);

/// One radio item and the blanks its caption keeps around the language text.
struct RadioItem {
    RadioItem(int text_number, QString before = {}, QString after = {});
    int number = 0;
    QString prefix;
    QString suffix;
};

/// Makes the controls of one window's option panel: each control gets its given name as its
/// objectName and its caption registered with the window's registry.
class OptionControls {
public:
    /// Controls registered with captions; edits at most field_width pixels wide, colour
    /// panels watched by colour_watcher, labels wrapped when wrap_labels is set.
    OptionControls(CaptionRegistry& captions, int field_width, QObject* colour_watcher,
                   bool wrap_labels = false);

    /// A push button with language text caption; a wrapped one is a `WrappedButton`.
    QPushButton* make_button(const char* name, int caption, QWidget* parent,
                             bool wrapped = false) const;
    /// A check box with language text caption (0: its caption is set elsewhere).
    QCheckBox* make_check(const char* name, int caption, bool checked, QWidget* parent) const;
    /// A number or text field holding text, at most the field width wide.
    QLineEdit* make_edit(const char* name, const QString& text, QWidget* parent) const;
    /// A label with language text caption followed by suffix.
    QLabel* make_label(const char* name, int caption, QWidget* parent,
                       const QString& suffix = {}) const;
    /// A group box of radio buttons named name_0, name_1…, item first checked, the button
    /// group in group; columns 0 puts more than three items in two columns.
    QGroupBox* make_radio_group(const char* name, int title, const std::vector<RadioItem>& items,
                                int first, QButtonGroup*& group, QWidget* parent,
                                int columns = 0) const;
    /// A small sunken colour panel painted in colour, whose clicks the colour watcher gets.
    QLabel* make_colour_panel(const char* name, Colour colour, QWidget* parent) const;

private:
    CaptionRegistry& m_captions;
    int m_field_width = 0;
    QObject* m_colour_watcher = nullptr;
    bool m_wrap_labels = false;
};

} // namespace ostreva
