#pragma once

#include <span>

class QButtonGroup;
class QGroupBox;
class QWidget;

namespace ostreva {

class CaptionRegistry;

/// A titled (or untitled) group of radio buttons, direct children of the box in item order, as
/// the caption registry finds them, laid out row by row in the given number of columns; `items`
/// receives the button group, whose ids are the item indices.
QGroupBox* radio_group(QWidget* parent, const char* name, QButtonGroup*& items,
                       std::span<const int> numbers, CaptionRegistry& captions, int checked,
                       int columns = 1);
/// The index of the checked item, or `fallback` when none is checked.
int checked_item(const QButtonGroup* items, int fallback);
/// Checks the item of that index, when there is one.
void check_item(QButtonGroup* items, int index);

} // namespace ostreva
