/*
 * Shows a frameless message box and returns the user's answer as a letter: O, N, K or E for Oui,
 * Non, OK and cancel. The free function and the MessageDialogs methods set the captions, then call
 * set_question(), which chooses the buttons, the default and the size, and finally ask() runs the
 * dialog. Captions must come before set_question(), because the size is measured from the buttons.
 * Clicks and keys end in answer_with() or reject(), which store the letter before closing. An
 * installed test answerer replaces the modal loop and receives the fully prepared dialog.
 */
#include "ui/kit/message_dialog.h"

#include "core/document.h"
#include "core/language.h"
#include "ui/kit/caption_registry.h"
#include "ui/kit/window_look.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace ostreva {

// Turns each kind of line ending into a single "\n". The pairs must go before the lone "\r":
// replacing that one first would turn "a\r\nb" into two line breaks.
QString dialog_text(const std::string& text) {
    QString result = QString::fromStdString(text);
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result;
}

namespace {

constexpr Colour k_gradient_top = rgb(0, 0, 140);
constexpr Colour k_gradient_bottom = rgb(28, 205, 208);
constexpr int k_minimum_width = 465;
constexpr int k_minimum_height = 184;
constexpr int k_corner_radius = 40;
// The width grows in these steps until the message is no taller than this share of the width.
constexpr int k_width_step = 40;
constexpr int k_height_per_width_percent = 60;

// Language texts: the quit caption whose accelerator answers Oui, the captions of the buttons.
constexpr int k_quit_text = 9;
constexpr int k_yes_text = 286;
constexpr int k_no_text = 287;
constexpr int k_cancel_text = 674;
constexpr int k_ok_text = 675;

constexpr int k_short_caption = 8;
constexpr int k_short_caption_points = 11;
constexpr int k_long_caption_points = 9;

// The order Enter looks for a default button in when "Oui" is not shown.
constexpr std::array<char, 4> k_default_order = {'O', 'N', 'K', 'E'};

// Holds the single answerer shared by all dialogs. It is created on first use, and an empty
// function means that dialogs are really shown.
MessageDialog::TestAnswerer& answerer_slot() {
    static MessageDialog::TestAnswerer answerer;
    return answerer;
}

// The character after the first lone "&" of a caption ("&&" writes a plain "&").
QChar accelerator_of(const QString& caption) {
    // Stopping one short of the end ignores a trailing "&", which has no character after it.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char('&'))
            continue;
        if (caption.at(i + 1) != QLatin1Char('&'))
            return caption.at(i + 1);
        // Skips the second half of a "&&" pair, so it cannot be taken for a marker: "R&&D &Quit"
        // gives Q, not D.
        ++i;
    }
    return {};
}

// Parks each "&&" in a control character while the single markers are removed, then restores it as
// one "&": "A && &B" becomes "A & B".
QString without_ampersands(QString caption) {
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    caption.remove(QLatin1Char('&'));
    caption.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return caption;
}

// A water drop over two waves, painted in light translucent strokes so the texts stay legible.
class Emblem final : public QWidget {
public:
    explicit Emblem(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("emblem"));
        // Lets presses on the emblem reach the dialog beneath, so that it can be dragged from
        // there too.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal side = std::min(width(), height());
        const QPointF centre(width() / 2.0, height() / 2.0);
        // Everything is scaled from this half height. The widest part, the waves, reaches 1.1 *
        // 0.42 = 0.462 of the side from the centre and so stays inside the square.
        const qreal half = side * 0.42;

