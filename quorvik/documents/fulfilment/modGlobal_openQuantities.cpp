#include "quorvik/documents/fulfilment/modGlobal_openQuantities.h"

#include "quorvik/documents/fulfilment/fulfilment_p.h"
#include "quorvik/documents/rows/modGlobal_rowTotals.h"
#include "quorvik/services/ProgramState.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"

#include "com/ComError.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <optional>

namespace quorvik::modGlobal {

using namespace fulfilment;

namespace {

constexpr char16_t CR = u'\r';

/// The associations of an order with the documents that fulfil it.
struct Bounded {
    const char *order;
    const char *association;
    const Pairing *warehouse;
    const Pairing *free;
};

constexpr Bounded kBounded[] = {
    {"OrdiniClienti", "TrasportiAssociati", &kNoteOnCustomerOrder, &kFreeNoteOnCustomerOrder},
    {"OrdiniClienti", "VenditeAssociate", &kSaleOnOrder, &kFreeSaleOnOrder},
    {"OrdiniFornitori", "TrasportiAssociati", &kNoteOnSupplierOrder, &kFreeNoteOnSupplierOrder},
    {"OrdiniFornitori", "FornitureAssociate", &kSupplyOnOrder, &kFreeSupplyOnOrder},
};

const Bounded *boundedLink(const clsDataSource &order, const QString &association)
{
    const QString table = order.Table()->Name();
    for (const Bounded &b : kBounded)
        if (table.compare(QString::fromUtf8(b.order), Qt::CaseInsensitive) == 0
            && association.compare(QString::fromUtf8(b.association), Qt::CaseInsensitive) == 0)
            return &b;
    return nullptr;
}

/// A row of a table as the holds name it.
QString rowKey(const clsDataSource &ds)
{
    const com::Variant oid = const_cast<clsDataSource &>(ds).RowOID();
    return ds.Table()->Name().toLower() + QLatin1Char(':') + QString::number(oid.toDouble(), 'f', 0);
}

/// The association names the linked document's table; the document may be
/// seen through a table inheriting it (an accompanying sale), so its key alone.
QString linkKey(const clsDataSource &order, const QString &association, const clsDataSource &linked)
{
    const com::Variant oid = const_cast<clsDataSource &>(linked).RowOID();
    return rowKey(order) + QLatin1Char('/') + association.toLower() + QLatin1Char('/')
           + QString::number(oid.toDouble(), 'f', 0);
}

/// The links held now: the UI thread is the only one that links.
std::vector<QString> &heldLinks()
{
    static std::vector<QString> links;
    return links;
}

/// Whether the order's association lists the linked document.
bool lists(clsDataSource &order, const QString &association, clsDataSource &linked)
{
    auto elements = order.GetReference(association);
    return elements && !elements->DataEmpty() && elements->FindRowOID(linked.RowOID());
}

/// Whether the data source locks the rows it edits against other workstations.
bool locksRows(const clsDataSource &ds)
{
    return !ds.IgnoreMultiUserAccess() && ds.MultiUserDataLock() == oloLockEditRow
           && const_cast<clsDataSource &>(ds).Connection()->AccessType() == kratMultiUser;
}

/// The goods the linked document brings, against what the orders' rows of
/// them still have open and had open when the document took them.
struct Goods {
    com::Variant goods;
    double brought = 0;
    double ordered = 0;
    double open = 0;
    double openWhenTaken = 0;
    bool inOrders = false;
    bool taken = true;  ///< every order holding the goods remembers what it had open
    QString label;
};

QString quantityText(clsDataSource &ds, double value)
{
    return ds.Database()->FormatValue(com::Variant(value), krxdDouble, false);
}

// What an order remembers: for each kind of rows, goods after goods, the
// goods' key and what was open, in fields apart by the separators below
// (no description holds them).
constexpr QChar kField = QChar(0x1f);
constexpr QChar kRecord = QChar(0x1e);
const QString kRemembered = QStringLiteral("QuantitàApertePrese");

QString goodsKey(const com::Variant &goods, const Pairing &p)
{
    return p.byDescription ? QStringLiteral("D") + goods.toString()
                           : QStringLiteral("A") + QString::number(goods.toDouble(), 'f', 0);
}

/// A row of an order as the bound reads it.
struct OrderRow {
    com::Variant goods;
    double ordered;
    double open;
    QString label;
};

/// What the order row `rows` stands on has open, in the ordered quantity's direction.
double openOf(clsDataSource &rows, const Pairing &p)
{
    return GetResidualQty(rows.ColValueNum(QString::fromUtf8(p.ordered)).toDouble(),
                          rows.ColValueNum(QString::fromUtf8(p.fulfilled)).toDouble(), false);
}

/// The row `rows` stands on, as read now.
OrderRow orderRow(clsDataSource &rows, const Pairing &p)
{
    return {goodsOf(rows, p.byDescription), rows.ColValueNum(QString::fromUtf8(p.ordered)).toDouble(), openOf(rows, p),
            p.byDescription ? rows.ColValueStr(QStringLiteral("Descrizione"))
                            : rows.ColValueStr(QStringLiteral("Codice")) + QStringLiteral(" - ")
                                  + rows.ColValueStr(QStringLiteral("Descrizione"))};
}

/// The pairing's rows of the order, read now.
std::vector<OrderRow> orderRows(clsDataSource &order, const Pairing &p)
{
    std::vector<OrderRow> read;
    auto rows = order.GetReference(QString::fromUtf8(p.rows));
    // Read under the header's lock: what another workstation fulfilled
    // before it let the order go is in them now.
    rows->Refresh(false, true);
    for (bool more = !rows->DataEmpty() && rows->RowFirst(); more; more = rows->RowNext())
        read.push_back(orderRow(*rows, p));
    return read;
}

/// The associations of the order's table with what fulfils it; none for a document that is no order.
const Bounded *orderBounds(const QString &orderTable)
{
    for (const Bounded &b : kBounded)
        if (orderTable.compare(QString::fromUtf8(b.order), Qt::CaseInsensitive) == 0) return &b;
    return nullptr;
}

/// What the order remembered open for the goods, or none when it remembers nothing.
std::optional<double> rememberedOpen(const clsDataSource &order, const com::Variant &goods, const Pairing &p)
{
    const QString remembered = order.MemoStrs(kRemembered).toString();
    if (remembered.isEmpty()) return std::nullopt;
    const QString key = QString::fromUtf8(p.rows) + kField + goodsKey(goods, p) + kField;
    double open = 0;
    for (const QString &record : remembered.split(kRecord, Qt::SkipEmptyParts))
        if (record.startsWith(key)) open += record.mid(key.size()).toDouble();
    return open;
}

/// The goods of the pairing the document took beyond what the orders have
/// open, one line each.
QStringList beyondOpen(const std::vector<std::shared_ptr<clsDataSource>> &orders, clsDataSource &linked,
                       const Pairing &p)
{
    std::vector<Goods> goods;
    for (const SourceLine &line : sourceLines(linked, p)) {
        const auto same = std::find_if(goods.begin(), goods.end(), [&](const Goods &g) {
            return sameGoods(g.goods, line.goods, p.byDescription);
        });
        if (same != goods.end()) same->brought += line.quantity;
        else goods.push_back({.goods = line.goods, .brought = line.quantity});
    }
    if (std::all_of(goods.begin(), goods.end(), [](const Goods &g) { return g.brought == 0; })) return {};

    for (const auto &order : orders) {
        std::vector<bool> counted(goods.size(), false);
        for (const OrderRow &row : orderRows(*order, p)) {
            const auto g = std::find_if(goods.begin(), goods.end(), [&](const Goods &each) {
                return sameGoods(each.goods, row.goods, p.byDescription);
            });
            if (g == goods.end()) continue;
            g->open += std::abs(row.open);
            g->ordered += row.ordered;
            if (!g->inOrders) g->label = row.label;
            g->inOrders = true;
            // What an order remembers it remembers for all its rows of the goods.
            const auto index = size_t(g - goods.begin());
            if (counted[index]) continue;
            counted[index] = true;
            const std::optional<double> remembered = rememberedOpen(*order, row.goods, p);
            if (remembered) g->openWhenTaken += std::abs(*remembered);
            else g->taken = false;
        }
    }

    QStringList lines;
    for (const Goods &g : goods) {
        // Goods the orders do not hold, or bring back (a return), are not bounded.
        if (!g.inOrders || g.brought == 0 || g.ordered == 0 || (g.brought > 0) != (g.ordered > 0)) continue;
        // What the document took from the orders; beyond what they had open
        // the goods are the document's own. Without that, only goods no
        // longer open at all are refused.
        const double took = g.taken ? std::min(std::abs(g.brought), g.openWhenTaken) : 0;
        if (g.taken ? g.open + 1e-9 >= took : g.open > 1e-9) continue;
        lines << QStringLiteral("    ") + g.label + QStringLiteral(": da evadere ") + quantityText(linked, g.open)
                     + QStringLiteral(", nel documento ")
                     + quantityText(linked, g.taken ? took : std::abs(g.brought));
    }
    return lines;
}

} // namespace

struct HeldForLink::Impl {
    std::vector<std::shared_ptr<clsDataSource>> locked;
    std::vector<QString> links;

