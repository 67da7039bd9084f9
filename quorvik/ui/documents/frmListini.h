#pragma once

// The price list management window (the lists, and the markups by sector
// and department), as the article form's "Listini Predefiniti" and the
// settings menu reach it, and the article taxes' window beside it.
// Not available yet: each says so and opens nothing.

class QWidget;

namespace quorvik::frmListini {

void Edit(QWidget *&owner);

} // namespace quorvik::frmListini

namespace quorvik::frmTasse {

void Edit(QWidget *&owner);

} // namespace quorvik::frmTasse
