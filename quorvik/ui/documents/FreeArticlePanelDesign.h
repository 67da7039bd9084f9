#pragma once

// The free-article panel's design rows, which the customer-side forms
// share: the panel itself and, inside it, the description, type, price
// with its "Finale" option, VAT, unit, quantity and the add button, in one
// of two arrangements (a column beside the rows grid, or one row across
// the window). A form joins them into its own table:
//
//     const auto panel = documentform::FreeArticlePanelRows(documentform::FreePanelLayout::Column,
//                                                           {30, 3630, 3255, 3285}, 4);
//     ui::buildForm(this, kForm, documentform::JoinDesign({kBefore, panel, kAfter}));

#include "ui/design/FormDesign.h"

#include <initializer_list>
#include <span>
#include <vector>

namespace quorvik::documentform {

enum class FreePanelLayout {
    /// Labels on the left, fields on the right, one under the other.
    Column,
    /// Each label over its field, side by side.
    Row,
};

/// The panel `picControls_Lib` at `place` (hidden, no border) and its
/// controls, in tab order from `firstTabIndex`.
std::vector<ui::ControlDesign> FreeArticlePanelRows(FreePanelLayout layout, ui::TwipsRect place, int firstTabIndex);

/// The tables one after the other, as one design table.
std::vector<ui::ControlDesign> JoinDesign(std::initializer_list<std::span<const ui::ControlDesign>> parts);

} // namespace quorvik::documentform
