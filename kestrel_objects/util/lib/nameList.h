#pragma once

// Comma-separated name lists ("Clienti, Fornitori"), as options, table
// lists and copy switches carry them: an item is the text between two
// commas, compared whole, without regard to letter case and to the blanks
// around it. A list is read once and asked many times.

#include <QString>

namespace kestrel {

/// Which blanks a list ignores: those around its items, or every blank
/// (the row copy's column lists, where "no me" names Nome).
enum class ListBlanks { Around, Everywhere };

class NameList {
public:
    NameList() = default;
    explicit NameList(const QString &list, ListBlanks blanks = ListBlanks::Around);

    /// No item holds anything but blanks.
    bool isEmpty() const { return m_items.isEmpty(); }
    /// The list holds `name` as a whole item. A name that is itself a list
    /// ("A,B") is held when its items stand in the list one after another,
    /// in that order. A blank name is never held.
    bool names(const QString &name) const;

private:
    QString m_items;  // ",A,B," : items trimmed, blank ones left out, upper-cased
    ListBlanks m_blanks = ListBlanks::Around;
};

/// `NameList(list, blanks).names(name)`, for a list asked once.
inline bool listNames(const QString &list, const QString &name, ListBlanks blanks = ListBlanks::Around)
{
    return NameList(list, blanks).names(name);
}

} // namespace kestrel
