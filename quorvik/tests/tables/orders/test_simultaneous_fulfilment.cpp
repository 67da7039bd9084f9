// Two workstations fulfilling one order at once, each on a connection of
// its own and in each transaction mode: documents made from the order (a
// customer's delivery note, a sale, a supplier's delivery note, a supply)
// as the forms make them, their rows imported while it was open and linked
// at their confirmation. Whatever the order of the steps (every order the
// engine lets two workstations of one thread run), the order counts the
// first document only: the other is refused, told which goods are no
// longer open, and given up leaves the stock as before; or, reading the
// order once the first was confirmed, it takes nothing. What a document took
// from the order is what it had open in the reading its rows came from,
// however much later the import ends; its own rows beyond that, and the
// orders it took the same goods from together, are no refusal.

#include "../delivery/ShopWorkstations.h"

#include "../../support/OrderDocument.h"
#include "../../support/Till.h"

#include "quorvik/documents/fulfilment/modGlobal_openQuantities.h"

#include "connection/clsConnection.h"

#include "com/ComError.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace Qt::StringLiterals;

using Kind = qvtest::OrderDocumentKind;
using Entry = qvtest::OrderDocument;
constexpr const auto &kKinds = qvtest::kOrderDocumentKinds;

class SimultaneousFulfilment : public qvtest::ShopWorkstations {
protected:
    /// An order of 10 A1 and 4 A2 at 10.00, confirmed.
    com::Variant order(const Kind &kind, std::vector<std::pair<int, double>> rows = {{0, 10}, {1, 4}})
    {
        qvtest::PurchaseSequence entry(cn, table(QString::fromUtf8(kind.order)));
        if (QString::fromUtf8(kind.order) == u"OrdiniClienti") {
            entry.document().SetReference(u"Cliente"_s, u"C1"_s);
        } else {
            entry.document().SetReference(u"Fornitore"_s, u"OID:"_s + supplier.toString());
            entry.document().SetReference(u"Causale"_s, u"ACQUISTO"_s);
        }
        for (const auto &[i, quantity] : rows) entry.add(articles[size_t(i)], "QuantitàOrdine", quantity, 10);
        return entry.confirm();
    }

    /// A document the workstation makes from an order of the kind's party.
    Entry entry(const Kind &kind, const std::shared_ptr<clsConnection> &ws)
    {
        // Each of the supplier's documents is one of its own.
        return Entry(kind, ws, [this](const QString &name) { return table(name); }, supplier,
                     u"D-"_s + QString::number(++documents));
    }
    /// A refused document given up as the forms cancel it; a sale deleted
    /// before a later one asks whether to go on: yes, as the user cancelling it.
    void giveUp(Entry &e)
    {
        answers->answers = {true, true};
        e.giveUp();
        answers->answers.clear();
    }

    /// The fulfilled quantity of each of the order's rows, the state and the documents it lists.
    QString fulfilment(const Kind &kind, const com::Variant &orderOID)
    {
        auto o = stored(kind.order, orderOID);
        QStringList out;
        auto rows = o->GetReference(u"Dettagli"_s);
        const QString fulfilled = QString::fromUtf8(kind.order) == u"OrdiniClienti" ? u"QuantitàScaricata"_s
                                                                                     : u"QuantitàCaricata"_s;
        for (bool more = !rows->DataEmpty() && rows->RowFirst(); more; more = rows->RowNext())
            out << rows->ColValueStr(fulfilled);
        auto linked = o->GetReference(QString::fromUtf8(kind.association));
        int documents = 0;
        for (bool more = !linked->DataEmpty() && linked->RowFirst(); more; more = linked->RowNext()) ++documents;
        return out.join(u',') + (o->ColValueBool(u"Evaso"_s) ? u" evaso "_s : u" aperto "_s)
               + QString::number(documents);
    }

