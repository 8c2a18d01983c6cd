/*
 * Makes the controls of an option panel, fits their captions into a narrow column, and reads and
 * checks the numbers typed in them. The wrapping buttons and choices report a height that depends
 * on their width; the methods that measure a caption and those that paint it must agree on margins
 * and text flags, or lines get cut. `OptionControls` creates each control, names it and hands
 * captions to the registry. The free functions work on finished controls: a window runs
 * `check_number_fields` first, then reads values with `integer_of` and `number_of`, which report
 * no error themselves.
 */
#include "ui/diagrams/option_controls.h"

#include "core/numbers.h"
#include "core/user_dialogs.h"
#include "diagrams/framework/colours.h"
#include "ui/kit/caption_registry.h"
#include "ui/kit/qt_text.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace ostreva {

// The height is fixed, so a layout gives the button the height its caption needs and spare room
// goes elsewhere.
WrappedButton::WrappedButton(QWidget* parent) : QPushButton(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize WrappedButton::sizeHint() const {
    // The width stays at 60 whatever the caption, which keeps a long text from widening the panel;
    // the height is measured at the width the button has now.
    return {60, heightForWidth(width())};
}

QSize WrappedButton::minimumSizeHint() const {
    return {40, heightForWidth(width())};
}

bool WrappedButton::hasHeightForWidth() const {
    return true;
}

int WrappedButton::heightForWidth(int width) const {
    // The 12 pixels are the 6 that paintEvent leaves on each side, so text is measured at the
    // width it is painted in. At width 100 the caption wraps at 88; three lines of 15 pixels give
    // 45 + 10 = 55. The floor of 20 keeps a usable width before the first layout.
    const QRect text = fontMetrics().boundingRect(QRect(0, 0, std::max(width - 12, 20), 1000),
                                                  Qt::TextWordWrap, text_for_metrics());
    return text.height() + 10;
}

void WrappedButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The style would draw the caption on one line, so it gets an empty text and paints just the
    // button; the wrapped caption is drawn over it.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    painter.drawText(rect().adjusted(6, 2, -6, -2), Qt::AlignCenter | Qt::TextWordWrap, text());
}

// A new font changes the height of the wrapped lines, so the layout is told to ask for the size
// again.
bool WrappedButton::event(QEvent* event) {
    // a new caption (another language) may need another number of lines
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    return QPushButton::event(event);
}

// An empty caption is measured as one letter, so the button keeps the height of a line until its
// text arrives.
QString WrappedButton::text_for_metrics() const {
    return text().isEmpty() ? QStringLiteral("M") : text();
}

namespace {

// The two overloads are told apart by the static type of the pointer, which lets `WrappedChoice`
// pass `this` and get the answer for its base class; the pointer is not read.
constexpr bool is_radio(const QCheckBox*) {
    return false;
}
constexpr bool is_radio(const QRadioButton*) {
    return true;
}

// Measuring and painting share these flags, so the lines counted are the lines drawn. They ask for
// no shortcut handling, hence the calls to `shown_caption`.
constexpr int k_choice_text_flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;

} // namespace

// Reads pairs from the left: "Na && K" gives "Na & K", "&Titre" gives "Titre" and "&&&x" gives
// "&x". A lone "&" at the end is dropped.
QString shown_caption(const QString& caption) {
    QString shown;
    shown.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&')) {
            shown += caption[i];
        } else if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) {
            shown += QLatin1Char('&');
            ++i;
        }
    }
    return shown;
}

template <class Choice> WrappedChoice<Choice>::WrappedChoice(QWidget* parent) : Choice(parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    this->setSizePolicy(policy);
}

// Used both to measure and to paint, so the caption starts where its wrapping width was counted
// from. An indicator of 16 and a spacing of 6 give 24.
template <class Choice> int WrappedChoice<Choice>::indent() const {
    const QStyle* style = this->style();
    if (is_radio(this))
        return style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, this) +
               style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, this) + 2;
    return style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) +
           style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, this) + 2;
}

template <class Choice> int WrappedChoice<Choice>::indicator_height() const {
    return this->style()->pixelMetric(is_radio(this) ? QStyle::PM_ExclusiveIndicatorHeight
                                                     : QStyle::PM_IndicatorHeight,
                                      nullptr, this);
}

template <class Choice> QSize WrappedChoice<Choice>::sizeHint() const {
    const int width =
        indent() + this->fontMetrics().horizontalAdvance(shown_caption(this->text())) + 2;
    return {width, heightForWidth(width)};
}

