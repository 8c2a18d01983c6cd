#include "diagrams/framework/picture_export.h"

#include "core/atomic_file.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSvgGenerator>

#include <algorithm>
#include <cassert>
#include <filesystem>
#include <string_view>

namespace ostreva {

namespace {

constexpr int k_square_reference = 39720;
constexpr const char* k_creator = "Ostreva";
// The raster engine's coordinates are 16-bit: a larger image would be drawn wrongly.
constexpr int k_largest_bitmap_side = 32767;

struct Bytes {
    QByteArray data;
    std::string error;
};

std::string drawing_error(const char* format) {
    return QStringLiteral("Cannot draw the picture as %1.")
        .arg(QLatin1String(format))
        .toStdString();
}

bool paint_on(QPaintDevice& device, const DrawRoutine& draw, QSize size) {
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    draw(painter, size.width(), size.height());
    return painter.end();
}

// The generator gives the picture's size in millimetres at a resolution each reader takes
// differently (72, 90 or 96 dots per inch); in pixels, every reader sees the picture's size.
void size_in_pixels(QByteArray& svg, QSize size) {
    static const QRegularExpression millimetres(
        QStringLiteral("<svg width=\"[0-9.]+mm\" height=\"[0-9.]+mm\""));
    const qsizetype head_length = std::min<qsizetype>(svg.size(), 512);
    const QString head = QString::fromUtf8(svg.constData(), head_length);
    const QRegularExpressionMatch found = millimetres.match(head);
    if (!found.hasMatch())
        return;
    const QByteArray pixels = QStringLiteral("<svg width=\"%1\" height=\"%2\"")
                                  .arg(size.width())
                                  .arg(size.height())
                                  .toUtf8();
    // the head is ASCII up to the match, so character and byte offsets agree
    svg.replace(found.capturedStart(), found.capturedLength(), pixels);
}

Bytes svg_bytes(const DrawRoutine& draw, QSize size) {
    Bytes result;
    QBuffer buffer(&result.data);
    if (!buffer.open(QIODevice::WriteOnly)) {
        result.error = drawing_error("SVG");
        return result;
    }
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setTitle(QString::fromLatin1(k_creator));
    if (!paint_on(generator, draw, size) || result.data.isEmpty())
        result.error = drawing_error("SVG");
    else
        size_in_pixels(result.data, size);
    return result;
}

Bytes pdf_bytes(const DrawRoutine& draw, QSize size) {
    Bytes result;
    QBuffer buffer(&result.data);
    if (!buffer.open(QIODevice::WriteOnly)) {
        result.error = drawing_error("PDF");
        return result;
    }
    QPdfWriter writer(&buffer);
    writer.setCreator(QString::fromLatin1(k_creator));
    // At 72 dots per inch one pixel of the drawing is one point of the page, so the page is
    // exactly the picture; an exact match keeps a size close to a paper size from snapping to it.
    writer.setResolution(72);
    const QPageLayout layout(QPageSize(size, QString(), QPageSize::ExactMatch),
                             QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    if (!writer.setPageLayout(layout) || !paint_on(writer, draw, size) ||
        !result.data.startsWith("%PDF"))
        result.error = drawing_error("PDF");
    return result;
}

QImage white_image(QSize size) {
    if (size.width() > k_largest_bitmap_side || size.height() > k_largest_bitmap_side)
        return {};
    QImage image(size, QImage::Format_RGB32);
    if (!image.isNull())
        image.fill(Qt::white);
    return image;
}

std::string too_large(QSize size) {
    return QStringLiteral("The picture of %1 × %2 pixels is too large.")
        .arg(size.width())
        .arg(size.height())
        .toStdString();
}

struct BitmapResult {
    QImage image;
    std::string error;
};

BitmapResult bitmap(const DrawRoutine& draw, QSize size) {
    BitmapResult result;
    result.image = white_image(size);
    if (result.image.isNull())
        result.error = too_large(size);
    else if (!paint_on(result.image, draw, size))
        result.error = drawing_error("an image");
    return result;
}

Bytes encoded(const QImage& image, const char* format, int quality) {
    Bytes result;
    QBuffer buffer(&result.data);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, format, quality) ||
        result.data.isEmpty())
        result.error = QStringLiteral("Cannot encode the picture as %1.")
                           .arg(QLatin1String(format))
                           .toStdString();
    return result;
}

Bytes bitmap_bytes(const DrawRoutine& draw, QSize size, const char* format, int quality) {
    BitmapResult drawn = bitmap(draw, size);
    if (!drawn.error.empty())
        return {{}, drawn.error};
    return encoded(drawn.image, format, quality);
}

Bytes picture_bytes(const DrawRoutine& draw, PictureFormat format, QSize size) {
    switch (format) {
    case PictureFormat::svg:
        return svg_bytes(draw, size);
    case PictureFormat::pdf:
        return pdf_bytes(draw, size);
    case PictureFormat::png:
        return bitmap_bytes(draw, size, "PNG", -1);
    case PictureFormat::jpeg:
        return bitmap_bytes(draw, size, "JPEG", 100);
    case PictureFormat::bmp:
        return bitmap_bytes(draw, size, "BMP", -1);
    }
    return {{}, "Unknown picture format."};
}

// Only a dot in the file name itself starts an extension: not one in a folder's name, nor the
// leading dot of a hidden file.
qsizetype extension_dot(const QString& path) {
    const qsizetype name_start = path.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot > name_start ? dot : -1;
}

std::string no_size() {
    return "The picture has no size.";
}

} // namespace

