#pragma once

// The section cases of the main window's data view: each knows some section
// keys and fills the SectionQuery for them, possibly after its own dialogs
// and queries. A key no case knows is shown as the plain view of its table.
//
//     quorvik::SectionCaseHost host(mainWindow);
//     if (!quorvik::FillSectionQuery(node, query, host)) { /* plain table view */ }

#include "quorvik/ui/shell/SectionQuery.h"

class QWidget;

namespace quorvik {

/// What the cases need of the window they run in (the parent of their
/// dialogs) and of the session. The cases' own services grow here.
class SectionCaseHost {
public:
    explicit SectionCaseHost(QWidget *window) : m_window(window) {}
    QWidget *window() const { return m_window; }

private:
    QWidget *m_window;
};

/// Fills `query` for the node's section; false when no case knows the key
/// (then `query` is left as it was).
bool FillSectionQuery(const SectionNode &node, SectionQuery &query, SectionCaseHost &host);

} // namespace quorvik
