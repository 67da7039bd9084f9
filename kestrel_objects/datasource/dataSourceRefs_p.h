#pragma once

// Element texts of references: "OID:" names a referenced row by its OID,
// "REFOID:" by its reference OID, either in any letter case and right at
// the start of the text (a blank before it is no prefix).

#include "com/Variant.h"

#include <QString>

#include <memory>

class clsDataSource;

namespace datasource {

/// The data source a pair's value carries (clsDataSource::PairValue), else null.
std::shared_ptr<clsDataSource> pairDataSource(const com::Variant &value);

enum class ElementPrefix { None, OID, RefOID };

struct ElementText {
    ElementPrefix prefix = ElementPrefix::None;
    QString rest;  // what follows the prefix; the whole text without one
};

inline ElementText splitElementText(const QString &text)
{
    if (text.startsWith(QLatin1String("OID:"), Qt::CaseInsensitive)) return {ElementPrefix::OID, text.mid(4)};
    if (text.startsWith(QLatin1String("REFOID:"), Qt::CaseInsensitive)) return {ElementPrefix::RefOID, text.mid(7)};
    return {ElementPrefix::None, text};
}

/// A text without its "OID:" prefix; any other value unchanged.
inline com::Variant withoutOIDPrefix(const com::Variant &value)
{
    if (!value.isString()) return value;
    const ElementText element = splitElementText(value.rawString());
    return element.prefix == ElementPrefix::OID ? com::Variant(element.rest) : value;
}

} // namespace datasource
