#pragma once

// The parameters of the invoicing from delivery notes ("Emissione
// automatica Fatture /  Ricevute da D.d.T. / Bolle"): the date, the
// document type, the causale, the delivery note type, the customer and the
// ignore-existing option. Not available yet on this system: the call says
// so and answers False, leaving the values as they were.
//
//     if (quorvik::frmParam_Fatturazione::ShowSelections(window, date, type, causale, noteType, customer, ignore))
//         ... run ...

#include "com/Variant.h"

class QWidget;

namespace quorvik::frmParam_Fatturazione {

/// True when confirmed, the values given back; False leaves them unchanged.
bool ShowSelections(QWidget *parent, com::Date &date, com::Variant &documentType, com::Variant &causale,
                    com::Variant &noteType, com::Variant &customer, bool &ignoreExisting);

} // namespace quorvik::frmParam_Fatturazione
