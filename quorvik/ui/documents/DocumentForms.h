#pragma once

// The document forms as the main window reaches them: the sales form
// (frmVendite.h), the supply form (frmForniture.h), the customer delivery
// note form (frmTrasportiClienti.h), the supplier delivery note form
// (frmTrasportiFornitori.h), the supplier order form (frmOrdiniFornitori.h)
// and the customer order form. The customer order form is not available
// yet: its entry points say so and open or create nothing. Its rows can
// meanwhile be edited in the generic data form (a double click in the main
// window's grid).
//
// Data sources come by reference, as the forms may replace them; kinds of
// operation: 0 ordinary document, 1 load only, 2 unload or services only,
// 3 return or credit note, 9 no restriction (orders: 0 order, 1 quote,
// 2 pro-forma).

#include "quorvik/ui/documents/frmForniture.h"
#include "quorvik/ui/documents/frmOrdiniFornitori.h"
#include "quorvik/ui/documents/frmTrasportiClienti.h"
#include "quorvik/ui/documents/frmTrasportiFornitori.h"
#include "quorvik/ui/documents/frmVendite.h"

#include "com/Variant.h"

#include <cstdint>
#include <memory>

class QWidget;
class clsDataSource;

namespace quorvik {

namespace frmOrdiniClienti {
bool Add_Ordine(std::shared_ptr<clsDataSource> &p_objOrdini, QWidget *p_frmParent, int16_t p_Tipo,
                const com::Variant &p_vntOID_Cliente = com::Variant::missing(),
                const com::Variant &p_vntImportWebOrderOID = com::Variant::missing());
void Edit_Ordine(QWidget *p_frmParent, std::shared_ptr<clsDataSource> &p_objOrdini);
} // namespace frmOrdiniClienti

} // namespace quorvik
