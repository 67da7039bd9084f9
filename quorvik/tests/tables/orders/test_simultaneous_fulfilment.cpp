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

#include "quorvik/documents/fulfilment/modGlobal_openQuantities.h"

#include "connection/clsConnection.h"

#include "com/ComError.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace Qt::StringLiterals;

/// A kind of document that fulfils an order.
struct Kind {
    const char *what;
    const char *order;        ///< the order's table
    const char *table;        ///< the document's table
    const char *association;  ///< the order's reference that lists it
    const char *quantity;     ///< the quantity column of its rows
    double stockSign;         ///< the document's rows move stock by it
};

constexpr Kind kKinds[] = {
    {"a customer's delivery note", "OrdiniClienti", "TrasportiClienti", "TrasportiAssociati", "QuantitàTrasporto", -1},
    {"a sale", "OrdiniClienti", "Vendite", "VenditeAssociate", "QuantitàScarico", -1},
    {"a supplier's delivery note", "OrdiniFornitori", "TrasportiFornitori", "TrasportiAssociati", "QuantitàTrasporto",
     1},
    {"a supply", "OrdiniFornitori", "Forniture", "FornitureAssociate", "QuantitàCarico", 1},
};

class SimultaneousFulfilment : public qvtest::ShopWorkstations {
protected:
    void header(clsDataSource &document, const Kind &kind)
    {
        const QString table = QString::fromUtf8(kind.table);
        const bool customer = QString::fromUtf8(kind.order) == u"OrdiniClienti";
        if (customer) document.SetReference(u"Cliente"_s, u"C1"_s);
        else document.SetReference(u"Fornitore"_s, u"OID:"_s + supplier.toString());
        if (table == u"Vendite") {
            document.SetReference(u"TipoDocumento"_s, u"FATTURA"_s);
        } else if (table == u"Forniture") {
            document.SetReference(u"TipoDocumento"_s, u"FATTURA"_s);
            document.SetReference(u"Causale"_s, u"ACQUISTO"_s);
        } else {
            document.SetReference(u"TipoTrasporto"_s, customer ? u"D.d.T."_s : u"Carico"_s);
            document.SetReference(u"Causale"_s, customer ? u"VENDITA"_s : u"ACQUISTO"_s);
        }
        // Each of the supplier's documents is one of its own.
        if (!customer) document.setColValue(u"Documento"_s, u"D-"_s + QString::number(++documents));
    }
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