    ~Impl()
    {
        auto &held = heldLinks();
        for (const QString &link : links) {
            const auto it = std::find(held.begin(), held.end(), link);
            if (it != held.end()) held.erase(it);
        }
        for (const auto &order : locked) {
            // A header the link wrote was let go by its write; one still in
            // edit is its editor's to let go.
            try {
                if (!order->DataClosed() && !order->RowInvalid() && !order->RowChanging() && order->LockedRowByThis())
                    order->LockRow(false);
            } catch (const com::ComError &) {
                // Not let go, the lock goes with the connection's
                // transaction or its logout; nobody is there to tell.
            }
        }
    }
};

HeldForLink::HeldForLink() : d(std::make_unique<Impl>()) {}
HeldForLink::HeldForLink(HeldForLink &&) noexcept = default;
HeldForLink &HeldForLink::operator=(HeldForLink &&) noexcept = default;
HeldForLink::~HeldForLink() = default;

void OpenQuantitiesTaken::take(clsDataSource &rows)
{
    const auto container = rows.ContainerReference();
    if (!container) return;
    // Whatever fulfils an order fills the same columns: its first association serves for all.
    const Bounded *b = orderBounds(container->ContainerTableName());
    if (!b) return;
    for (const Pairing *p : {b->warehouse, b->free})
        if (container->Name().compare(QString::fromUtf8(p->rows), Qt::CaseInsensitive) == 0) {
            // The goods and what was open only: the row's texts (its article's
            // code) are read for a refusal alone.
            m_records << QString::fromUtf8(p->rows) + kField + goodsKey(goodsOf(rows, p->byDescription), *p) + kField
                             + QString::number(openOf(rows, *p), 'g', 17);
            return;
        }
}

void OpenQuantitiesTaken::rememberOn(clsDataSource &order) const
{
    if (orderBounds(order.Table()->Name()))
        order.setMemoStrs(kRemembered, m_records.isEmpty() ? QString(kRecord) : m_records.join(kRecord));
}

HeldForLink HoldForLink(const std::vector<std::shared_ptr<clsDataSource>> &orders, const QString &association,
                        clsDataSource &linked, bool boundListing)
{
    HeldForLink held;
    for (const auto &order : orders) {
        if (!order || order->RowInvalid()) continue;
        // A copy of a document kept for its link reads its row when first asked.
        if (order->DataClosed()) order->OpenData();
        if (locksRows(*order) && !order->LockedRowByThis() && !order->LockedRowByConnection()) {
            order->LockRowIfNeeded();
            if (order->LockedRowByThis()) held.d->locked.push_back(order);
        }
        // Read again under the lock, unless its editor has changes pending.
        if (!order->RowChanging()) order->ResyncCurrentRow();
    }
    std::vector<std::shared_ptr<clsDataSource>> bounding;
    for (const auto &order : orders)
        if (order && !order->RowInvalid() && (boundListing || !lists(*order, association, linked)))
            bounding.push_back(order);
    const Bounded *bounded = bounding.empty() ? nullptr : boundedLink(*bounding.front(), association);
    if (bounded) {
        QStringList beyond = beyondOpen(bounding, linked, *bounded->warehouse);
        if (program().options.Use_NoMagazzino) beyond << beyondOpen(bounding, linked, *bounded->free);
        if (!beyond.isEmpty()) {
            QStringList numbers;
            for (const auto &order : bounding) numbers << order->ColValueStr(QStringLiteral("Numero"));
            // The advice before the rows: the error box shows only the first
            // 255 characters of its text, and a few rows of long descriptions
            // take them all; the rows cut there are whole in the details.
            const QString text = QStringLiteral("Quantità non più da evadere (N. ") + numbers.join(QStringLiteral(", "))
                                 + QStringLiteral("): correggere le quantità del documento o eliminarne i dettagli, "
                                                  "poi confermare di nuovo.")
                                 + CR + beyond.join(CR);
            held = HeldForLink();  // the locks taken go before the refusal is told
            bounding.front()->RaiseException(text, true);
        }
    }
    for (const auto &order : orders) {
        if (!order || order->RowInvalid()) continue;
        const QString link = linkKey(*order, association, linked);
        heldLinks().push_back(link);
        held.d->links.push_back(link);
    }
    return held;
}

bool HeldForLinkAlready(const clsDataSource &order, const QString &association, const clsDataSource &linked)
{
    const auto &held = heldLinks();
    return std::find(held.begin(), held.end(), linkKey(order, association, linked)) != held.end();
}

} // namespace quorvik::modGlobal
