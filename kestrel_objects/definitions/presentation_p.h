#pragma once

// The caption rules columns and references share: a caption from the
// item's presentation in a language or from its name, shortened against the
// captions of the columns shown beside it.

#include "definitions/clsItemPresentation.h"
#include "util/KestrelTypes.h"

#include <QString>

#include <memory>

class clsTable;

namespace kestrel::columns {

/// The presentation name of the language, abbreviated when short; else a
/// caption from the name (a system item's without the library's prefixes
/// and with its marker: <OID>, <Parent>, <Sys>).
QString itemCaption(const std::shared_ptr<clsItemPresentations> &languages, const QString &name, bool systemItem,
                    Kestrel_LocaleLanguage language, bool shortName);
/// The caption shortened against the base-line column's caption, or the
/// previous column's; a neighbour named with a blank is a caption already.
QString mergeCaption(const clsTable *table, const QString &caption, Kestrel_LocaleLanguage language, bool shortName,
                     const QString &mergePrevious, const QString &mergeBaseLine);
/// Adds an item's presentation in a language, creating the collection on
/// first use; a language already presented raises the duplicate-key error.
std::shared_ptr<clsItemPresentation> addPresentation(std::shared_ptr<clsItemPresentations> &languages,
                                                     Kestrel_LocaleLanguage language, const QString &presentationName,
                                                     const QString &info);
/// The help text of the language's presentation, else the default one.
QString infoByLanguage(const std::shared_ptr<clsItemPresentations> &languages, Kestrel_LocaleLanguage language,
                       const QString &defaultInfo);
/// The table's database's language; ollDefault outside a database.
Kestrel_LocaleLanguage databaseLanguage(const clsTable *table);

} // namespace kestrel::columns
