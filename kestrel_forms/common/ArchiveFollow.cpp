// A list that follows the other workstations' writes in a shared archive.

#include "kestrel_forms/common/ArchiveFollow.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"
#include "util/modGlobal_sql.h"

#include "ui/controls/Timer.h"
#include "ui/runtime/Form.h"

#include "com/ComError.h"

#include <QApplication>

namespace kforms {

namespace {

/// What tells the list's rows as the archive holds them apart from any
/// other state of theirs, asked of the database over the list's selection
/// as its totals are: the sum of their OIDs (a row added or deleted) and of
/// their signatures (a row written again). Empty where the archive is not
/// shared or the figures cannot be had.
std::vector<com::Variant> archiveFingerprint(clsDataSource &ds)
{
    const auto cn = ds.Connection();
    if (!cn || cn->AccessType() != kratMultiUser || ds.DataClosed()) return {};
    const auto table = ds.Table();
    QStringList items{table->OIDColumnName()};
    if (table->SignatureColumn()) items << table->SignatureColumnName();
    return ds.CalculateColValues(items, krxcSum);
}

} // namespace

ArchiveFollow::ArchiveFollow(ui::Form *window, Source source) : m_window(window), m_source(std::move(source))
{
    m_timer = new ui::TimerControl(window);
    m_timer->setObjectName(QStringLiteral("tmFollowArchive"));
    m_timer->setInterval(kIntervalMs);
    m_timer->setEnabled(true);
    QObject::connect(m_timer, &ui::TimerControl::Timer, m_timer, [this] { Follow(); });
}

// The timer belongs to the window, which may outlive the list's owner: its
// ticks end with the owner.
ArchiveFollow::~ArchiveFollow() { delete m_timer.data(); }

void ArchiveFollow::Take(clsDataSource &ds)
{
    try {
        m_fingerprint = archiveFingerprint(ds);
    } catch (const com::ComError &) {
        m_fingerprint.clear();
    }
}

void ArchiveFollow::Follow()
{
    // A window or a question over the list: its rows stay as they are until
    // the person is back on it.
    if (QApplication::activeWindow() != m_window) return;
    if (auto *modal = QApplication::activeModalWidget(); modal && modal != m_window) return;
    const auto ds = m_source();
    if (!ds) return;
    try {
        const auto cn = ds->Connection();
        if (!cn || cn->AccessType() != kratMultiUser || cn->Querying()) return;
        if (ds->DataClosed() || ds->DataQuerying() || ds->RowAdding() || ds->RowChanging(false, false)
            || ds->RowTransitionState(false))
            return;
        const auto now = archiveFingerprint(*ds);
        if (m_fingerprint.empty()) {
            m_fingerprint = now;
            return;
        }
        if (now == m_fingerprint) return;
        // Read as a click on the list again reads them; the owner takes the
        // figures of what was read. A refresh may stand on the first row
        // (the selection's terms set again read it anew): the row the person
        // stood on is sought again, the first standing in for it once gone.
        const com::Variant at = ds->EOF_() || ds->BOF() ? com::Variant() : ds->RowOID();
        ds->Refresh(false, true, false);
        if (at.isNullish() || ds->DataClosed()) return;
        if (!ds->EOF_() && !ds->BOF() && modGlobal::IsSameOID(ds->RowOID(), at)) return;
        if (!ds->FindRowOID(at) && !ds->DataEmpty()) ds->RowFirst();
    } catch (const com::ComError &) {
        // Asked again at the next tick; an archive out of reach is told by
        // the roads that need it.
    }
}

} // namespace kforms
