#pragma once

// What the files of the e-invoice module share: trimmed texts and dates of
// a row's values.

#include "datasource/clsDataSource.h"

#include "com/Dispatch.h"

#include "com/TextValues.h"
#include "os/modOSWinUtil.h"
#include "com/Variant.h"

#include <QDate>
#include <QString>

namespace quorvik::einvoice {

/// The namespace of the FatturaPA format (versions 1.2 to 1.2.2).
inline QString fatturaPANamespace() { return QStringLiteral("http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2"); }

/// The text without its trailing blanks.
inline QString rtrim(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u' ') --end;
    return text.left(end);
}

/// The text without the leading characters that equal `prefix` (any case):
/// a VAT number written with its country's code loses the code.
inline QString withoutPrefix(const QString &text, const QString &prefix)
{
    if (!prefix.isEmpty() && text.left(prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0)
        return text.mid(prefix.size());
    return text;
}

/// The text of a column or data path without blanks at either end (a VAT
/// number typed after a blank is still the number); empty when Null.
inline QString text(const clsDataSource &ds, const QString &column) { return ds.ColValueStr(column).trimmed(); }

/// The date of a value; a null date for Null or Empty.
inline QDate dateOf(const com::Variant &value)
{
    if (value.isNullish()) return QDate();
    return com::toQDateTime(value.toDate()).date();
}

/// The platform's numeric-text test (digits, sign, separators, blanks).
inline bool isNumeric(const QString &text) { return modOSWinUtil::IsNumericValue(com::Variant(text)); }

/// The right-trimmed details of a database parameter; empty when missing.
inline QString parameterDetails(clsDataSource &source, const char *name)
{
    return rtrim(source.GetSysParamDetails(QString::fromLatin1(name), QString()));
}

/// The component object of `progId`, created into `held` at the first call
/// and kept. A creation that fails saves the error, puts `label` + ":
/// accesso all'oggetto '" + identifier + "' fallito, errore: " and a line end
/// before its text and raises it again (number, source and help kept);
/// `held` stays empty, so the next call tries again.
com::DispatchPtr ComponentObject(com::DispatchPtr &held, const QString &progId, const QString &label);

} // namespace quorvik::einvoice
