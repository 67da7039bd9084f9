// The verification and repair tools on an archive spoiled by hand, with no
// window: duplicate links of owned rows, fulfilment flags against their
// dates, a payment that lost its cash-book row.

#include "../tables/delivery/CustomerShop.h"
#include "../support/RecordedBatchHost.h"

#include "quorvik/services/VerificationTools.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSourceEvents.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"

#include "com/TextValues.h"
#include "ado/Recordset.h"

#include <functional>
#include <new>
#include <stdexcept>

namespace {

using namespace Qt::StringLiterals;

class VerificationTools : public qvtest::CustomerShop {
protected:
    /// The sales' rows link table and its two columns.
    struct Links {
        QString table, container, referenced;
    };
    Links salesRows()
    {
        auto reference = table(u"Vendite"_s)->References()->Item(u"Dettagli"_s);
        return {reference->CrossReferenceTableName(), reference->CrossContainerOID()->Name(),
                reference->CrossReferencedOID()->Name()};
    }
    /// The containers each referenced row stands with, "row:container,container".
    QStringList linksOf(const Links &l)
    {
        QStringList out;
        auto rs = cn->ExecuteQueryDirect(u"SELECT "_s + l.referenced + u" AS R, "_s + l.container + u" AS C FROM "_s
                                         + l.table + u" ORDER BY "_s + l.referenced + u", "_s + l.container);
        for (; !rs->EOF_(); rs->MoveNext())
            out << rs->Fields()->Item(u"R"_s)->Value().toString() + u':' + rs->Fields()->Item(u"C"_s)->Value().toString();
        return out;
    }
    void spoil(const char *tableName, const com::Variant &oid, std::initializer_list<std::pair<const char *, com::Variant>> values)
    {
        auto ds = complete(QString::fromUtf8(tableName), u"OID="_s + oid.toString());
        ds->Events()->setDisableEvents(true);
        for (const auto &[column, value] : values) ds->setColValue(QString::fromUtf8(column), value);
        ds->UpdateRow();
    }
    bool fulfilled(const char *tableName, const com::Variant &oid)
    {
        return stored(tableName, oid)->ColValueBool(u"Evaso"_s);
    }
};

// The row of the first invoice linked also to the second and the third
// invoice: only its link to the first (lowest) invoice stays.
TEST_P(VerificationTools, ADuplicateLinkKeepsOnlyTheLowestContainer)
{
    const com::Variant first = invoice(0, 1), second = invoice(1, 1), third = invoice(2, 1);
    const Links l = salesRows();
    const auto rowsOf = [this](const com::Variant &sale) {
        return stored("Vendite", sale)->GetReference(u"Dettagli"_s)->RowOID().toString();
    };
    const QString shared = rowsOf(first);
    for (const com::Variant &other : {second, third})
        cn->ExecuteQueryDirect(u"INSERT INTO "_s + l.table + u" ("_s + l.container + u", "_s + l.referenced + u") VALUES ("_s
                               + other.toString() + u", "_s + shared + u')');
    ASSERT_EQ(linksOf(l).filter(shared + u':').size(), 3);

    qvtest::RecordedBatchHost host;
    host.answers = {true};
    quorvik::batch::CorrectDuplicateReferences(u"Vendite"_s, host);
    EXPECT_TRUE(host.errors.isEmpty()) << host.errors.join(u'|').toStdString();
    EXPECT_TRUE(host.asked.first().startsWith(u"< INFORMAZIONI >\r\rQuesta funzione rielabora e corregge eventuali "
                                              "riferimenti duplicati in ["_s));
    EXPECT_EQ(host.told, QStringList{u"OPERAZIONE COMPLETATA."_s});
    const QStringList after = linksOf(l);
    EXPECT_EQ(after.filter(shared + u':'), QStringList{shared + u':' + first.toString()});
    EXPECT_EQ(after.size(), 3) << "each invoice keeps its own row";
}

// An order with a fulfilment date but not fulfilled becomes fulfilled, a
// note fulfilled without a date becomes open; a Stop at the fourth
// statement leaves both as they were.
TEST_P(VerificationTools, TheFulfilmentCheckFollowsTheDatesAndAStopRollsBack)
{
    qvtest::PurchaseSequence entry(cn, table(u"OrdiniClienti"_s));
    entry.document().SetReference(u"Cliente"_s, u"C1"_s);
    entry.document().SetReference(u"Causale"_s, u"VENDITA"_s);
    entry.add(articles[0], "QuantitàOrdine", 1, 10);
    const com::Variant order = entry.confirm();
    const com::Variant note = deliver(1, 1);
    spoil("OrdiniClienti", order,
          {{"Evaso", false}, {"DataEvasione", com::Variant(com::fromQDateTime(QDateTime(QDate(2026, 3, 10), QTime())))}});
    spoil("TrasportiClienti", note, {{"Evaso", true}, {"DataEvasione", com::Variant::null()}});
    ASSERT_FALSE(fulfilled("OrdiniClienti", order));
    ASSERT_TRUE(fulfilled("TrasportiClienti", note));

    qvtest::RecordedBatchHost stopped;
    stopped.answers = {true};
    stopped.stopAt = 4;
    quorvik::batch::VerifyFulfilment(stopped);
    EXPECT_EQ(stopped.told, QStringList{u"OPERAZIONE ANNULLATA."_s});
    EXPECT_FALSE(fulfilled("OrdiniClienti", order)) << "rolled back";
    EXPECT_EQ(cn->TransStartedCount(), 0);

    qvtest::RecordedBatchHost host;
    host.answers = {true};
    quorvik::batch::VerifyFulfilment(host);
    EXPECT_TRUE(host.errors.isEmpty()) << host.errors.join(u'|').toStdString();
    EXPECT_EQ(host.told, QStringList{u"OPERAZIONE COMPLETATA."_s});
    EXPECT_TRUE(fulfilled("OrdiniClienti", order));
    EXPECT_FALSE(fulfilled("TrasportiClienti", note));
}

// The fulfilment check failing before its last statement for a reason of
// any kind (memory run out, any other failure) leaves none of the five
// statements before done and no transaction open, and its error box says
// why: a note with a fulfilment date stays open.
TEST_P(VerificationTools, AFailureOfAnyKindInTheFulfilmentCheckUndoesItAndIsTold)
{
    const com::Variant note = deliver(1, 1);
    spoil("TrasportiClienti", note,
          {{"Evaso", false}, {"DataEvasione", com::Variant(com::fromQDateTime(QDateTime(QDate(2026, 3, 10), QTime())))}});
    struct Case {
        const char *name;
        std::function<void()> failure;
        const char *told;
    };
    const Case cases[] = {
        {"memoria", [] { throw std::bad_alloc(); }, "Memoria esaurita"},
        {"altro", [] { throw std::runtime_error("archivio non raggiungibile"); }, "Errore interno"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        qvtest::RecordedBatchHost host;
        host.answers = {true};
        host.failAt = 6;
        host.failure = c.failure;

        quorvik::batch::VerifyFulfilment(host);

        EXPECT_EQ(host.errors, QStringList{QString::fromUtf8(c.told)});
        EXPECT_TRUE(host.told.isEmpty()) << host.told.join(u'|').toStdString();
        EXPECT_EQ(cn->TransStartedCount(), 0);
        EXPECT_FALSE(fulfilled("TrasportiClienti", note)) << "the fifth statement, on the notes, is undone";
    }
}

// A payment of invoice 15 booked in the cash book, its link to the
// cash-book row cut: the check links it to that row again, the only free
// one whose text names the invoice.
TEST_P(VerificationTools, APaymentThatLostItsCashBookRowIsLinkedAgain)
{
    const com::Variant cash = add("TipiPagamento", {{"Descrizione", "Contanti alla consegna"}, {"Saldo", 1}, {"Modalità", 1},
                                                    {"NumeroRate", int16_t(1)}});
    auto payment = complete(u"PagamentiCliente"_s, u"1=0"_s);
    payment->NewRow();
    payment->SetReference(u"Cliente"_s, u"C1"_s);
    payment->setColValue(u"Documento"_s, u"15"_s);
    payment->setColValue(u"DataDocumento"_s, com::Variant(com::fromQDateTime(QDateTime(QDate(2026, 3, 14), QTime()))));
    payment->setColValue(u"NumeroRate"_s, int16_t(1));
    payment->SetReference(u"TipoPagamento"_s, cash);
    payment->setColValue(u"Importo"_s, 50.0);
    answers->answers = {false};
    ASSERT_EQ(qvtest::saveAsAForm(*payment).toStdString(), "");
    const com::Variant movement = payment->ColReferenceOID(u"Movimento"_s);
    ASSERT_FALSE(movement.isNullish()) << "the invoice's payment is booked";
    const com::Variant paymentOID = payment->RowOID();
    cn->ExecuteQueryDirect(u"UPDATE PagamentiCliente SET OID_Movimento=NULL WHERE OID="_s + paymentOID.toString());
    ASSERT_TRUE(stored("PagamentiCliente", paymentOID)->ColReferenceOID(u"Movimento"_s).isNullish());

    qvtest::RecordedBatchHost host;
    host.answers = {true};
    quorvik::batch::VerifyPayments(host);
    EXPECT_TRUE(host.errors.isEmpty()) << host.errors.join(u'|').toStdString();
    EXPECT_EQ(host.texts, (QStringList{u"Analisi e correzione Pagamenti Clienti..."_s,
                                       u"Analisi e correzione Pagamenti Fornitori..."_s}));
    EXPECT_EQ(host.told, QStringList{u"OPERAZIONE COMPLETATA."_s});
    EXPECT_EQ(stored("PagamentiCliente", paymentOID)->ColReferenceOID(u"Movimento"_s).toString(), movement.toString());
}

INSTANTIATE_TEST_SUITE_P(Engines, VerificationTools, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
