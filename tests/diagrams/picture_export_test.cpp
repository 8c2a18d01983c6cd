/*
 * Exports a simple drawing to files, to clipboard data and to a preview, then reads the results
 * back with Qt to check size, colours and format. BlockDrawing supplies the routine and records
 * the sizes it was called with, so a test can tell both what was drawn and how often. The sizing,
 * extension and target rules that come before an export are checked on their own from tables. The
 * failure tests work in temporary folders and make sure that an earlier picture survives.
 */
#include "diagrams/framework/picture_export.h"
#include "support/gui_environment.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace ostreva {
namespace {

// Not square, so that a swapped width and height shows.
const QSize k_size(300, 200);

// A black block over the middle half of the surface, the corners left as they were; records
// the sizes it was given.
struct BlockDrawing {
    // One entry per call in order, so comparing with a single size also proves that the routine
    // ran once.
    std::vector<QSize> calls;
    DrawRoutine routine() {
        // The routine holds a pointer to this object, so the BlockDrawing must outlive it and stay
        // where it is. At 300 × 200 the block covers x from 75 to 224 and y from 50 to 149; any
        // white around it has to come from the exporting side.
        return [this](QPainter& painter, int width, int height) {
            calls.emplace_back(width, height);
            painter.fillRect(width / 4, height / 4, width / 2, height / 2, Qt::black);
        };
    }
};

// A file that cannot be opened gives empty bytes, which then fail a comparison with the expected
// content.
QByteArray file_bytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Replaces what the file held. A short write or a failed flush also gives false, so a test does
// not go on with half a file.
bool write_bytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// Hidden entries are included so that a leftover temporary file with a leading dot is counted.
// Names come back sorted, which lets a test compare the whole list.
QStringList folder_entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

struct SizeCase {
    const char* name;
    // The reference width is the A of the formula below; the height does not depend on it.
    int reference_width, percent;
    QSize expected;
};
// Worked by hand: width (A × 100 div 2643) × p div 100, height 1502 × p div 100.
const SizeCase size_cases[] = {
    {"square at 100 %", 39720, 100, {1502, 1502}},
    {"square at 10 %", 39720, 10, {150, 150}},
    {"square at 200 %", 39720, 200, {3004, 3004}},
    {"below 1 % counts as 10 %", 39720, 0, {150, 150}},
    {"A4 Stiff of base 960", 27798, 100, {1051, 1502}},
};

// The order of the divisions matters: 39720 × 100 div 2643 is cut to 1502 and then doubled to 3004
// at 200 %, whereas applying the percentage first would give 3005.
TEST(PictureSize, FollowsTheReferenceWidthAndThePercentage) {
    for (const auto& c : size_cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(picture_size(c.reference_width, c.percent), c.expected);
    }
}

// For 678 × 960, 39720 div 960 = 41 and 41 × 678 = 27798. The square drawing's 39360 makes a
// picture 1489 wide and 1502 high. A height of zero falls back to 39720 instead of dividing.
TEST(PictureSize, KeepsTheAspectOfTheLastStiffDrawing) {
    struct Case {
        int w0, h0, expected;
    };
    // Worked by hand: (39720 div H0) × W0; the division truncates, so a square drawing of 960
    // gives 41 × 960 = 39360, a picture slightly narrower than high.
    const Case cases[] = {{678, 960, 27798}, {960, 960, 39360}, {0, 0, 39720}, {678, 0, 39720}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w0 << " x " << c.h0);
        EXPECT_EQ(export_reference_width(c.w0, c.h0), c.expected);
    }
}

// Only the last extension is replaced, and a trailing dot counts as an empty one, so "plan." does
// not end up with two dots.
struct ExtensionCase {
    const char* chosen;
    PictureFormat format;
    const char* expected;
};
// The rule: a file name with an extension gets it replaced, one without gets it appended.
const ExtensionCase extension_cases[] = {
    {"plan.old", PictureFormat::jpeg, "plan.jpg"},
    {"plan", PictureFormat::svg, "plan.svg"},
    {"/data/plan", PictureFormat::pdf, "/data/plan.pdf"},
    {"plan.", PictureFormat::png, "plan.png"},
    {"archive.tar.gz", PictureFormat::bmp, "archive.tar.bmp"},
    // a dot in a folder's name or a hidden file's leading dot is no extension
    {"/data/site.2024/plan", PictureFormat::png, "/data/site.2024/plan.png"},
    {"/data/.plan", PictureFormat::svg, "/data/.plan.svg"},
    // an extension that already names the format is the file the user meant
    {"PLAN.JPEG", PictureFormat::jpeg, "PLAN.JPEG"},
    {"plan.Svg", PictureFormat::svg, "plan.Svg"},
    {"plan.jpg", PictureFormat::png, "plan.png"},
};

