/*
 * Turns the callbacks of a data source into lines of text, so that a test can compare the exact
 * order in which they ran. Both classes append to a string list owned by the caller. When they
 * share one list, table-class calls and events interleave in the order they happen, and the
 * "table:" prefix tells the former apart. Set the log pointer before the action to be recorded,
 * and call `listen` once for each events object to follow. A recorded call can also be made to
 * fail or to run a test's own code.
 */
#pragma once

// A listener and a table class that write down, in one log, every data-source
// event and every table-class call they receive.

#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "definitions/itfDefTable.h"

#include "com/ComError.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace kotest {

/// The table class: "table:" and the member's name.
class RecordingTableClass final : public itfSetData {
public:
    // Not owned: the list must outlive the calls made on this object. While null nothing is
    // written, but `failIn` still works.
    QStringList *log = nullptr;
    /// Raised from the member of that name, when set.
    QString failIn;

    void OnNewRow(clsDataSource &) override { note(QStringLiteral("OnNewRow")); }
    void OnUpdateRow(clsDataSource &) override { note(QStringLiteral("OnUpdateRow")); }
    void OnDeleteRow(clsDataSource &) override { note(QStringLiteral("OnDeleteRow")); }
    // The column name follows the member's name after a blank, as in "table:OnUpdateField Codice".
    // It arrives by non-const reference and is only read.
    void OnUpdateField(clsDataSource &, QString &c) override { note(QStringLiteral("OnUpdateField ") + c); }
    void OnBeforeUpdateField(clsDataSource &, QString &c) override { note(QStringLiteral("OnBeforeUpdateField ") + c); }
    // Both flags and the data source pointer are left as they came, so recording changes nothing
    // for the caller.
    void OnUpdateReference(clsDataSource &, std::shared_ptr<clsDataSource> &, QString &r, bool &, bool &) override
    {
        note(QStringLiteral("OnUpdateReference ") + r);
    }
    void OnBeforeUpdateReference(clsDataSource &, std::shared_ptr<clsDataSource> &, QString &r, bool &, bool &) override
    {
        note(QStringLiteral("OnBeforeUpdateReference ") + r);
    }
    void OnSelectParent(clsDataSource &, std::shared_ptr<clsDataSource> &) override { note(QStringLiteral("OnSelectParent")); }
    void OnSelect(clsDataSource &) override { note(QStringLiteral("OnSelect")); }
    void OnMove(clsDataSource &) override { note(QStringLiteral("OnMove")); }
    void OnSelectReference(clsDataSource &, std::shared_ptr<clsDataSource> &, QString &r) override
    {
        note(QStringLiteral("OnSelectReference ") + r);
    }
    void OnNewReference(clsDataSource &, std::shared_ptr<clsDataSource> &, QString &r) override
    {
        note(QStringLiteral("OnNewReference ") + r);
    }
    void OnSetParent(clsDataSource &, QString &t) override { note(QStringLiteral("OnSetParent ") + t); }

private:
    void note(const QString &what)
    {
        // Written before the throw below, so a call that fails still shows in the log.
        if (log) *log << QStringLiteral("table:") + what;
        // Matches by prefix, without "table:". "OnUpdateField" catches that member for whatever
        // column, "OnUpdateField Codice" narrows it to names starting so, and "OnSelect" also
        // catches OnSelectParent and OnSelectReference.
        if (!failIn.isEmpty() && what.startsWith(failIn))
            throw com::ComError(int32_t(0x80040301), QStringLiteral("Regole"), QStringLiteral("regola violata"));
    }
};

/// Connects to every event of an events object; each is written as its
/// name, after `tag` when one is given. `onEvent` runs after the note.
class RecordingListener {
public:
    QStringList *log = nullptr;
    // Read at each event, not when connecting, so a change after `listen` applies to the notes
    // that follow.
    QString tag;
    // Receives the text without the tag, and is called even when `log` is null.
    std::function<void(const QString &)> onEvent;

