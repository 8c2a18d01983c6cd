/*
 * Paints the periodic table from k_elements at whatever size the widget has. Each paint derives
 * the cell size and both fonts from the current width and height, asks place_of for an element's
 * row, column and block, and lets the block choose the fill. Nothing is kept between paints.
 */
#include "ui/periodic_table_view.h"

#include "chem/elements.h"

#include <QColor>
#include <QFont>
#include <QPainter>

#include <algorithm>

namespace ostreva {

namespace {

QColor block_colour(PeriodicBlock block) {
    switch (block) {
    case PeriodicBlock::s:
        return {255, 204, 204};
    case PeriodicBlock::p:
        return {255, 255, 204};
    case PeriodicBlock::d:
        return {204, 229, 255};
    case PeriodicBlock::f:
        return {214, 245, 214};
    }
    return Qt::white;
}

} // namespace

PeriodicTableView::PeriodicTableView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PeriodicTable"));
    setMinimumSize(540, 300);
}

void PeriodicTableView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    constexpr double k_columns = 18;
    constexpr double k_rows = 9.5; // seven periods, a half-row gap, the two f rows
    const double w = (width() - 8) / k_columns;
    const double h = (height() - 8) / k_rows;
    QFont small = font();
    // Text follows the cell height but stops shrinking at 5 and 6 points: at 300 pixels h is about
    // 30.7, so the small font gets 5 instead of 4.9 and the big one about 9.2.
    small.setPointSizeF(std::max(5.0, h * 0.16));
    QFont big = font();
    big.setBold(true);
    big.setPointSizeF(std::max(6.0, h * 0.3));
    for (const Element& element : k_elements) {
        const PeriodicPlace place = place_of(element.z);
        // Rows from 7 up move back half a row: row 8 starts at 7.5 heights and row 9 at 8.5,
        // ending at 9.5, which is k_rows.
        const double y = 4 + (place.row < 7 ? place.row : place.row - 0.5) * h;
        const QRectF cell(4 + place.column * w, y, w - 1, h - 1);
        painter.fillRect(cell, block_colour(place.block));
        painter.setPen(Qt::darkGray);
        painter.drawRect(cell);
        painter.setPen(Qt::black);
        painter.setFont(small);
        painter.drawText(cell.adjusted(2, 1, -2, -1), Qt::AlignLeft | Qt::AlignTop,
                         QString::number(element.z));
        painter.drawText(cell.adjusted(1, 1, -1, -1), Qt::AlignHCenter | Qt::AlignBottom,
                         QString::fromLatin1(element.mass));
        painter.setFont(big);
        painter.drawText(cell, Qt::AlignCenter, QString::fromLatin1(element.symbol));
    }
}

} // namespace ostreva
