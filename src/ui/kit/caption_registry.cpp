#include "ui/kit/caption_registry.h"

#include "ui/kit/program_language.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QWidget>

namespace ostreva {

QString language_text(const LanguageTexts& texts, int number) {
    return QString::fromStdString(texts.texte_langue(number));
}

void CaptionRegistry::add(QObject* control, int number, const QString& prefix,
                          const QString& suffix) {
    Entry entry{control, CaptionPart::text, {number}, prefix, suffix, 0};
    set_entry(entry, current_language_texts());
    m_entries.push_back(std::move(entry));
}

void CaptionRegistry::add_hint(QObject* control, std::vector<int> numbers) {
    Entry entry{control, CaptionPart::hint, std::move(numbers), {}, {}, 0};
    set_entry(entry, current_language_texts());
    m_entries.push_back(std::move(entry));
}

void CaptionRegistry::add_item(QObject* control, int index, int number) {
    Entry entry{control, CaptionPart::item, {number}, {}, {}, index};
    set_entry(entry, current_language_texts());
    m_entries.push_back(std::move(entry));
}

void CaptionRegistry::apply(const LanguageTexts& texts) const {
    for (const Entry& entry : m_entries)
        set_entry(entry, texts);
}

void CaptionRegistry::set_entry(const Entry& entry, const LanguageTexts& texts) const {
    QObject* control = entry.control.data();
    if (control == nullptr || entry.numbers.empty())
        return;
    if (entry.part == CaptionPart::hint) {
        QStringList lines;
        for (int number : entry.numbers)
            lines.append(number > 0 ? language_text(texts, number) : QString());
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        if (auto* widget = qobject_cast<QWidget*>(control))
            widget->setToolTip(lines.join(QLatin1Char('\n')));
        else if (auto* action = qobject_cast<QAction*>(control))
            action->setToolTip(lines.join(QLatin1Char('\n')));
        return;
    }
    const QString text = entry.prefix + language_text(texts, entry.numbers.front()) + entry.suffix;
    if (entry.part == CaptionPart::item) {
        if (auto* combo = qobject_cast<QComboBox*>(control)) {
            if (entry.index < combo->count())
                combo->setItemText(entry.index, text);
        } else {
            const QList<QRadioButton*> items =
                control->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly);
            if (entry.index < items.size())
                items.at(entry.index)->setText(text);
        }
        return;
    }
    if (auto* action = qobject_cast<QAction*>(control)) {
        action->setText(text);
    } else if (auto* menu = qobject_cast<QMenu*>(control)) {
        menu->setTitle(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
        group->setTitle(text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setPlaceholderText(text);
    } else if (auto* widget = qobject_cast<QWidget*>(control); widget && widget->isWindow()) {
        widget->setWindowTitle(text);
    }
}

} // namespace ostreva
