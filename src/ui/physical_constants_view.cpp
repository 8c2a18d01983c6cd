/*
 * Paints a fixed list of constants, one per line, on a framed pale card. The font stays at 10
 * points whatever the widget's size, so lines that do not fit are cut off rather than shrunk.
 */
#include "ui/physical_constants_view.h"

#include <QColor>
#include <QFont>
#include <QPainter>

namespace ostreva {

PhysicalConstantsView::PhysicalConstantsView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Image_constantes"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PhysicalConstantsView::paintEvent(QPaintEvent*) {
    static constexpr const char* k_lines[] = {
        "R = 8.314462618 J/(mol.K) = 1.987204 cal/(mol.K)",
        "F = 96485.33212 C/mol",
        "NA = 6.02214076E23 /mol",
        "k = 1.380649E-23 J/K",
        "e = 1.602176634E-19 C",
        "h = 6.62607015E-34 J.s",
        "0 °C = 273.15 K",
        "1 cal = 4.184 J",
        "ln(10).R.T/F (25 °C) = 0.059159 V",
        "pKw (25 °C) = 13.995",
        "Vm (0 °C, 101.325 kPa) = 22.413969 L/mol",
    };
    QPainter painter(this);
    painter.fillRect(rect(), QColor(255, 255, 235));
    painter.setPen(QPen(Qt::darkBlue, 2));
    // The two-pixel pen straddles the outline, so the inset keeps the whole stroke inside the
    // widget.
    painter.drawRect(rect().adjusted(1, 1, -2, -2));
    QFont font = this->font();
    font.setPointSize(10);
    painter.setFont(font);
    // Measured after setFont, so the spacing follows the 10-point font.
    const int line_height = painter.fontMetrics().height() + 4;
    int y = 14;
    for (const char* line : k_lines) {
        painter.drawText(QRect(14, y, width() - 28, line_height), Qt::AlignLeft,
                         QString::fromUtf8(line));
        y += line_height;
    }
}

} // namespace ostreva
