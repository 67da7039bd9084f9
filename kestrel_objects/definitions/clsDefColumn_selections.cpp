// Constant selections of a column (a value list with descriptions, or a
// range) and the column's formatting of a value for display, for SQL and
// for a fixed-width text column.

#include "definitions/clsDefColumn.h"

#include "database/clsDatabase.h"
#include "database/itfDefCurrency.h"
#include "definitions/clsDefColumn_p.h"
#include "table/clsTable.h"
#include "util/modGlobal_captions.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/modOSWinUtil.h"

#include "com/ComError.h"
#include "com/Runtime.h"

namespace {

// Takes off spaces at the end and nothing else: " A  " becomes " A", and a trailing tab stays.
// Works on its own copy of the text.
QString rightTrimmed(QString text)
{
    while (text.endsWith(QLatin1Char(' '))) text.chop(1);
    return text;
}

} // namespace

QString clsDefColumn::ConstSelections() const { return d->constSelections; }
bool clsDefColumn::RangeConstSelections() const { return d->rangeConstSelections; }
// Resolves the declared text through GetPredefinedValueList on each call and keeps no copy. The
// methods below split this result, not constSelections, which may not hold the pairs themselves.
QString clsDefColumn::GetRealConstSelections() const { return modGlobal::GetPredefinedValueList(d->constSelections); }

void clsDefColumn::SetConstSelections(const QString &selections)
{
    d->constSelections = selections;
    // Needs the assignment above, since GetRealConstSelections reads the stored text. The flag is
    // set here once: "1|-|10" is a range, "1|Open|2|Closed" is a list of value and description
    // pairs.
    d->rangeConstSelections = GetRealConstSelections().contains(QLatin1String("|-|"));
    d->changed();
}

// Appends to the two lists, matching them by position, and does not clear them first; values
// already in the caller's list take part in the duplicate check. Returns false, with both lists
// untouched, for a column without constants or with a range.
bool clsDefColumn::GetConstSelectionList(QStringList &values, QStringList &descriptions) const
{
    if (d->constSelections.isEmpty() || d->rangeConstSelections) return false;
    try {
        const QString expanded = GetRealConstSelections();
        // Without a single separator there is no pair at all. The error is raised inside the try
        // block, so the handler below puts its text into the message about the whole definition.
        if (!expanded.contains(QLatin1Char('|'))) {
            modGlobal::RaiseLibraryError(
                CompleteName(), krxrInvalidArgument,
                QStringLiteral("La lista delle costanti [Value]|[Description] non è completa"));
        }
        const QStringList items = expanded.split(QLatin1Char('|'));
        // A trailing value without its description is left out.
        for (qsizetype i = 0; i + 1 < items.size(); i += 2) {
            for (const QString &known : values) {
                // Values must differ by more than case: "A|One|a|Two" fails at the second pair.
                // The pairs added before the failure stay in the caller's lists.
                if (known.compare(items[i], Qt::CaseInsensitive) == 0) com::raiseError(com::vbErrKeyExists);
            }
            values.append(items[i]);
            descriptions.append(items[i + 1]);
        }
    } catch (const com::ComError &e) {
        modGlobal::RaiseLibraryError(CompleteObjectName(), krxrInvalidProperty,
                                     QStringLiteral("Definizione delle costanti di selezione non corretta (")
                                         + e.description() + QLatin1Char(')'));
    }
    return true;
}

// Finds a value from part of its description, in any case; the first hit wins. With
// "1|Open|2|Reopened", "open" gives 1 and "reop" gives 2. An empty description is contained in
// every text and so gives the first value. No match, no constants or a range give null.
com::Variant clsDefColumn::GetMatchedConstSelectionValue(const QString &description) const
{
    if (d->constSelections.isEmpty() || d->rangeConstSelections) return com::Variant::null();
    const QStringList items = GetRealConstSelections().split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < items.size(); i += 2) {
        if (items[i + 1].contains(description, Qt::CaseInsensitive)) return com::Variant(items[i]);
    }
    return com::Variant::null();
}