    /// A confirmed document of the kind's party, of 1 A3.
    com::Variant confirmedDocument(const Kind &kind)
    {
        Entry e = entry(kind, cn);
        e.begin();
        e.take(articles[2], 1);
        e.addRows();
        e.archive();
        return e.oid();
    }
    /// The quantity of the article `i` in the stored document's rows; none once it is deleted.
    double storedQuantity(const Kind &kind, const com::Variant &document, int i)
    {
        if (document.isEmpty()) return 0;
        auto d = complete(QString::fromUtf8(kind.table), u"OID="_s + document.toString());
        if (d->DataEmpty() || !d->RowFirst()) return 0;
        double quantity = 0;
        auto rows = d->GetReference(u"Dettagli"_s);
        for (bool more = !rows->DataEmpty() && rows->RowFirst(); more; more = rows->RowNext())
            if (rows->ParentRowOID().toDouble() == articles[size_t(i)].toDouble())
                quantity += numberOf(*rows, kind.quantity);
        return quantity;
    }

    void everyInterleaving(const Kind &kind, bool transactions, std::optional<bool> firstEdits = {});
    void tillsAtOnce(bool transactions);

    int documents = 0;
};

/// The steps of two workstations, A and B, in their order: R reads the
/// order (beginning the document first), T writes the rows taken, C
/// confirms. Every merge of "RaTaCa" and "RbTbCb": 20.
std::vector<std::string> interleavings()
{
    std::vector<std::string> out;
    const std::function<void(const std::string &, int, int)> merge = [&](const std::string &steps, int a, int b) {
        static const char *const kSteps[] = {"R", "T", "C"};
        if (a == 3 && b == 3) out.push_back(steps);
        if (a < 3) merge(steps + kSteps[a] + 'a', a + 1, b);
        if (b < 3) merge(steps + kSteps[b] + 'b', a, b + 1);
    };
    merge({}, 0, 0);
    return out;
}

/// Where a step stands in the steps.
size_t at(const std::string &steps, const char *step) { return steps.find(step); }

/// What each workstation comes to: one that reads the order after the
/// other confirmed it finds nothing open and takes nothing; otherwise the
/// second to confirm is refused.
struct Outcome {
    char winner;
    bool lateReader;  ///< the other read the order once it was fulfilled
};
Outcome outcomeOf(const std::string &steps)
{
    const char winner = at(steps, "Ca") < at(steps, "Cb") ? 'a' : 'b';
    const std::string late = std::string("R") + (winner == 'a' ? 'b' : 'a');
    return {winner, at(steps, late.c_str()) > at(steps, winner == 'a' ? "Ca" : "Cb")};
}

/// Whether the engine lets the steps run in that order: a transaction on a
/// local file holds the whole file from its start, and a transaction on a
/// server holds the articles whose stock its rows moved, until it ends; a
/// late reader writes no rows.
bool forcible(const std::string &steps, Kestrel_DatabaseType kind, bool transactions)
{
    if (!transactions) return true;
    const Outcome outcome = outcomeOf(steps);
    bool begun[2] = {false, false}, took[2] = {false, false}, done[2] = {false, false};
    for (size_t i = 0; i < steps.size(); i += 2) {
        const int me = steps[i + 1] == 'a' ? 0 : 1, other = 1 - me;
        const bool late = outcome.lateReader && steps[i + 1] != outcome.winner;
        const bool otherOpen = begun[other] && !done[other];
        if (steps[i] == 'R' && !begun[me]) {
            if (kind == krxtSQLite && otherOpen) return false;
            begun[me] = true;
        }
        if (steps[i] == 'T' && !late) {
            if (took[other] && !done[other]) return false;
            took[me] = true;
        }
        if (steps[i] == 'C') done[me] = true;
    }
    return true;
}

} // namespace

