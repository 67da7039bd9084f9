/*
 * Flattens the columns, indexes and relations of a table into three delimited texts.
 * structureTexts walks each collection from 1 to its count, gathers one entry per item in a shared
 * list, and joins that list before clearing it for the next part. The page kind changes the
 * relation entries alone.
 */
#include "kestrel_web/structureTexts_p.h"

#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefRelations.h"
#include "table/clsTable.h"
#include "util/modGlobal_types.h"

#include <QStringList>

namespace kweb {

namespace {

QString truth(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

} // namespace

StructureTexts structureTexts(const clsTable &table, StructurePages pages)
{
    StructureTexts out;
    QStringList entries;
    const auto columns = table.Columns();
    for (int i = 1; i <= columns->Count(); ++i) {
        const auto c = columns->Item(i);
        entries << c->Name() + QLatin1Char(',')
                       + QString::number(::modGlobal::GetADODataTypeForDB(krxtMSJet, c->dataType(), 0))
                       + QLatin1Char(',') + QString::number(c->DataSize()) + QLatin1Char(',') + truth(c->Autoincrement())
                       + QLatin1Char(',') + truth(c->Required());
    }
    out.fields = entries.join(QLatin1Char('|'));

    entries.clear();
    const auto oidColumn = table.OIDColumn();
    const QString oidName = table.OIDColumnName();
    const auto indexes = table.Indexes();
    for (int i = 1; i <= indexes->Count(); ++i) {
        const auto index = indexes->Item(i);
        QString entry = index->Name();
        // Primary is tested first, so an index that is both primary and unique is marked #Primary.
        if (index->Primary()) entry += QStringLiteral(",#Primary");
        else if (index->Unique()) entry += QStringLiteral(",#Unique");
        const QString fields = index->GetFields();
        entry += QLatin1Char(',') + fields;
        // With a key column OID, a unique index Codice over the field Codice becomes
        // "Codice,#Unique,Codice,OID", unless the link is switched off or the OID column is a
        // custom one. A field already spelled "oid" keeps the key from being added twice.
        if (!index->DisableOIDFieldLink() && !(oidColumn && oidColumn->CustomField())) {
            bool listed = false;
            for (const QString &f : fields.split(QLatin1Char(',')))
                listed |= f.compare(oidName, Qt::CaseInsensitive) == 0;
            if (!listed) entry += QLatin1Char(',') + oidName;
        }
        entries << entry;
    }
    out.indexes = entries.join(QLatin1Char('|'));

    entries.clear();
    const auto relations = table.Relations();
    // A table without a relations collection gives an empty text.
    for (int i = 1; relations && i <= relations->Count(); ++i) {
        const auto r = relations->Item(i);
        entries << (pages == StructurePages::Asp
                        ? r->ColumnName() + QLatin1Char(',') + r->RelatedTableName() + QLatin1Char(',') + r->Name()
                        : r->ColumnName() + QLatin1Char(',') + r->RelatedTableName().toLower());
    }
    out.relations = entries.join(QLatin1Char('|'));
    return out;
}

} // namespace kweb
