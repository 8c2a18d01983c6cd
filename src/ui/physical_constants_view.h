#pragma once

#include <QWidget>

class QPaintEvent;

namespace ostreva {

/// The card of physical constants the constants window shows over its tables
/// ("Constantes physiques"); mouse clicks go through it.
class PhysicalConstantsView final : public QWidget {
public:
    /// The card `Image_constantes`, transparent to the mouse.
    explicit PhysicalConstantsView(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace ostreva