        QPainterPath drop;
        drop.moveTo(centre.x(), centre.y() - half);
        drop.cubicTo(centre.x() + half * 0.15, centre.y() - half * 0.55, centre.x() + half * 0.7,
                     centre.y() - half * 0.05, centre.x() + half * 0.7, centre.y() + half * 0.35);
        // The arc's box is centred at 0.35 half below the middle, so angle 0 is exactly where the
        // first curve ended. The negative sweep runs clockwise through the bottom to the left
        // side, from which the mirrored curve climbs back to the tip.
        drop.arcTo(QRectF(centre.x() - half * 0.7, centre.y() - half * 0.3, half * 1.4, half * 1.3),
                   0, -180);
        drop.cubicTo(centre.x() - half * 0.7, centre.y() - half * 0.05, centre.x() - half * 0.15,
                     centre.y() - half * 0.55, centre.x(), centre.y() - half);
        QLinearGradient fill(centre.x(), centre.y() - half, centre.x(), centre.y() + half);
        fill.setColorAt(0, QColor(255, 255, 255, 90));
        fill.setColorAt(1, QColor(120, 230, 255, 40));
        painter.setPen(QPen(QColor(255, 255, 255, 110), side * 0.02));
        painter.setBrush(fill);
        painter.drawPath(drop);

        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(255, 255, 0, 90), side * 0.025, Qt::SolidLine, Qt::RoundCap));
        for (int wave = 0; wave < 2; ++wave) {
            const qreal y = centre.y() + half * (0.55 + 0.25 * wave);
            QPainterPath line;
            line.moveTo(centre.x() - half * 1.1, y);
            // Four periods of 0.55 half cover the 2.2 half from the left end to the right end.
            // Each is one curve up and one curve down, starting where the last one stopped.
            for (int k = 0; k < 4; ++k) {
                const qreal x0 = centre.x() - half * 1.1 + k * half * 0.55;
                line.quadTo(x0 + half * 0.1375, y - half * 0.1, x0 + half * 0.275, y);
                line.quadTo(x0 + half * 0.4125, y + half * 0.1, x0 + half * 0.55, y);
            }
            painter.drawPath(line);
        }
    }
};

// Buttons start explicitly hidden, so showing the dialog does not reveal them; set_question()
// shows those its mode asks for.
QPushButton* make_button(QWidget* parent, const char* name) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setStyleSheet(QStringLiteral(
        "QPushButton { background-color: rgb(28, 28, 115); color: yellow;"
        " border: 1px solid rgb(90, 90, 170); border-radius: 6px; padding: 4px 16px; }"
        "QPushButton:focus { border: 2px solid yellow; }"
        "QPushButton:pressed { background-color: rgb(50, 50, 160); }"));
    button->setMinimumSize(90, 30);
    button->hide();
    return button;
}

QLabel* make_label(QWidget* parent, const char* name, const QColor& colour) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    // Messages carry paths and "<...>" texts that must not be taken for markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

// Shows the dialog and waits for its answer, or lets a test answer.
std::string ask(MessageDialog& dialog) {
    if (const MessageDialog::TestAnswerer& answerer = MessageDialog::test_answerer())
        return answerer(dialog);
    dialog.exec();
    return dialog.answer();
}

// Prefers the parent's screen, so that on a desktop with several screens the message appears where
// the user is working.
QScreen* screen_for(const QWidget* widget) {
    if (widget->parentWidget() != nullptr && widget->parentWidget()->screen() != nullptr)
        return widget->parentWidget()->screen();
    return QGuiApplication::primaryScreen();
}

} // namespace

// Builds the widgets once; the texts and the visible buttons come later from set_question(). The
// default captions are set last because set_caption() needs the buttons to exist.
MessageDialog::MessageDialog(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog) {
    setObjectName(QStringLiteral("TForm9"));
    setModal(true);
    // Leaves the area outside the rounded outline transparent, as paintEvent() fills only the
    // inside.
    setAttribute(Qt::WA_TranslucentBackground);
    setMinimumSize(k_minimum_width, k_minimum_height);

    // Created first, so that every later child is drawn over it.
    m_emblem = new Emblem(this);
    m_emblem->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 18, 32, 16);
    layout->setSpacing(10);

    m_title = make_label(this, "title_label", QColor(255, 255, 0));
    m_title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    layout->addWidget(m_title);

    m_message = make_label(this, "message_label", QColor(0, 255, 255));
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_message_area = new QScrollArea(this);
    m_message_area->setObjectName(QStringLiteral("message_area"));
    m_message_area->setFrameShape(QFrame::NoFrame);
    m_message_area->setWidgetResizable(true);
    m_message_area->setFocusPolicy(Qt::NoFocus);
    m_message_area->setWidget(m_message);
    // The gradient must show through the scroll area, which setWidget made opaque.
    m_message->setAutoFillBackground(false);
    m_message_area->setAutoFillBackground(false);
    m_message_area->viewport()->setAutoFillBackground(false);
    // The stretch gives spare height to the message, while the title and the buttons keep their
    // own.
    layout->addWidget(m_message_area, 1);

    m_button_row = new QHBoxLayout;
    m_button_row->setSpacing(12);
    m_button_row->addStretch(1);
    m_yes = make_button(this, "button_oui");
    m_no = make_button(this, "button_non");
    m_ok = make_button(this, "button_ok");
    m_cancel = make_button(this, "button_annuler");
    for (QPushButton* pushed : {m_yes, m_no, m_ok, m_cancel})
        m_button_row->addWidget(pushed);
    m_button_row->addStretch(1);
    layout->addLayout(m_button_row);

    connect(m_yes, &QPushButton::clicked, this, [this] { answer_with('O'); });
    connect(m_no, &QPushButton::clicked, this, [this] { answer_with('N'); });
    connect(m_ok, &QPushButton::clicked, this, [this] { answer_with('K'); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { answer_with('E'); });

    set_caption('O', language_text(current_language_texts(), k_yes_text));
    set_caption('N', language_text(current_language_texts(), k_no_text));
    set_caption('E', language_text(current_language_texts(), k_cancel_text));
    set_caption('K', language_text(current_language_texts(), k_ok_text));
}