/// Two workstations make a document of the kind from one order of 10 A1 and
/// 4 A2, in every order of their steps the engine lets run one after the
/// other, with the program's transactions on or off, A's document new or a
/// confirmed one opened again (`firstEdits`: only that, if given; else
/// both). The workstations stay logged in from round to round. Every round: the order is fulfilled once, 10 and 4, linked to
/// the document confirmed first; the other workstation is refused with the
/// goods no longer open, or, having read the order once it was fulfilled,
/// took nothing; and once the refused document is given up the stock of A1
/// and A2 has moved by what the documents store, 10 and 4.
void SimultaneousFulfilment::everyInterleaving(const Kind &kind, bool transactions, std::optional<bool> onlyEdits)
{
    const auto orders = interleavings();
    const auto first = workstation("CASSA1", "anna", transactions);
    const auto second = workstation("CASSA2", "bruno", transactions);
    for (const bool firstEdits : {false, true}) {
        if (onlyEdits && *onlyEdits != firstEdits) continue;
        for (const std::string &steps : orders) {
            if (!forcible(steps, GetParam().kind, transactions)) continue;
            SCOPED_TRACE(steps + (firstEdits ? ", A edits a confirmed document" : ", A makes a new one"));
            const com::Variant earlier = firstEdits ? confirmedDocument(kind) : com::Variant();
            const com::Variant orderOID = this->order(kind);
            const double stockBefore[2] = {stockOf(0).toDouble(), stockOf(1).toDouble()};
            Entry entries[2] = {entry(kind, first), entry(kind, second)};
            for (size_t i = 0; i < steps.size(); i += 2) {
                Entry &e = entries[steps[i + 1] == 'a' ? 0 : 1];
                const QString step = qvtest::refusalOf([&] {
                    if (steps[i] == 'R') {
                        e.begin(&e == &entries[0] ? earlier : com::Variant());
                        e.read(orderOID);
                    }
                    if (steps[i] == 'T') e.addRows();
                    // What took nothing from the order is given up, as a
                    // person leaves a document the order brought nothing to.
                    if (steps[i] == 'C') e.tookNothing() ? giveUp(e) : e.confirm();
                });
                ASSERT_TRUE(step.isEmpty()) << steps.substr(i, 2) << ": " << step.toStdString();
            }

            const Outcome outcome = outcomeOf(steps);
            Entry &taken = entries[outcome.winner == 'a' ? 0 : 1];
            Entry &other = entries[outcome.winner == 'a' ? 1 : 0];
            EXPECT_TRUE(taken.refusal().isEmpty()) << taken.refusal().toStdString();
            EXPECT_EQ(other.tookNothing(), outcome.lateReader);
            if (outcome.lateReader) {
                EXPECT_TRUE(other.refusal().isEmpty()) << other.refusal().toStdString();
            } else {
                for (const char *goods : {"Quantità non più da evadere (N. ", "A1 - A1: da evadere 0, nel documento 10",
                                          "A2 - A2: da evadere 0, nel documento 4"})
                    EXPECT_TRUE(other.refusal().contains(QString::fromUtf8(goods))) << other.refusal().toStdString();
            }
            giveUp(other);
            for (const Entry &e : entries) EXPECT_FALSE(e.connection().TransStarted());
            EXPECT_EQ(fulfilment(kind, orderOID).toStdString(), "10,4 evaso 1");
            EXPECT_TRUE(stored(kind.order, orderOID)
                            ->GetReference(QString::fromUtf8(kind.association))
                            ->FindRowOID(taken.oid()));
            // 10 of A1 and 4 of A2 moved once, out to the customer or in from the supplier, as stored.
            for (int i : {0, 1}) {
                double inDocuments = 0;
                for (const Entry &e : entries) inDocuments += storedQuantity(kind, e.oid(), i);
                EXPECT_EQ(inDocuments, i == 0 ? 10 : 4);
                EXPECT_EQ(stockOf(i).toDouble(), stockBefore[i] + kind.stockSign * inDocuments);
            }
            if (firstEdits) EXPECT_EQ(storedQuantity(kind, earlier, 2), 1) << "its own row of A3";
            if (HasFatalFailure()) return;
        }
    }
}

