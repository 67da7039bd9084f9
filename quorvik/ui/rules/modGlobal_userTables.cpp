/*
 * Turns a definition row and its field rows into a table declared to the library: each entry
 * becomes a column, an index or a link according to its Tipo, then the table is registered and the
 * archive checked against it. A link to a user table not declared yet makes the builder call
 * itself for that table first. One builder serves the whole chain, and its list of names under way
 * is what finds circular links. A library error anywhere ends the chain and is shown by the entry
 * function.
 */
#include "quorvik/ui/rules/modGlobal_userTables.h"

#include "quorvik/tables/cashbook/CampiPersonali.h"
#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "database/clsTables.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"
#include "util/modGlobal_errors.h"

#include "com/ComError.h"

#include <QStringList>

namespace quorvik::modGlobal {

namespace {

// Keeps the users' names apart from the other tables: Clienti is declared as My_Clienti. Links
// between user tables have to add it too.
const QString kPrefix = QStringLiteral("My_");

QString text(const clsDataSource &ds, const char *column) { return ds.ColValueStr(QString::fromLatin1(column)); }
int number(const clsDataSource &ds, const char *column)
{
    return int(ds.ColValueNum(QString::fromLatin1(column)).toLong());
}
bool flag(const clsDataSource &ds, const char *column) { return ds.ColValueBool(QString::fromLatin1(column)); }

/// "A, B" as the library's "A,B".
QString nameList(const QString &names)
{
    QStringList out;
    // Empty parts are dropped, so "A,,B" gives "A,B".
    for (const QString &name : names.split(QLatin1Char(','), Qt::SkipEmptyParts)) out << name.trimmed();
    return out.join(QLatin1Char(','));
}

/// The fields in the order the user set in SequenzaCampi, then the others
/// in their display order: the user's order holds where it was given, and
/// no field is left out of the presentation.
QString presentationOrder(const QString &userOrder, const QStringList &fields)
{
    // With "Data" as the user's order and the fields Nome, Data, Importo, the result is
    // "Data,Nome,Importo". Case does not count in the comparison, and the user's names stay as
    // typed.
    QStringList order = nameList(userOrder).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &field : fields)
        if (!order.contains(field, Qt::CaseInsensitive)) order << field;
    return order.join(QLatin1Char(','));
}

class UserTableBuilder {
public:
    void build(clsDataSource &definition)
    {
        if (definition.RowInvalid()) return;
        const QString name = kPrefix + text(definition, "NomeTabella");
        const double version = definition.ColValueNum(QStringLiteral("Versione")).toDouble();
        const auto tables = definition.Table()->Tables();
        std::shared_ptr<clsTable> declared;
        // A test for equality, not for order: a version set back to a lower number also rebuilds
        // the table. An equal one returns before the fields are read.
        if (tables->ExistEx(name, &declared) && declared->Version() == version) return;
        // Two user tables that link to each other cannot be declared one
        // before the other.
        if (m_underway.contains(name, Qt::CaseInsensitive))
            ::modGlobal::RaiseLibraryError(QStringLiteral("BuildUserTable"), krxrInvalidOperation,
                                           QStringLiteral("Le tabelle personali [") + m_underway.join(u", ")
                                               + QStringLiteral("] sono collegate tra loro in modo circolare"));
        // Noted before the fields are read, because a link among them may lead back here. With A
        // linked to B and B to A, the second visit to A finds its name and raises instead of
        // recursing without end.
        m_underway << name;

        const auto table = tables->CreateUserTable(name, QString(), text(definition, "Descrizione"), version, QString());
        QStringList fields;
        // Read in IndiceSequenza order, which becomes the order of the columns and of the fields
        // the user left out of SequenzaCampi.
        const auto items = definition.GetReference(QStringLiteral("Campi"), QStringLiteral("IndiceSequenza"),
                                                   com::Variant::missing(), vybDefault, {}, oqoSimple);
        for (bool more = items->RowFirst(); more; more = items->RowNext()) {
            const int kind = number(*items, "Tipo");
            if (kind == CampiPersonali::kIndex) {
                // For an index, Descrizione holds the list of its columns. The entry is no field,
                // so it is not added to the presentation.
                table->Indexes()->Add(nameList(text(*items, "Descrizione")), flag(*items, "Obbligatorio"),
                                      text(*items, "Nome"));
                continue;
            }
            // Negative kinds are links, and the index kind has been dealt with above. The others
            // are the library's data type numbers, cast as they stand.
            if (kind < 0) addLink(definition, *table, *items, kind);
            else
                table->Columns()->Add(text(*items, "Nome"), Kestrel_DataType(kind), int16_t(number(*items, "Dimensione")),
                                      {}, {}, krulUserMissingParam, krulUserMissingParam, krulUserMissingParam,
                                      flag(*items, "Obbligatorio"), text(*items, "Descrizione"), {}, {});
            fields << text(*items, "Nome");
        }
        // Set after the loop, when all the fields are known.
        table->Indexes()->setPresentationSequence(presentationOrder(text(definition, "SequenzaCampi"), fields));
        // Once registered, the table is found by the one waiting further up the chain for its
        // link.
        tables->AddUserTable(table);
        table->DB_CheckUpdate(*definition.Connection(), false, false, false, false, false, false);
        // Reached only on success. After an error the name stays, but the builder ends with the
        // chain.
        m_underway.removeAll(name);
    }

private:
    void addLink(clsDataSource &definition, clsTable &table, clsDataSource &item, int kind)
    {
        const QString linkedName = text(item, "TabellaCollegata");
        const bool userTable = number(item, "TipoTabellaCollegata") != CampiPersonali::kDatabaseTableLink;
        const QString linked = userTable ? kPrefix + linkedName : linkedName;
        // Only a missing table is built here. One already declared is linked as it is, whatever
        // its version.
        if (userTable && !table.Tables()->Exist(linked)) {
            // The name typed is a value of the selection, written by the library.
            const auto other = definition.Table()->GetDataSource(
                definition.Connection(),
                definition.ColQueryString(QStringLiteral("NomeTabella"), true, com::Variant(linkedName)));
            // The same builder goes on, so m_underway still names the tables that wait. If the
            // selection has no valid row the call returns at once, and the link is added all the
            // same.
            build(*other);
        }
        table.References()->Add(text(item, "Nome"), linked, kind == CampiPersonali::kMultipleLink,
                                flag(item, "TabellaIncorporata"), text(item, "CampoCodiceCollegato"),
                                text(item, "CampoDescrizioneCollegato"), krulUserMissingParam, krulUserMissingParam,
                                krulUserMissingParam, text(item, "Descrizione"), vybDefault,
                                int16_t(flag(item, "Obbligatorio") ? 1 : 0), text(item, "NomeGruppo"));
    }

    /// The user tables whose build has begun and not ended.
    QStringList m_underway;
};

} // namespace

void BuildUserTable(std::shared_ptr<clsDataSource> &row)
{
    try {
        UserTableBuilder().build(*row);
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError(QString(), QString());
    }
}

} // namespace quorvik::modGlobal