// Prepares the dialog for one question. Each letter of mode shows its button and unknown letters
// are ignored: "ON" shows Oui and Non with Oui as default. Visibility is settled first, since the
// default button and the size both depend on it.
void MessageDialog::set_question(const QString& title, const std::string& mode,
                                 const QString& message) {
    setWindowTitle(title);
    m_title->setText(title);
    // A hidden title takes no room, and height_for_width() leaves it out as well.
    m_title->setVisible(!title.trimmed().isEmpty());
    m_message->setText(message);

    bool any = false;
    for (char letter : k_default_order) {
        const bool shown = mode.find(letter) != std::string::npos;
        button(letter)->setVisible(shown);
        any = any || shown;
    }
    // A question without any button would leave a mouse user no way out.
    if (!any)
        m_ok->setVisible(true);
    const char fallback = default_letter();
    // Exactly one button gets the default mark, and a mark left by an earlier question is cleared.
    for (char letter : k_default_order)
        button(letter)->setDefault(letter == fallback);

    const QString quit_caption = language_text(current_language_texts(), k_quit_text);
    m_accelerator = accelerator_of(quit_caption);
    const QString quit_text = without_ampersands(quit_caption).trimmed();
    // The emblem appears when the message contains the quit caption without its markers. The test
    // for an empty caption is needed because every text contains the empty string.
    m_emblem->setVisible(!quit_text.isEmpty() && message.contains(quit_text));

    fit_to_message();
    // The default button has the focus: Oui whenever it is shown, the quit question included.
    button(fallback)->setFocus(Qt::OtherFocusReason);
}

// Captions of 8 characters or more get a smaller font. The count includes any "&", so "&Annuler"
// has 8 and takes 9 points. A letter without a button is ignored.
void MessageDialog::set_caption(char letter, const QString& caption) {
    QPushButton* target = button(letter);
    if (target == nullptr)
        return;
    target->setText(caption);
    QFont font = target->font();
    font.setPointSize(caption.size() < k_short_caption ? k_short_caption_points
                                                       : k_long_caption_points);
    target->setFont(font);
}

QPushButton* MessageDialog::button(char letter) const {
    switch (letter) {
    case 'O':
        return m_yes;
    case 'N':
        return m_no;
    case 'E':
        return m_cancel;
    case 'K':
        return m_ok;
    default:
        return nullptr;
    }
}

bool MessageDialog::shows(char letter) const {
    const QPushButton* target = button(letter);
    // Asks isHidden() rather than isVisible(), because isVisible() is false for every child while
    // the dialog itself is not yet on screen, which is when set_question() needs the answer.
    return target != nullptr && !target->isHidden();
}

// Gives the first shown button in the order O, N, K, E, and K when none is shown.
char MessageDialog::default_letter() const {
    for (char letter : k_default_order) {
        if (shows(letter))
            return letter;
    }
    return 'K';
}

bool MessageDialog::shows_emblem() const {
    return !m_emblem->isHidden();
}

void MessageDialog::set_test_answerer(TestAnswerer answerer) {
    answerer_slot() = std::move(answerer);
}

const MessageDialog::TestAnswerer& MessageDialog::test_answerer() {
    return answerer_slot();
}

// Predicts the height the layout needs at a given width, without resizing anything. It has to
// follow the constructor's layout: with side margins of 32 a width of 465 leaves 401 for the text.
// A new row in the layout must be added here too.
int MessageDialog::height_for_width(int width) const {
    const QMargins margins = layout()->contentsMargins();
    const int spacing = layout()->spacing();
    const int inner = width - margins.left() - margins.right();
    int height = margins.top() + margins.bottom() + m_button_row->sizeHint().height();
    if (!m_title->isHidden())
        height += m_title->heightForWidth(inner) + spacing;
    height += m_message->heightForWidth(inner) + spacing;
    return height;
}

