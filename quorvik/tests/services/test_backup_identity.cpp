// Which working row a whole restore into a server archive takes a saved one
// for. The copy matches them by their unique values, and those come back
// into use (a deleted document's number, an instalment's day and number):
// a row made since under saved values must not be written over, while a
// saved row is still taken for the working row that holds its identity.

#include "BackupRunFixture.h"

#include "quorvik/tables/common/DocumentColumns.h"

#include "database/clsKestrel.h"
#include "definitions/clsDefColumns.h"

using namespace Qt::StringLiterals;
using qvtest::BackupRun;

namespace {

com::Variant dayOf2026(int month, int d) { return com::fromQDateTime(QDateTime(QDate(2026, month, d), QTime())); }

/// Sales 1 (10/01, 1 A1, 12.20) and 2 (20/02, 2 A1, 24.40) of the customer
/// C1, each paid in cash; each test makes its whole backup.
class DocumentIdentity : public BackupRun {
protected:
    void SetUp() override
    {
        BackupRun::SetUp();
        saleOn(QDate(2026, 1, 10));
        saleOn(QDate(2026, 2, 20), 2);
    }
    void save()
    {
        run(whole());
        ASSERT_EQ(host.errors.join(u'|').toStdString(), "");
        closeBackupArchive();
        host.boxes.clear();
    }
    /// A sale of C1 on 14/03 of `documentType`, `a3` of A3 (10.00 + 22 %
    /// VAT each), paid in cash.
    com::Variant saleOfA3(const char *documentType, int a3)
    {
        auto s = sale("C1", documentType);
        s->document().setColValue(u"Data"_s, dayOf2026(3, 14));
        s->add({articles[2], double(a3)});
        s->pay(u"CONTANTI"_s);
        return s->confirm();
    }
    void expectRefused()
    {
        EXPECT_EQ(host.errors.join(u'|').toStdString(), "");
        EXPECT_TRUE(host.lastBox().startsWith(u"Ripristino non eseguito"_s)) << host.lastBox().toStdString();
        EXPECT_TRUE(host.lastBox().contains(u"\r\rNessun dato è stato modificato. Cambiare il numero dei documenti "_s))
            << host.lastBox().toStdString();
    }
    void expectCompleted()
    {
        EXPECT_EQ(host.errors.join(u'|').toStdString(), "");
        EXPECT_EQ(host.lastBox().toStdString(), "OPERAZIONE COMPLETATA.");
    }
    /// The customers' instalments as "number amount", by number.
    std::string instalments() const
    {
        QStringList out;
        for (const QString &r : contentOf(*cn, u"DettagliPagamentiCliente"_s, {u"Numero"_s, u"Importo"_s}))
            out << r.section(u'|', 0, 0) + u' ' + r.section(u'|', 1);
        out.sort();
        return out.join(u" | "_s).toStdString();
    }
    QString customerTotal() { return row(u"Clienti"_s, u"Codice"_s, u"C1"_s)->ColValueStr(u"TotaleVenduto"_s); }
    /// Sale 2 deleted, an invoice of 3 A3 (36.60) paid the same day takes
    /// its instalment's day and number.
    void invoiceTakingSale2sInstalment()
    {
        complete(u"Vendite"_s, u"Numero=2"_s)->DeleteRow();
        ASSERT_EQ(instalments(), "1 12,2");
        saleOfA3("FATTURA", 3);
        ASSERT_EQ(instalments(), "1 12,2 | 2 36,6");
    }
    /// The invoice keeps its instalment after a restore, `refused` naming
    /// the two instalments: C1 12.20 + 36.60 = 48.80.
    void expectInstalmentKept(bool refused)
    {
        if (refused) {
            expectRefused();
            EXPECT_TRUE(host.lastBox().contains(u"Dettagli Pagamenti Cliente N. 2 del 14/03/2026 salvato, l'elemento "
                                                "N. 2 del 14/03/2026 dell'archivio"_s))
                << host.lastBox().toStdString();
            EXPECT_FALSE(host.lastBox().contains(u"Documenti Clienti"_s)) << host.lastBox().toStdString();
        } else {
            expectCompleted();
        }
        EXPECT_EQ(instalments(), "1 12,2 | 2 36,6");
        EXPECT_EQ(count(*cn, u"Vendite"_s), 2);
        EXPECT_EQ(customerTotal().toStdString(), "48,8");
    }
    /// Sale `number` changed after the backup and saved as a form saves it.
    void changeSale(int number, const QString &column, const com::Variant &value)
    {
        auto changed = complete(u"Vendite"_s, u"Numero="_s + QString::number(number));
        changed->setColValue(column, value);
        ASSERT_EQ(qvtest::saveAsAForm(*changed).toStdString(), "");
        host.boxes.clear();
    }
};

// A backup whose rows have no identity (made before they were given one)
// restores into its own archive as it always did: sale 2 of the same day
// is the same sale, the receipt made since (number 3, 48.80) stays.
TEST_P(DocumentIdentity, ABackupWithoutIdentitiesRestoresAsBefore)
{
    save();
    const QString identity = QString::fromUtf8(quorvik::tables::kArchiveIdentityName);
    const auto tables = database->Tables();
    for (int32_t i = 1; i <= tables->Count(); ++i) {
        const auto t = tables->Item(com::Variant(i));
        if (!t->SystemTable() && t->Columns()->Exist(identity))
            backupArchive().ExecuteQueryDirect(u"UPDATE "_s + t->Name() + u" SET "_s + identity + u" = NULL"_s);
    }
    closeBackupArchive();
    auto s = receipt();
    s->add({articles[0], 4});
    s->pay(u"CONTANTI"_s);
    s->confirm();

    run(whole(true));
    expectCompleted();
    EXPECT_EQ(count(*cn, u"Vendite"_s), 3);
    EXPECT_EQ(stockOf(0).toStdString(), "93");
    EXPECT_EQ(customerTotal().toStdString(), "85,4");
}

// The backup numbers the document types itself: with "ACCONTO FATTURA"
// removed beforehand, its receipts' type has another key there than here.
// Sale 2 deleted, a receipt of 3 A3 (36.60) takes its number: the check
// follows the links to the types' descriptions, as the copy does, and
// refuses.
TEST_P(DocumentIdentity, DocumentTypesKeyedOtherwiseInTheBackupStillShowTheClash)
{
    complete(u"TipiDocumento"_s, u"Descrizione='ACCONTO FATTURA'"_s)->DeleteRow();
    save();
    complete(u"Vendite"_s, u"Numero=2"_s)->DeleteRow();
    const com::Variant receiptKey = saleOfA3("SCONTRINO FISCALE", 3);
    ASSERT_EQ(saleRows(receiptKey), "2 14/03/2026 A3 3");

    run(whole(true));
    expectRefused();
    EXPECT_TRUE(host.lastBox().contains(
        u"Documenti Clienti N. 2 del 20/02/2026 salvato, il documento N. 2 del 14/03/2026 dell'archivio"_s))
        << host.lastBox().toStdString();
    EXPECT_EQ(saleRows(receiptKey), "2 14/03/2026 A3 3");
    EXPECT_EQ(stockOf(0).toStdString(), "99");
    EXPECT_EQ(stockOf(2).toStdString(), "97");
    // 12.20 + 36.60.
    EXPECT_EQ(customerTotal().toStdString(), "48,8");
}

// Sale 2 deleted, an invoice of 3 A3 (36.60) paid the same day: no number
// of a document clashes, but its instalment takes the day and the number
// of sale 2's. The restore is refused and the invoice keeps its instalment.
TEST_P(DocumentIdentity, AnInstalmentMadeSinceUnderASavedOnesNumberIsNeverWrittenOver)
{
    save();
    invoiceTakingSale2sInstalment();
    run(whole(true));
    expectInstalmentKept(true);
}

// Sale 2 (20/02, 2 A1, 24.40) changed since the backup and saved as a form
// saves it: a whole restore writes the saved version over it, rows
// included, and completes. Its day changed or only its note, sale 2 is back
// as saved: 20/02, its one row of 2 A1; A1 100 - 1 - 2 = 97, 3 unloaded;
// the customer 12.20 + 24.40 = 36.60.
TEST_P(DocumentIdentity, ASavedSaleChangedSinceIsWrittenBackWithItsRows)
{
    save();
    struct Case {
        const char *name, *column;
        com::Variant value;
    };
    const Case cases[] = {
        {"its note", "Note", com::Variant(u"cambiata dopo il salvataggio"_s)},
        {"its day", "Data", dayOf2026(2, 21)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto changed = complete(u"Vendite"_s, u"Numero=2"_s);
        const com::Variant key = changed->RowOID();
        changed->setColValue(QString::fromUtf8(c.column), c.value);
        ASSERT_EQ(qvtest::saveAsAForm(*changed).toStdString(), "");
        host.boxes.clear();
        host.errors.clear();
        run(whole(true));
        expectCompleted();
        EXPECT_EQ(count(*cn, u"Vendite"_s), 2);
        EXPECT_EQ(count(*cn, u"DettagliVendite"_s), 2);
        const auto back = complete(u"Vendite"_s, u"Numero=2"_s);
        EXPECT_EQ(back->ColValueStr(u"Note"_s).toStdString(), "");
        EXPECT_EQ(saleRows(back->RowOID()), "2 20/02/2026 A1 2") << "key before: " << key.toString().toStdString();
        EXPECT_EQ(stockOf(0).toStdString(), "97");
        EXPECT_EQ(article(0)->ColValueStr(u"QuantitàTotaleScarichi"_s).toStdString(), "3");
        EXPECT_EQ(customerTotal().toStdString(), "36,6");
    }
}

// Sale 3 (05/03, 1 A1, 12.20) has a row alike sale 1's in every column the
// rows store, and the copy matches such rows by their columns. Changed since
// and written back, sale 3 keeps a row of its own, and so does sale 1: A1
// 100 - 1 - 2 - 1 = 96 with 4 unloaded, C1 12.20 + 24.40 + 12.20 = 48.80.
TEST_P(DocumentIdentity, ASavedSaleWrittenBackKeepsARowOfItsOwnBesideAnotherSalesRowAlikeIt)
{
    saleOn(QDate(2026, 3, 5));
    save();
    changeSale(3, u"Note"_s, u"cambiata dopo il salvataggio"_s);
    run(whole(true));
    expectCompleted();
    EXPECT_EQ(count(*cn, u"Vendite"_s), 3);
    EXPECT_EQ(count(*cn, u"DettagliVendite"_s), 3);
    EXPECT_EQ(saleRows(complete(u"Vendite"_s, u"Numero=1"_s)->RowOID()), "1 10/01/2026 A1 1");
    EXPECT_EQ(saleRows(complete(u"Vendite"_s, u"Numero=3"_s)->RowOID()), "3 05/03/2026 A1 1");
    const auto rows = database->Tables()->Item(com::Variant(u"Vendite"_s))->References()->Item(u"Dettagli"_s);
    EXPECT_EQ(count(*cn, rows->CrossReferenceTableName()), 3);
    const auto linked = cn->ExecuteQueryDirect(u"SELECT COUNT(DISTINCT "_s + rows->CrossReferencedOID()->Name()
                                               + u") FROM "_s + rows->CrossReferenceTableName());
    EXPECT_EQ(linked->Fields()->Item(com::Variant(int32_t(0)))->Value().toLong(), 3) << "a row linked to two sales";
    EXPECT_EQ(stockOf(0).toStdString(), "96");
    EXPECT_EQ(article(0)->ColValueStr(u"QuantitàTotaleScarichi"_s).toStdString(), "4");
    EXPECT_EQ(customerTotal().toStdString(), "48,8");
}

INSTANTIATE_TEST_SUITE_P(Engines, DocumentIdentity, ::testing::Values(qvtest::kEngines[1]), qvtest::engineName);

/// Sales 1 and 2 saved by a backup of the first quarter's movements, which
/// the working archive keeps; the restore of a period merges the saved
/// movements into it, on either engine.
class PeriodIdentity : public DocumentIdentity {
protected:
    /// The related rows (the customer, the articles) are linked, not
    /// written over: their saved totals would replace today's.
    static quorvik::BackupRestoreChoices period(bool restore, const QDate &to = QDate(2026, 3, 31))
    {
        quorvik::BackupRestoreChoices c;
        c.Restore = restore;
        c.FromDateSel = com::fromQDateTime(QDateTime(QDate(2026, 1, 1), QTime()));
        c.ToDateSel = com::fromQDateTime(QDateTime(to, QTime()));
        return c;
    }
    void savePeriod()
    {
        run(period(false));
        ASSERT_EQ(host.errors.join(u'|').toStdString(), "");
        ASSERT_EQ(count(backupArchive(), u"Vendite"_s), 2);
        closeBackupArchive();
        host.boxes.clear();
    }
    /// Sale 2 deleted (A1 back to 99), a receipt of C1 on 14/03 of 4 A1 and
    /// 1 A3 takes its number: 5 x 10.00 = 50.00 + 22 % = 61.00.
    com::Variant receiptUnderSale2sNumber()
    {
        complete(u"Vendite"_s, u"Numero=2"_s)->DeleteRow();
        auto s = receipt();
        s->document().setColValue(u"Data"_s, dayOf2026(3, 14));
        s->add({articles[0], 4});
        s->add({articles[2], 1});
        s->pay(u"CONTANTI"_s);
        return s->confirm();
    }
    /// The working archive as the receipt left it: A1 100 - 1 - 4 = 95, A3
    /// 99 (1 unloaded), C1 12.20 + 61.00 = 73.20.
    void expectReceiptKept(const com::Variant &receiptKey, const QString &day)
    {
        const std::string d = day.toStdString();
        EXPECT_EQ(saleRows(receiptKey), "2 " + d + " A1 4 | 2 " + d + " A3 1");
        EXPECT_EQ(count(*cn, u"Vendite"_s), 2);
        EXPECT_EQ(count(*cn, u"DettagliVendite"_s), 3);
        EXPECT_EQ(stockOf(0).toStdString(), "95");
        EXPECT_EQ(stockOf(2).toStdString(), "99");
        EXPECT_EQ(article(2)->ColValueStr(u"QuantitàTotaleScarichi"_s).toStdString(), "1");
        EXPECT_EQ(customerTotal().toStdString(), "73,2");
    }
};

// The saved sale 2 of 20/02 is in the period restored: a receipt that took
// its number since is never written over, whatever its own day (the copy
// finds it among all the working rows), nor when the backup's rows have no
// identity (they are then told by the day). Nothing is changed.
TEST_P(PeriodIdentity, APeriodRestoreNeverWritesASavedSaleOverAReceiptThatTookItsNumber)
{
    savePeriod();
    const com::Variant receiptKey = receiptUnderSale2sNumber();
    expectReceiptKept(receiptKey, u"14/03/2026"_s);
    struct Case {
        const char *name;
        QDate day;
        bool identitiesCleared;
    };
    const Case cases[] = {
        {"made in the period", QDate(2026, 3, 14), false},
        {"made after the period", QDate(2026, 4, 14), false},
        {"made on the saved sale's day", QDate(2026, 2, 20), false},
        {"saved without identities", QDate(2026, 3, 14), true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        cn->ExecuteQueryDirect(u"UPDATE Vendite SET Data="_s
                               + clsKestrel::FormatValueForQuery(com::fromQDateTime(QDateTime(k.day, QTime())), krxdDate,
                                                                 cn->ProviderType())
                               + u" WHERE OID="_s + receiptKey.toString());
        if (k.identitiesCleared) {
            backupArchive().ExecuteQueryDirect(u"UPDATE Vendite SET "_s
                                               + QString::fromUtf8(quorvik::tables::kArchiveIdentityName) + u" = NULL"_s);
            closeBackupArchive();
        }
        host.boxes.clear();
        host.errors.clear();
        run(period(true));
        expectRefused();
        const QString day = k.day.toString(u"dd/MM/yyyy"_s);
        EXPECT_TRUE(host.lastBox().contains(u"Documenti Clienti N. 2 del 20/02/2026 salvato, il documento N. 2 del "_s
                                            + day + u" dell'archivio"_s))
            << host.lastBox().toStdString();
        EXPECT_FALSE(host.lastBox().contains(u"N. 1 "_s)) << "sale 1 is its own saved self";
        expectReceiptKept(receiptKey, day);
        EXPECT_EQ(count(backupArchive(), u"Vendite"_s), 2) << "the backup as it was";
        closeBackupArchive();
    }
}

// Only the saved rows the period brings are compared: restoring January
// leaves the saved sale 2 (and its number, which the receipt took) out, and
// brings sale 1 back over itself. A saved sale whose day was changed since
// is the same document by its identity, and is written back as saved.
TEST_P(PeriodIdentity, APeriodRestoreComparesOnlyItsOwnRowsAndTakesASavedSaleForItsChangedSelf)
{
    savePeriod();
    changeSale(2, u"Data"_s, dayOf2026(2, 21));
    run(period(true));
    expectCompleted();
    EXPECT_EQ(count(*cn, u"Vendite"_s), 2);
    EXPECT_EQ(count(*cn, u"DettagliVendite"_s), 2);
    // Sale 2 as saved: 20/02, 2 A1; A1 100 - 1 - 2 = 97; C1 12.20 + 24.40.
    EXPECT_EQ(saleRows(complete(u"Vendite"_s, u"Numero=2"_s)->RowOID()), "2 20/02/2026 A1 2");
    EXPECT_EQ(stockOf(0).toStdString(), "97");
    EXPECT_EQ(customerTotal().toStdString(), "36,6");

    const com::Variant receiptKey = receiptUnderSale2sNumber();
    host.boxes.clear();
    run(period(true, QDate(2026, 1, 31)));
    expectCompleted();
    expectReceiptKept(receiptKey, u"14/03/2026"_s);
    EXPECT_EQ(saleRows(complete(u"Vendite"_s, u"Numero=1"_s)->RowOID()), "1 10/01/2026 A1 1");
}

// Sale 2 deleted, an invoice of 3 A3 (36.60) paid the same day takes the
// day and number of sale 2's instalment. The quarter's restore brings that
// instalment with sale 2's payment and is refused; January's does not
// bring it and completes. The invoice keeps its instalment; C1 12.20 +
// 36.60 = 48.80.
TEST_P(PeriodIdentity, APeriodRestoreNeverWritesASavedInstalmentOverOneMadeSinceUnderItsNumber)
{
    savePeriod();
    invoiceTakingSale2sInstalment();
    run(period(true));
    expectInstalmentKept(true);

    host.boxes.clear();
    run(period(true, QDate(2026, 1, 31)));
    expectInstalmentKept(false);
}

INSTANTIATE_TEST_SUITE_P(Engines, PeriodIdentity, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
