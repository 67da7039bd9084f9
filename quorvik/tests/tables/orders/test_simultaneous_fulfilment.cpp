// Two workstations fulfilling one order at once, each on a connection of
// its own and in each transaction mode: documents made from the order (a
// customer's delivery note, a sale, a supplier's delivery note, a supply)
// as the forms make them, their rows imported while it was open and linked
// at their confirmation. Whatever the order of the steps, the order counts
// the first document only: the other is refused, told which goods are no
// longer open, and given up leaves the stock as before. What a document took
// from the order is what it had open in the reading its rows came from,
// however much later the import ends; its own rows beyond that, and the
// orders it took the same goods from together, are no refusal.

#include "../delivery/ShopWorkstations.h"

#include "quorvik/documents/fulfilment/modGlobal_openQuantities.h"

#include "connection/clsConnection.h"

#include "com/ComError.h"

#include <functional>
#include <optional>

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
            return;
        }
        e.document = table(QString::fromUtf8(e.kind->table))->GetDataSource(e.cn, oqoComplete, false, u"1=0"_s);
        e.document->NewRow();
        header(*e.document, *e.kind);
        e.document->UpdateRow();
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

    int documents = 0;
};

/// The steps of two workstations, A and B, in their order: R reads the
/// order (beginning the document first), T writes the rows taken, C confirms.
struct Interleaving {
    const char *what;
    const char *steps;
    bool firstEdits;  ///< A opens a confirmed document again instead of a new one
    char refused;
};

constexpr Interleaving kInterleavings[] = {
    {"both take the rows, A confirms first", "RaTaRbTbCaCb", false, 'b'},
    {"B reads the order before A confirms, takes the rows after", "RaTaRbCaTbCb", false, 'b'},
    {"B confirms first while A still has the rows it read", "RaRbTbCbTaCa", false, 'a'},
    {"A edits a confirmed document, B reads before A confirms", "RaTaRbCaTbCb", true, 'b'},
    {"A edits a confirmed document, B confirms first", "RaRbTbCbTaCa", true, 'a'},
};

/// Whether the engine lets the steps run in that order: a transaction on a
/// local file holds the whole file from its start, and a transaction on a
/// server holds the articles whose stock its rows moved, until it ends.
bool forcible(const char *steps, Kestrel_DatabaseType kind, bool transactions)
{
    if (!transactions) return true;
    bool begun[2] = {false, false}, took[2] = {false, false}, done[2] = {false, false};
    for (const char *s = steps; *s; s += 2) {
        const int me = s[1] == 'a' ? 0 : 1, other = 1 - me;
        const bool otherOpen = begun[other] && !done[other];
        if (s[0] == 'R' && !begun[me]) {
            if (kind == krxtSQLite && otherOpen) return false;
            begun[me] = true;
        }
        if (s[0] == 'T') {
            if (took[other] && !done[other]) return false;
            took[me] = true;
        }
        if (s[0] == 'C') done[me] = true;
    }
    return true;
}

} // namespace

TEST_P(SimultaneousFulfilment, TwoDocumentsOfOneOrderFulfilItOnceInEveryInterleaving)
{
    // With transactions on first: a note deleted with them off leaves its
    // number's index entry to the server's purge for a while, and a note
    // taking that number again in an open transaction holds the gap after it
    // (the duplicate check's lock) until its end.
    for (const bool transactions : {true, false}) {
        for (const Kind &kind : kKinds) {
            for (const Interleaving &order : kInterleavings) {
                if (!forcible(order.steps, GetParam().kind, transactions)) continue;
                SCOPED_TRACE(std::string(kind.what) + ", " + order.what
                             + (transactions ? ", transactions on" : ", transactions off"));
                const com::Variant earlier =
                    order.firstEdits ? [&] {
                        // A confirmed document of the same party, of 1 A3.
                        Entry e{&kind, cn};
                        begin(e);
                        e.toTake = {{articles[2], 1}};
                        addRows(e);
                        e.document->setColValue(u"Archiviato"_s, true);
                        e.document->UpdateRow();
                        cn->CommitTrans();
                        return e.document->RowOID();
                    }()
                                     : com::Variant();
                const com::Variant orderOID = this->order(kind);
                const QString stockBefore[2] = {stockOf(0), stockOf(1)};
                const auto first = workstation("CASSA1", "anna", transactions);
                const auto second = workstation("CASSA2", "bruno", transactions);
                Entry entries[2] = {{&kind, first}, {&kind, second}};
                entries[0].edited = earlier;
                for (const char *s = order.steps; *s; s += 2) {
                    Entry &e = entries[s[1] == 'a' ? 0 : 1];
                    const QString step = qvtest::refusalOf([&] {
                        if (s[0] == 'R') {
                            begin(e);
                            read(e, orderOID);
                        }
                        if (s[0] == 'T') addRows(e);
                        if (s[0] == 'C') confirm(e);
                    });
                    ASSERT_TRUE(step.isEmpty()) << s[0] << s[1] << ": " << step.toStdString();
                }

                Entry &refused = entries[order.refused == 'a' ? 0 : 1];
                Entry &taken = entries[order.refused == 'a' ? 1 : 0];
                EXPECT_TRUE(taken.refusal.isEmpty()) << taken.refusal.toStdString();
                for (const char *goods : {"Quantità non più da evadere (N. ", "A1 - A1: da evadere 0, nel documento 10",
                                          "A2 - A2: da evadere 0, nel documento 4"})
                    EXPECT_TRUE(refused.refusal.contains(QString::fromUtf8(goods))) << refused.refusal.toStdString();
                giveUp(refused);
                EXPECT_EQ(fulfilment(kind, orderOID).toStdString(), "10,4 evaso 1");
                EXPECT_TRUE(stored(kind.order, orderOID)
                                ->GetReference(QString::fromUtf8(kind.association))
                                ->FindRowOID(taken.document->RowOID()));
                // 10 of A1 and 4 of A2 moved once, out to the customer or in from the supplier.
                EXPECT_EQ(stockOf(0).toDouble(), stockBefore[0].toDouble() + kind.stockSign * 10);
                EXPECT_EQ(stockOf(1).toDouble(), stockBefore[1].toDouble() + kind.stockSign * 4);
                disconnectWorkstations();
            }
        }
    }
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
