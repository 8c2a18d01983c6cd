/*
 * Shows a preview of a diagram with its export size, and on OK copies the picture to the clipboard
 * or saves it to a file. `open_for` sets the diagram and the mode on which the other methods rely,
 * so it has to come before `run_export`. The size label, the preview and the exported picture all
 * take their size from `picture_size`, which combines the diagram's shared size with the chosen
 * percentage. Failures reported on the way appear in `Label3` and in a message; the window closes
 * only after a successful export.
 */
#include "ui/diagrams/export_window.h"

#include "core/document.h"
#include "core/user_dialogs.h"
#include "ui/diagrams/diagram_window.h"
#include "ui/kit/caption_registry.h"
#include "ui/kit/program_language.h"
#include "ui/kit/qt_text.h"
#include "ui/kit/replace_question.h"
#include "ui/kit/window_look.h"

#include <QButtonGroup>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <array>
#include <filesystem>
#include <optional>
#include <utility>

namespace ostreva {

namespace {

constexpr Colour k_gradient_top = rgb(133, 242, 248);
constexpr Colour k_gradient_bottom = rgb(21, 95, 185);
const QColor k_window_colour(255, 250, 80);
constexpr int k_preview_height = 260;

struct FormatItem {
    PictureFormat format;
    const char* caption;
};
// The order here is the order of the radio buttons. Each button's id is the enum value and not its
// position, so reordering the table does not change what `format` returns.
constexpr std::array<FormatItem, 5> k_format_items{{{PictureFormat::svg, "*.svg"},
                                                    {PictureFormat::pdf, "*.pdf"},
                                                    {PictureFormat::png, "*.png"},
                                                    {PictureFormat::jpeg, "*.jpg"},
                                                    {PictureFormat::bmp, "*.bmp"}}};

// Returns an empty string when the user cancels, which `save_to_file` takes as the end of the
// save.
QString file_from_dialog(QWidget* parent, const QString& title, const QString& folder,
                         const QString& filter) {
    return QFileDialog::getSaveFileName(parent, title, folder, filter);
}

bool is_vector(PictureFormat format) {
    return format == PictureFormat::svg || format == PictureFormat::pdf;
}

} // namespace

ExportWindow::ExportWindow(UserDialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_dialogs(dialogs), m_file_chooser(file_from_dialog) {
    setObjectName(QStringLiteral("TForm6"));
    setWindowModality(Qt::ApplicationModal);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, k_window_colour);
    setPalette(colours);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);

