#pragma once

// The document forms as the main window reaches them: the sales form
// (frmVendite.h), the supply form (frmForniture.h), the customer delivery
// note form (frmTrasportiClienti.h), the customer order form
// (frmOrdiniClienti.h), the supplier delivery-note form and the supplier
// order form. The last two are not available yet: each entry point says so
// and opens or creates nothing. Rows of these tables can meanwhile be edited in the generic data form (a double click
// in the main window's grid).
//
// Data sources come by reference, as the forms may replace them; kinds of
// operation: 0 ordinary document, 1 load only, 2 unload or services only,
// 3 return or credit note, 9 no restriction (orders: 0 order, 1 quote,
// 2 pro-forma).

#include "quorvik/ui/documents/frmForniture.h"
#include "quorvik/ui/documents/frmOrdiniClienti.h"
#include "quorvik/ui/documents/frmTrasportiClienti.h"
#include "quorvik/ui/documents/frmVendite.h"

#include "com/Variant.h"

#include <cstdint>
#include <memory>

class QWidget;
class clsDataSource;

namespace quorvik {

namespace frmTrasportiFornitori {
bool Add_Trasporto(std::shared_ptr<clsDataSource> &p_objTrasporti, QWidget *p_frmParent, int16_t p_nTipoOperazione);
void Edit_Trasporto(QWidget *p_frmParent, std::shared_ptr<clsDataSource> &p_objTrasporti);
} // namespace frmTrasportiFornitori

namespace frmOrdiniFornitori {
bool Add_Ordine(std::shared_ptr<clsDataSource> &p_objOrdini, QWidget *p_frmParent);
void Edit_Ordine(QWidget *p_frmParent, std::shared_ptr<clsDataSource> &p_objOrdini);
} // namespace frmOrdiniFornitori

} // namespace quorvik
