#pragma once

// Who hears of a data source's changes (a handler, a table class, the trace,
// a chain of events objects) is asked far more often than it changes, so the
// library keeps the answers and asks again only after a change. A change is
// bracketed: what waits on the answer of now is settled before it, and every
// kept answer is dropped after it.

namespace kestrel {

/// Before anything that decides who hears of a change changes: what waits on
/// the answer of now is settled while it still holds.
void beforeHearingChange();

/// Something that decides who hears of a change, or whether one is taken,
/// changed: every kept answer is asked again.
void noteHearingChanged();

/// One change to who hears, from its construction to the end of its scope:
/// the kept answers are dropped however the scope is left, a return or a
/// failure halfway included, since a change half made is still a change.
class HearingChange {
public:
    HearingChange() { beforeHearingChange(); }
    ~HearingChange() { noteHearingChanged(); }
    HearingChange(const HearingChange &) = delete;
    HearingChange &operator=(const HearingChange &) = delete;
};

} // namespace kestrel