// A name that already fits is returned as typed, including its capitals and the longer "JPEG"
// spelling; otherwise the user would get a second file beside the chosen one.
TEST(PictureExtension, GivesTheNameTheFormatsExtension) {
    for (const auto& c : extension_cases) {
        SCOPED_TRACE(c.chosen);
        EXPECT_EQ(with_picture_extension(QString::fromUtf8(c.chosen), c.format),
                  QString::fromUtf8(c.expected));
    }
}

// Case does not matter, and the extension is taken from the last path component only: "dir.png/a"
// has none, nor has a bare "png". An unknown extension gives an empty optional, not a default
// format.
TEST(PictureExtension, NamesTheFormatOfAFile) {
    const std::pair<const char*, std::optional<PictureFormat>> cases[] = {
        {"a.svg", PictureFormat::svg},   {"a.PDF", PictureFormat::pdf},
        {"a.png", PictureFormat::png},   {"a.jpg", PictureFormat::jpeg},
        {"a.jpeg", PictureFormat::jpeg}, {"a.Bmp", PictureFormat::bmp},
        {"a.emf", std::nullopt},         {"png", std::nullopt},
        {"dir.png/a", std::nullopt},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(format_from_extension(QString::fromUtf8(name)), expected);
    }
}

// The question is needed when changing the extension leads to an existing file that the user did
// not name. Only plan.jpg exists here, so the three choices cover a changed name, the same name
// and a free one.
TEST(PictureTarget, AsksOnlyBeforeReplacingAFileTheUserDidNotChoose) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(write_bytes(folder.filePath(QStringLiteral("plan.jpg")), "old"));

    const PictureTarget renamed =
        picture_target(folder.filePath(QStringLiteral("plan.old")), PictureFormat::jpeg);
    EXPECT_EQ(renamed.path, folder.filePath(QStringLiteral("plan.jpg")));
    EXPECT_TRUE(renamed.replaces_unconfirmed);

    // The path equals the chosen one, so the existing file was the user's own choice and no
    // further question is due.
    const PictureTarget confirmed =
        picture_target(folder.filePath(QStringLiteral("plan.jpg")), PictureFormat::jpeg);
    EXPECT_EQ(confirmed.path, folder.filePath(QStringLiteral("plan.jpg")));
    EXPECT_FALSE(confirmed.replaces_unconfirmed);

    // The name changes here as well, but nothing exists under other.jpg.
    const PictureTarget fresh =
        picture_target(folder.filePath(QStringLiteral("other")), PictureFormat::jpeg);
    EXPECT_EQ(fresh.path, folder.filePath(QStringLiteral("other.jpg")));
    EXPECT_FALSE(fresh.replaces_unconfirmed);
}

struct BitmapCase {
    PictureFormat format;
    const char* file_name;
    const char* reader_format;
};
const BitmapCase bitmap_cases[] = {
    {PictureFormat::png, "picture.png", "png"},
    {PictureFormat::jpeg, "picture.jpg", "jpeg"},
    {PictureFormat::bmp, "picture.bmp", "bmp"},
};

// The routine leaves the corners untouched, so light corner pixels show that the export filled the
// background first.
TEST(ExportPicture, WritesBitmapsDrawnOnWhite) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const auto& c : bitmap_cases) {
        SCOPED_TRACE(c.file_name);
        const QString path = folder.filePath(QString::fromLatin1(c.file_name));
        // An older file at the target makes sure that an export replaces it; any rest of the old
        // text would keep the reader from finding a proper picture.
        ASSERT_TRUE(write_bytes(path, "an older picture"));
        BlockDrawing drawing;
        const Outcome exported = export_picture(drawing.routine(), path, c.format, k_size);
        ASSERT_TRUE(exported.ok()) << exported.error;
        EXPECT_EQ(drawing.calls, std::vector<QSize>{k_size});

        QImageReader reader(path);
        EXPECT_EQ(reader.format(), QByteArray(c.reader_format));
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(image.size(), k_size);
        // JPEG at quality 100 is still lossy by a few levels
        EXPECT_GT(qGray(image.pixel(0, 0)), 250);
        // The last pixel of a 300 × 200 image, which proves that the white reaches the far corner.
        EXPECT_GT(qGray(image.pixel(299, 199)), 250);
        EXPECT_LT(qGray(image.pixel(150, 100)), 5);
    }
    // Three formats, three names: a fourth entry would be a leftover of the writing.
    EXPECT_EQ(folder_entries(folder.path()).size(), 3) << "no temporary file left behind";
}

