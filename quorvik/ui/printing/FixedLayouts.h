#pragma once

// The fixed list layouts of the main window's views: the layout a view's
// table and section take, the one instance of each layout, and the
// initialisation each opening runs (the selection text, the orientation,
// the preview window's state, the company header of the Ri.Ba. list).
//
//     const auto choice = quorvik::ChooseFixedLayout(u"ArticoliLiberi"_s, u"Inventario Articoli Liberi"_s);
//     // {"drInventarioMagazzino", codeRemoved = true}
//     printing::BandedReport &report = quorvik::FixedLayout(choice.layout);
//     quorvik::InitializeFixedLayout(report, viewCaption);

#include <QString>

namespace printing {
class BandedReport;
}

namespace quorvik {

struct FixedLayoutChoice {
    QString layout; ///< empty: the view has no fixed layout
    /// The free articles' variants: the description takes the code's place.
    bool codeRemoved = false;
};

/// Names are compared exactly, case included.
FixedLayoutChoice ChooseFixedLayout(const QString &tableName, const QString &sectionKey);
/// The layout's instance, made at its first use and loaded again with its
/// design at each later one; an unknown name raises 9.
printing::BandedReport &FixedLayout(const QString &name);
/// Runs the layout's initialisation: `selectionText` goes into its
/// selection label. The Ri.Ba. list reads the company's details from the
/// database parameters, each step on its own (a failing one leaves the
/// others be). A section or label missing raises.
void InitializeFixedLayout(printing::BandedReport &report, const QString &selectionText);
/// The free articles' change: the description at the code's place, widened
/// by the code's width; the code hidden and bound to the description.
void RemoveCodeColumn(printing::BandedReport &report);

} // namespace quorvik