    // The handlers keep a plain pointer to this object, so it must stay at the same address while
    // they can be called; a copy would not receive the events.
    void listen(clsDataSourceEvents &ev)
    {
        using DS = clsDataSource &;
        using Ref = std::shared_ptr<clsDataSource> &;
        // Builds the handler for events whose one argument is the data source. The inner lambda
        // copies the `name` pointer, which stays valid because string literals are passed.
        const auto plain = [this](const char *name) { return [this, name](DS) { note(name); }; };
        ev.OnMove.connect(m_owner, plain("OnMove"));
        ev.OnRefreshRecordset.connect(m_owner, plain("OnRefreshRecordset"));
        // The flag becomes part of the text, so the two phases give distinct lines.
        ev.OnExChangeRowNotifyChild.connect(m_owner, [this](DS, bool end, const QString &) {
            note(end ? "OnExChangeRowNotifyChild end" : "OnExChangeRowNotifyChild start");
        });
        ev.OnExChangeRowNotifyContainer.connect(m_owner, [this](DS, bool end, const QString &) {
            note(end ? "OnExChangeRowNotifyContainer end" : "OnExChangeRowNotifyContainer start");
        });
        ev.OnExAfterUpdateRow.connect(m_owner, [this](DS, bool, bool, bool) { note("OnExAfterUpdateRow"); });
        ev.OnExAfterCancelRow.connect(m_owner, [this](DS, bool, bool, bool) { note("OnExAfterCancelRow"); });
        ev.OnExAfterDeleteRow.connect(m_owner, [this](DS, com::Variant &, bool, bool) { note("OnExAfterDeleteRow"); });
        ev.OnNewRow.connect(m_owner, plain("OnNewRow"));
        ev.OnCancelRow.connect(m_owner, plain("OnCancelRow"));
        ev.OnUpdateRow.connect(m_owner, plain("OnUpdateRow"));
        ev.OnDeleteRow.connect(m_owner, plain("OnDeleteRow"));
        ev.OnUpdateField.connect(m_owner, [this](DS, QString &c) { note("OnUpdateField", c); });
        ev.OnBeforeUpdateField.connect(m_owner, [this](DS, QString &c) { note("OnBeforeUpdateField", c); });
        ev.OnUpdateReference.connect(m_owner, [this](DS, Ref, QString &r, bool &, bool &) { note("OnUpdateReference", r); });
        ev.OnUpdateReferenceComplete.connect(
            m_owner, [this](DS, Ref, QString &r, bool &, bool &) { note("OnUpdateReferenceComplete", r); });
        ev.OnBeforeUpdateReference.connect(
            m_owner, [this](DS, Ref, QString &r, bool &, bool &) { note("OnBeforeUpdateReference", r); });
        ev.OnBeforeUpdateReferenceComplete.connect(
            m_owner, [this](DS, Ref, QString &r, bool &, bool &) { note("OnBeforeUpdateReferenceComplete", r); });
        ev.OnSelect.connect(m_owner, plain("OnSelect"));
        ev.OnSelectParent.connect(m_owner, [this](DS, Ref) { note("OnSelectParent"); });
        ev.OnSelectReference.connect(m_owner, [this](DS, Ref, QString &r) { note("OnSelectReference", r); });
        ev.OnNewReference.connect(m_owner, [this](DS, Ref, QString &r) { note("OnNewReference", r); });
        ev.OnSetParent.connect(m_owner, [this](DS, QString &t) { note("OnSetParent", t); });
        ev.OnGetHierarchyObjects.connect(m_owner, [this](DS, QString &, bool, std::shared_ptr<clsIntegrityInfo> &) {
            note("OnGetHierarchyObjects");
        });
        ev.OnStateChange.connect(m_owner, [this](DS, bool &end, QString &) {
            note(end ? "OnStateChange end" : "OnStateChange start");
        });
        ev.OnClose.connect(m_owner, plain("OnClose"));
        // This event's first argument is not a data source, so `plain` does not fit; its arguments
        // are not logged.
        ev.OnTestChildConnected.connect(m_owner, [this](QString &, com::Variant &, Ref, Ref) { note("OnTestChildConnected"); });
        ev.OnTestChildEditing.connect(m_owner, [this](QString &, com::Variant &, Ref, Ref) { note("OnTestChildEditing"); });
        ev.OnBindChild.connect(m_owner, [this](DS, Ref) { note("OnBindChild"); });
        ev.OnBindReference.connect(m_owner, [this](DS, Ref) { note("OnBindReference"); });
        ev.OnUnbindRequest.connect(m_owner, plain("OnUnbindRequest"));
        ev.OnSetFilter.connect(m_owner, plain("OnSetFilter"));
    }

private:
    void note(const char *name, const QString &argument = {})
    {
        // An empty argument adds no trailing blank. With tag "a" and argument "Codice", the log
        // gets "a:OnUpdateField Codice".
        const QString text = QString::fromLatin1(name) + (argument.isEmpty() ? QString() : QLatin1Char(' ') + argument);
        if (log) *log << (tag.isEmpty() ? text : tag + QLatin1Char(':') + text);
        if (onEvent) onEvent(text);
    }
    // One token passed with each connection; the number it points to is not read here.
    std::shared_ptr<int> m_owner = std::make_shared<int>();
};

} // namespace kotest