void MessageDialog::fit_to_message() {
    const QRect available = screen_for(this)->availableGeometry();
    const QMargins margins = layout()->contentsMargins();
    const int buttons_width = m_button_row->sizeHint().width() + margins.left() + margins.right();
    // The row of buttons may need more than the usual minimum width, but the screen is the upper
    // limit.
    const int least_width = std::min(std::max(k_minimum_width, buttons_width), available.width());
    // The minimum is lowered on a small screen. This also keeps the lower bound of the clamp below
    // from exceeding its upper bound, which std::clamp requires.
    setMinimumSize(std::min(k_minimum_width, available.width()),
                   std::min(k_minimum_height, available.height()));
    setMaximumSize(available.size());

    // A long message widens the dialog first, then lengthens it; beyond the screen it scrolls.
    // Short lines gain nothing from a wider dialog: the height at the full screen width says
    // whether widening helps at all.
    const int flattest = height_for_width(available.width());
    int width = least_width;
    // Widens while the text is too tall for its width. At 465 the limit is 279, so a needed height
    // of 300 leads to 505, where the limit is 303 and a height of 290 ends the loop. The cap at
    // the screen width makes sure that it ends.
    while (width < available.width() && height_for_width(width) > flattest &&
           height_for_width(width) * 100 > width * k_height_per_width_percent)
        width = std::min(width + k_width_step, available.width());
    const int needed = height_for_width(width);
    const int height = std::clamp(needed, minimumHeight(), available.height());
    // Settled here, where the needed height is known: left to itself, the scroll area decides
    // while the dialog is still hidden and keeps that decision once shown.
    m_message_area->setVerticalScrollBarPolicy(needed > height ? Qt::ScrollBarAlwaysOn
                                                               : Qt::ScrollBarAsNeeded);
    resize(width, height);
    // Centres on the free area of the screen, which leaves out space reserved for things such as
    // task bars.
    move(available.center() - QPoint(width / 2, height / 2));
}

// Stores the letter first, as ask() reads it once the modal loop ends. Non also closes through
// accept(), so the dialog's result code does not tell Oui from Non; only the letter does.
void MessageDialog::answer_with(char letter) {
    m_answer = std::string(1, letter);
    if (letter == 'E')
        QDialog::reject();
    else
        accept();
}

// Gives "E" even when no cancel button is shown, so callers must expect that answer for every
// mode.
void MessageDialog::reject() {
    // Escape and a close request of the window system both land here.
    m_answer = "E";
    QDialog::reject();
}

bool MessageDialog::matches_accelerator(const QKeyEvent& event) const {
    if (m_accelerator.isNull())
        return false;
    // Shift, Alt and the keypad flag do not matter, but a modifier such as Ctrl rules the key out,
    // so a shortcut does not answer the question.
    const Qt::KeyboardModifiers others =
        event.modifiers() & ~(Qt::ShiftModifier | Qt::AltModifier | Qt::KeypadModifier);
    if (others != Qt::NoModifier)
        return false;
    const QString typed = event.text();
    if (!typed.isEmpty())
        return typed.compare(QString(m_accelerator), Qt::CaseInsensitive) == 0;
    // With Alt held some platforms deliver the key without its text.
    return event.key() == static_cast<int>(m_accelerator.toUpper().unicode());
}

// Handles the keys that reach the dialog itself. Enter takes the default button, Escape cancels,
// and the quit accelerator answers Oui, but only while that button is shown.
void MessageDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        answer_with(default_letter());
        return;
    case Qt::Key_Escape:
        reject();
        return;
    default:
        break;
    }
    if (shows('O') && matches_accelerator(*event)) {
        answer_with('O');
        return;
    }
    // Any other key is taken here and answers nothing: a stray key must not decide.
    event->accept();
}

// Used for both the painting and the window mask, so that the two edges agree.
QPainterPath MessageDialog::outline() const {
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), k_corner_radius, k_corner_radius);
    return path;
}

void MessageDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setClipPath(outline());
    paint_gradient(painter, width(), height(), k_gradient_top, k_gradient_bottom);
}

void MessageDialog::resizeEvent(QResizeEvent* event) {
    // The translucent corners need a compositor; the mask cuts them where there is none. The
    // offscreen platform has no masks and would complain about each dialog.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        setMask(QRegion(outline().toFillPolygon().toPolygon()));
    // The emblem is a square near the right edge, centred vertically. At 465 by 184 the side is
    // min(232, 164) = 164, placed at x = 271 and y = 10.
    const int side = std::min(width() / 2, height() - 20);
    m_emblem->setGeometry(width() - side - 30, (height() - side) / 2, side, side);
    QDialog::resizeEvent(event);
}