    Label1 = new QLabel(QStringLiteral("taille en  %"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setRange(10, 200);
    // Steps upwards from 100 give 130, 160, 190 and then 200, where the range cuts the last step
    // short.
    SpinEdit1->setSingleStep(30);
    SpinEdit1->setValue(100);
    Label2 = new QLabel(QStringLiteral("Taille du Dessin vectoriel"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label_taille = new QLabel(this);
    Label_taille->setObjectName(QStringLiteral("Label_taille"));

    RadioGroup1 = new QGroupBox(QStringLiteral("Extension du fichier"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    m_formats = new QButtonGroup(RadioGroup1);
    auto* format_layout = new QVBoxLayout(RadioGroup1);
    for (const FormatItem& item : k_format_items) {
        auto* button = new QRadioButton(QString::fromLatin1(item.caption), RadioGroup1);
        m_formats->addButton(button, static_cast<int>(item.format));
        format_layout->addWidget(button);
    }
    // One button has to be checked from the start: `format` casts the checked id without a test,
    // and the id would be -1 with none checked. The exclusive group then keeps one checked.
    select_format(PictureFormat::svg);

    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Retour"), this);
    Button2->setObjectName(QStringLiteral("Button2"));

    auto* size_grid = new QGridLayout;
    size_grid->addWidget(Label1, 0, 0);
    size_grid->addWidget(SpinEdit1, 0, 1);
    size_grid->addWidget(Label2, 1, 0);
    size_grid->addWidget(Label_taille, 1, 1);
    auto* controls = new QVBoxLayout;
    controls->addLayout(size_grid);
    controls->addWidget(RadioGroup1);
    controls->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(Image1);
    top->addLayout(controls);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Label3);
    layout->addWidget(Label4);
    layout->addLayout(buttons);

    // A new percentage updates the size text alone; the preview keeps the picture drawn by
    // `open_for`.
    connect(SpinEdit1, &QSpinBox::valueChanged, this, &ExportWindow::show_size);
    connect(Button1, &QPushButton::clicked, this, [this] { run_export(); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void ExportWindow::open_for(DiagramWindow& diagram, char mode) {
    // A refusal leaves the window as it was, with the former diagram and mode still set.
    if (!diagram.ready_to_draw())
        return;
    m_diagram = &diagram;
    // Any mode other than 'C' counts as a file export, so later tests need to look for one value
    // only.
    m_mode = mode == 'C' ? 'C' : 'F';
    setWindowTitle(language_text(m_mode == 'C' ? 642 : 643));
    RadioGroup1->setVisible(m_mode == 'F');
    Label3->clear();
    Label4->clear();
    draw_preview();
    show_size();
    // Must follow the change of the radio group and of the preview size, because the centring
    // below uses the resulting width.
    adjustSize();
    if (QWidget* owner = parentWidget()) {
        const QRect main = owner->window()->frameGeometry();
        // Centres the window sideways on the main window and leaves its height on the screen
        // alone: with the main centre at 960 and a width of 600, the left edge goes to 660.
        move(main.center().x() - width() / 2, y());
    }
    // Returns at once instead of waiting for an answer, so the export itself starts from the OK
    // button.
    show();
    raise();
    activateWindow();
}

bool ExportWindow::run_export() {
    if (!m_diagram) {
        report_failure(QStringLiteral("Aucun dessin à exporter."));
        return false;
    }
    // Asked again because OK draws the diagram anew, and the options must hold at that moment too.
    if (!m_diagram->ready_to_draw())
        return false;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool done = m_mode == 'C' ? copy_to_clipboard() : save_to_file();
    // Override cursors are stacked, so each one set needs its own restore. A return put between
    // the two would leave the wait cursor on.
    QGuiApplication::restoreOverrideCursor();
    if (done)
        hide();
    return done;
}

void ExportWindow::register_captions(CaptionRegistry& captions) {
    captions.add(Label1, 630);
    captions.add(Label2, 631);
    captions.add(RadioGroup1, 632);
    captions.add(Button1, 633);
    captions.add(Button2, 634);
    // One number for each radio button, counted from 0 as in `k_format_items`. A format added
    // there needs an entry here as well.
    constexpr int k_format_texts[] = {635, 636, 637, 628, 629};
    for (int i = 0; i < static_cast<int>(std::size(k_format_texts)); ++i)
        captions.add_item(RadioGroup1, i, k_format_texts[i]);
}

void ExportWindow::set_file_chooser(FileChooser chooser) {
    // An empty chooser brings the standard dialog back, so `save_to_file` always has one to call.
    m_file_chooser = chooser ? std::move(chooser) : FileChooser(file_from_dialog);
}

int ExportWindow::percent() const {
    return SpinEdit1->value();
}

void ExportWindow::set_percent(int percent) {
    // The spin box clamps the value to its range: 250 becomes 200 and 5 becomes 10.
    SpinEdit1->setValue(percent);
}

PictureFormat ExportWindow::format() const {
    return static_cast<PictureFormat>(m_formats->checkedId());
}

void ExportWindow::select_format(PictureFormat format) {
    // The format must be one listed in `k_format_items`, since the button found by its id is used
    // without a test.
    m_formats->button(static_cast<int>(format))->setChecked(true);
}

QSize ExportWindow::picture_size() const {
    if (!m_diagram)
        return {};
    return m_diagram->drawing_size().export_size(m_diagram->export_aspect(), percent());
}

QString ExportWindow::result_line() const {
    return Label3->text();
}

QString ExportWindow::file_line() const {
    return Label4->text();
}

void ExportWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint_gradient(painter, width(), height(), k_gradient_top, k_gradient_bottom);
}

void ExportWindow::draw_preview() {
    // Cleared first, so that a failed drawing cannot leave the preview of an earlier diagram
    // behind.
    m_preview = {};
    const QSize size = picture_size();
    // The test covers both a missing diagram and a zero height, either of which would break the
    // call below. The scale brings the height to 260 pixels: a picture 800 high gives 260 / 800 =
    // 0.325.
    if (!size.isEmpty())
        m_preview = preview_image(m_diagram->drawing('E'), size,
                                  static_cast<double>(k_preview_height) / size.height());
    if (m_preview.isNull()) {
        Image1->clear();
        // An empty square of the usual height keeps the layout from collapsing.
        Image1->setFixedSize(k_preview_height, k_preview_height);
        return;
    }
    Image1->setPixmap(QPixmap::fromImage(m_preview));
    Image1->setFixedSize(m_preview.size());
}

void ExportWindow::show_size() {
    const QSize size = picture_size();
    Label_taille->setText(QStringLiteral("%1 × %2").arg(size.width()).arg(size.height()));
}

bool ExportWindow::copy_to_clipboard() {
    Outcome drawn;
    std::unique_ptr<QMimeData> mime =
        picture_mime_data(m_diagram->drawing('C'), picture_size(), drawn);
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The clipboard is checked before the data is released, so on this path the `unique_ptr` still
    // frees it.
    if (!mime || clipboard == nullptr) {
        // A drawing error has a message of its own; without one, the clipboard is named as the
        // cause.
        report_failure(!drawn.ok() ? QString::fromStdString(drawn.error)
                                   : QStringLiteral("Le presse-papier est inaccessible."));
        return false;
    }
    // The clipboard takes ownership of the data, hence the release.
    clipboard->setMimeData(mime.release());
    Label3->setText(language_text(638));
    return true;
}

bool ExportWindow::save_to_file() {
    // The format comes from the radio buttons and not from the filter picked in the dialog, which
    // merely limits the files listed.
    const PictureFormat chosen_format = format();
    const QString extension_item = m_formats->checkedButton()->text();
    const QString filter = language_text(640) +
                           QStringLiteral(" (*.svg *.pdf *.png *.jpg *.jpeg *.bmp);;") +
                           language_text(682) + QStringLiteral(" (*)");
    const QString chosen = m_file_chooser(
        this, language_text(639) + QLatin1Char(' ') + extension_item, m_picture_folder, filter);
    if (chosen.isEmpty())
        return false;
    const PictureTarget target = picture_target(chosen, chosen_format);
    // The save dialog asked only about the name the user typed; the extension rule may have
    // moved the picture onto another file.
    if (target.replaces_unconfirmed &&
        !m_dialogs.confirm((QStringLiteral("Le fichier ") + target.path +
                            QStringLiteral(" existe déjà. Le remplacer ?"))
                               .toStdString()))
        return false;
    const std::optional<ReadOnlyTarget> read_only =
        ask_before_replacing(std::filesystem::path(QFile::encodeName(target.path).toStdString()),
                             target.path.toStdString(), m_dialogs);
    // Nothing has been written so far, so giving up here leaves an existing file untouched. A
    // value, when there is one, is handed on to `export_picture`.
    if (!read_only)
        return false;
    const Outcome exported = export_picture(m_diagram->drawing('F'), target.path, chosen_format,
                                            picture_size(), *read_only);
    if (!exported.ok()) {
        report_failure(QString::fromStdString(exported.error));
        return false;
    }
    Label3->setText(language_text(is_vector(chosen_format) ? 641 : 717));
    Label4->setText(QFileInfo(target.path).fileName());
    // Remembered after a successful save only, so a cancelled or failed one keeps the former
    // folder for the next dialog. The absolute path does not depend on the current directory.
    m_picture_folder = QFileInfo(target.path).absolutePath();
    Q_EMIT picture_folder_chosen(m_picture_folder);
    return true;
}

void ExportWindow::report_failure(const QString& message) {
    // The text is set before the message is shown, and it stays in the window afterwards because a
    // failed export does not hide it.
    Label3->setText(message);
    m_dialogs.inform(message.toStdString());
}

} // namespace ostreva
