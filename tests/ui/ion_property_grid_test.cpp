/*
 * Checks when the grid writes its texts into the ion table and reports it. An edit is taken when
 * the focus leaves the grid, which shows one notice and calls on_taken once; fill goes the other
 * way and rewrites the cells from the table. The tests move the focus between the grid and a
 * neighbouring field, so the window must be active first.
 */
#include "core/ions.h"
#include "support/scripted_dialogs.h"
#include "ui/ion_property_grid.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace ostreva {
namespace {

// The grid beside a field that takes the focus from it, in an active window.
struct GridFixture {
    GridFixture()
        : grid(new IonPropertyGrid(ions, dialogs, &window)), field(new QLineEdit(&window)) {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(grid);
        layout->addWidget(field);
        grid->on_taken = [this] { ++taken; };
        grid->fill();
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        ca = indice_ion(ions, "Ca");
    }
    // Ion indices start at 1 and grid rows at 0: ion 1 is in row 0.
    QTableWidgetItem* cell(int ion, int column) { return grid->item(ion - 1, column); }

    // The grid is built from ions, dialogs and window, so these stay declared before it; the
    // window owns the grid and the field and is destroyed before the table and the dialogs.
    IonTable ions = table_ions_defaut();
    ScriptedDialogs dialogs;
    QWidget window;
    IonPropertyGrid* grid;
    QLineEdit* field;
    int taken = 0;
    int ca = 0;
};

TEST(IonPropertyGrid, LeavingTheGridTakesAnEditOnceAndNothingWithoutOne) {
    GridFixture f;
    ASSERT_GT(f.ca, 0);
    f.grid->setFocus();
    f.field->setFocus();
    EXPECT_TRUE(f.dialogs.informed().empty()) << "no edit, nothing to take";
    EXPECT_EQ(f.taken, 0);

    f.grid->setFocus();
    f.cell(f.ca, 1)->setText(QStringLiteral("40"));
    f.field->setFocus();
    ASSERT_EQ(f.dialogs.informed().size(), 1u);
    EXPECT_EQ(f.dialogs.informed().front(), "les modifications éventuelles sont prises en compte");
    EXPECT_EQ(f.ions.entries[static_cast<std::size_t>(f.ca)].molar_mass, 40);
    EXPECT_EQ(f.taken, 1);

    f.grid->setFocus();
    f.field->setFocus();
    EXPECT_EQ(f.dialogs.informed().size(), 1u) << "the edit was taken already";
    EXPECT_EQ(f.taken, 1);
}

TEST(IonPropertyGrid, FillShowsTheChangedTableAndDropsUntakenEdits) {
    GridFixture f;
    const QString default_mass = f.cell(f.ca, 1)->text();
    IonProperties& ca = f.ions.entries[static_cast<std::size_t>(f.ca)];
    ca.molar_mass = 41.5;
    // With the stored text emptied, the cell has only the number 41.5 to show.
    ca.molar_mass_text.clear();
    ca.charge = 3;
    f.grid->fill();
    EXPECT_EQ(f.cell(f.ca, 1)->text(), QStringLiteral("41.5"));
    EXPECT_EQ(f.cell(f.ca, 2)->text(), QStringLiteral("+3"));

    f.grid->setFocus();
    // Typed but not taken: the fill that follows must forget it, or leaving the grid would bring
    // the default mass back.
    f.cell(f.ca, 1)->setText(default_mass);
    f.grid->fill();
    f.field->setFocus();
    EXPECT_TRUE(f.dialogs.informed().empty());
    EXPECT_EQ(ca.molar_mass, 41.5) << "the edit before the fill is dropped";

    f.grid->take_texts();
    EXPECT_EQ(f.dialogs.informed().size(), 1u) << "Enter takes the texts without an edit";
    EXPECT_EQ(f.taken, 1);
    // The cells show the filled values, so taking them changes nothing in the table.
    EXPECT_EQ(ca.molar_mass, 41.5);
    EXPECT_EQ(ca.charge, 3);
}

} // namespace
} // namespace ostreva
