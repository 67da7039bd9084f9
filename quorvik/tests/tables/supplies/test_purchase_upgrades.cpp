// An older archive's purchases brought up to date: the supplier notes and
// their base, the supplies, the rows of both, the supplier payments and
// their instalments, each step from the version that brought it. Values
// an old version left are stored by hand before the archive is opened
// again as stored by that version.

#include "../delivery/SupplierShop.h"

#include "com/TextValues.h"

#include <QDateTime>

#include <string>

namespace {

const QString kRefusal = QStringLiteral("La nuova versione richiede la creazione di un nuovo Database, i dati precedenti "
                                        "possono essere importati mediante le apposite funzioni...\r\rN.B.: Verificare "
                                        "che i nomi dei campi");

class PurchaseUpgrades : public qvtest::SupplierShop {
protected:
    static com::Variant day(int year, int month, int d) { return com::fromQDateTime(QDateTime(QDate(year, month, d), QTime())); }
    /// A confirmed document (note or supply) of the day given: 5 of A1 at
    /// 8.00 and, when `free` is not 0, a free row of that quantity at 3.00.
    com::Variant received(qvtest::PurchaseSequence &entry, const char *quantity, const com::Variant &date, double free)
    {
        entry.document().setColValue(QStringLiteral("Data"), date);
        entry.add(article, quantity, 5, 8);
        if (free != 0) {
            const QString description = QStringLiteral("Pallet ") + entry.document().ColValueStr(QStringLiteral("Documento"));
            freeRow(entry.document(), {{"Descrizione", description}, {quantity, free}, {"PrezzoUnitario", 3.0}});
        }
        return entry.confirm();
    }
    /// The values of the columns of each row of the table, "a/b c/d", by date.
    QString values(const char *table, std::initializer_list<const char *> columns)
    {
        QStringList byColumn;
        for (const char *column : columns)
            byColumn << texts(QString::fromUtf8(table), QString::fromUtf8(column), QStringLiteral("Data")).join(QLatin1Char(';'));
        QStringList out;
        const qsizetype count = byColumn.first().split(QLatin1Char(';')).size();
        for (qsizetype i = 0; i < count; ++i) {
            QStringList values;
            for (const QString &column : byColumn) values << column.split(QLatin1Char(';')).value(i);
            out << values.join(QLatin1Char('/'));
        }
        return out.join(QLatin1Char(' '));
    }
    /// Adds a column an older version had, holding the date given on every row.
    void addOldDateColumn(const char *table, const char *column, const char *date)
    {
        const bool sqlite = GetParam().kind == krxtSQLite;
        cn->ExecuteQueryDirect(QStringLiteral("ALTER TABLE %1 ADD %2 %3")
                                   .arg(QString::fromUtf8(table), QString::fromUtf8(column),
                                        sqlite ? QStringLiteral("TEXT") : QStringLiteral("DATETIME NULL")));
        cn->ExecuteQueryDirect(QStringLiteral("UPDATE %1 SET %2='%3'").arg(QString::fromUtf8(table), QString::fromUtf8(column),
                                                                            QString::fromUtf8(date)));
    }
    /// The upgrade from `from`; false (with the refusal checked) when it is refused.
    bool upgraded(const char *table, double from, bool refused)
    {
        const QString refusal = qvtest::refusalOf([&] { reopenWithStoredVersion(QString::fromUtf8(table), from); });
        if (refused) {
            EXPECT_TRUE(refusal.contains(kRefusal)) << refusal.toStdString();
            return false;
        }
        EXPECT_EQ(refusal.toStdString(), "");
        return refusal.isEmpty();
    }
};

} // namespace

// The notes from 2005 on count their quantities again from both kinds of
// rows; an archive with notes of before 3.0 cannot be carried over, an
// empty one can.
TEST_P(PurchaseUpgrades, SupplierNotesCountTheirQuantitiesAgainFrom2005)
{
    ASSERT_TRUE(upgraded("TrasportiFornitori", 2.9, false)) << "an empty table";
    received(*note("B-1"), "QuantitàTrasporto", day(2004, 12, 31), 0);
    received(*note("B-2"), "QuantitàTrasporto", day(2005, 1, 1), 2);
    struct Case {
        double from;
        bool refused;
        const char *quantities;
    };
    // Last: the refused upgrade leaves the table at its old version.
    const Case cases[] = {{3.5, false, "99 99"}, {3.4, false, "99 7"}, {2.9, true, nullptr}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from);
        cn->ExecuteQueryDirect(QStringLiteral("UPDATE TrasportiBase SET QuantitàTotale=99"));
        if (upgraded("TrasportiFornitori", c.from, c.refused)) {
            EXPECT_EQ(values("TrasportiFornitori", {"QuantitàTotale"}), QString::fromUtf8(c.quantities));
        }
    }
}