// The index counts pairs from 0, as GetConstIndexByValue returns it.
QString clsDefColumn::GetConstValueByIndex(int16_t index) const
{
    if (d->constSelections.isEmpty() || d->rangeConstSelections) return {};
    const QStringList items = GetRealConstSelections().split(QLatin1Char('|'));
    // "A|One|B|Two" splits into four items: index 1 reads item 2, "B", while index 2 would need
    // item 4 and raises the subscript error. Widening index before doubling it keeps the
    // arithmetic out of 16 bits.
    if (index < 0 || 2 * qsizetype(index) >= items.size()) com::raiseError(com::vbErrSubscript);
    return items[2 * qsizetype(index)];
}

// Gives the position of a value among the pairs, counted from 0, or -1 when it is not listed, is
// null or empty, or when the column has no list.
int32_t clsDefColumn::GetConstIndexByValue(const com::Variant &value) const
{
    if (d->constSelections.isEmpty() || modOSWinUtil::IsNullOrEmpty(value) || d->rangeConstSelections) return -1;
    const QStringList items = GetRealConstSelections().split(QLatin1Char('|'));
    const auto find = [&items](const QString &text) {
        // Visits the even positions, where the values are. Unlike the loops that need a
        // description, this one also accepts a last value that has none, and GetConstValueByIndex
        // returns that value for its index.
        for (qsizetype i = 0; i < items.size(); i += 2) {
            if (items[i].compare(text, Qt::CaseInsensitive) == 0) return int32_t(i / 2);
        }
        return int32_t(-1);
    };
    const QString text = value.toString();
    int32_t found = find(text);
    // The untrimmed text is tried first, so a listed value that itself ends in spaces can still be
    // found. After that "A  " from a fixed-width column finds "A".
    if (found < 0 && text.endsWith(QLatin1Char(' '))) found = find(rightTrimmed(text));
    return found;
}

QString clsDefColumn::GetMatchedConstSelectionDescription(const com::Variant &value) const
{
    if (modOSWinUtil::IsNullOrEmpty(value) || d->constSelections.isEmpty() || d->rangeConstSelections) return {};
    const QStringList items = GetRealConstSelections().split(QLatin1Char('|'));
    const QString text = value.toString();
    for (qsizetype i = 0; i + 1 < items.size(); i += 2) {
        // The whole text must agree apart from case; trailing spaces count here, whereas
        // GetConstIndexByValue makes a second try without them.
        if (items[i].compare(text, Qt::CaseInsensitive) == 0) return items[i + 1];
    }
    return {};
}