template <class Choice> QSize WrappedChoice<Choice>::minimumSizeHint() const {
    int longest_word = 0;
    // lines break at blanks and after hyphens ("Schoeller-Berkaloff-Diagramm")
    static const QRegularExpression breaks(QStringLiteral(" |(?<=-)"));
    for (const QString& word : shown_caption(this->text()).split(breaks, Qt::SkipEmptyParts))
        longest_word = std::max(longest_word, this->fontMetrics().horizontalAdvance(word));
    // The longest word is the widest in pixels, not the one with most letters. An empty caption
    // leaves the indicator's width plus 2.
    const int width = indent() + longest_word + 2;
    return {width, heightForWidth(width)};
}

template <class Choice> int WrappedChoice<Choice>::heightForWidth(int width) const {
    // At width 120 with an indent of 24 the caption wraps at 96; two lines of 15 pixels beat an
    // indicator of 16, so the height is 30 + 4 = 34. The floor of 10 covers a width smaller than
    // the indent.
    const int text_width = std::max(width - indent(), 10);
    const QRect text = this->fontMetrics().boundingRect(
        QRect(0, 0, text_width, 10000), k_choice_text_flags, shown_caption(this->text()));
    return std::max(indicator_height(), text.height()) + 4;
}

template <class Choice> void WrappedChoice<Choice>::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    this->initStyleOption(&option);
    option.text.clear();
    // the indicator alone, centred on the caption's lines as the style centres it on one line
    painter.drawControl(is_radio(this) ? QStyle::CE_RadioButton : QStyle::CE_CheckBox, option);
    const QRect text_rect = this->rect().adjusted(indent(), 0, 0, 0);
    this->style()->drawItemText(&painter, text_rect, k_choice_text_flags, this->palette(),
                                this->isEnabled(), shown_caption(this->text()),
                                QPalette::WindowText);
}

// The base classes accept clicks in a rectangle worked out by the style, which knows nothing of
// the wrapping done here.
template <class Choice> bool WrappedChoice<Choice>::hitButton(const QPoint& position) const {
    return this->rect().contains(position);
}

// The members are defined in this source file, so other files can use just the types instantiated
// here. Another base class needs its own line and an `is_radio` overload.
template class WrappedChoice<QCheckBox>;
template class WrappedChoice<QRadioButton>;

// The palette is the one place where the colour is kept: `panel_colour` reads the same role back.
// The other roles are copied unchanged.
void set_panel_colour(QLabel* panel, Colour colour) {
    QPalette colours = panel->palette();
    colours.setColor(QPalette::Window, to_qcolor(colour));
    panel->setPalette(colours);
}

Colour panel_colour(const QLabel* panel) {
    return from_qcolor(panel->palette().color(QPalette::Window));
}

QHBoxLayout* row_layout() {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    return row;
}

QVBoxLayout* box_layout(QWidget* box) {
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    return layout;
}

// Text such as "12.5" also gives 0, so a result of 0 does not prove that the field held a valid
// number.
int integer_of(const QLineEdit* edit) {
    return edit->text().trimmed().toInt();
}

double number_of(const QLineEdit* edit) {
    return lire_nombre(edit->text().trimmed().toStdString());
}

bool number_field_holds(const NumberField& field) {
    const QString text = field.edit->text().trimmed();
    bool ok = false;
    double value = 0;
    // `toInt` refuses an empty text, "12.5" and a number too large for an int. The other rules ask
    // `est_nombre` before reading, with the same reader as `number_of`, so the value checked is
    // the value used later.
    if (field.rule == NumberRule::integer) {
        value = text.toInt(&ok);
    } else {
        const std::string number = text.toStdString();
        ok = !number.empty() && est_nombre(number);
        if (ok)
            value = lire_nombre(number);
    }
    if (!ok)
        return false;
    // a scale or the argument of a logarithm cannot be 0 itself: those rules leave out lowest
    const bool lowest_allowed =
        field.rule == NumberRule::integer || field.rule == NumberRule::from_to;
    // With bounds 0 and 100, "0" passes under from_to and fails under above; "100" passes under
    // both.
    const bool above_lowest = lowest_allowed ? value >= field.lowest : value > field.lowest;
    return above_lowest && value <= field.highest;
}

