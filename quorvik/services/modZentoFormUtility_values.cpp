/*
 * Helpers for forms over table data: they look up a table, give a column its next progressive
 * number, retype recordset columns by way of XML, pick the Italian wording of a "with the same"
 * phrase and read the error out of a notification. GetTable works on the program's current
 * database; the others work on what the caller passes in. Both GetNotificationError overloads run
 * one template and differ only in how they reach the first "Errore" node.
 */
#include "quorvik/services/modZentoFormUtility.h"

#include "quorvik/einvoice/modMailKitTools.h"
#include "quorvik/services/ProgramState.h"

#include "datasource/clsDataSource.h"
#include "database/clsDatabase.h"
#include "database/clsKestrel.h"
#include "database/clsTables.h"
#include "table/clsTable.h"

#include "ado/Stream.h"
#include "xml/XmlDom.h"

#include "os/modOSWinUtil.h"

#include "com/ComError.h"
#include "com/TextValues.h"

#include <optional>

namespace modZentoFormUtility {

namespace {

// Only plain spaces at the end go; leading spaces and tabs stay. A text of nothing but spaces
// becomes empty, which readNotificationError takes as no file name at all.
QString rightTrimmed(QString s)
{
    while (!s.isEmpty() && s.back() == QLatin1Char(' ')) s.chop(1);
    return s;
}

} // namespace

std::shared_ptr<clsTable> GetTable(const com::Variant &tableName)
{
    // A null database becomes a runtime error that the caller can catch, where calling Tables() on
    // it would be undefined behaviour.
    const std::shared_ptr<clsDatabase> &database = quorvik::program().database;
    if (!database) com::raiseError(com::vbErrObjectNotSet);
    return database->Tables()->Item(tableName);
}

// 8 is the backspace, let through so that typing can be corrected; 32 to 126 runs from the space
// to the tilde. Tab (9), Return (13) and accented letters such as 224 give false.
bool IsPrintableKeyAscii(int16_t keyAscii) { return keyAscii == 8 || (keyAscii >= 32 && keyAscii <= 126); }

// False means that no number could be calculated or that the row already holds it. True means a
// different number was found, and it is also the answer when the last catch leaves the row
// unchanged.
bool SetNextProgressive(const std::shared_ptr<clsDataSource> &ds, const QString &column, int16_t textLength,
                        const QString &filter, bool silent)
{
    const QString key = ds->Table()->OIDColumnName(false);
    QString condition = ds->ColQueryString(key, true, com::Variant::missing(), omcMatchNotEqual);
    // The parentheses keep an OR in the caller's filter from escaping the key test: "A OR B"
    // becomes "(A OR B) AND key test", where without them the test would bind to B alone.
    if (!filter.isEmpty()) condition = QLatin1Char('(') + filter + QStringLiteral(") AND ") + condition;

    com::Variant next;
    try {
        next = ds->CalculateColNextProgressive(column, textLength, condition);
    } catch (const com::ComError &e) {
        // This column fails quietly: its caller gets false with no message and no error, even when
        // the row has no number yet.
        if (column == QLatin1String("Documento")) return false;
        const QString told = e.description() + QStringLiteral("\r\rControllare le impostazioni...");
        // A row without a number yet cannot be written without one: the
        // failure to take it (another workstation holding the numbers) is
        // what its writer hears, not the database's refusal of an empty
        // number afterwards.
        // A column the row lacks is a setting to check, only told.
        if (ds->ColExist(column) && ds->ColValueIsNull(column)) throw com::ComError(e.number(), e.source(), told);
        ds->RaiseMessage(told);
        return false;
    }

    try {
        const com::Variant current = ds->ColValue(column);
        if (clsKestrel::IsSameValue(current, next)) return false;
        // The user is told only when a number already present changes on an existing row. A null
        // value, or a row still being added, takes its number without a word. The message comes
        // before the write, so an error while formatting it also skips the write.
        if (!current.isNull() && !ds->RowAdding() && !silent) {
            ds->RaiseMessage(QStringLiteral("< ATTENZIONE >\r\rIl nuovo progressivo '") + ds->Table()->PresentationName(false) +
                             QStringLiteral("' è cambiato in [") + ds->FormattedColValue(column, false, false, next) +
                             QLatin1Char(']'));
        }
        ds->setColValue(column, next);
    } catch (const com::ComError &) {
        // A value that cannot be shown or written leaves the row as it is.
    }
    return true;
}

double EvalPercFormula(const QString &formula) { return ::modOSWinUtil::EvalPercFormula(formula); }

// Gives back the same recordset when its XML does not load or holds no VARNUMERIC column, so a
// caller cannot count on a separate copy. Otherwise the result is a new recordset opened from the
// edited XML.
ado::RecordsetPtr ConvertVarNumericToCurrency(const ado::RecordsetPtr &recordset)
{
    auto saved = ado::Stream::create();
    saved->Open();
    recordset->Save(com::Variant(std::static_pointer_cast<com::IDispatchable>(saved)), ado::adPersistXML);
    saved->setPosition(0);
    xml::DomDocument doc;
    if (!doc.loadXML(saved->ReadText())) return recordset;

    bool changed = false;
    const QList<xml::DomNode> schemas = doc.getElementsByTagName(QStringLiteral("s:Schema"));
    if (!schemas.isEmpty()) {
        for (const xml::DomNode &type : schemas.first().getElementsByTagName(QStringLiteral("s:AttributeType"))) {
            // value(0) yields a default node when the column type has no s:datatype child, where
            // first() on an empty list would be undefined.
            xml::DomNode datatype = type.getElementsByTagName(QStringLiteral("s:datatype")).value(0);
            if (datatype.getAttribute(QStringLiteral("rs:dbtype")).toUpper() == QLatin1String("VARNUMERIC")) {
                datatype.setAttribute(QStringLiteral("rs:dbtype"), QStringLiteral("currency"));
                changed = true;
            }
        }
    }
    if (!changed) return recordset;

    auto source = ado::Stream::create();
    source->Open();
    source->WriteText(doc.xml());
    // After WriteText the stream stands behind the text just written; Open has to read from the
    // start.
    source->setPosition(0);
    auto converted = ado::Recordset::create();
    converted->Open(com::Variant(std::static_pointer_cast<com::IDispatchable>(source)));
    return converted;
}

QString GetConStessoText(const QString &noun, bool plural)
{
    // The last letter alone decides, in either case: "Codici" gives "stessi" and "Data" gives
    // "stessa", whatever `plural` says. It matters only for a final e: "Fatture" as a plural gives
    // "stesse", while "Nome" as a singular gives "stesso". An empty noun has a null character here
    // and falls through to "stesso".
    const QChar last = noun.isEmpty() ? QChar() : noun.back().toLower();
    if (last == QLatin1Char('i') || last == QChar(u'ì')) return QStringLiteral(" con stessi ");
    if (last == QLatin1Char('a') || last == QChar(u'à')) return QStringLiteral(" con stessa ");
    if (plural && last == QLatin1Char('e')) return QStringLiteral(" con stesse ");
    return QStringLiteral(" con stesso ");
}

namespace {

// One reading for the node of a file and for the component's node.
template <class Node, class Nodes>
bool readNotificationError(const Node &notification, QString &fileName, QString &errorCode, QString &errorDescription,
                           QString &suggestion, Nodes &&errorNodes)
{
    const QString name = rightTrimmed(modMailKitTools::GetAttachDocNodeValue(notification, QStringLiteral("NomeFile")));
    // Without a file name nothing is written to the output arguments, so they keep what the caller
    // had in them.
    if (name.isEmpty()) return false;
    fileName = name;
    errorCode.clear();
    errorDescription.clear();
    suggestion.clear();
    // The error nodes are looked up only now, once the notification is known to name a file. With
    // none found, the file name is set and the three error texts stay cleared.
    std::optional<Node> first = errorNodes();
    if (first) {
        errorCode = modMailKitTools::GetAttachDocNodeValue(*first, QStringLiteral("Codice"));
        errorDescription = modMailKitTools::GetAttachDocNodeValue(*first, QStringLiteral("Descrizione"));
        suggestion = modMailKitTools::GetAttachDocNodeValue(*first, QStringLiteral("Suggerimento"));
    }
    // The code alone decides the result: an error with a description but no code returns false,
    // though the description has been filled in.
    return !errorCode.isEmpty();
}

} // namespace

bool GetNotificationError(const xml::DomNode &notification, QString &fileName, QString &errorCode,
                          QString &errorDescription, QString &suggestion)
{
    return readNotificationError(notification, fileName, errorCode, errorDescription, suggestion,
                                 [&]() -> std::optional<xml::DomNode> {
                                     const QList<xml::DomNode> errors =
                                         modMailKitTools::FindAttachDocNodes(notification, QStringLiteral("Errore"));
                                     // first() may not be called on an empty list, so the missing
                                     // error is passed on as nullopt.
                                     if (errors.isEmpty()) return std::nullopt;
                                     return errors.first();
                                 });
}

// The same reading for a late-bound node: the list is itself a Variant, so its size and its first
// element, at index 0, come through the modMailKitTools helpers.
bool GetNotificationError(const com::Variant &notification, QString &fileName, QString &errorCode,
                          QString &errorDescription, QString &suggestion)
{
    return readNotificationError(notification, fileName, errorCode, errorDescription, suggestion,
                                 [&]() -> std::optional<com::Variant> {
                                     const com::Variant errors =
                                         modMailKitTools::FindAttachDocNodes(notification, QStringLiteral("Errore"));
                                     if (modMailKitTools::Count(errors) == 0) return std::nullopt;
                                     return modMailKitTools::Item(errors, 0);
                                 });
}

} // namespace modZentoFormUtility