// Each kind of document by itself, the rounds with the program's
// transactions off (each write its own) by A's document, new or opened
// again, so that no case runs long.
TEST_P(SimultaneousFulfilment, TwoCustomerNotesOfOneOrderFulfilItOnceInEveryInterleavingWithTransactionsOn)
{
    everyInterleaving(kKinds[0], true);
}

TEST_P(SimultaneousFulfilment, TwoCustomerNotesOfOneOrderFulfilItOnceInEveryInterleavingWithTransactionsOffTheFirstNew)
{
    everyInterleaving(kKinds[0], false, false);
}

TEST_P(SimultaneousFulfilment, TwoCustomerNotesOfOneOrderFulfilItOnceInEveryInterleavingWithTransactionsOffTheFirstOpenedAgain)
{
    everyInterleaving(kKinds[0], false, true);
}

TEST_P(SimultaneousFulfilment, TwoSalesOfOneOrderFulfilItOnceInEveryInterleavingWithTransactionsOn)
{
    everyInterleaving(kKinds[1], true);
}

TEST_P(SimultaneousFulfilment, TwoSalesOfOneOrderFulfilItOnceInEveryInterleavingWithTransactionsOffTheFirstNew)
{
    everyInterleaving(kKinds[1], false, false);
}

TEST_P(SimultaneousFulfilment, TwoSalesOfOneOrderFulfilItOnceInEveryInterleavingWithTransactionsOffTheFirstOpenedAgain)
{
    everyInterleaving(kKinds[1], false, true);
}

TEST_P(SimultaneousFulfilment, TwoSupplierNotesOfOneOrderFulfilItOnceInEveryInterleavingWithTransactionsOn)
{
    everyInterleaving(kKinds[2], true);
}

TEST_P(SimultaneousFulfilment, TwoSupplierNotesOfOneOrderFulfilItOnceInEveryInterleavingWithTransactionsOffTheFirstNew)
{
    everyInterleaving(kKinds[2], false, false);
}

TEST_P(SimultaneousFulfilment, TwoSupplierNotesOfOneOrderFulfilItOnceInEveryInterleavingWithTransactionsOffTheFirstOpenedAgain)
{
    everyInterleaving(kKinds[2], false, true);
}

TEST_P(SimultaneousFulfilment, TwoSuppliesOfOneOrderFulfilItOnceInEveryInterleavingWithTransactionsOn)
{
    everyInterleaving(kKinds[3], true);
}

TEST_P(SimultaneousFulfilment, TwoSuppliesOfOneOrderFulfilItOnceInEveryInterleavingWithTransactionsOffTheFirstNew)
{
    everyInterleaving(kKinds[3], false, false);
}

TEST_P(SimultaneousFulfilment, TwoSuppliesOfOneOrderFulfilItOnceInEveryInterleavingWithTransactionsOffTheFirstOpenedAgain)
{
    everyInterleaving(kKinds[3], false, true);
}

