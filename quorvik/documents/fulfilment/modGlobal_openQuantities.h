#pragma once

// What a link to an order may add to its fulfilment: what the document took
// from the order is bounded by what the order still has open. Two
// workstations that deliver, load or invoice one order at once each read it
// open; at the link the order's header row is locked (the lock its owned
// rows are edited under), the header and its rows of the goods the document
// brings are read again, and a document that took more of some goods than
// is still open is refused, naming those goods, before anything of the link
// is written. What a document took from an order is what each order row had
// open in the reading its import took the row from (OpenQuantitiesTaken),
// never in a later one: another workstation delivering the order in between
// would leave nothing open there, and the goods taken would pass for the
// document's own. The document's own rows beyond what it took are its own
// business; a document linked without that (an association chosen by hand)
// is bounded only by goods no longer open at all. The order's link handlers hold every
// link (fulfilmentByLink); a confirmation that links several documents holds
// them all before it writes anything, so that a refusal leaves it undone,
// the orders it came from counting together.
//
//     modGlobal::OpenQuantitiesTaken taken;
//     for (each order row imported from `rows`) taken.take(*rows);   // the import's own reading
//     taken.rememberOn(*order);
//     const auto held = modGlobal::HoldForLink({order}, QStringLiteral("TrasportiAssociati"), *note);  // may raise
//     order->SetReference(QStringLiteral("TrasportiAssociati"), note->RowOID());
//     order->UpdateRow();   // the link's own hold finds it held already

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class clsDataSource;

namespace quorvik::modGlobal {

/// The orders held for a link until it goes: their header rows' locks
/// taken for it are let go (inside a transaction of the connection's they
/// stay until it ends), and their links are no longer held.
class HeldForLink {
public:
    HeldForLink();
    HeldForLink(HeldForLink &&) noexcept;
    HeldForLink &operator=(HeldForLink &&) noexcept;
    ~HeldForLink();

private:
    friend HeldForLink HoldForLink(const std::vector<std::shared_ptr<clsDataSource>> &orders,
                                   const QString &association, clsDataSource &linked, bool boundListing);
    struct Impl;
    std::unique_ptr<Impl> d;
};

/// What a document takes from an order's rows as its import reads them:
/// for each row taken, what it had open in that very reading.
class OpenQuantitiesTaken {
public:
    /// The row `rows` stands on, taken as the import read it: a row of an
    /// order's warehouse or free rows (a data source of the order's
    /// reference); a row of any other document is passed over.
    void take(clsDataSource &rows);
    /// Keeps on `order` (a data source standing on the order the rows were
    /// taken from, kept with the document for its link) what was taken,
    /// goods by goods, nothing taken being remembered too; nothing for a
    /// document that is no order.
    void rememberOn(clsDataSource &order) const;

private:
    QStringList m_records;
};

/// Holds the link of `linked` to each of `orders` (data sources on their
/// rows) by `association`: the header rows locked (waiting, or asking, as
/// the connection does for a row another workstation holds) and read
/// again unless in edit, their rows read again, and, where the association
/// is one of an order with the documents that fulfil it, the goods of
/// `linked` (warehouse rows by article, and free rows by description while
/// they are in use) compared with what the orders' rows of them still have
/// open (the ordered quantity less the fulfilled one, in the ordered
/// quantity's direction): what `linked` brings, up to what the orders had
/// open when it took their rows (where they remember it), must still be
/// open. Raises, naming the goods with what is open and what the document
/// took, when it is not; nothing is kept held then.
/// Without `boundListing`, an order that lists `linked` already (a
/// document confirmed again) is held but not bounded: what it has open no
/// longer counts the document's goods.
[[nodiscard]] HeldForLink HoldForLink(const std::vector<std::shared_ptr<clsDataSource>> &orders,
                                      const QString &association, clsDataSource &linked, bool boundListing = true);

/// Whether the link of `linked` to `order` by `association` is held
/// already (its bound was met by HoldForLink, with the other orders held
/// together with it).
bool HeldForLinkAlready(const clsDataSource &order, const QString &association, const clsDataSource &linked);

} // namespace quorvik::modGlobal
