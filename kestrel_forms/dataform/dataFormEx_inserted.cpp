#include "kestrel_forms/dataform/dataFormEx_p.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "com/ComError.h"

#include <QWidget>

#include <iterator>

namespace kforms {

// A row form opened by another's panel (a town inserted from a supplier's
// reference) is owned by that form's window.
void frmDataFormEx::Impl::noteOpener(QWidget *parent)
{
    m_opener = nullptr;
    m_rowsInsertedOver.clear();
    for (QWidget *w = parent; w; w = w->parentWidget()) {
        if (auto *form = qobject_cast<frmDataFormEx *>(w); form && form != q) {
            m_opener = form;
            return;
        }
    }
}

// Where the connection keeps no transactions, the transaction the opener
// began holds nothing and every write is final at once (the library's own
// write around a reference's new row commits it): the opener keeps the
// rows written for it, to take them back itself.
void frmDataFormEx::Impl::handOnInsertedRows()
{
    std::vector<InsertedRow> rows = std::move(m_rowsInsertedOver);
    m_rowsInsertedOver.clear();
    if (!m_blnNewRow || !m_opener || !m_objDS) return;
    const Impl &opener = m_opener->impl();
    if (!opener.m_blnTransStarted || opener.m_blnTransHeld) return;
    rows.push_back({m_objDS->Table(), m_vntRowOID});
    auto &over = m_opener->impl().m_rowsInsertedOver;
    over.insert(over.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
}

void frmDataFormEx::Impl::takeBackInsertedRows()
{
    std::vector<InsertedRow> rows = std::move(m_rowsInsertedOver);
    m_rowsInsertedOver.clear();
    if (!m_objDS) return;
    const auto connection = m_objDS->Connection();
    // The last inserted first: a row may name one inserted before it.
    for (auto r = rows.rbegin(); r != rows.rend(); ++r) {
        if (!r->table || r->oid.isNullish()) continue;
        try {
            auto ds = r->table->GetDataSource(connection, QStringLiteral("OID=") + r->oid.toString());
            if (!ds->DataEmpty()) ds->DeleteRow(r->oid, true, nullptr, true, false, false, true);
        } catch (const com::ComError &) {
            // A row another row names by now is that row's: it stays.
        }
    }
}

} // namespace kforms