/// Two tills, each in a process of its own, given at once, round after
/// round, a document to make from one new order of 10 A1 and 4 A2 (on the
/// customer's side a delivery note and an invoice, on the supplier's a
/// supplier's note and a supply), as the forms make it. However their steps
/// fall, every round the order is fulfilled once at most, by the one
/// document accepted and fully; the other till is refused with the goods
/// no longer open, or found nothing open; and the stock of A1 and A2 has
/// moved by what the documents store. On the supplier's side the till that
/// writes its rows after the other's changed the articles' purchase data
/// may meet the article's own check instead, and gives its document up
/// (both may: then the order stays open).
void SimultaneousFulfilment::tillsAtOnce(bool transactions)
{
    constexpr int kRounds = 8;
    std::unique_ptr<qvtest::Till> tills[2];
    tills[0] = std::make_unique<qvtest::Till>(connectionString, u"CASSA1"_s, u"anna"_s, GetParam().kind, transactions);
    tills[1] = std::make_unique<qvtest::Till>(connectionString, u"CASSA2"_s, u"bruno"_s, GetParam().kind, transactions);
    for (const auto &till : tills) ASSERT_EQ(till->answer().toStdString(), "ready");
    std::map<std::string, int> outcomes;
    for (const int side : {0, 2}) {
        const Kind *kinds[2] = {&kKinds[side], &kKinds[side + 1]};
        for (int round = 0; round < kRounds; ++round) {
            SCOPED_TRACE(std::string(kinds[0]->what) + " and " + kinds[1]->what + ", round " + std::to_string(round));
            const com::Variant orderOID = order(*kinds[0]);
            const double stockBefore[2] = {stockOf(0).toDouble(), stockOf(1).toDouble()};
            for (int t : {0, 1})
                tills[t]->post(u"deliver "_s + QString::number(side + t) + u' ' + orderOID.toString());
            QString said[2], oid[2];
            int accepted = -1, acceptances = 0, failed = 0;
            for (int t : {0, 1}) {
                const QString answer = tills[t]->answer();
                const QStringList words = answer.split(u' ');
                ASSERT_GE(words.size(), 2) << answer.toStdString();
                said[t] = words[0];
                oid[t] = words[1];
                const bool purchaseData =
                    side == 2 && said[t] == u"error"
                    && answer.contains(u"[Articoli] - I dati sono stati modificati dopo l'ultima lettura"_s);
                ASSERT_TRUE(said[t] == u"ok" || said[t] == u"none" || said[t] == u"refused" || purchaseData)
                    << answer.toStdString();
                failed += purchaseData;
                if (said[t] == u"ok") {
                    accepted = t;
                    ++acceptances;
                }
                if (said[t] == u"refused") {
                    EXPECT_TRUE(answer.contains(u"Quantità non più da evadere (N. "_s)) << answer.toStdString();
                    // The other till stores its rows one by one where transactions
                    // are off: a till that read the order between them took only the
                    // row still open, and its refusal names that one alone.
                    const bool a1 = answer.contains(u"A1 - A1: da evadere 0, nel documento 10"_s);
                    const bool a2 = answer.contains(u"A2 - A2: da evadere 0, nel documento 4"_s);
                    EXPECT_TRUE(transactions ? a1 && a2 : a1 || a2) << answer.toStdString();
                }
                ++outcomes[said[t].toStdString()];
            }
            // Refused, or having found nothing open, a till says the other delivered the order.
            ASSERT_EQ(acceptances, failed == 2 ? 0 : 1) << said[0].toStdString() << ", " << said[1].toStdString();

            auto o = stored(kinds[0]->order, orderOID);
            QStringList linked;
            for (int t : {0, 1}) {
                auto documents = o->GetReference(QString::fromUtf8(kinds[t]->association));
                for (bool more = !documents->DataEmpty() && documents->RowFirst(); more; more = documents->RowNext())
                    linked << documents->RowOID().toString();
            }
            EXPECT_EQ(linked, acceptances ? QStringList{oid[accepted]} : QStringList());
            EXPECT_TRUE(fulfilment(*kinds[0], orderOID).startsWith(acceptances ? u"10,4 evaso "_s : u"0,0 aperto "_s))
                << fulfilment(*kinds[0], orderOID).toStdString();
            // 10 of A1 and 4 of A2 moved once, out to the customer or in from the supplier, as stored.
            for (int i : {0, 1}) {
                double inDocuments = 0;
                for (int t : {0, 1}) inDocuments += storedQuantity(*kinds[t], com::Variant(oid[t]), i);
                EXPECT_EQ(inDocuments, acceptances * (i == 0 ? 10 : 4));
                EXPECT_EQ(stockOf(i).toDouble(), stockBefore[i] + kinds[0]->stockSign * inDocuments);
            }
            if (HasFatalFailure()) return;
        }
    }
    // How the rounds fell, for whoever reads the run.
    for (const auto &[outcome, count] : outcomes) RecordProperty(outcome, count);
}