QString number_field_message(const NumberField& field) {
    const QString lowest = QString::number(field.lowest);
    const QString highest = QString::number(field.highest);
    QString range;
    switch (field.rule) {
    case NumberRule::integer:
        range = QStringLiteral("un nombre entier de %1 à %2").arg(lowest, highest);
        break;
    case NumberRule::from_to:
        range = QStringLiteral("un nombre de %1 à %2").arg(lowest, highest);
        break;
    case NumberRule::above:
        range = QStringLiteral("un nombre plus grand que %1").arg(lowest);
        break;
    case NumberRule::above_and_at_most:
        range = QStringLiteral("un nombre supérieur à %1 et au plus %2").arg(lowest, highest);
        break;
    }
    // The four texts are put in by one call, so a "%1" typed by the user is shown as typed and not
    // taken for a place to fill.
    return QStringLiteral("Le champ « %1 » (%2) doit contenir %3 ; il contient « %4 ».\n"
                          "Le diagramme n'est pas redessiné.")
        .arg(QString::fromUtf8(field.meaning), field.edit->objectName(), range,
             field.edit->text().trimmed());
}

bool check_number_fields(const std::vector<NumberField>& fields, UserDialogs& dialogs) {
    for (const NumberField& field : fields) {
        // A field whose box is unticked is skipped even when its text is no number.
        if (field.only_when != nullptr && !field.only_when->isChecked())
            continue;
        if (number_field_holds(field))
            continue;
        dialogs.inform(number_field_message(field).toStdString());
        // With the whole text selected, the next key typed replaces the refused value. Later
        // fields are not looked at, so one pass gives at most one message.
        field.edit->setFocus();
        field.edit->selectAll();
        return false;
    }
    return true;
}

RadioItem::RadioItem(int text_number, QString before, QString after)
    : number(text_number), prefix(std::move(before)), suffix(std::move(after)) {}

OptionControls::OptionControls(CaptionRegistry& captions, int field_width, QObject* colour_watcher,
                               bool wrap_labels)
    : m_captions(captions), m_field_width(field_width), m_colour_watcher(colour_watcher),
      m_wrap_labels(wrap_labels) {}

QPushButton* OptionControls::make_button(const char* name, int caption, QWidget* parent,
                                         bool wrapped) const {
    QPushButton* button = wrapped ? new WrappedButton(parent) : new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    m_captions.add(button, caption);
    return button;
}

QCheckBox* OptionControls::make_check(const char* name, int caption, bool checked,
                                      QWidget* parent) const {
    QCheckBox* box = new WrappedChoice<QCheckBox>(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(checked);
    // With 0 the caller can register a caption with its own suffix, or leave the box bare.
    if (caption > 0)
        m_captions.add(box, caption);
    return box;
}

QLineEdit* OptionControls::make_edit(const char* name, const QString& text, QWidget* parent) const {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaximumWidth(m_field_width);
    return edit;
}

QLabel* OptionControls::make_label(const char* name, int caption, QWidget* parent,
                                   const QString& suffix) const {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    if (m_wrap_labels)
        label->setWordWrap(true);
    m_captions.add(label, caption, {}, suffix);
    return label;
}

QGroupBox* OptionControls::make_radio_group(const char* name, int title,
                                            const std::vector<RadioItem>& items, int first,
                                            QButtonGroup*& group, QWidget* parent,
                                            int columns) const {
    auto* box = new QGroupBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    if (title > 0)
        m_captions.add(box, title);
    group = new QButtonGroup(box);
    group->setObjectName(QString::fromLatin1(name));
    auto* layout = new QGridLayout(box);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setVerticalSpacing(0);
    // Four items take two columns: item 3 goes to row 1, column 1. A fifth starts row 2.
    if (columns < 1)
        columns = items.size() > 3 ? 2 : 1;
    for (std::size_t i = 0; i < items.size(); ++i) {
        QRadioButton* item = new WrappedChoice<QRadioButton>(box);
        const int index = static_cast<int>(i);
        item->setObjectName(QString::fromLatin1(name) + QLatin1Char('_') + QString::number(i));
        m_captions.add(item, items[i].number, items[i].prefix, items[i].suffix);
        // The button's id is its place in the list, which callers convert to an enum; reordering
        // the items changes what a choice means.
        group->addButton(item, index);
        layout->addWidget(item, index / columns, index % columns);
    }
    // `first` must be an index of the list, since `button` returns null for an unknown id.
    group->button(first)->setChecked(true);
    return box;
}

QLabel* OptionControls::make_colour_panel(const char* name, Colour colour, QWidget* parent) const {
    auto* panel = new QLabel(parent);
    panel->setObjectName(QString::fromLatin1(name));
    // Without this the label would not paint the Window colour that `set_panel_colour` changes.
    panel->setAutoFillBackground(true);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setAlignment(Qt::AlignCenter); // for the panels that carry a caption
    panel->setFixedSize(22, 18);
    set_panel_colour(panel, colour);
    // A QLabel has no click signal, so the watcher receives the panel's events; it must be able to
    // tell the panels apart.
    panel->installEventFilter(m_colour_watcher);
    return panel;
}

} // namespace ostreva