// Every note of before 3.0 counts as archived; before 3.8 the charges'
// total is worked out again without the stamp duty.
TEST_P(PurchaseUpgrades, TheNotesBaseArchivesOldNotesAndTotalsTheirChargesWithoutTheStampDuty)
{
    auto entry = note();
    for (const auto &[column, value] : {std::pair{"ImportoSpeseTrasporto", 4.0}, {"ImportoSpeseImballaggio", 3.0},
                                        {"ImportoSpeseAssicurative", 2.0}, {"ImportoSpeseBancarie", 1.0},
                                        {"ImportoSpeseBolli", 2.0}})
        entry->document().setColValue(QString::fromUtf8(column), value);
    received(*entry, "QuantitàTrasporto", day(2026, 3, 1), 0);
    ASSERT_EQ(values("TrasportiBase", {"Archiviato", "ImportoTotaleOneri"}), QStringLiteral("True/12"));
    struct Case {
        double from;
        const char *after;
    };
    const Case cases[] = {{3.8, "False/99"}, {3.5, "False/10"}, {2.9, "True/10"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from);
        cn->ExecuteQueryDirect(QStringLiteral("UPDATE TrasportiBase SET Archiviato=0, ImportoTotaleOneri=99"));
        if (upgraded("TrasportiBase", c.from, false)) {
            EXPECT_EQ(values("TrasportiBase", {"Archiviato", "ImportoTotaleOneri"}), QString::fromUtf8(c.after));
        }
    }
}

// The supplies: archived before 2.4, the charges without the stamp duty
// before 3.4, the quantities of those from 2005 on counted again before
// 4.2; before 2.0 with supplies the archive cannot be carried over. The
// unique index dropped before 4.1 still keeps two equal supplies apart.
TEST_P(PurchaseUpgrades, SuppliesAreArchivedTheirChargesAndQuantitiesWorkedOutAgain)
{
    received(*supply("F-1"), "QuantitàCarico", day(2004, 12, 31), 0);
    auto entry = supply("F-2");
    for (const auto &[column, value] : {std::pair{"ImportoSpeseTrasporto", 4.0}, {"ImportoSpeseImballaggio", 3.0},
                                        {"ImportoSpeseAssicurative", 2.0}, {"ImportoSpeseBancarie", 1.0},
                                        {"ImportoSpeseBolli", 2.0}})
        entry->document().setColValue(QString::fromUtf8(column), value);
    received(*entry, "QuantitàCarico", day(2005, 1, 1), 2);
    struct Case {
        double from;
        bool refused;
        const char *after; // Archiviato/ImportoTotaleOneri/QuantitàTotale of the supplies of 2004 and 2005
    };
    const Case cases[] = {
        {4.2, false, "False/99/99 False/99/99"},
        {4.1, false, "False/99/99 False/99/7"},
        {3.9, false, "False/99/99 False/99/7"},
        {3.3, false, "False/0/99 False/10/7"},
        {2.3, false, "True/0/99 True/10/7"},
        {1.9, true, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from);
        cn->ExecuteQueryDirect(QStringLiteral("UPDATE Forniture SET Archiviato=0, ImportoTotaleOneri=99, QuantitàTotale=99"));
        if (!upgraded("Forniture", c.from, c.refused)) continue;
        EXPECT_EQ(values("Forniture", {"Archiviato", "ImportoTotaleOneri", "QuantitàTotale"}), QString::fromUtf8(c.after));
        EXPECT_EQ(texts(QStringLiteral("Forniture"), QStringLiteral("AnnoRiferimento"), QStringLiteral("Data")),
                  QStringList({"2004", "2005"}));
        // The same supplier, type, date and document again: refused by the index.
        answers->answers = {true, true, true};
        EXPECT_FALSE(qvtest::refusalOf([&] {
                         complete(QStringLiteral("Forniture"), QStringLiteral("1=0"))
                             ->AddRow(fieldsOf({{"Documento", "F-1"},
                                                {"Data", day(2004, 12, 31)},
                                                {"Fornitore", supplier},
                                                {"TipoDocumento", "FATTURA"},
                                                {"Causale", "ACQUISTO"}}));
                     }).isEmpty());
        EXPECT_EQ(texts(QStringLiteral("Forniture"), QStringLiteral("Documento")).size(), 2);
    }
}

