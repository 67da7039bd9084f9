#pragma once

// Captions made from identifiers, shortened against the caption before them
// or by a measure abbreviation; the library's predefined value lists; the
// description of the SQL build phases an application may hook into.

#include "util/KestrelTypes.h"

#include <QString>

#include <cstdint>

namespace modGlobal {

/// "_" to blanks, trimmed, blanks inserted where the case changes
/// (PrezzoAcquisto gives Prezzo Acquisto, IDCliente gives ID Cliente), then
/// abbreviated when asked.
QString ConvertNameToCaption(const QString &name, bool abbreviate, Kestrel_LocaleLanguage language);
/// Moves a leading measure word of the language to the end as an
/// abbreviation (Quantita venduta gives venduta (Q)); writes the result back.
QString AbbreviateCaption(QString &caption, Kestrel_LocaleLanguage language);
/// When the caption begins with `prefix` (any case) and is longer: the rest,
/// a blank and the suffix (when not empty), written back; True then.
bool ReplaceCaptionPrefix(QString &caption, const QString &prefix, const QString &suffix);
/// The caption without the words it shares, at its beginning or end, with the
/// previous caption; `removedPart` receives those words.
QString ShortenCaption(const QString &caption, const QString &previousCaption, QString &removedPart,
                       bool abbreviate);
/// The value list of a predefined name (DAY, MONTH, ACCESS ..., any case);
/// any other text unchanged.
QString GetPredefinedValueList(const QString &listName);
/// The title of an SQL build phase and its explanation in `details`;
/// "<UNDEFINED>" with `details` untouched for an unknown phase.
QString GetBuildSQLPhaseDescription(int16_t phase, QString &details);
/// The number of SQL build phases.
int16_t GetBuildSQLPhases();

} // namespace modGlobal
