#pragma once

// How one item (a table, a column, a reference) is presented to users in one
// language: the name shown for it, its help text and, for a table, its
// description. Each item keeps its presentations keyed by the decimal text of
// the language number.

#include "util/KeyedCollection.h"
#include "util/KestrelTypes.h"

#include <QString>

#include <memory>

class clsItemPresentation {
public:
    /// The help text of a column or a reference in this language.
    QString Info() const { return m_info; }
    void setInfo(const QString &value) { m_info = value; }
    /// A free name; the library neither sets nor reads it.
    QString Name() const { return m_name; }
    void setName(const QString &value) { m_name = value; }
    /// The name shown to users in this language.
    QString PresentationName() const { return m_presentationName; }
    void setPresentationName(const QString &value) { m_presentationName = value; }
    /// The description of a table in this language.
    QString Description() const { return m_description; }

private:
    // The table identity writes the description of the presentations it makes.
    friend class clsDefTableIdentity;
    void SetDescription(const QString &value) { m_description = value; }

    QString m_info;
    QString m_name;
    QString m_presentationName;
    QString m_description;
};

/// The presentations of one item, keyed by the language number in decimal.
using clsItemPresentations = kestrel::KeyedCollection<clsItemPresentation>;

namespace kestrel {
/// The key of a language among an item's presentations; ollDefault and
/// ollItalian share one.
inline QString languageKey(Kestrel_LocaleLanguage language) { return QString::number(int(language)); }
} // namespace kestrel