// A frameless window has no title bar to drag, so a left press on the dialog starts a move. The
// distance from the window corner to the pointer is kept so that the window does not jump.
void MessageDialog::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QDialog::mousePressEvent(event);
        return;
    }
    m_dragging = true;
    m_drag_offset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    event->accept();
}

void MessageDialog::mouseMoveEvent(QMouseEvent* event) {
    // The button state is tested along with the flag, so a move without the left button held does
    // not drag the window, even if the release went unnoticed.
    if (!m_dragging || !(event->buttons() & Qt::LeftButton)) {
        QDialog::mouseMoveEvent(event);
        return;
    }
    // With the corner at (600, 300) and a press at (700, 400) the offset is (100, 100); a pointer
    // at (720, 410) then puts the corner at (620, 310).
    move(event->globalPosition().toPoint() - m_drag_offset);
    event->accept();
}

void MessageDialog::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}

// Asks one question and returns the answer letter. An empty caption keeps the text of the current
// language for that button.
std::string message_choix(QWidget* parent, const std::string& title, const std::string& mode,
                          const std::string& message, const std::string& caption_non,
                          const std::string& caption_oui) {
    MessageDialog dialog(parent);
    if (!caption_oui.empty())
        dialog.set_caption('O', dialog_text(caption_oui));
    if (!caption_non.empty())
        dialog.set_caption('N', dialog_text(caption_non));
    dialog.set_question(dialog_text(title), mode, dialog_text(message));
    return ask(dialog);
}

void MessageDialogs::inform(const std::string& text) {
    message_choix(m_parent, "Ostreva", "K", text);
}

// Only Oui counts as consent: Non gives "N" and Escape gives "E", and both return false.
bool MessageDialogs::confirm(const std::string& text) {
    return message_choix(m_parent, "Ostreva", "ON", text) == "O";
}

// Accepts a mix of answer letters and free texts as buttons, and returns the chosen entry in the
// form the caller gave it. Cancelling returns "E", whether or not that was among the entries.
std::string MessageDialogs::choose(const std::string& title, const std::string& text,
                                   const std::vector<std::string>& buttons) {
    const auto is_letter = [](const std::string& button) {
        return button == "O" || button == "N" || button == "K" || button == "E";
    };
    std::string mode;
    for (const auto& button : buttons) {
        // Letters are collected before any free text is placed, so a later "N" in the list still
        // keeps its own button. Repeated letters count once.
        if (is_letter(button) && mode.find(button) == std::string::npos)
            mode += button;
    }
    // Texts of their own take the buttons no letter asked for, Oui first.
    std::array<std::optional<std::string>, 3> custom; // captions of Oui, Non and OK
    constexpr std::array<char, 3> free_order = {'O', 'N', 'K'};
    std::size_t next_slot = 0;
    for (const auto& button : buttons) {
        if (is_letter(button))
            continue;
        // Moves to the next button that no letter has claimed. For "O", "Save", "Later" the mode
        // starts as "O", "Save" takes Non and "Later" takes OK, which gives "ONK".
        while (next_slot < free_order.size() &&
               mode.find(free_order[next_slot]) != std::string::npos)
            ++next_slot;
        // There are three buttons for free texts at most; once they are used up, further texts get
        // none.
        if (next_slot == free_order.size())
            break;
        custom[next_slot] = button;
        mode += free_order[next_slot];
        ++next_slot;
    }

    MessageDialog dialog(m_parent);
    for (std::size_t k = 0; k < custom.size(); ++k) {
        if (custom[k])
            dialog.set_caption(free_order[k], dialog_text(*custom[k]));
    }
    dialog.set_question(dialog_text(title), mode, dialog_text(text));
    const std::string answer = ask(dialog);
    // With no entries set_question() still shows OK, but there is nothing to match the answer to,
    // so the result is empty.
    if (buttons.empty())
        return {};
    // Translates the letter of a borrowed button back into its text: in the example above "N"
    // returns "Save". Letters the caller asked for pass through unchanged.
    for (std::size_t k = 0; k < custom.size(); ++k) {
        if (custom[k] && answer == std::string(1, free_order[k]))
            return *custom[k];
    }
    return answer;
}

} // namespace ostreva
