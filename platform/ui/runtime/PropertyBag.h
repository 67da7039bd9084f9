#pragma once

#include "ui/runtime/Picture.h"
#include "ui/runtime/StdFont.h"

#include "com/Variant.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace ui {

/// The saved properties of a control or a form: named values in the order
/// they were first written, kept as text so that they survive a restart.
///
/// Values are the language's values, plus font and picture objects. A value
/// equal to the default given when it is written is not stored, and reading a
/// name that is not stored gives the default, so that a bag only holds what
/// differs from a new control.
///
/// Text form: one property per line, `Name = value`, where value is Empty,
/// Null, Nothing, True, False, a number with the language's type suffix
/// (`1%` Integer, `1&` Long, `1.5!` Single, `1.5#` Double, `1.5@` Currency,
/// `CByte(1)`), a date `#yyyy-mm-dd hh:mm:ss#`, a quoted text with backslash
/// escapes, `Font("name", size, weight, italic, underline, strikethrough,
/// charset)` or `Picture("base64 PNG")`. A line that cannot be read is skipped
/// and reported; the others load.
class PropertyBag {
public:
    /// The stored value, or `defaultValue` when the name is not stored
    /// (names compare without regard to case).
    com::Variant ReadProperty(const QString &name, const com::Variant &defaultValue = com::Variant()) const;
    /// Stores the value, unless `defaultValue` is given and equal to it (then
    /// any stored value is removed). Objects other than fonts and pictures
    /// cannot be stored: type mismatch (13).
    void WriteProperty(const QString &name, const com::Variant &value,
                       const com::Variant &defaultValue = com::Variant::missing());

    // Typed reads for loading code that must never fail: a value that is
    // missing or cannot be converted gives the default.
    int16_t readInteger(const QString &name, int16_t defaultValue) const;
    int32_t readLong(const QString &name, int32_t defaultValue) const;
    double readDouble(const QString &name, double defaultValue) const;
    /// Any non-zero number and True read as true.
    bool readBool(const QString &name, bool defaultValue) const;
    QString readString(const QString &name, const QString &defaultValue) const;
    /// The stored font object (a new object each time), or `defaultValue`.
    StdFontPtr readFont(const QString &name, const StdFontPtr &defaultValue) const;
    /// The stored picture, or nullptr when none is stored or it is Nothing.
    PicturePtr readPicture(const QString &name) const;

    bool contains(const QString &name) const;
    /// The stored names in order.
    QStringList names() const;
    void remove(const QString &name);
    void clear() { m_items.clear(); }
    bool isEmpty() const { return m_items.empty(); }

    QString toText() const;
    /// Reads text written by `toText`; lines that cannot be read are left out
    /// and, when `problems` is given, described there.
    static PropertyBag fromText(const QString &text, QStringList *problems = nullptr);

    /// Writes the text to `path` in UTF-8, replacing the file only once the
    /// whole text is written. Returns false when the file cannot be written.
    bool saveToFile(const QString &path) const;
    /// The bag stored in `path`; an empty bag when the file does not exist or
    /// cannot be read.
    static PropertyBag loadFromFile(const QString &path, QStringList *problems = nullptr);

private:
    struct Item {
        QString name;
        com::Variant value;
    };
    const Item *find(const QString &name) const;
    template <class T, class Convert>
    T readConverted(const QString &name, T defaultValue, Convert convert) const;
    std::vector<Item> m_items;
};

} // namespace ui
