#pragma once

// Library-private: a data source's event switches set for the span of an
// operation and put back as they were.

#include <optional>
#include <utility>

class clsDataSourceEvents;

namespace datasource {

/// Sets event switches of a data source for as long as it lives, then puts
/// back those it set as they were when it first set them. Switching
/// DisableEvents switches DisableContainerEvents too: either set puts both
/// back.
class EventSwitchesScope final {
public:
    explicit EventSwitchesScope(clsDataSourceEvents &events);
    ~EventSwitchesScope() { restore(); }
    EventSwitchesScope(const EventSwitchesScope &) = delete;
    EventSwitchesScope &operator=(const EventSwitchesScope &) = delete;

    EventSwitchesScope &events(bool disabled);
    EventSwitchesScope &containerEvents(bool disabled);
    EventSwitchesScope &newRowEvent(bool disabled);
    EventSwitchesScope &validateRowEvent(bool disabled);
    /// Puts the switches back now; the scope's end then changes nothing.
    void restore();

private:
    /// Keeps DisableEvents and DisableContainerEvents before the first set.
    void keepEvents();

    clsDataSourceEvents &m_events;
    bool m_active = true;
    std::optional<std::pair<bool, bool>> m_eventsWere;
    std::optional<bool> m_newRowEventWere;
    std::optional<bool> m_validateRowEventWere;
};

} // namespace datasource