// Checks a value against the list or the range. errorMessage is written just when the result is
// false, in Italian or English; a definition or value that cannot be converted raises an error
// instead.
bool clsDefColumn::ValidateConstSelectionValue(const com::Variant &value, QString &errorMessage) const
{
    if (d->constSelections.isEmpty()) return true;
    // A missing value is fine on an optional column. On a required one it goes on, and both the
    // list and the range branch then end in their message.
    if (modOSWinUtil::IsNullOrEmpty(value) && !d->required) return true;
    try {
        const auto t = table();
        const auto database = t ? t->Database() : nullptr;
        // Without a table or database to ask for the language, the messages are in Italian.
        const bool italian = !database || database->LocaleLanguage() == ollItalian;
        // An item or bound in the column's logical type.
        const auto typed = [this](const QString &item) {
            // List items and bounds are declared as text, but on a column that is not of string
            // type they are compared as dates, currency or numbers. An item "01" of a numeric
            // column therefore stands for the number 1.
            switch (d->dataType) {
            case krxdDate:
            case krxdDateTime: return com::Variant(com::Variant(item).toDate());
            case krxdCurrency: return com::Variant(com::Variant(item).toCurrency());
            default:
                if (StringFieldType(false)) return com::Variant(item);
                return modGlobal::GetTypeValueFromStr(item, krxdDouble);
            }
        };
        const QString expanded = GetRealConstSelections();
        if (!expanded.contains(QLatin1String("|-|"))) {
            // A missing value on a required column is none of the values listed.
            if (!modOSWinUtil::IsNullOrEmpty(value)) {
                // Trailing spaces are dropped on both sides, so a value padded to the width of its
                // column still matches the listed one.
                const QString text = rightTrimmed(value.toString());
                const QStringList items = expanded.split(QLatin1Char('|'));
                for (qsizetype i = 0; i < items.size(); i += 2) {
                    const com::Variant item = typed(items[i]);
                    // An item that converts to nothing is skipped; otherwise its empty text could
                    // match a value made of spaces.
                    if (!item.isNullish() && rightTrimmed(item.toString()).compare(text, Qt::CaseInsensitive) == 0)
                        return true;
                }
            }
            errorMessage = italian
                               ? QStringLiteral("Specificare un valore per [") + PresentationName()
                                     + QStringLiteral("] selezionandolo ") + QStringLiteral("tra quelli disponibili.")
                               : QStringLiteral("Specify a value for [") + PresentationName() + QStringLiteral("] ")
                                     + QStringLiteral("selecting it between those available.");
            return false;
        }
        // In "1|-|10" the separator is at position 1: the lower bound is the text before it, "1",
        // and the upper one starts three characters later, at position 4, "10".
        const qsizetype at = expanded.indexOf(QLatin1String("|-|"));
        const com::Variant lower = typed(expanded.left(at));
        const com::Variant upper = typed(expanded.mid(at + 3));
        if (!modOSWinUtil::IsNullOrEmpty(value)) {
            // Brought to the type of the bounds by way of its text, so that both sides of the
            // comparison are of one kind. A string column compares the value as it is.
            const com::Variant v = StringFieldType(false) ? value : typed(value.toString());
            const auto less = [](const com::Variant &a, const com::Variant &b) {
                // A comparison with a nullish bound is false in both directions, which leaves the
                // range open on that side.
                if (a.isNullish() || b.isNullish()) return false;
                // Texts are compared character by character, so in a string column "10" comes
                // before "9". Other types, dates included, are compared as numbers.
                if (a.isString() || b.isString()) return a.toString().compare(b.toString(), Qt::CaseInsensitive) < 0;
                return a.toDouble() < b.toDouble();
            };
            // Both ends belong to the range: with 1 to 10, the value 10 passes and 11 does not.
            if (!less(v, lower) && !less(upper, v)) return true;
        }
        // The bounds go through the column's own FormatValue, so the message follows the column's
        // format and not the text of the declaration.
        const QString from = QLatin1Char('[') + FormatValue(lower) + QLatin1Char(']');
        const QString to = QLatin1Char('[') + FormatValue(upper) + QLatin1Char(']');
        errorMessage =
            italian ? QStringLiteral("Specificare un valore per [") + PresentationName() + QStringLiteral("] compreso ")
                          + QStringLiteral("tra ") + from + QStringLiteral(" e ") + to
                    : QStringLiteral("Specify a value for [") + PresentationName() + QStringLiteral("] inclusive ")
                          + QStringLiteral("between ") + from + QStringLiteral(" and ") + to;
        return false;
    } catch (const com::ComError &e) {
        // The original error number is passed on, so a caller can still tell a failed conversion
        // from other errors.
        modGlobal::RaiseLibraryError(
            CompleteName(), krxrInvalidArgument,
            QStringLiteral("Contenuto di <ConstSelection> non valido per il campo: ") + e.description(), e.number());
    }
    return false;
}

QString clsDefColumn::FormatValue(const com::Variant &value, bool convertValue, bool forQuery,
                                  bool ignoreConstSelections, bool includeSymbol) const
{
    // The database type matters just when forQuery is set; for display it is not looked at.
    return FormatValueEx(value, convertValue, forQuery, ignoreConstSelections, includeSymbol, krxtMSJet);
}

