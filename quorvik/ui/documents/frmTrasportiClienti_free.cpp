// Free-article rows at sale prices: the row the panel adds (with the
// note's discount, a price typed with VAT taken back to its net) and the
// price the panel proposes; the panel itself is the frame's.

#include "quorvik/ui/documents/frmTrasportiClienti.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/documents/FreeArticlePanel.h"
#include "quorvik/ui/documents/salesForm_p.h"

#include "quorvik/documents/flows/modGlobal_prices.h"
#include "quorvik/services/Configuration.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "vy_command/ctlVyCommand.h"

#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "table/clsTable.h"

#include "ui/controls/Timer.h"
#include "ui/data/DataGrid.h"
#include "ui/data/DataCombo.h"
#include "ui/data/MaskEdBox.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/PictureBox.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"
#include "os/modOSWinUtil.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>

#include <functional>

namespace quorvik {

using namespace salesform;

// ---- a free row at sale prices ---------------------------------------------------------

std::vector<std::pair<QString, com::Variant>>
frmTrasportiClienti::freeRowValues(const documentform::FreeArticleEntry &entry)
{
    // Works on a copy of the typed price, so the entry itself keeps what the user wrote; from here
    // on the price is net whichever way it was typed.
    com::Currency price = entry.price;
    // "Finale": the price typed includes VAT.
    if (isChecked(chkPrzLibFinale)) price = com::Currency::fromDouble(modGlobal::RemoveIVA(price, entry.vat, false));
    // Each pair names a column of the row and its value. The discount is not part of the entry: it
    // is read from the note's own discount box at this moment, as text, so a change there affects
    // rows added later and not these values.
    return {{QStringLiteral("Descrizione"), entry.description},
            {QStringLiteral("PercentualeSconto"), txtSconto->Text()},
            {QStringLiteral("PrezzoVendita"), com::Variant(price)},
            {QStringLiteral("QuantitàTrasporto"), entry.quantity},
            {QStringLiteral("IVA"), entry.vat},
            {QStringLiteral("UnitaMisura"), entry.unit},
            {QStringLiteral("Tipologia"), int16_t(entry.kind)}};
}

// Gives the text for the price box and mirrors freeRowValues: the same check box that adds VAT
// here makes that method take it off again. With VAT at 22%, a net 100 is proposed as 122, and the
// row goes back to 100. Changing one side alone would store wrong net prices.
QString frmTrasportiClienti::freeArticlePrice(clsDataSource &article)
{
    const double price = article.ColValueNum(QStringLiteral("PrezzoVendita")).toDouble();
    // An article without a sale price proposes nothing, so the box stays empty instead of showing
    // a zero.
    if (price == 0) return QString();
    // Without "Finale" the stored net price is shown as the column formats it, with no conversion.
    if (!isChecked(chkPrzLibFinale)) return article.ColValueStr(QStringLiteral("PrezzoVendita"));
    return com::Variant(com::Currency::fromDouble(modGlobal::AddIVA(com::Currency::fromDouble(price),
                                                                    article.ColReferenceOID(QStringLiteral("IVA")), true)))
        .toString();
}

// The proposed price depends on this box, so toggling it has to propose the price again.
void frmTrasportiClienti::chkPrzLibFinale_Click()
{
    // Written before the try block, so the choice is kept even when refreshing the article fails.
    SettingsSection(kProductName, kFreeArticlesSection)
        .write(QStringLiteral("UsaPrezzoVenditaFinale"), isChecked(chkPrzLibFinale));
    try {
        // With no description there is no article to look up, so the focus goes there first;
        // otherwise it ends on the recalculated price.
        if (txtDescrizioneLib->text().isEmpty()) {
            txtDescrizioneLib->setFocus();
        } else {
            Refresh_ArticoloLib(txtDescrizioneLib->text());
            mskPrezzoLib->setFocus();
        }
    } catch (const com::ComError &) {
    }
}

} // namespace quorvik
