#pragma once

// A document imported into another (an order into a sale, a delivery note
// into a supply ...) may bring its charges and its advance along: the user
// is asked, through the target's data source, and the amounts are added
// to the target's (or taken from it) without writing it.

class clsDataSource;

namespace quorvik::modGlobal {

/// Asks to take the source's charges above 0 into the target and adds them
/// (subtracts them with `subtract`); False without charges or without consent.
bool AcquireDocumentCharges(clsDataSource &source, clsDataSource &target, bool subtract);
/// Asks to add the source's advance to the target's; False without an
/// advance above 0 or without consent.
bool AcquireDocumentAdvance(clsDataSource &source, clsDataSource &target);

} // namespace quorvik::modGlobal
