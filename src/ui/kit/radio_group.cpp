/*
 * Builds a box of radio buttons whose position in the number list serves as grid place, button id
 * and caption index alike. The two helpers read and set the choice through those ids, so the order
 * of the numbers fixes what each index means.
 */
#include "ui/kit/radio_group.h"

#include "ui/kit/caption_registry.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>

namespace ostreva {

QGroupBox* radio_group(QWidget* parent, const char* name, QButtonGroup*& items,
                       std::span<const int> numbers, CaptionRegistry& captions, int checked,
                       int columns) {
    auto* box = new QGroupBox(parent);
    box->setObjectName(QLatin1String(name));
    auto* layout = new QGridLayout(box);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setHorizontalSpacing(8);
    layout->setVerticalSpacing(0);
    items = new QButtonGroup(box);
    for (int index = 0; index < static_cast<int>(numbers.size()); ++index) {
        auto* item = new QRadioButton(box);
        // With 3 columns, index 5 goes to row 1, column 2; columns must not be zero.
        layout->addWidget(item, index / columns, index % columns);
        items->addButton(item, index);
        captions.add_item(box, index, numbers[static_cast<std::size_t>(index)]);
    }
    // An index without a button leaves the whole group unchecked.
    if (QAbstractButton* button = items->button(checked))
        button->setChecked(true);
    return box;
}

int checked_item(const QButtonGroup* items, int fallback) {
    // Qt reports -1 when no button is checked, and the ids given here start at 0.
    const int id = items->checkedId();
    return id >= 0 ? id : fallback;
}

void check_item(QButtonGroup* items, int index) {
    if (QAbstractButton* button = items->button(index))
        button->setChecked(true);
}

} // namespace ostreva
