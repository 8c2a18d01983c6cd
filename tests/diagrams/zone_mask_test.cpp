/*
 * Tests the zone painted on a diagram, first as a pixel mask, then as drawn on screen, then as the
 * selector of the rows that change group. Dots go in through paint_dot and are queried with
 * contains. affecter_au_nouveau_groupe combines the mask with each row's plotted points, and its
 * result carries the changed rows and an undo record that GroupUndo can replay. The mask decides
 * membership, not the colours on the screen.
 */
#include "core/document.h"
#include "diagrams/framework/colours.h"
#include "diagrams/framework/zone_mask.h"
#include "tools/group_undo.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostreva {
namespace {

// Grid column written by make_document and read by groups_of. It must be the column the assignment
// changes, or the comparisons would look at untouched cells.
constexpr int k_groupe = 4;

// A 1000-pixel-wide surface paints dots dim(20) = 20 pixels wide: radius 10.
constexpr int k_width = 1000;
constexpr int k_height = 800;

// One pixel to query and the answer expected from contains. The name goes into SCOPED_TRACE, so a
// failure inside a loop tells which case it was.
struct ProbeCase {
    const char* name;
    int x, y;
    bool inside;
};

TEST(ZoneMask, DotCoversTheDiscOfItsRadius) {
    ZoneMask mask(k_width, k_height);
    EXPECT_TRUE(mask.empty());
    EXPECT_EQ(mask.dot_radius(), 10);
    mask.paint_dot(100, 100);
    EXPECT_FALSE(mask.empty());
    constexpr ProbeCase cases[] = {
        // worked by hand: inside when dx² + dy² ≤ 10² = 100
        {"centre", 100, 100, true},
        {"rim on the axis", 110, 100, true},
        {"one past the rim", 111, 100, false},
        {"diagonal 49 + 49", 107, 107, true},
        {"diagonal 64 + 49", 108, 107, false},
        {"above the top", 100, 89, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mask.contains(c.x, c.y), c.inside);
    }
    // Asking again for the centre shows that the pixels are gone, not just that empty() changed
    // its answer.
    mask.clear();
    EXPECT_TRUE(mask.empty());
    EXPECT_FALSE(mask.contains(100, 100));
}

TEST(ZoneMask, DotRadiusFollowsTheWidth) {
    struct Case {
        int width, radius;
    };
    // Both divisions drop the fraction: 20 × 960 = 19200 gives pen 19, then radius 9; 20 × 99 =
    // 1980 gives pen 1, then radius 0.
    constexpr Case cases[] = {
        // worked by hand: dim(20) = 20 × w div 1000, halved
        {960, 9}, // pen 19
        {99, 0},  // pen 1: a single pixel
        {0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(ZoneMask(c.width, 10).dot_radius(), c.radius);
    }
}

TEST(ZoneMask, OutsideTheSurfaceIsNeverInside) {
    ZoneMask mask(k_width, k_height);
    // With radius 10 around (-50, -50) the disc reaches no further than -40, so no pixel of the
    // surface is touched.
    mask.paint_dot(-50, -50);
    EXPECT_TRUE(mask.empty()) << "a dot wholly off the surface paints nothing";
    // Both dots are cut by a corner. The outside probes lie one pixel from a painted centre, well
    // within the radius, so only the surface's bounds can make them false.
    mask.paint_dot(0, 0);
    mask.paint_dot(k_width - 1, k_height - 1);
    constexpr ProbeCase cases[] = {
        {"corner painted", 0, 0, true},
        {"left of the corner", -1, 0, false},
        {"above the corner", 0, -1, false},
        {"far corner painted", k_width - 1, k_height - 1, true},
        {"right edge", k_width, k_height - 1, false},
        {"bottom edge", k_width - 1, k_height, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mask.contains(c.x, c.y), c.inside);
    }
    // A negative size is expected to act as a surface of width 0, on which even (0, 0) lies
    // outside.
    const ZoneMask no_surface(-5, -5);
    EXPECT_EQ(no_surface.width(), 0);
    EXPECT_FALSE(no_surface.contains(0, 0));
}

TEST(ZoneMask, ScreenShowsExactlyTheMaskedPixels) {
    ZoneMask mask(200, 120);
    QImage screen(200, 120, QImage::Format_RGB32);
    screen.fill(Qt::white);
    QPainter painter(&screen);
    painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination); // the diagrams' mask pen
    // A width of 200 gives pen 4 and radius 2. The corner dots test clipping on both sides; the
    // two middle ones are close but do not touch.
    for (const QPoint dot : {QPoint(0, 0), QPoint(60, 50), QPoint(66, 53), QPoint(199, 119)}) {
        mask.paint_dot(dot.x(), dot.y());
        colorer_zone_groupe(painter, mask, dot.x(), dot.y());
    }
    // The caller goes on drawing with this painter, so its composition mode must survive the
    // calls.
    EXPECT_EQ(painter.compositionMode(), QPainter::RasterOp_SourceAndDestination);
    ASSERT_TRUE(painter.end());
    // rgb() and the pixels of a Format_RGB32 image both report full alpha, so the whole values can
    // be compared.
    const QRgb zone = to_qcolor(k_couleur_affectation).rgb();
    // Counted rather than asserted, so 24,000 pixels give at most one failure. A masked pixel left
    // unpainted and a painted pixel outside the mask both count.
    int mismatches = 0;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            if ((screen.pixel(x, y) == zone) != mask.contains(x, y))
                ++mismatches;
    EXPECT_EQ(mismatches, 0);
}

/// A document of `count` analyses, row r holding group `groups[r - 1]`.
Document make_document(const std::vector<std::string>& groups) {
    Document document = new_document();
    const int count = static_cast<int>(groups.size());
    // One row more than the analyses, because row 0 holds the headings.
    document.table.grid.set_row_count(count + 1);
    document.table.analysis_count = count;
    for (int row = 1; row <= count; ++row) {
        document.table.grid.set(row, 0, std::to_string(row));
        document.table.grid.set(row, k_groupe, groups[static_cast<std::size_t>(row - 1)]);
    }
    return document;
}

// Returns the groups in row order, row r at index r - 1, the same layout make_document takes, so
// that the two lists compare directly.
std::vector<std::string> groups_of(const Document& document) {
    std::vector<std::string> groups;
    for (int row = 1; row <= document.table.analysis_count; ++row)
        groups.push_back(document.table.grid.cell(row, k_groupe));
    return groups;
}

TEST(AffecterAuNouveauGroupe, AssignsTheRowsPlottedInTheZone) {
    Document document = make_document({"1", "", "2", "7", "3"});
    ZoneMask mask(k_width, k_height);
    // The two dots overlap and form one zone spanning x from 290 to 320.
    mask.paint_dot(300, 300);
    mask.paint_dot(310, 300);
    // Indexed by row, and one point inside is enough. Row 3 qualifies only through (302, 298), at
    // 2² + 2² = 8 from the first centre; row 4 is inside with 5² + 5² = 50.
    const PlottedPoints points = {
        {},                                   // entry 0 unused
        {{305, 300}},                         // 1: inside
        {{600, 600}},                         // 2: outside
        {{900, 100}, {800, 700}, {302, 298}}, // 3: a Piper sample, third point inside
        {{305, 305}},                         // 4: inside, already in group 7
        {},                                   // 5: not drawn
    };
    const ZoneAssignment assignment = affecter_au_nouveau_groupe(document, points, mask, 7);
    EXPECT_EQ(groups_of(document), (std::vector<std::string>{"7", "", "7", "7", "3"}));
    EXPECT_EQ(assignment.rows, (std::vector<int>{1, 3})) << "row 4 already held group 7";
    EXPECT_TRUE(assignment.modified());

    // Undoing must bring back the former texts of rows 1 and 3 and leave the others as they were.
    GroupUndo undo;
    undo.push(assignment.undo);
    ASSERT_TRUE(undo.undo(document));
    EXPECT_EQ(groups_of(document), (std::vector<std::string>{"1", "", "2", "7", "3"}));
}

TEST(AffecterAuNouveauGroupe, ASymbolInTheZoneColourIsNotInTheZone) {
    // The screen holds a symbol drawn in the zone's colour around row 1's point; only row 2's
    // point was painted into the zone.
    Document document = make_document({"", ""});
    QImage screen(k_width, k_height, QImage::Format_RGB32);
    screen.fill(Qt::white);
    ZoneMask mask(k_width, k_height);
    {
        // The enclosing block destroys the painter, which ends the drawing before the image is
        // read below.
        QPainter painter(&screen);
        painter.setPen(Qt::NoPen);
        painter.setBrush(to_qcolor(k_couleur_affectation));
        painter.drawEllipse(QPoint(100, 100), 9, 9);
        mask.paint_dot(500, 500);
        colorer_zone_groupe(painter, mask, 500, 500);
    }
    // Without this check the test could pass for nothing: row 1's point must really show the
    // zone's colour on screen.
    ASSERT_EQ(screen.pixel(100, 100), to_qcolor(k_couleur_affectation).rgb());
    const PlottedPoints points = {{}, {{100, 100}}, {{500, 500}}};
    const ZoneAssignment assignment = affecter_au_nouveau_groupe(document, points, mask, 4);
    EXPECT_EQ(assignment.rows, (std::vector<int>{2}));
    EXPECT_EQ(groups_of(document), (std::vector<std::string>{"", "4"}));
}

TEST(AffecterAuNouveauGroupe, ChangesNothingWithoutAValidTargetOrZone) {
    ZoneMask painted(k_width, k_height);
    painted.paint_dot(50, 50);
    const ZoneMask unpainted(k_width, k_height);
    const PlottedPoints inside = {{}, {{50, 50}}};
    // Holds references, so the masks and point tables must outlive the array of cases.
    struct Case {
        const char* name;
        const ZoneMask& mask;
        const PlottedPoints& points;
        int group;
    };
    const PlottedPoints short_table = {{}};
    const PlottedPoints empty_table;
    const Case cases[] = {
        {"group 0", painted, inside, 0},
        {"group 31", painted, inside, 31},
        {"no zone painted", unpainted, inside, 5},
        {"row beyond the point table", painted, short_table, 5},
        {"no point table", painted, empty_table, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new document for each case, starting in group 2, which is none of the targets, so any
        // write would show.
        Document document = make_document({"2"});
        const ZoneAssignment assignment =
            affecter_au_nouveau_groupe(document, c.points, c.mask, c.group);
        EXPECT_FALSE(assignment.modified());
        EXPECT_TRUE(assignment.undo.empty());
        EXPECT_EQ(groups_of(document), (std::vector<std::string>{"2"}));
    }
}

} // namespace
} // namespace ostreva
