// A supplier payment and its instalments as the customer's are tested: the
// cash-book movements of the payment and of a paid instalment (direction,
// amount, description with the supply's reason, empty when it has none),
// the instalments numbered inside their payment and by year, the reason a
// cancellation wants, and a movement that stops following the instalment's
// dates once its operation date is cleared in the same edit.

#include "../delivery/SupplierShop.h"

#include "com/TextValues.h"

#include <QDateTime>

#include <deque>
#include <string>

namespace {

class SupplierPayments : public qvtest::SupplierShop {
protected:
    /// A confirmed supply (invoice) of F1 of `quantity` A1 at 8.00, paid with
    /// the type given; the payment's OID.
    com::Variant paidSupply(const char *document, const char *type, const char *reason = "ACQUISTO",
                            double quantity = 10)
    {
        qvtest::PurchaseSequence entry(cn, table(QStringLiteral("Forniture")));
        answers->answers.clear();
        clsDataSource &d = entry.document();
        d.SetReference(QStringLiteral("Fornitore"), QStringLiteral("OID:") + supplier.toString());
        d.SetReference(QStringLiteral("TipoDocumento"), QStringLiteral("FATTURA"));
        if (reason) d.SetReference(QStringLiteral("Causale"), QString::fromUtf8(reason));
        d.setColValue(QStringLiteral("Documento"), QString::fromUtf8(document));
        entry.add(article, "QuantitàCarico", quantity, 8);
        const com::Variant payment = entry.pay(type)->RowOID();
        entry.confirm();
        return payment;
    }
    /// The payment's instalments in their order, on the first.
    std::shared_ptr<clsDataSource> instalments(clsDataSource &payment)
    {
        auto rows = payment.GetReference(QStringLiteral("Dettagli"), QStringLiteral("NumeroRata"));
        EXPECT_TRUE(rows->RowFirst());
        return rows;
    }
    /// "Tipo|amount|Descrizione" of the movement the row's reference names; "-" for none.
    QString movementOf(clsDataSource &row)
    {
        if (row.ReferenceEmpty(QStringLiteral("Movimento"))) return QStringLiteral("-");
        auto m = stored("PrimaNota", row.ColReferenceOID(QStringLiteral("Movimento")));
        return m->ColValueStr(QStringLiteral("Tipo")) + QLatin1Char('|')
               + QString::number(amountOf(*m, "ImportoMovimento").toDouble(), 'f', 2) + QLatin1Char('|')
               + m->ColValueStr(QStringLiteral("Descrizione"));
    }
    QString dayOfMovement(clsDataSource &row)
    {
        auto m = stored("PrimaNota", row.ColReferenceOID(QStringLiteral("Movimento")));
        return com::toQDateTime(m->ColValue(QStringLiteral("DataMovimento")).toDate()).date().toString(Qt::ISODate);
    }
    /// Pays the first instalment of the stored payment, as the payment form does.
    void payFirst(const com::Variant &paymentOID)
    {
        cn->BeginTrans(false);
        auto payment = stored("AcquistoFornitori", paymentOID);
        auto rows = instalments(*payment);
        rows->setColValue(QStringLiteral("Pagato"), true);
        rows->UpdateRow();
        payment->UpdateRow();
        cn->CommitTrans();
    }
};

const QString kReasonQuestion =
    QStringLiteral("L'annullamento di un pagamento/rata prevede l'impostazione di una motivazione nel campo 'Note', "
                   "specificare una breve descrizione oppure un riferimento con l'eventuale nota di credito...\r\r"
                   "Confermare comunque ?");

} // namespace

