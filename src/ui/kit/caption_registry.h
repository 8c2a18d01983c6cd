#pragma once

#include <QPointer>
#include <QString>

#include <vector>

class QObject;

namespace ostreva {

class LanguageTexts;

/// Which text of a control a language text sets.
enum class CaptionPart {
    text,  // caption of a label, button, check box, action or menu; title of a group box
    hint,  // tooltip
    title, // window title
    item,  // one item of a radio group or combo box (index given)
};

/// Every caption, hint and menu entry of a window, registered once with its language text
/// number, so that loading a language walks the registry and sets them all.
class CaptionRegistry {
public:
    /// Registers a control's text: the language text `number` between prefix and suffix.
    /// Sets the text at once from the current language list.
    void add(QObject* control, int number, const QString& prefix = {}, const QString& suffix = {});
    /// Registers a hint made of several language texts, one per line (0 for an empty line).
    void add_hint(QObject* control, std::vector<int> numbers);
    /// Registers item `index` of a radio group (the index-th radio button child of a group box
    /// in creation order) or of a combo box.
    void add_item(QObject* control, int index, int number);

    /// Sets every registered text from the list.
    void apply(const LanguageTexts& texts) const;
    /// Number of registered texts.
    int size() const { return static_cast<int>(m_entries.size()); }

private:
    struct Entry {
        QPointer<QObject> control;
        CaptionPart part = CaptionPart::text;
        std::vector<int> numbers;
        QString prefix;
        QString suffix;
        int index = 0;
    };
    void set_entry(const Entry& entry, const LanguageTexts& texts) const;

    std::vector<Entry> m_entries;
};

/// A language text as a control shows it (UTF-8 to QString).
QString language_text(const LanguageTexts& texts, int number);

} // namespace ostreva
