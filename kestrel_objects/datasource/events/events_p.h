#pragma once

// Private to the events object's files: its state and the raise step that
// every event shares.

#include "datasource/clsDataSourceEvents.h"
#include "datasource/events/clsDataSourceEventsInternal_p.h"
#include "util/SavedErrorScope.h"
#include "util/modGlobal_errors.h"

#include <QString>

#include <vector>

class clsDataSourceEvents::Impl {
public:
    std::shared_ptr<clsTable> table;
    bool disableEvents = false;
    bool disableContainerEvents = false;
    bool disableNewRowEvent = false;
    bool disableValidateRowEvent = false;
    bool disableDataTableEvents = false;
    std::shared_ptr<clsDataSourceEvents> externEvents;
    QString lastUpdatedReferenceName;
    QString lockFunctionIDs;
    int32_t changingColValueEventPending = 0;
    bool disableCriticalUpdate = false;
    bool rowChangeEventInProgress = false;
    int32_t changeCount = 0;
    bool cancelExecution = false;
    bool rowCanceling = false;
    bool colExceptionCanceling = false;
    bool rowDeleting = false;
    bool rowDeletingInternal = false;
    bool rowDelByContainer = false;
    bool rowUpdating = false;
    bool rowCreating = false;
    bool refreshInProgress = false;
    bool requering = false;
    bool resyncInProgress = false;
    com::Variant lockedRowOID;
    bool hierarchyIntegrityDisabled = false;
    bool hierarchyIntegrityStarted = false;
    std::shared_ptr<clsIntegrityInfo> dataIntegrityInfoManaged;
    std::shared_ptr<clsIntegrityObjects> dataIntegrityObjectManaged;
    int32_t integrityChildCount = 0;
    int32_t integrityContainerCount = 0;
    bool hierarchyIntegrityInfoNotifyed = false;
    bool confirmAllHierarchyModify = false;
    bool confirmAllRequestMessage = false;
    bool confirmAllInformationMessage = false;
    std::unique_ptr<kestrel::KeyedCollection<clsSharedCache>> sharedCaches;
    /// A field or reference notification running here, under the name it was raised with.
    struct Running {
        bool reference = false;
        QString name;
    };
    /// Kept apart from the name so that no text is made per notification:
    /// every column write raises at least one.
    std::vector<Running> running;
    /// The hearing generation at which nobody was found to hear a new row
    /// (RowAddUnheard), 0 for none: kept only that way round, since an
    /// owner's death can make a heard row unheard without the generation
    /// moving, never the other way.
    mutable uint64_t rowAddUnheardAt = 0;
};

namespace datasource {

/// The state of an events object, for the helpers of its files.
struct EventsAccess {
    using Impl = clsDataSourceEvents::Impl;
    static Impl &d(clsDataSourceEvents &ev) { return *ev.d; }
    static const Impl &d(const clsDataSourceEvents &ev) { return *ev.d; }
};
using EventsImpl = EventsAccess::Impl;

/// Keeps a field or reference notification in the running list while it
/// lives, for `UpdatingField` and `UpdatingReference`.
class RunningEntry {
public:
    RunningEntry(std::vector<EventsImpl::Running> &list, bool reference, const QString &name)
        : m_list(list), m_reference(reference), m_name(name)
    {
        m_list.push_back({reference, name});
    }
    ~RunningEntry()
    {
        // The latest entry of this very kind and spelling: notifications nest.
        for (auto it = m_list.rbegin(); it != m_list.rend(); ++it) {
            if (it->reference == m_reference && it->name == m_name) {
                m_list.erase(std::next(it).base());
                return;
            }
        }
    }
    RunningEntry(const RunningEntry &) = delete;
    RunningEntry &operator=(const RunningEntry &) = delete;

private:
    std::vector<EventsImpl::Running> &m_list;
    bool m_reference;
    // A copy: a listener may rename what it was handed.
    QString m_name;
};

/// The table class, when a call may reach it: not skipped, no extern
/// events object (the lender's calls it), table events not switched off.
std::shared_ptr<itfSetData> tableClass(const EventsImpl &d, bool skipTable);
/// The referenced data source's events object silences the notifications
/// about it.
bool referencedSilenced(const std::shared_ptr<clsDataSource> &referenced);
/// The trace line of a field or reference notification: the label, ">"
/// once per running notification, the table and the name.
void traceNotification(clsDataSourceEvents &ev, const char *label, const QString &name);

/// Raises `e` again with "{name} " before its description (unchanged
/// without a name).
[[noreturn]] void raiseWithEventName(const com::ComError &e, const QString &name);

/// The raise step of every event: the listeners run with the error saved
/// further out set aside; the first failure they leave comes back with the
/// event's name in braces.
template <class Signal, class... Args>
void raiseEvent(const Signal &signal, const QString &name, Args &&...args)
{
    if (signal.empty()) return;
    kestrel::SavedErrorScope scope;
    signal.raise(std::forward<Args>(args)...);
    if (const com::ComError *failure = scope.error()) {
        const com::ComError e = *failure;
        raiseWithEventName(e, name);
    }
}

} // namespace datasource
