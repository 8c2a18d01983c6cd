#pragma once

#include <QLayout>
#include <QList>

class QLayoutItem;

namespace ostreva {

/// Lays its widgets out left to right and starts a new line when the next one would pass the
/// right edge, so that a strip of buttons fits any window width.
class FlowLayout final : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr, int spacing = 3);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    int do_layout(const QRect& rect, bool test_only) const;

    QList<QLayoutItem*> m_items;
    int m_spacing;
};

} // namespace ostreva
