#pragma once

#include <QWidget>

class QPaintEvent;

namespace ostreva {

/// The periodic table drawn by the constants window ("Tableau périodique"): each element in
/// its cell with its number, symbol and standard atomic weight, coloured by block.
class PeriodicTableView final : public QWidget {
public:
    /// The drawn table `PeriodicTable`, at least 540 × 300 pixels.
    explicit PeriodicTableView(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace ostreva