TEST(ExportPicture, WritesAnSvgOfThePictureSize) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("picture.svg"));
    BlockDrawing drawing;
    const Outcome exported = export_picture(drawing.routine(), path, PictureFormat::svg, k_size);
    ASSERT_TRUE(exported.ok()) << exported.error;
    EXPECT_EQ(drawing.calls, std::vector<QSize>{k_size});

    QSvgRenderer renderer(path);
    ASSERT_TRUE(renderer.isValid());
    EXPECT_EQ(renderer.defaultSize(), k_size);
    // With a view box equal to the size, one SVG unit is one pixel of the picture.
    EXPECT_EQ(renderer.viewBox(), QRect(QPoint(0, 0), k_size));

    QImage rendered(k_size, QImage::Format_RGB32);
    // A new QImage has undefined pixels. As the white comes from the test, the later check at (10,
    // 10) shows only that the SVG puts nothing dark there.
    rendered.fill(Qt::white);
    QPainter painter(&rendered);
    renderer.render(&painter);
    painter.end();
    EXPECT_EQ(rendered.pixel(150, 100), qRgb(0, 0, 0));
    EXPECT_EQ(rendered.pixel(10, 10), qRgb(255, 255, 255));
}

// Both an upright and a lying page are written, since a wrong orientation would swap the two sides
// in one of them. The second export replaces the first file.
TEST(ExportPicture, WritesAPdfOfOnePageThePictureSize) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // 1051 × 1502 is the upright A4 Stiff picture; 300 × 200 lies on its side
    for (const QSize size : {k_size, QSize(1051, 1502)}) {
        SCOPED_TRACE(size.width());
        const QString path = folder.filePath(QStringLiteral("picture.pdf"));
        BlockDrawing drawing;
        const Outcome exported = export_picture(drawing.routine(), path, PictureFormat::pdf, size);
        ASSERT_TRUE(exported.ok()) << exported.error;
        EXPECT_EQ(drawing.calls, std::vector<QSize>{size});

        const QByteArray pdf = file_bytes(path);
        EXPECT_TRUE(pdf.startsWith("%PDF"));
        // Latin-1 turns each byte into one character, so the binary parts of the PDF do no harm to
        // the search. The word boundary in the pattern keeps "/Type /Pages", the page tree, from
        // being counted as a page.
        const QString text = QString::fromLatin1(pdf);
        EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b"))), 1);
        // one point per pixel
        const QRegularExpression media_box(
            QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)\\s*\\]"));
        const QRegularExpressionMatch box = media_box.match(text);
        ASSERT_TRUE(box.hasMatch());
        EXPECT_DOUBLE_EQ(box.captured(1).toDouble(), size.width());
        EXPECT_DOUBLE_EQ(box.captured(2).toDouble(), size.height());
    }
}

// Three ways to fail, each before a picture can be finished: a folder that does not exist, a size
// without width, and a target that is itself a folder. None may touch kept.png.
TEST(ExportPicture, FailsWithoutDamagingAnExistingFile) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString existing = folder.filePath(QStringLiteral("kept.png"));
    ASSERT_TRUE(write_bytes(existing, "the previous picture"));
    BlockDrawing drawing;

    const Outcome missing_folder =
        export_picture(drawing.routine(), folder.filePath(QStringLiteral("missing/picture.png")),
                       PictureFormat::png, k_size);
    EXPECT_FALSE(missing_folder.ok());
    // The export must not create the missing folder on its own.
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("missing"))));

    // A fresh recorder, because the shared one may already hold a call from the export above.
    BlockDrawing unused;
    const Outcome no_size =
        export_picture(unused.routine(), existing, PictureFormat::png, QSize(0, 200));
    EXPECT_EQ(no_size.error, "The picture has no size.");
    EXPECT_TRUE(unused.calls.empty()) << "nothing drawn on an empty surface";

    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("a folder")));
    EXPECT_FALSE(export_picture(drawing.routine(), folder.filePath(QStringLiteral("a folder")),
                                PictureFormat::svg, k_size)
                     .ok());

    EXPECT_EQ(file_bytes(existing), QByteArray("the previous picture"));
    // Only the file and the folder made by the test itself may be there, so failed exports have to
    // clean up after themselves.
    EXPECT_EQ(folder_entries(folder.path()),
              (QStringList{QStringLiteral("a folder"), QStringLiteral("kept.png")}));
}