// 10 x 8.00 + 22 % = 97.60 in two instalments of 48.80. The payment's
// movement comes in (1) for a purchase, goes out (-1) for a credit, always
// as a positive amount; a paid instalment goes out of the cash (-1) when
// paid in cash, out of it without cash (-2) otherwise, and the other way
// (1, 2) for a credit. The description names the supply's reason between
// brackets, empty brackets while the supply has none.
TEST_P(SupplierPayments, TheMovementsSayWhichWayWhatAndForWhichDocument)
{
    struct Case {
        const char *document, *type, *reason;
        double quantity;
        const char *payment, *instalment;
    };
    const Case cases[] = {
        {"F-1", "RI.BA. 30/60/90", "ACQUISTO", 10, "1|97.60|FATTURA (ACQUISTO) F-1 DEL 14/03/2026",
         "-2|48.80|Ri.Ba. N.1 - Rata, FATTURA  (ACQUISTO) F-1 DEL 14/03/2026"},
        {"F-2", "CONTANTI", "ACQUISTO", 10, "1|97.60|FATTURA (ACQUISTO) F-2 DEL 14/03/2026",
         "-1|48.80|Contanti N.1 - Rata, FATTURA  (ACQUISTO) F-2 DEL 14/03/2026"},
        {"F-3", "CONTANTI", "ACQUISTO", -10, "-1|97.60|FATTURA (ACQUISTO) F-3 DEL 14/03/2026",
         "1|48.80|Contanti N.1 - Rata, FATTURA  (ACQUISTO) F-3 DEL 14/03/2026"},
        {"F-4", "RI.BA. 30/60/90", "ACQUISTO", -10, "-1|97.60|FATTURA (ACQUISTO) F-4 DEL 14/03/2026",
         "2|48.80|Ri.Ba. N.1 - Rata, FATTURA  (ACQUISTO) F-4 DEL 14/03/2026"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.document);
        const com::Variant oid = paidSupply(c.document, c.type, c.reason, c.quantity);
        payFirst(oid);
        auto payment = stored("AcquistoFornitori", oid);
        EXPECT_EQ(movementOf(*payment), QString::fromUtf8(c.payment));
        EXPECT_EQ(movementOf(*instalments(*payment)), QString::fromUtf8(c.instalment));
    }

    // A supply whose reason is not chosen yet names none between the brackets.
    qvtest::PurchaseSequence entry(cn, table(QStringLiteral("Forniture")));
    clsDataSource &d = entry.document();
    d.SetReference(QStringLiteral("Fornitore"), QStringLiteral("OID:") + supplier.toString());
    d.SetReference(QStringLiteral("TipoDocumento"), QStringLiteral("FATTURA"));
    d.setColValue(QStringLiteral("Documento"), QStringLiteral("F-5"));
    entry.add(article, "QuantitàCarico", 10, 8);
    auto payment = entry.pay("RI.BA. 30/60/90");
    ASSERT_TRUE(d.ReferenceEmpty(QStringLiteral("Causale")));
    EXPECT_EQ(movementOf(*payment), QStringLiteral("1|97.60|FATTURA () F-5 DEL 14/03/2026"));
}

// Instalments are made only inside a payment, numbered 1, 2 ... within it
// (one added by hand follows the highest) and by year across payments.
TEST_P(SupplierPayments, InstalmentsAreNumberedInsideTheirPaymentAndByYear)
{
    const QString outside = qvtest::refusalOf([&] {
        auto ds = complete(QStringLiteral("DettagliAcquistoFornitori"), QStringLiteral("1=0"));
        ds->NewRow();
    });
    EXPECT_TRUE(outside.contains(QStringLiteral("Il dettaglio può essere creato solo all'interno del Pagamento")))
        << outside.toStdString();

    const com::Variant first = paidSupply("F-1", "RI.BA. 30/60/90");
    paidSupply("F-2", "RI.BA. 30/60/90");
    const auto numbers = [&](const char *column) {
        return texts(QStringLiteral("DettagliAcquistoFornitori"), QString::fromUtf8(column), QStringLiteral("OID"));
    };
    EXPECT_EQ(numbers("NumeroRata"), QStringList({"1", "2", "1", "2"}));
    EXPECT_EQ(numbers("Numero"), QStringList({"1", "2", "3", "4"}));

    cn->BeginTrans(false);
    auto payment = stored("AcquistoFornitori", first);
    auto rows = payment->GetReference(QStringLiteral("Dettagli"));
    rows->NewRow();
    type(*rows, {{"Importo", 1.0}, {"Modalità", int32_t(1)}, {"Tipo", int32_t(0)}});
    rows->UpdateRow();
    cn->RollbackTrans();
    EXPECT_EQ(rows->ColValueStr(QStringLiteral("NumeroRata")), QStringLiteral("3"));
    EXPECT_EQ(rows->ColValueStr(QStringLiteral("Numero")), QStringLiteral("5"));
}