// The rows of the notes and of the supplies get their final amount and
// their list amount from the versions that brought them. (The position an
// old version left empty cannot be stored under today's structure.)
TEST_P(PurchaseUpgrades, TheRowsGetTheirFinalAndListAmountsFromTheirVersion)
{
    received(*note("B-1"), "QuantitàTrasporto", day(2026, 3, 1), 2);
    received(*supply("F-1"), "QuantitàCarico", day(2026, 3, 1), 2);
    struct Case {
        const char *table;
        double from;
        const char *after; // ImportoFinale/ImportoListino
    };
    const Case cases[] = {
        {"DettagliDDTFornitori", 2.6, "48,8/8"},
        {"DettagliDDTFornitori", 2.7, "-1/8"},
        {"DettagliDDTFornitori", 2.8, "-1/-1"},
        {"DettagliDDTFornitoriLib", 1.6, "7,32/3"},
        {"DettagliDDTFornitoriLib", 1.7, "-1/3"},
        {"DettagliDDTFornitoriLib", 1.8, "-1/-1"},
        {"DettagliForniture", 2.5, "48,8/8"},
        {"DettagliForniture", 2.6, "-1/8"},
        {"DettagliForniture", 2.9, "-1/-1"},
        {"DettagliFornitureLib", 1.5, "7,32/3"},
        {"DettagliFornitureLib", 1.6, "-1/3"},
        {"DettagliFornitureLib", 1.7, "-1/-1"},
    };
    for (const Case &c : cases) {
        const QString table = QString::fromUtf8(c.table);
        SCOPED_TRACE(std::string(c.table) + " " + std::to_string(c.from));
        cn->ExecuteQueryDirect(QStringLiteral("UPDATE %1 SET ImportoFinale=-1, ImportoListino=-1").arg(table));
        if (!upgraded(c.table, c.from, false)) continue;
        QStringList values;
        for (const char *column : {"ImportoFinale", "ImportoListino"}) values << texts(table, QString::fromUtf8(column));
        EXPECT_EQ(values.join(QLatin1Char('/')), QString::fromUtf8(c.after));
    }
}

// The payments of before 2.2 work out their open amount from the paid
// instalments and take the number of instalments of their payment type;
// before 2.3 the start of the payment moves to its new column; the
// instalments of before 1.3 take their operation date from the old one.
TEST_P(PurchaseUpgrades, PaymentsWorkOutTheirOpenAmountAndTakeTheirOldDates)
{
    auto entry = supply();
    entry->add(article, "QuantitàCarico", 10, 8);
    const com::Variant paymentOID = entry->pay("RI.BA. 30/60/90")->RowOID();
    entry->confirm();
    {
        cn->BeginTrans(false);
        auto payment = stored("AcquistoFornitori", paymentOID);
        auto rows = payment->GetReference(QStringLiteral("Dettagli"), QStringLiteral("NumeroRata"));
        ASSERT_TRUE(rows->RowFirst());
        rows->setColValue(QStringLiteral("Pagato"), true);
        rows->UpdateRow();
        payment->UpdateRow();
        cn->CommitTrans();
    }
    const QString open = texts(QStringLiteral("AcquistoFornitori"), QStringLiteral("ImportoDaPagare")).value(0);
    ASSERT_EQ(open, QStringLiteral("48,8"));
    addOldDateColumn("AcquistoFornitori", "DataInizioPagamento", "2026-02-01 00:00:00");
    struct Case {
        double from;
        const char *after; // ImportoDaPagare/NumeroRate/DataDecorrenzaPagamento
    };
    const Case cases[] = {{2.3, "1/7/"}, {2.2, "1/7/01/02/2026"}, {2.1, "48,8/3/01/02/2026"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from);
        cn->ExecuteQueryDirect(QStringLiteral("UPDATE AcquistoFornitori SET ImportoDaPagare=1, NumeroRate=7, "
                                              "DataDecorrenzaPagamento=NULL"));
        if (!upgraded("AcquistoFornitori", c.from, false)) continue;
        QStringList values;
        for (const char *column : {"ImportoDaPagare", "NumeroRate", "DataDecorrenzaPagamento"})
            values << texts(QStringLiteral("AcquistoFornitori"), QString::fromUtf8(column)).value(0);
        EXPECT_EQ(values.join(QLatin1Char('/')), QString::fromUtf8(c.after));
    }

    addOldDateColumn("DettagliAcquistoFornitori", "DataPagamento", "2026-02-01 00:00:00");
    for (const double from : {1.3, 1.2}) {
        SCOPED_TRACE(from);
        cn->ExecuteQueryDirect(QStringLiteral("UPDATE DettagliAcquistoFornitori SET DataOperazione=NULL"));
        if (!upgraded("DettagliAcquistoFornitori", from, false)) continue;
        const QStringList dates = texts(QStringLiteral("DettagliAcquistoFornitori"), QStringLiteral("DataOperazione"));
        EXPECT_EQ(dates.size(), 2);
        for (const QString &date : dates) EXPECT_EQ(date.startsWith(QStringLiteral("01/02/2026")), from < 1.3) << date.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, PurchaseUpgrades, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
