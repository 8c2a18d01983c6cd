/*
 * Draws on small images of 200 by 200 pixels and compares chosen pixels, or whole images, with
 * colours worked out by hand. A typical test fills an image, opens a QPainter on it in an inner
 * block, calls begin_drawing before the routine under test, and reads pixels once the block has
 * closed the painter. On the screen image begin_drawing leaves the painter in bitwise AND mode,
 * and many expected colours rest on that. SVG and PDF surfaces are judged by the painter's state,
 * Qt's warnings or the texts read back.
 */
#include "diagrams/framework/colours.h"
#include "diagrams/framework/legend_layout.h"
#include "diagrams/framework/painting.h"
#include "diagrams/framework/sample_text.h"
#include "diagrams/framework/style_table.h"
#include "support/gui_environment.h"
#include "support/svg_texts.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ostreva {
namespace {

// 200 pixels wide: a size of 100 thousandths is a radius of 20 pixels.
constexpr int k_side = 200;
// The frame has the size of the test images, so one pixel is 5 thousandths and 1000 thousandths
// reach the far edge.
const DrawingFrame k_frame{k_side, k_side};

// RGB32 has no transparency, so a raster operation works on the three colour channels alone and
// the results can be compared exactly.
QImage filled_image(QColor colour) {
    QImage image(k_side, k_side, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// fromRgb drops the alpha byte and gives an opaque colour, which compares equal to the plain
// QColor values of the case tables.
QColor pixel(const QImage& image, int x, int y) {
    return QColor::fromRgb(image.pixel(x, y));
}

// A base style that tests alter field by field. Its pen of 5 thousandths is 1 pixel wide at 200
// pixels.
GroupStyle triangle_style(bool opaque) {
    GroupStyle style;
    style.row = 1;
    style.group = "1";
    style.shown = true;
    style.size = 100;
    style.vertices = 3;
    style.opaque = opaque;
    style.pen_width = 5;
    return style;
}

// The centre pixel tells the two fills apart: an opaque one replaces what lies below, a masked one
// is ANDed with it channel by channel.
TEST(Painting, SymbolIsFilledOverOrThroughWhatLiesBelow) {
    struct Case {
        const char* name;
        bool opaque;
        int vertices;
        QColor below;
        QColor centre; // worked by hand: the fill, or the AND of the fill and the pixel below
    };
    // Cyan below orange gives 0 AND 255 = 0, 255 AND 128 = 128 and 255 AND 0 = 0. Two vertices
    // stand for a circle. White below leaves the fill unchanged, so that case alone could not tell
    // the modes apart.
    const Case cases[] = {
        {"opaque triangle", true, 3, QColor(0, 255, 255), QColor(255, 128, 0)},
        {"mask triangle", false, 3, QColor(0, 255, 255), QColor(0, 128, 0)},
        {"mask circle", false, 2, QColor(128, 255, 255), QColor(128, 128, 0)},
        {"mask on white", false, 3, Qt::white, QColor(255, 128, 0)},
    };
    const GroupColours colours{rgb(255, 128, 0), rgb(0, 0, 0)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = filled_image(c.below);
        {
            QPainter painter(&image);
            begin_drawing(painter, k_frame, true, QFont());
            GroupStyle style = triangle_style(c.opaque);
            style.vertices = c.vertices;
            symbole_groupe(painter, style, colours, QPoint(100, 100), k_frame);
            // An opaque fill over cyan cannot come out of AND mode, yet the painter has to be back
            // in that mode afterwards, or whatever is drawn next would replace pixels instead of
            // masking them.
            EXPECT_EQ(painter.compositionMode(), QPainter::RasterOp_SourceAndDestination)
                << "the painter's mode is given back";
        }
        EXPECT_EQ(pixel(image, 100, 100), c.centre);
        EXPECT_EQ(pixel(image, 5, 5), c.below) << "outside the symbol";
    }
}

// Either the style's flag or a given half-length brings out the cross: the last case leaves the
// flag off and still expects it. The half-length is in pixels, unlike the style's size.
TEST(Painting, CrossGoesThroughTheSymbolWhenTickedOrGiven) {
    struct Case {
        const char* name;
        bool cross;
        std::optional<int> half_length;
        bool at_18, at_35; // pixels right of the centre on the cross, inside radius 20 or not
    };
    // The triangle of radius 20 is 10 pixels wide on each side at its centre's height, so the
    // cross alone reaches 18 pixels out; a half-length of 40 reaches 35.
    const Case cases[] = {
        {"none", false, std::nullopt, false, false},
        {"Croix", true, std::nullopt, true, false},
        {"given half-length", false, 40, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = filled_image(Qt::white);
        {
            QPainter painter(&image);
            begin_drawing(painter, k_frame, true, QFont());
            GroupStyle style = triangle_style(true);
            style.cross = c.cross;
            // Border and cross share the blue, the fill is yellow. The triangle's own border lies
            // about 10 pixels from the centre on this row, so blue at 18 or 35 can only be the
            // cross.
            symbole_groupe(painter, style, {rgb(255, 255, 0), rgb(0, 0, 255)}, QPoint(100, 100),
                           k_frame, c.half_length);
        }
        EXPECT_EQ(pixel(image, 118, 100) == QColor(Qt::blue), c.at_18);
        EXPECT_EQ(pixel(image, 135, 100) == QColor(Qt::blue), c.at_35);
    }
}

// Stripes of colours for the mask mode to AND with.
QImage striped_image() {
    QImage image = filled_image(Qt::white);
    QPainter painter(&image);
    // The last stripe starts at x = 192, which gives red 232 and blue 63, so both channels stay
    // within 0 to 255. Between the stripes 4 pixels remain white.
    for (int x = 0; x < k_side; x += 8)
        painter.fillRect(x, 0, 4, k_side, QColor(40 + x, 200, 255 - x));
    return image;
}

// A stamp is a shortcut for symbole_groupe and must give the same result to the pixel. Both ways
// start from equal striped images, where a wrong mask shows up in the ANDed colours.
TEST(Painting, StampGivesThePixelsOfTheSymbolDrawnThere) {
    struct Case {
        const char* name;
        int vertices;
        bool tilted, opaque, cross;
        int pen_width; // thousandths
    };
    const Case cases[] = {
        {"opaque triangle", 3, false, true, false, 5},
        {"masked square with a cross", 4, false, false, true, 10},
        {"tilted heptagon", 7, true, true, true, 0},
        {"masked circle", 2, false, false, false, 15},
    };
    // Centres inside, and across the edges where the stamp is cut.
    const QPoint centres[] = {{100, 100}, {57, 143}, {3, 196}, {199, 0}};
    const GroupColours colours{rgb(255, 128, 0), rgb(0, 0, 160)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GroupStyle style = triangle_style(c.opaque);
        style.vertices = c.vertices;
        style.tilted = c.tilted;
        style.cross = c.cross;
        style.pen_width = c.pen_width;
        // Built once per style and reused for the four centres, so it must not depend on the
        // position.
        const PixelStamp stamp = PixelStamp::symbol(style, colours, k_frame);
        QImage drawn = striped_image();
        QImage stamped = drawn.copy();
        {
            QPainter direct(&drawn);
            begin_drawing(direct, k_frame, true, QFont());
            QPainter stamping(&stamped);
            begin_drawing(stamping, k_frame, true, QFont());
            // Asked after begin_drawing, because that call sets the mode and hints the painter
            // will stamp with.
            ASSERT_TRUE(PixelStamp::usable(stamping));
            // At (3, 196) a radius of 20 spans x from -17 to 23 and y from 176 to 216, so the left
            // and bottom edges cut the symbol; (199, 0) does the same at the right and top.
            for (const QPoint centre : centres) {
                symbole_groupe(direct, style, colours, centre, k_frame);
                stamp.stamp(stamping, centre);
            }
        }
        // The whole images are compared, so a stray pixel outside the symbols fails too.
        EXPECT_EQ(stamped, drawn);
    }
}

// The first line is drawn in the mode begin_drawing leaves, without a call to set_pen_mode, and so
// covers the default as well.
TEST(Painting, BitwiseModesOnTheScreenImageOnly) {
    QImage image = filled_image(QColor(0, 255, 255));
    QPainter painter(&image);
    begin_drawing(painter, k_frame, true, QFont());
    painter.setPen(QPen(QColor(255, 128, 0), 1));
    painter.drawLine(10, 10, 100, 10);
    set_pen_mode(painter, PenMode::xor_);
    painter.drawLine(10, 20, 100, 20);
    // The copy has to be taken between the two XOR lines, since the second one restores the
    // background and wipes out the evidence of the first.
    const QImage once = image.copy();
    painter.drawLine(10, 20, 100, 20);
    painter.end();
    // worked by hand: (0, 255, 255) AND (255, 128, 0); XOR once, and twice gives the pixel back
    EXPECT_EQ(pixel(image, 50, 10), QColor(0, 128, 0));
    // Channel by channel: 0 XOR 255 = 255, 255 XOR 128 = 127, 255 XOR 0 = 255.
    EXPECT_EQ(pixel(once, 50, 20), QColor(255, 127, 255));
    EXPECT_EQ(pixel(image, 50, 20), QColor(0, 255, 255));
}

// Raster operations depend on both the surface and the mode letter: an SVG refuses them even with
// the screen's 'E', and a bitmap goes without them under 'F'.
TEST(Painting, VectorSurfacesTakeNoRasterOperation) {
    QBuffer svg_bytes;
    QSvgGenerator svg;
    svg.setOutputDevice(&svg_bytes);
    svg.setSize(QSize(k_side, k_side));
    QBuffer preview_bytes;
    QSvgGenerator preview;
    preview.setOutputDevice(&preview_bytes);
    preview.setSize(QSize(k_side, k_side));
    QBuffer pdf_bytes;
    // QSvgGenerator opens a closed buffer itself when painting begins; the PDF writer's buffer is
    // opened by hand.
    pdf_bytes.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&pdf_bytes);
    QImage smooth = filled_image(Qt::white);
    struct Case {
        const char* name;
        QPaintDevice* device;
        char mode;
    };
    const Case cases[] = {{"svg", &svg, 'F'},
                          {"svg drawn as the screen", &preview, 'E'},
                          {"pdf", &pdf, 'F'},
                          {"exported bitmap", &smooth, 'F'}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stands before the painter, so that warnings from begin, from the drawing calls and from
        // end all count in the last check.
        const QtWarnings warnings;
        QPainter painter;
        ASSERT_TRUE(painter.begin(c.device));
        begin_drawing(painter, k_frame, false, QFont(), c.mode);
        EXPECT_TRUE(painter.testRenderHint(QPainter::Antialiasing)) << "pictures are smooth";
        for (const PenMode mode : {PenMode::mask, PenMode::xor_, PenMode::copy}) {
            set_pen_mode(painter, mode);
            // Qt's enum lists the raster operations after the blending modes, starting with
            // RasterOp_SourceOrDestination, so a smaller value is none of them.
            EXPECT_LT(painter.compositionMode(), QPainter::RasterOp_SourceOrDestination);
            ligne(painter, k_frame, 0, 0, 1000, 1000);
        }
        // A masked symbol is the one that would ask for AND on a screen image; here it must be
        // drawn without a warning.
        symbole_groupe(painter, triangle_style(false), {rgb(255, 0, 0), 0}, QPoint(50, 50),
                       k_frame);
        EXPECT_TRUE(painter.end());
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(warnings.messages().empty()) << warnings.messages().front();
    }
}

TEST(Painting, ScreenImageDrawsWholePixels) {
    QImage image = filled_image(Qt::white);
    QPainter painter(&image);
    // Passing 'E' gives the same AND mode that tests get when they leave the letter out.
    begin_drawing(painter, k_frame, false, QFont(), 'E');
    EXPECT_FALSE(painter.testRenderHint(QPainter::Antialiasing));
    EXPECT_EQ(painter.compositionMode(), QPainter::RasterOp_SourceAndDestination);
    EXPECT_EQ(painter.pen().color(), QColor(Qt::black));
    EXPECT_EQ(painter.pen().width(), 1);
    EXPECT_EQ(painter.brush().style(), Qt::NoBrush);
}

// The probe is the last pixel of the image, so a background one pixel short of the frame would be
// noticed.
TEST(Painting, BeginningPaintsWhiteUnlessTransparent) {
    for (const bool transparent : {false, true}) {
        SCOPED_TRACE(transparent);
        QImage image = filled_image(QColor(10, 20, 30));
        {
            QPainter painter(&image);
            begin_drawing(painter, k_frame, transparent, QFont());
        }
        EXPECT_EQ(pixel(image, 199, 199), transparent ? QColor(10, 20, 30) : QColor(Qt::white));
    }
}

// The painter is in AND mode, where white over grey would stay grey: 255 AND 100 = 100. A white
// probe therefore proves that the box replaced the pixels, and the mode check that AND came back
// afterwards.
TEST(Painting, LabelBoxIsWhiteUnderTheTextWhenOpaque) {
    struct Case {
        const char* name;
        bool opaque;
        int angle_tenths;
        QPoint probe; // inside the text box, clear of the letters' strokes
        QColor expected;
    };
    const QColor grey(100, 100, 100);
    // "___" leaves its upper half blank; the turned box of 90° stands above (x, y).
    const Case cases[] = {
        {"opaque", true, 0, QPoint(22, 22), Qt::white},
        {"transparent", false, 0, QPoint(22, 22), grey},
        {"opaque turned 90°", true, 900, QPoint(22, 8), Qt::white},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = filled_image(grey);
        {
            QPainter painter(&image);
            begin_drawing(painter, k_frame, true, QFont());
            // The height leaves room above the underscores: the upright probe lies 2 pixels right
            // of and below the corner at (20, 20).
            set_font_height(painter, 30);
            ecrire_etiquette(painter, 20, 20, c.opaque, Qt::red, c.angle_tenths,
                             QStringLiteral("___"));
            EXPECT_EQ(painter.compositionMode(), QPainter::RasterOp_SourceAndDestination);
        }
        EXPECT_EQ(pixel(image, c.probe.x(), c.probe.y()), c.expected);
        EXPECT_EQ(pixel(image, 10, 10), grey) << "outside the box";
    }
}

// Even an opaque label must not leave a box when there is no text to stand on it.
TEST(Painting, LabelOfAnEmptyTextDrawsNothing) {
    QImage image = filled_image(Qt::white);
    const QImage before = image.copy();
    {
        QPainter painter(&image);
        ecrire_etiquette(painter, 20, 20, true, Qt::red, 0, QString());
    }
    EXPECT_EQ(image, before);
}

TEST(DrawnText, LeavesOutTheCharactersXmlForbids) {
    struct Case {
        const char* name;
        QString text;
        QString expected; // XML 1.0's Char production, worked by hand
    };
    // Built from code units because the cases also need each half alone. Together they give
    // 0x10000 + 0x3D × 0x400 + 0x200 = 0x1F600.
    const QChar high(char16_t(0xD83D));
    const QChar low(char16_t(0xDE00)); // with high before it, U+1F600
    // Literals are split after a hex escape where a hex digit follows, since "\x01b" would be read
    // as the single character 0x1B. In the surrogate case the first high is followed by a letter,
    // the lows have no high before them, and the last high ends the text, so all four go.
    const Case cases[] = {
        {"plain", QStringLiteral("Puits n° 3"), QStringLiteral("Puits n° 3")},
        {"C0 controls",
         QStringLiteral("a\x01"
                        "b\x08"
                        "c\x0B\x0C\x1F"),
         QStringLiteral("abc")},
        {"tab, line feed and return stay", QStringLiteral("a\tb\nc\rd"),
         QStringLiteral("a\tb\nc\rd")},
        {"U+FFFE and U+FFFF", QStringLiteral("a\uFFFEb\uFFFF"), QStringLiteral("ab")},
        {"U+FFFD and U+007F stay", QStringLiteral("\uFFFD\x7F"), QStringLiteral("\uFFFD\x7F")},
        {"a surrogate pair stays", QString(high) + low, QString(high) + low},
        {"lone surrogates", QStringLiteral("a") + high + QStringLiteral("b") + low + low + high,
         QStringLiteral("ab")},
        {"forbidden only", QStringLiteral("\x01\x02"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(drawable_text(c.text), c.expected);
    }
    // a table's text goes the same way
    EXPECT_EQ(to_qstring("a\x01"
                         "b\xEF\xBF\xBF"),
              QStringLiteral("ab"));
}

// Leaving characters out when painting is not enough: they must not count in the measuring either.
// The raster comparison checks both, the SVG shows which texts were really written.
TEST(Painting, TextsDrawAsIfTheCharactersXmlForbidsWereNotThere) {
    const QColor grey(100, 100, 100);
    const auto draw = [&](QPaintDevice& device, const QString& text) {
        QPainter painter(&device);
        begin_drawing(painter, k_frame, true, QFont());
        set_font_height(painter, 20);
        // The white box on grey makes the measured width visible, upright here and turned by 30°
        // in the next call. The centred text would shift if a forbidden character added to its
        // width.
        ecrire_etiquette(painter, 10, 10, true, Qt::red, 0, text);
        ecrire_etiquette(painter, 10, 60, true, Qt::red, 300, text);
        texte_xy(painter, k_frame, 500, 700, text, HorizontalPlace::centred,
                 VerticalPlace::baseline);
    };
    struct Case {
        const char* name;
        QString text;
        QString shown;
    };
    const Case cases[] = {
        {"controls", QStringLiteral("Puits\x01 du\x1F moulin\uFFFF"),
         QStringLiteral("Puits du moulin")},
        {"controls only", QStringLiteral("\x01\x02"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage with = filled_image(grey);
        QImage without = filled_image(grey);
        draw(with, c.text);
        draw(without, c.shown);
        EXPECT_TRUE(with == without);

        QBuffer bytes;
        QSvgGenerator svg;
        svg.setOutputDevice(&bytes);
        svg.setSize(QSize(k_side, k_side));
        draw(svg, c.text);
        // The painter inside draw ended when the lambda returned, so the SVG is complete by now. A
        // forbidden character in it would make the XML unreadable.
        const SvgTexts read = read_svg_texts(bytes.data());
        EXPECT_EQ(read.error.toStdString(), "");
        // The text is drawn three times, so it is expected three times; with nothing left to show,
        // no text element may appear at all.
        const QStringList expected =
            c.shown.isEmpty() ? QStringList() : QStringList{c.shown, c.shown, c.shown};
        EXPECT_EQ(read.texts, expected);
    }
}

// Looks for one exact match, so blended edge pixels do not count. QRect's bottom and right are the
// last row and column inside, hence <=. The area must lie within the image; an empty one gives
// false.
bool has_colour_in(const QImage& image, QRect area, QColor colour) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (pixel(image, x, y) == colour)
                return true;
    return false;
}

TEST(Painting, LegendDrawsEachEntrysSymbolAndText) {
    // The index, the row number and the group name agree for both rows, and the colour table below
    // is indexed the same way.
    StyleTableRead styles;
    for (int r = 1; r <= 2; ++r) {
        GroupStyle& style = styles.rows[static_cast<std::size_t>(r)];
        style = triangle_style(true);
        style.row = r;
        style.group = std::to_string(r);
        style.size = 30;
        style.vertices = 4;
    }
    styles.rows[1].legend = "Source";
    styles.rows[2].legend = "Forage";
    GroupColourTable colours{};
    // The fills differ to tell the symbols apart, while the shared blue border marks the texts.
    colours[1] = {rgb(255, 0, 0), rgb(0, 0, 255)};
    colours[2] = {rgb(0, 255, 0), rgb(0, 0, 255)};
    LegendPlacement placement;
    placement.position = QPoint(100, 100);
    placement.line_spacing = 200;
    const std::vector<LegendEntry> entries = legend_entries(styles, colours, placement);
    ASSERT_EQ(entries.size(), 2u);

    QImage image = filled_image(Qt::white);
    {
        QPainter painter(&image);
        begin_drawing(painter, k_frame, false, QFont());
        draw_legend(painter, entries, styles, placement.line_spacing, k_frame);
    }
    // worked by hand at 200 pixels: symbols centred at (20, 20 + 40 k), texts from (24, 40 k)
    EXPECT_EQ(pixel(image, 20, 40), QColor(255, 0, 0));
    // 40 pixels below the first probe, which is the line spacing of 200 thousandths.
    EXPECT_EQ(pixel(image, 20, 80), QColor(0, 255, 0));
    // A size of 30 thousandths is a radius of 6 pixels, so a symbol around x = 20 ends near 26.
    // Searching from x = 28 keeps its blue border from passing for text.
    EXPECT_TRUE(has_colour_in(image, QRect(28, 20, 120, 40), QColor(0, 0, 255)))
        << "first text, in the group's border colour";
    EXPECT_TRUE(has_colour_in(image, QRect(28, 60, 120, 40), QColor(0, 0, 255)));
    EXPECT_FALSE(has_colour_in(image, QRect(0, 120, 200, 80), QColor(0, 0, 255)))
        << "nothing below the two entries";
}

// Each case checks an area that must hold ink and one on the far side of the point that must not.
TEST(Painting, TextPlacedAgainstItsPoint) {
    struct Case {
        const char* name;
        HorizontalPlace horizontal;
        VerticalPlace vertical;
        QRect inked; // the text lies in here
        QRect blank; // and not in here
    };
    // The point is (100, 100) at 1000 thousandths over 200 pixels: (500, 500).
    const Case cases[] = {
        {"starts right, hangs below", HorizontalPlace::starts_at, VerticalPlace::below,
         QRect(100, 100, 60, 30), QRect(0, 0, 99, 200)},
        {"ends left, stands above", HorizontalPlace::ends_at, VerticalPlace::above,
         QRect(40, 70, 60, 30), QRect(101, 0, 99, 200)},
        {"centred, stands above", HorizontalPlace::centred, VerticalPlace::above,
         QRect(70, 70, 60, 30), QRect(0, 101, 200, 99)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = filled_image(Qt::white);
        {
            QPainter painter(&image);
            begin_drawing(painter, k_frame, false, QFont());
            set_font_height(painter, 20);
            painter.setPen(Qt::black);
            texte_xy(painter, k_frame, 500, 500, QStringLiteral("MMM"), c.horizontal, c.vertical);
        }
        EXPECT_TRUE(has_colour_in(image, c.inked, Qt::black));
        // The blank areas leave a row or column next to the point unchecked, for instance x = 99
        // in the first case, and only pure black counts as ink there.
        EXPECT_FALSE(has_colour_in(image, c.blank, Qt::black));
    }
}

} // namespace
} // namespace ostreva
