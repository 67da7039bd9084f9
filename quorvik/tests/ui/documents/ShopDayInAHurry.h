#pragma once

// The shop's day typed in a hurry: supplies and receipts whose keys come
// right after the clicks, as a hand that does not wait for the screen
// sends them through the X server, the documents read back.

#include "ShopDayFixture.h"

namespace qvtest {

class ShopDayInAHurry : public ShopDayWindow {
public:
    /// The day's step (public: the day walks its steps by pointer).
    void keysRightAfterClicks();
};

} // namespace qvtest
