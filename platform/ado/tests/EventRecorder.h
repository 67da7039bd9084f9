// A recordset listener that writes down every event it hears, for the
// tests of the recordset's events; and the two ways a recordset writes.
#pragma once

#include "ado/Recordset.h"

#include <QStringList>

#include <functional>
#include <ostream>

namespace adotest {

class Recorder : public ado::RecordsetEvents {
public:
    QStringList log;
    /// Called after each entry is logged; may set the status or re-enter.
    std::function<void(const QString &, ado::EventStatusEnum &, ado::Recordset &)> hook;

    void WillMove(ado::EventReasonEnum r, ado::EventStatusEnum &s, ado::Recordset &rs) override
    {
        note(QStringLiteral("WillMove %1").arg(r), s, rs);
    }
    void MoveComplete(ado::EventReasonEnum r, const com::ComError *e, ado::EventStatusEnum &s, ado::Recordset &rs) override
    {
        note(QStringLiteral("MoveComplete %1 %2").arg(r).arg(outcome(e, s)), s, rs);
    }
    void WillChangeRecord(ado::EventReasonEnum r, int n, ado::EventStatusEnum &s, ado::Recordset &rs) override
    {
        note(QStringLiteral("WillChangeRecord %1").arg(r) + (n != 1 ? QStringLiteral(" x%1").arg(n) : QString()), s, rs);
    }
    void RecordChangeComplete(ado::EventReasonEnum r, int, const com::ComError *e, ado::EventStatusEnum &s, ado::Recordset &rs) override
    {
        note(QStringLiteral("RecordChangeComplete %1 %2").arg(r).arg(outcome(e, s)), s, rs);
    }
    void WillChangeField(int, const std::vector<ado::FieldPtr> &f, ado::EventStatusEnum &s, ado::Recordset &rs) override
    {
        note(QStringLiteral("WillChangeField ") + f.front()->Name(), s, rs);
    }
    void FieldChangeComplete(int, const std::vector<ado::FieldPtr> &f, const com::ComError *e, ado::EventStatusEnum &s,
                             ado::Recordset &rs) override
    {
        note(QStringLiteral("FieldChangeComplete %1 %2").arg(f.front()->Name(), outcome(e, s)), s, rs);
    }

private:
    static QString outcome(const com::ComError *e, ado::EventStatusEnum s)
    {
        if (e && s == ado::adStatusErrorsOccurred) return QStringLiteral("err");
        return s == ado::adStatusOK && !e ? QStringLiteral("ok") : QStringLiteral("?");
    }
    void note(const QString &entry, ado::EventStatusEnum &s, ado::Recordset &rs)
    {
        log << entry;
        if (hook) hook(entry, s, rs);
    }
};

/// The two write paths: each change sent at once, or kept for UpdateBatch.
struct LockCase {
    const char *name;
    ado::LockTypeEnum lockType;
};
inline void PrintTo(const LockCase &c, std::ostream *os) { *os << c.name; }

} // namespace adotest
