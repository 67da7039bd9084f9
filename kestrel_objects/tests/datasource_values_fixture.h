#pragma once

// The data sources' archive with one more table whose columns cover the
// kinds of value a row holds: short text, Boolean, date, upper-case text,
// decimal and integer numbers, and a reference shown by code and description.
// Its table class writes down the row and field events it hears.

#include "datasource_fixture.h"

namespace kotest {
namespace dsarchive {

/// The table class of the cards: writes down what it hears; `refuse` names
/// the column whose change it refuses, `onNewRow` runs in OnNewRow.
class CardEvents final : public itfSetData {
public:
    QStringList log;
    QString refuse;
    std::function<void(clsDataSource &)> onNewRow;

    void OnNewRow(clsDataSource &ds) override
    {
        log << QStringLiteral("OnNewRow");
        if (onNewRow) onNewRow(ds);
    }
    bool refuseRow = false;
    bool refuseRowAsCancel = false;
    void OnUpdateRow(clsDataSource &ds) override
    {
        log << QStringLiteral("OnUpdateRow");
        if (refuseRow)
            throw com::ComError(int32_t(0x80040301), QStringLiteral("Regole"), QStringLiteral("riga rifiutata"));
        if (refuseRowAsCancel) ds.RaiseException(QStringLiteral("riga rifiutata"));
    }
    void OnBeforeUpdateField(clsDataSource &, QString &column) override
    {
        log << QStringLiteral("OnBeforeUpdateField ") + column;
        if (!refuse.isEmpty() && column.compare(refuse, Qt::CaseInsensitive) == 0)
            throw com::ComError(int32_t(0x80040301), QStringLiteral("Regole"), QStringLiteral("valore rifiutato"));
    }
    void OnUpdateField(clsDataSource &, QString &column) override { log << QStringLiteral("OnUpdateField ") + column; }
};

class tblSchede final : public itfDefTable {
public:
    std::shared_ptr<itfSetData> setData;
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Schede"));
        identity.setDescription(QStringLiteral("Schede"));
        identity.setVersion(1);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override
    {
        col.Add(QStringLiteral("Codice"), krxdText, 5);
        const auto optional = [&](const char *name, Kestrel_DataType type, int16_t size = 0) {
            col.Add(QString::fromLatin1(name), type, size, {}, {}, krulUserMissingParam, krulUserMissingParam,
                    krulUserMissingParam, false);
        };
        optional("Attivo", krxdBoolean);
        optional("Giorno", krxdDate);
        optional("Sigla", krxdUCaseText, 10);
        optional("Importo", krxdDouble);
        optional("Pezzi", krxdInteger);
        ref.Add(QStringLiteral("Categoria"), QStringLiteral("Categorie"), false, false, QStringLiteral("Codice"),
                QStringLiteral("Descrizione"), krulUserMissingParam, krulUserMissingParam, krulUserMissingParam, {},
                vybDefault, 0);
        inx.Add(QStringLiteral("Codice"), true);
    }
    void DefineDefaultData(std::shared_ptr<itfSetData> &object) override { object = setData; }
};

} // namespace dsarchive

/// The archive and its cards: three cards, the first two filled, the third
/// with every value but its code Null.
class CardArchive : public DataSourceArchive {
protected:
    void addTables() override
    {
        cardEvents = std::make_shared<dsarchive::CardEvents>();
        auto cls = std::make_shared<dsarchive::tblSchede>();
        cls->setData = cardEvents;
        schede = clsDatabaseInternal::AddTable(*db, cls);
    }
    void SetUp() override
    {
        DataSourceArchive::SetUp();
        if (HasFatalFailure()) return;
        const QString category = schede->ReferenceOIDColumnName(QStringLiteral("Categoria"));
        const QString t = kind == krxtSQLite ? QStringLiteral("1") : QStringLiteral("TRUE");
        admin->execute(QStringLiteral("INSERT INTO Schede (Codice, Attivo, Giorno, Sigla, Importo, Pezzi, %1) VALUES "
                                      "('S1', %2, '2026-03-01', 'AB', 10, 7, 2)")
                           .arg(category, t));
        admin->execute(QStringLiteral("INSERT INTO Schede (Codice, Attivo, Giorno, Sigla, Importo, Pezzi, %1) VALUES "
                                      "('S2', %2, '2026-03-02', 'CD', 20.5, 0, 3)")
                           .arg(category, kind == krxtSQLite ? QStringLiteral("0") : QStringLiteral("FALSE")));
        admin->execute(QStringLiteral("INSERT INTO Schede (Codice) VALUES ('S3')"));
    }

    /// The card of that code, current in a data source of its own.
    std::shared_ptr<clsDataSource> card(const QString &code, bool readOnly = false)
    {
        auto ds = source(schede, QStringLiteral("Codice = '") + code + QLatin1Char('\''), {}, readOnly);
        EXPECT_TRUE(ds->RowFirst()) << code.toStdString();
        return ds;
    }

    com::Variant stored(const QString &column, const QString &code)
    {
        return scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM Schede WHERE Codice = '") + code
                      + QLatin1Char('\''));
    }

    std::shared_ptr<dsarchive::CardEvents> cardEvents;
    std::shared_ptr<clsTable> schede;
};

} // namespace kotest