    /// A document a workstation makes from the order, step by step.
    struct Entry {
        const Kind *kind = nullptr;
        std::shared_ptr<clsConnection> cn;
        std::shared_ptr<clsDataSource> document, order;
        std::vector<std::pair<com::Variant, double>> toTake;
        quorvik::modGlobal::OpenQuantitiesTaken taken;  ///< what the rows read had open
        com::Variant edited;  ///< a confirmed document opened again, else Empty
        bool open = false;
        bool tookNothing = false;  ///< the order had nothing open as it was read
        com::Variant oid;          ///< the document's, once begun
        QString refusal;
    };
    /// Its transaction begun and, new, its header written as the form writes it.
    void begin(Entry &e)
    {
        e.cn->BeginTrans(false);
        e.open = true;
        if (!e.edited.isEmpty()) {
            e.document = table(QString::fromUtf8(e.kind->table))
                             ->GetDataSource(e.cn, oqoComplete, false, u"OID="_s + e.edited.toString());
            e.document->RowFirst();
            e.oid = e.edited;
            return;
        }
        e.document = table(QString::fromUtf8(e.kind->table))->GetDataSource(e.cn, oqoComplete, false, u"1=0"_s);
        e.document->NewRow();
        header(*e.document, *e.kind);
        e.document->UpdateRow();
        e.oid = e.document->RowOID();
    }
    /// The order's rows still open read as the import walks them, each
    /// taken with what it had open in that reading, and the order kept.
    void read(Entry &e, const com::Variant &orderOID)
    {
        auto order = table(QString::fromUtf8(e.kind->order))
                         ->GetDataSource(e.cn, oqoComplete, false, u"OID="_s + orderOID.toString());
        order->RowFirst();
        const QString fulfilled = QString::fromUtf8(e.kind->order) == u"OrdiniClienti" ? u"QuantitàScaricata"_s
                                                                                        : u"QuantitàCaricata"_s;
        auto rows = order->GetReference(u"Dettagli"_s);
        for (bool more = !rows->DataEmpty() && rows->RowFirst(); more; more = rows->RowNext()) {
            const double open = numberOf(*rows, "QuantitàOrdine") - rows->ColValueNum(fulfilled).toDouble();
            if (open <= 0) continue;
            e.toTake.emplace_back(rows->ParentRowOID(), open);
            e.taken.take(*rows);
        }
        e.tookNothing = e.toTake.empty();
        e.order = order->CloneCurrent();
    }
    /// The rows read written (as late as a row's write waits for the other
    /// workstation's stock, or a question of the import for its person),
    /// then the import ends: the order kept with what the document took.
    void addRows(Entry &e)
    {
        auto rows = e.document->GetReference(u"Dettagli"_s);
        for (const auto &[article, quantity] : e.toTake) {
            rows->NewRow({{u"OID_vyParent_Articoli"_s, article}});
            rows->setColValue(QString::fromUtf8(e.kind->quantity), quantity);
            rows->setColValue(u"PrezzoUnitario"_s, 10.0);
            rows->UpdateRow();
        }
        if (e.order) e.taken.rememberOn(*e.order);
        e.toTake.clear();
        e.taken = {};
    }
    /// As the forms confirm: the order held, the document archived, the
    /// order linked, committed. A refusal is kept in the entry.
    void confirm(Entry &e)
    {
        try {
            const auto held = quorvik::modGlobal::HoldForLink({e.order}, QString::fromUtf8(e.kind->association),
                                                              *e.document, false);
            e.document->setColValue(u"Archiviato"_s, true);
            e.document->UpdateRow();
            e.order->setConfirmAllHierarchyModify(true);
            e.order->SetReference(QString::fromUtf8(e.kind->association), e.document->RowOID());
            e.order->UpdateRow();
            e.cn->CommitTrans();
            e.open = false;
        } catch (const com::ComError &e2) {
            e.refusal = e2.description();
        }
    }
    /// A refused document given up as the forms cancel it: rolled back,
    /// or, where each write stood alone, a new one deleted and the rows an
    /// edit added taken away.
    void giveUp(Entry &e)
    {
        if (!e.open) return;
        if (e.cn->TransStarted()) {
            e.cn->RollbackTrans();
        } else if (e.edited.isEmpty()) {
            // A sale deleted before a later one asks whether to go on: yes, as the user cancelling it.
            answers->answers = {true, true};
            e.document->CancelRowIfNeeded();
            e.document->DeleteRow();
            answers->answers.clear();
        } else {
            auto rows = e.document->GetReference(u"Dettagli"_s);
            std::vector<com::Variant> added;
            for (bool more = rows->RowFirst(); more; more = rows->RowNext())
                if (rows->ParentRowOID().toDouble() != articles[2].toDouble()) added.push_back(rows->RowOID());
            for (const com::Variant &row : added) rows->DeleteRow(row);
        }
        e.open = false;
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
        Entry e{&kind, cn};
        begin(e);
        e.toTake = {{articles[2], 1}};
        addRows(e);
        e.document->setColValue(u"Archiviato"_s, true);
        e.document->UpdateRow();
        cn->CommitTrans();
        return e.document->RowOID();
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
            Entry entries[2] = {{&kind, first}, {&kind, second}};
            entries[0].edited = earlier;
            for (size_t i = 0; i < steps.size(); i += 2) {
                Entry &e = entries[steps[i + 1] == 'a' ? 0 : 1];
                const QString step = qvtest::refusalOf([&] {
                    if (steps[i] == 'R') {
                        begin(e);
                        read(e, orderOID);
                    }
                    if (steps[i] == 'T') addRows(e);
                    // What took nothing from the order is given up, as a
                    // person leaves a document the order brought nothing to.
                    if (steps[i] == 'C') e.tookNothing ? giveUp(e) : confirm(e);
                });
                ASSERT_TRUE(step.isEmpty()) << steps.substr(i, 2) << ": " << step.toStdString();
            }

            const Outcome outcome = outcomeOf(steps);
            Entry &taken = entries[outcome.winner == 'a' ? 0 : 1];
            Entry &other = entries[outcome.winner == 'a' ? 1 : 0];
            EXPECT_TRUE(taken.refusal.isEmpty()) << taken.refusal.toStdString();
            EXPECT_EQ(other.tookNothing, outcome.lateReader);
            if (outcome.lateReader) {
                EXPECT_TRUE(other.refusal.isEmpty()) << other.refusal.toStdString();
            } else {
                for (const char *goods : {"Quantità non più da evadere (N. ", "A1 - A1: da evadere 0, nel documento 10",
                                          "A2 - A2: da evadere 0, nel documento 4"})
                    EXPECT_TRUE(other.refusal.contains(QString::fromUtf8(goods))) << other.refusal.toStdString();
            }
            giveUp(other);
            for (const Entry &e : entries) EXPECT_FALSE(e.cn->TransStarted());
            EXPECT_EQ(fulfilment(kind, orderOID).toStdString(), "10,4 evaso 1");
            EXPECT_TRUE(stored(kind.order, orderOID)
                            ->GetReference(QString::fromUtf8(kind.association))
                            ->FindRowOID(taken.document->RowOID()));
            // 10 of A1 and 4 of A2 moved once, out to the customer or in from the supplier, as stored.
            for (int i : {0, 1}) {
                double inDocuments = 0;
                for (const Entry &e : entries) inDocuments += storedQuantity(kind, e.oid, i);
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
    Entry both{&note, cn};
    begin(both);
    read(both, o1);
    addRows(both);
    const auto fromFirst = both.order;
    read(both, o2);
    both.toTake.emplace_back(articles[0], 2);
    addRows(both);
    {
        const auto held = quorvik::modGlobal::HoldForLink({fromFirst, both.order}, u"TrasportiAssociati"_s,
                                                          *both.document);
        for (const auto &o : {fromFirst, both.order}) {
            o->SetReference(u"TrasportiAssociati"_s, both.document->RowOID());
            o->UpdateRow();
        }
    }
    cn->CommitTrans();
    EXPECT_EQ(fulfilment(note, o1).toStdString(), "17 evaso 1");
    EXPECT_EQ(fulfilment(note, o2).toStdString(), "17 evaso 1");

    const com::Variant o3 = order(note, {{0, 10}});
    Entry late{&note, cn};
    begin(late);
    read(late, o3);
    addRows(late);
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
        const auto held = quorvik::modGlobal::HoldForLink({late.order}, u"TrasportiAssociati"_s, *late.document);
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