QString clsDefColumn::FormatValueEx(const com::Variant &value, bool convertValue, bool forQuery,
                                    bool ignoreConstSelections, bool includeSymbol, Kestrel_DatabaseType dbType) const
{
    // Decided before the test for a missing value: a query needs a literal for null too, while a
    // display text for it is simply empty.
    if (forQuery) return FormatValueForQueryEx(convertValue ? ConvertValue(value) : value, dbType);
    if (modOSWinUtil::IsNullOrEmpty(value)) return {};
    const auto formatted = [](const com::Variant &v, const QString &format) {
        // Sunday as first day and the week of January 1 as first week are passed explicitly; they
        // affect formats that show weekdays or week numbers.
        return vb::Format(v, com::Variant(format), com::Variant(int16_t(vb::vbSunday)),
                          com::Variant(int16_t(vb::vbFirstJan1)))
            .toString();
    };
    QString text;
    // A string column with a storage format comes first: CustomFormatEncode turns the stored form
    // into the logical one. convertValue and DataFormat play no part in this case.
    if (StringFieldType(false) && !d->customDataFormatDB.isEmpty()) {
        text = CustomFormatEncode(value).toString();
    } else if (convertValue) {
        const com::Variant converted = ConvertValue(value);
        const QString format = DataFormat(true);
        text = format.isEmpty() ? converted.toString() : formatted(converted, format);
    } else {
        const QString format = DataFormat(false);
        if (!format.isEmpty()) {
            if (d->dataTypeDB == krxdDate || d->dataTypeDB == krxdTime || d->dataTypeDB == krxdDateTime) {
                // The zero date stands for no date.
                text = value.toDate().serial > 0 ? formatted(value, format) : QString();
            } else if (d->dataTypeDB == krxdTextFileEmbedded || d->dataTypeDB == krxdImageFileEmbedded) {
                // The text kept for an embedded file is shown as it is, even though the column has
                // a format.
                text = value.toString();
            } else {
                text = formatted(value, format);
            }
        } else if (d->constSelections.isEmpty() || ignoreConstSelections) {
            text = value.toString();
        } else {
            // Reached when the column has constants and no display format. With "1|Open", the
            // value 1 is shown as "[1] Open"; a value that is not listed keeps its brackets,
            // followed by no description.
            text =
                QLatin1Char('[') + value.toString() + QStringLiteral("] ") + GetMatchedConstSelectionDescription(value);
        }
    }
    if (includeSymbol && d->dataTypeDB == krxdCurrency) {
        // The currency set on the column comes before the default of the database. If neither
        // exists the amount is shown without a symbol.
        auto currency = d->currencyConverted;
        if (!currency) {
            const auto t = table();
            const auto database = t ? t->Database() : nullptr;
            currency = database ? database->CurrencyDefault() : nullptr;
        }
        if (currency) text += QLatin1Char(' ') + currency->OnGetSymbol(true);
    }
    return text;
}

// Prepares a value for writing: a missing one takes the initial value of the table, and a text is
// brought to the exact width of the column when the table has a filler character. forDB picks the
// stored type and size in place of the logical ones.
com::Variant clsDefColumn::FormatValueFilled(const com::Variant &value, bool onlyIfRequired, bool forDB) const
{
    const Kestrel_DataType type = forDB ? d->dataTypeDB : d->dataType;
    const int16_t size = forDB ? d->dataSizeDB : d->dataSize;
    // A column without a size is not filled. With onlyIfRequired, a missing value of an optional
    // column stays missing.
    if (size == 0 || (onlyIfRequired && !d->required && modOSWinUtil::IsNullOrEmpty(value))) return value;

    const auto t = table();
    com::Variant filled = value;
    if (StringFieldType(false)) {
        if (modOSWinUtil::IsNullOrEmpty(filled) && t && !modOSWinUtil::IsNullOrEmpty(t->InitialTextFieldsValue()))
            filled = t->InitialTextFieldsValue();
        const QString filler = t ? t->TextFillerChar() : QString();
        if (!filler.isEmpty()) {
            // With a filler a missing text becomes an empty one, so that it is filled over the
            // whole width.
            if (modOSWinUtil::IsNullOrEmpty(filled)) filled = QString();
            // Long texts, blobs and user defined types have no fixed width to fill and are neither
            // padded nor cut.
            if (type != krxdLargeText && type != krxdBlob && type != krxdUserDefined) {
                QString text = filled.toString();
                // With size 5 and a space as filler, "AB" gets three spaces and "ABCDEFG" is cut
                // to "ABCDE". Just the first character of the filler text is used.
                if (text.size() < size)
                    text += QString(size - text.size(), filler.at(0));
                else
                    text.truncate(size);
                filled = text;
            }
        }
        return filled;
    }
    // Other columns take the initial numeric value when theirs is missing, but are never padded.
    if (modOSWinUtil::IsNullOrEmpty(filled) && t && !modOSWinUtil::IsNullOrEmpty(t->InitialNumericFieldsValue()))
        filled = t->InitialNumericFieldsValue();
    return filled;
}

com::Variant clsDefColumn::ConvertValue(const com::Variant &value, bool invertConversion, bool roundConversion) const
{
    const auto t = table();
    const auto database = t ? t->Database() : nullptr;
    // The conversion belongs to the database; a column that is not attached to one returns the
    // value unchanged.
    if (!database) return value;
    return database->ConvertValueByType(d->dataType, value, invertConversion, roundConversion);
}
