#pragma once

// The price list management window (the lists, and the markups by sector
// and department), as the article form's "Listini Predefiniti" reaches it.
// Not available yet: it says so and opens nothing.

class QWidget;

namespace quorvik::frmListini {

void Edit(QWidget *&owner);

} // namespace quorvik::frmListini
