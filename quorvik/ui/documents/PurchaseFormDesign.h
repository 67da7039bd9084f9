#pragma once

// The design table of the purchasing forms (supply, supplier order,
// supplier delivery note): one arrangement, the forms' differences as data.
//
//     ui::buildForm(this, kForm, documentform::PurchaseControls({.label10 = "SELEZIONE ARTICOLO", ...}));

#include "ui/design/FormDesign.h"

#include <vector>

namespace quorvik::documentform {

struct PurchaseDesign {
    const char *label10 = "SELEZIONE ARTICOLO";
    /// The caption of the additional-code box; null: the form has none.
    const char *findAggiuntivo = nullptr;
    const char *loadFromCaption = nullptr;
    const char *loadFromTip = nullptr;
    const char *completeDataCaption = "-  GESTIONE DATI  -";
    /// Elimina before Modifica in the command row.
    bool deleteBeforeEdit = true;
    /// The supply's import by data layout.
    bool importButton = false;
    // The status labels of the bottom panel.
    bool stateLabel = false;
    bool returnLabel = false;
    bool stockLabel = false;
    bool printerLabel = false;
};

std::vector<ui::ControlDesign> PurchaseControls(const PurchaseDesign &design);
/// The window of a purchasing form, of the caption given.
ui::FormDesign PurchaseWindow(const char *caption);

} // namespace quorvik::documentform
