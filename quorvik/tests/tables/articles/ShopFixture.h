#pragma once

// A shop on the program's real archive: articles, their sectors and lists,
// suppliers and customers added through the table classes, as the forms
// add them.

#include "../../support/Money.h"
#include "../../support/ProgramTables.h"

#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include <initializer_list>
#include <utility>

namespace qvtest {

using Values = std::initializer_list<std::pair<const char *, com::Variant>>;

class Shop : public ProgramTables {
protected:
    static clsDataSource::FieldValues fieldsOf(Values values)
    {
        clsDataSource::FieldValues fields;
        for (const auto &[name, value] : values) fields.emplace_back(QString::fromUtf8(name), value);
        return fields;
    }
    /// A data source of the table with complete information, standing on
    /// the rows that meet the criterion.
    std::shared_ptr<clsDataSource> complete(const QString &name, const QString &where = QStringLiteral("1=1"))
    {
        auto ds = table(name)->GetDataSource(cn, oqoComplete, false, where);
        ds->RowFirst();
        return ds;
    }
    /// The stored row of the table with that OID, with complete information.
    std::shared_ptr<clsDataSource> stored(const char *name, const com::Variant &oid)
    {
        auto ds = complete(QString::fromUtf8(name), QStringLiteral("OID=") + oid.toString());
        EXPECT_FALSE(ds->DataEmpty()) << name;
        return ds;
    }
    com::Variant add(const char *name, Values values)
    {
        return complete(QString::fromUtf8(name), QStringLiteral("1=0"))->AddRow(fieldsOf(values));
    }
    /// A new sector of that description with its own markup for the list.
    com::Variant sectorWithMarkup(const char *description, const com::Variant &list, double markup)
    {
        const com::Variant sector = add("Settori", {{"Descrizione", description}});
        stored("Settori", sector)
            ->AddReferenceRow(QStringLiteral("ListiniPredefiniti"),
                              {{QStringLiteral("Listino"), QStringLiteral("OID:") + list.toString()},
                               {QStringLiteral("PercentualeRicarico"), markup}});
        return sector;
    }
    /// A new article being typed, not yet saved.
    std::shared_ptr<clsDataSource> newArticle()
    {
        auto ds = complete(QStringLiteral("Articoli"), QStringLiteral("1=0"));
        ds->NewRow();
        return ds;
    }
    /// Types the values one by one, in order, as an operator would.
    static void type(clsDataSource &ds, Values values)
    {
        for (const auto &[name, value] : values) ds.setColValue(QString::fromUtf8(name), value);
    }
    /// A free row of the document, its values typed in order, written.
    static std::shared_ptr<clsDataSource> freeRow(clsDataSource &document, Values values)
    {
        auto rows = document.GetReference(QStringLiteral("DettagliLiberi"));
        rows->NewRow();
        type(*rows, values);
        rows->UpdateRow();
        return rows;
    }
    /// The values of a column over what the row offers for a reference, sorted.
    static QStringList offered(clsDataSource &ds, const char *reference, const char *column)
    {
        auto list = ds.GetReferenceSelection(QString::fromUtf8(reference), {}, vybDefault, {}, 0, oqoComplete, false);
        QStringList out;
        for (bool more = !list->DataEmpty() && list->RowFirst(); more; more = list->RowNext())
            out << list->ColValueStr(QString::fromUtf8(column));
        out.sort();
        return out;
    }
    static com::Currency amountOf(const clsDataSource &ds, const char *column)
    {
        return ds.ColValueNum(QString::fromUtf8(column)).toCurrency();
    }
    static double numberOf(const clsDataSource &ds, const char *column)
    {
        return ds.ColValueNum(QString::fromUtf8(column)).toDouble();
    }
    /// The OID of the row of a table whose column holds the text, as a reference text.
    QString oidOf(const char *name, const char *column, const char *text)
    {
        return QStringLiteral("OID:") + row(QString::fromUtf8(name), QString::fromUtf8(column), QString::fromUtf8(text))->RowOID().toString();
    }
};

} // namespace qvtest