// Only the folder is locked; kept.svg itself stays writable. An export that wrote straight into
// the old file would succeed here, so the expected failure rules that out.
TEST(ExportPicture, FailsInAReadOnlyFolder) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString existing = folder.filePath(QStringLiteral("kept.svg"));
    ASSERT_TRUE(write_bytes(existing, "the previous picture"));
    ASSERT_TRUE(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
    // Its destructor runs before that of the temporary folder, which is declared earlier and needs
    // write access to delete its contents. It also runs when the test is skipped or an assertion
    // returns early.
    struct Restore {
        QString path;
        ~Restore() {
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    } restore{folder.path()};
    // An account such as root is not held back by the permission bits, so the export would succeed
    // and the test would say nothing.
    if (QFileInfo(folder.path()).isWritable())
        GTEST_SKIP() << "this user writes into read-only folders";

    BlockDrawing drawing;
    const Outcome exported =
        export_picture(drawing.routine(), existing, PictureFormat::svg, k_size);
    EXPECT_FALSE(exported.ok());
    EXPECT_EQ(file_bytes(existing), QByteArray("the previous picture"));
}

// The picture is offered in three forms: SVG bytes, PNG bytes and a QImage, so that a receiving
// program can take the one it knows.
TEST(PictureMimeData, HoldsAnSvgAndAPngOfThePicture) {
    BlockDrawing drawing;
    // Starts out as a failure, so the check for success proves that the call clears an old error.
    Outcome drawn{"not cleared", {}};
    const std::unique_ptr<QMimeData> data = picture_mime_data(drawing.routine(), k_size, drawn);
    ASSERT_TRUE(drawn.ok()) << drawn.error;
    ASSERT_NE(data, nullptr);

    QSvgRenderer renderer(data->data(QStringLiteral("image/svg+xml")));
    ASSERT_TRUE(renderer.isValid());
    EXPECT_EQ(renderer.defaultSize(), k_size);

    QImage png;
    ASSERT_TRUE(png.loadFromData(data->data(QStringLiteral("image/png")), "PNG"));
    EXPECT_EQ(png.size(), k_size);
    EXPECT_EQ(png.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(png.pixel(150, 100), qRgb(0, 0, 0));

    ASSERT_TRUE(data->hasImage());
    EXPECT_EQ(qvariant_cast<QImage>(data->imageData()).size(), k_size);

    // A default QSize is invalid. The call returns no data and puts the reason into the same
    // outcome that reported success before.
    EXPECT_EQ(picture_mime_data(drawing.routine(), QSize(), drawn), nullptr);
    EXPECT_EQ(drawn.error, "The picture has no size.");
}

// The routine must see the full 300 × 200 and not the preview's 150 × 100; otherwise texts and
// line widths could come out in other proportions than in the exported picture.
TEST(PreviewImage, ShowsThePictureDrawnAtItsOwnSizeScaled) {
    BlockDrawing drawing;
    const QImage preview = preview_image(drawing.routine(), k_size, 0.5);
    ASSERT_FALSE(preview.isNull());
    EXPECT_EQ(preview.size(), QSize(150, 100));
    EXPECT_EQ(drawing.calls, std::vector<QSize>{k_size});
    EXPECT_EQ(preview.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(preview.pixel(75, 50), qRgb(0, 0, 0));

    // A scale of zero or an invalid size gives a null image, which the caller has to check for.
    EXPECT_TRUE(preview_image(drawing.routine(), k_size, 0).isNull());
    EXPECT_TRUE(preview_image(drawing.routine(), QSize(), 1).isNull());
}

} // namespace
} // namespace ostreva