// A cancelled instalment wants its reason in the note: without one the user
// is asked and a no keeps the cancellation from being stored.
TEST_P(SupplierPayments, CancellingWithoutAReasonAsksAndANoKeepsItUnsaved)
{
    struct Case {
        const char *document, *note;
        std::deque<bool> answers;
        bool asked, stored;
    };
    const Case cases[] = {
        {"F-1", "", {false}, true, false},
        {"F-2", "   ", {true}, true, true},
        {"F-3", "Nota di credito n. 4", {}, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.document);
        const com::Variant oid = paidSupply(c.document, "RI.BA. 30/60/90");
        cn->BeginTrans(false);
        auto payment = stored("AcquistoFornitori", oid);
        auto rows = instalments(*payment);
        const com::Variant instalment = rows->RowOID();
        rows->setColValue(QStringLiteral("Note"), QString::fromUtf8(c.note));
        rows->setColValue(QStringLiteral("Annullato"), true);
        answers->questions.clear();
        answers->answers = c.answers;
        const QString refusal = qvtest::refusalOf([&] { rows->UpdateRow(); });
        EXPECT_EQ(answers->questions, c.asked ? QStringList{kReasonQuestion} : QStringList{});
        EXPECT_EQ(refusal.isEmpty(), c.stored) << refusal.toStdString();
        if (c.asked) EXPECT_EQ(rows->RemarkableFieldName(), QStringLiteral("Note"));
        rows->CancelRowIfNeeded();
        payment->UpdateRow();
        cn->CommitTrans();
        EXPECT_EQ(stored("DettagliAcquistoFornitori", instalment)->ColValueBool(QStringLiteral("Annullato")), c.stored);
    }
}

// A cancelled instalment's movement follows its due date while it has no
// operation date; an operation date cleared in this edit ends the
// following for every column changed after it, so the movement keeps the
// day of the cancellation.
TEST_P(SupplierPayments, AMovementStopsFollowingOnceTheOperationDateIsCleared)
{
    const com::Variant oid = paidSupply("F-1", "RI.BA. 30/60/90");
    cn->BeginTrans(false);
    auto payment = stored("AcquistoFornitori", oid);
    auto rows = instalments(*payment);
    rows->setColValue(QStringLiteral("Note"), QStringLiteral("Reso merce"));
    rows->setColValue(QStringLiteral("Annullato"), true);
    rows->UpdateRow();
    payment->UpdateRow();
    cn->CommitTrans();
    ASSERT_EQ(dayOfMovement(*rows), QStringLiteral("2026-03-14"));

    cn->BeginTrans(false);
    payment = stored("AcquistoFornitori", oid);
    rows = instalments(*payment);
    rows->setColValue(QStringLiteral("DataOperazione"), com::Variant::null());
    rows->setColValue(QStringLiteral("DataScadenza"), com::fromQDateTime(QDateTime(QDate(2026, 5, 1), QTime())));
    rows->UpdateRow();
    payment->UpdateRow();
    cn->CommitTrans();
    rows = instalments(*stored("AcquistoFornitori", oid));
    EXPECT_TRUE(rows->ColValueBool(QStringLiteral("Annullato")));
    EXPECT_EQ(dayOfMovement(*rows), QStringLiteral("2026-03-14"));

    // In a later edit the due date leads again.
    cn->BeginTrans(false);
    payment = stored("AcquistoFornitori", oid);
    rows = instalments(*payment);
    rows->setColValue(QStringLiteral("DataScadenza"), com::fromQDateTime(QDateTime(QDate(2026, 5, 2), QTime())));
    rows->UpdateRow();
    payment->UpdateRow();
    cn->CommitTrans();
    EXPECT_EQ(dayOfMovement(*instalments(*stored("AcquistoFornitori", oid))), QStringLiteral("2026-05-02"));
}

INSTANTIATE_TEST_SUITE_P(Engines, SupplierPayments, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
