#pragma once

// A list of rows in a window that follows what the other workstations of a
// shared archive add, delete or write again under its selection: every few
// seconds, while its window is the active one, the list's owner lets it and
// no row of it is being written, the archive is asked for the sums of the
// selection's OIDs and signatures (one query, as the list's totals are
// asked); when they differ from those of the rows read, the rows are read
// again, the current row kept where it still is. On an archive of one
// workstation nothing is asked.
//
//     m_follow = std::make_unique<kforms::ArchiveFollow>(window, [this] { return idle() ? m_ds : nullptr; });
//     void rowsRead(clsDataSource &ds) { m_follow->Take(ds); }   // at each read of the rows
//
// The window's timer "tmFollowArchive" gives the ticks (Follow); the data
// source's OnRefreshRecordset tells the owner of the rows read again.

#include "com/Variant.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class clsDataSource;

namespace ui {
class Form;
class TimerControl;
}

namespace kforms {

class ArchiveFollow {
public:
    /// The list's data source while its owner lets it be read again (none
    /// while the owner is busy with it).
    using Source = std::function<std::shared_ptr<clsDataSource>()>;

    /// How often the archive is asked, in milliseconds.
    static constexpr int kIntervalMs = 3000;

    ArchiveFollow(ui::Form *window, Source source);
    ~ArchiveFollow();
    ArchiveFollow(const ArchiveFollow &) = delete;
    ArchiveFollow &operator=(const ArchiveFollow &) = delete;

    /// Keeps the figures of the rows the data source holds now: called at
    /// each read of the list's rows. Failures leave no figures (the next
    /// tick takes them).
    void Take(clsDataSource &ds);
    /// The timer's tick: the rows read again when the archive's figures
    /// changed since they were read. Failures are asked again at the next tick.
    void Follow();

private:
    ui::Form *m_window;
    Source m_source;
    QPointer<ui::TimerControl> m_timer;
    std::vector<com::Variant> m_fingerprint;
};

} // namespace kforms
