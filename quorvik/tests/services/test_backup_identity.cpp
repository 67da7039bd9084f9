// Which working row a whole restore into a server archive takes a saved one
// for. The copy matches them by their unique values, and those come back
// into use (a deleted document's number, an instalment's day and number):
// a row made since under saved values must not be written over, while a
// saved row is still taken for the working row that holds its identity.

#include "BackupRunFixture.h"

#include "quorvik/tables/common/DocumentColumns.h"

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
    complete(u"Vendite"_s, u"Numero=2"_s)->DeleteRow();
    ASSERT_EQ(instalments(), "1 12,2");
    saleOfA3("FATTURA", 3);
    ASSERT_EQ(instalments(), "1 12,2 | 2 36,6");

    run(whole(true));
    expectRefused();
    EXPECT_TRUE(host.lastBox().contains(u"Dettagli Pagamenti Cliente N. 2 del 14/03/2026 salvato, l'elemento N. 2 "
                                        "del 14/03/2026 dell'archivio"_s))
        << host.lastBox().toStdString();
    EXPECT_FALSE(host.lastBox().contains(u"Documenti Clienti"_s)) << host.lastBox().toStdString();
    EXPECT_EQ(instalments(), "1 12,2 | 2 36,6");
    EXPECT_EQ(count(*cn, u"Vendite"_s), 2);
    EXPECT_EQ(customerTotal().toStdString(), "48,8");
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

INSTANTIATE_TEST_SUITE_P(Engines, DocumentIdentity, ::testing::Values(qvtest::kEngines[1]), qvtest::engineName);

} // namespace