int export_reference_width(int w0, int h0) {
    if (h0 <= 0 || w0 <= 0)
        return k_square_reference;
    return static_cast<int>(static_cast<long long>(k_square_reference / h0) * w0);
}

QSize picture_size(int reference_width, int percent) {
    const long long p = percent < 1 ? 10 : percent;
    const long long width = static_cast<long long>(reference_width) * 100 / 2643 * p / 100;
    const long long height = 1502 * p / 100;
    return {static_cast<int>(width), static_cast<int>(height)};
}

std::optional<PictureFormat> format_from_extension(const QString& path) {
    const qsizetype dot = extension_dot(path);
    if (dot < 0)
        return std::nullopt;
    const QString suffix = path.mid(dot + 1).toLower();
    if (suffix == QLatin1String("svg"))
        return PictureFormat::svg;
    if (suffix == QLatin1String("pdf"))
        return PictureFormat::pdf;
    if (suffix == QLatin1String("png"))
        return PictureFormat::png;
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return PictureFormat::jpeg;
    if (suffix == QLatin1String("bmp"))
        return PictureFormat::bmp;
    return std::nullopt;
}

QString picture_extension(PictureFormat format) {
    switch (format) {
    case PictureFormat::svg:
        return QStringLiteral(".svg");
    case PictureFormat::pdf:
        return QStringLiteral(".pdf");
    case PictureFormat::png:
        return QStringLiteral(".png");
    case PictureFormat::jpeg:
        return QStringLiteral(".jpg");
    case PictureFormat::bmp:
        return QStringLiteral(".bmp");
    }
    return {};
}

QString with_picture_extension(const QString& path, PictureFormat format) {
    // A name that already ends in one of the format's spellings ("PLAN.JPEG") names the file
    // the user meant; changing it would write beside it.
    if (format_from_extension(path) == format)
        return path;
    const qsizetype dot = extension_dot(path);
    return (dot < 0 ? path : path.left(dot)) + picture_extension(format);
}

PictureTarget picture_target(const QString& confirmed_path, PictureFormat format) {
    PictureTarget target;
    target.path = with_picture_extension(confirmed_path, format);
    target.replaces_unconfirmed = target.path != confirmed_path && QFileInfo::exists(target.path);
    return target;
}

Outcome export_picture(const DrawRoutine& draw, const QString& path, PictureFormat format,
                       QSize size, ReadOnlyTarget read_only) {
    assert(draw);
    if (size.isEmpty())
        return {no_size(), {}};
    const Bytes picture = picture_bytes(draw, format, size);
    if (!picture.error.empty())
        return {picture.error, {}};
    const std::filesystem::path target(QFile::encodeName(path).toStdString());
    const FileError written = write_file_atomically(
        target,
        std::string_view(picture.data.constData(), static_cast<std::size_t>(picture.data.size())),
        read_only);
    return {written.message, {}};
}

std::unique_ptr<QMimeData> picture_mime_data(const DrawRoutine& draw, QSize size,
                                             Outcome& outcome) {
    assert(draw);
    outcome = {};
    if (size.isEmpty()) {
        outcome.error = no_size();
        return nullptr;
    }
    const Bytes svg = svg_bytes(draw, size);
    if (!svg.error.empty()) {
        outcome.error = svg.error;
        return nullptr;
    }
    const BitmapResult drawn = bitmap(draw, size);
    if (!drawn.error.empty()) {
        outcome.error = drawn.error;
        return nullptr;
    }
    const Bytes png = encoded(drawn.image, "PNG", -1);
    if (!png.error.empty()) {
        outcome.error = png.error;
        return nullptr;
    }
    auto data = std::make_unique<QMimeData>();
    data->setData(QStringLiteral("image/svg+xml"), svg.data);
    // The image serves programs that take the platform's own bitmap; the PNG bytes serve those
    // that ask for the type by name.
    data->setImageData(drawn.image);
    data->setData(QStringLiteral("image/png"), png.data);
    return data;
}

QImage preview_image(const DrawRoutine& draw, QSize size, double scale) {
    assert(draw);
    if (size.isEmpty() || !(scale > 0))
        return {};
    const double shown_width = size.width() * scale;
    const double shown_height = size.height() * scale;
    if (shown_width > k_largest_bitmap_side || shown_height > k_largest_bitmap_side)
        return {};
    const QSize shown(std::max(1, qRound(shown_width)), std::max(1, qRound(shown_height)));
    // Drawn at the picture's own size and scaled smoothly, so that the preview shows what the
    // export will hold (thin and dotted lines included) rather than a drawing laid out for a
    // smaller surface.
    QImage full = white_image(size);
    if (full.isNull())
        return {};
    QPainter painter;
    if (!painter.begin(&full))
        return {};
    draw(painter, size.width(), size.height());
    if (!painter.end())
        return {};
    return full.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace ostreva