TEST_P(SimultaneousFulfilment, TwoTillsDeliveringOneOrderAtOnceFulfilItOnceWithTransactionsOn)
{
    tillsAtOnce(true);
}

TEST_P(SimultaneousFulfilment, TwoTillsDeliveringOneOrderAtOnceFulfilItOnceWithTransactionsOff)
{
    tillsAtOnce(false);
}

// A note takes 10 A1 from one order and 5 from another, and 2 more of its
// own: linked to both, held together, it is accepted (each order's row takes
// all 17, as ever). A note that took the 10 open of a third order is refused
// once other notes have delivered 6 of them meanwhile (4 are open, it took
// 10); notes associated by hand, which took nothing, are refused only by
// goods no longer open at all.
TEST_P(SimultaneousFulfilment, WhatADocumentTookIsBoundedByWhatItsOrdersStillHaveOpen)
{
    const Kind &note = kKinds[0];
    const com::Variant o1 = order(note, {{0, 10}}), o2 = order(note, {{0, 5}});
    Entry both = entry(note, cn);
    both.begin();
    both.read(o1);
    both.addRows();
    const auto fromFirst = both.order();
    both.read(o2);
    both.take(articles[0], 2);
    both.addRows();
    {
        const auto held = quorvik::modGlobal::HoldForLink({fromFirst, both.order()}, u"TrasportiAssociati"_s,
                                                          *both.document());
        for (const auto &o : {fromFirst, both.order()}) {
            o->SetReference(u"TrasportiAssociati"_s, both.oid());
            o->UpdateRow();
        }
    }
    cn->CommitTrans();
    EXPECT_EQ(fulfilment(note, o1).toStdString(), "17 evaso 1");
    EXPECT_EQ(fulfilment(note, o2).toStdString(), "17 evaso 1");

    const com::Variant o3 = order(note, {{0, 10}});
    Entry late = entry(note, cn);
    late.begin();
    late.read(o3);
    late.addRows();
    cn->CommitTrans();
    const auto byHand = [&](double quantity) {
        const com::Variant other = deliver(0, quantity);
        return qvtest::refusalOf([&] {
            cn->BeginTrans(false);
            auto o = stored("OrdiniClienti", o3);
            o->setConfirmAllHierarchyModify(true);
            o->SetReference(u"TrasportiAssociati"_s, other);
            o->UpdateRow();
            cn->CommitTrans();
        });
    };
    EXPECT_EQ(byHand(6).toStdString(), "");
    ASSERT_EQ(fulfilment(note, o3).toStdString(), "6 aperto 1");

    const QString refusal = qvtest::refusalOf([&] {
        const auto held = quorvik::modGlobal::HoldForLink({late.order()}, u"TrasportiAssociati"_s, *late.document());
    });
    EXPECT_TRUE(refusal.contains(u"A1 - A1: da evadere 4, nel documento 10"_s)) << refusal.toStdString();

    // 4 open: 3 by hand leave 1, 2 more go over it, as ever; then none is open.
    EXPECT_EQ(byHand(3).toStdString(), "");
    EXPECT_EQ(byHand(2).toStdString(), "");
    EXPECT_EQ(fulfilment(note, o3).toStdString(), "11 evaso 3");
    const QString none = byHand(1);
    if (cn->TransStarted()) cn->RollbackTrans();
    EXPECT_TRUE(none.contains(u"A1 - A1: da evadere 0, nel documento 1"_s)) << none.toStdString();
    EXPECT_EQ(fulfilment(note, o3).toStdString(), "11 evaso 3");
}

INSTANTIATE_TEST_SUITE_P(Engines, SimultaneousFulfilment, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
