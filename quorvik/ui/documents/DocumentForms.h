#pragma once

// The document forms as the main window reaches them: the sales form
// (frmVendite.h), the supply form (frmForniture.h), the customer delivery
// note form (frmTrasportiClienti.h), the customer order form
// (frmOrdiniClienti.h), the supplier delivery note form
// (frmTrasportiFornitori.h) and the supplier order form
// (frmOrdiniFornitori.h).
//
// Data sources come by reference, as the forms may replace them; kinds of
// operation: 0 ordinary document, 1 load only, 2 unload or services only,
// 3 return or credit note, 9 no restriction (orders: 0 order, 1 quote,
// 2 pro-forma).

#include "quorvik/ui/documents/frmForniture.h"
#include "quorvik/ui/documents/frmOrdiniClienti.h"
#include "quorvik/ui/documents/frmOrdiniFornitori.h"
#include "quorvik/ui/documents/frmTrasportiClienti.h"
#include "quorvik/ui/documents/frmTrasportiFornitori.h"
#include "quorvik/ui/documents/frmVendite.h"
