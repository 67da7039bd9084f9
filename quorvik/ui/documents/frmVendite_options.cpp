// The shop's usual choices kept as defaults of every new sale (customer,
// document type, causale, the receipt's payment type) and the form's working
// options, all in the user's "Vendite" settings.

#include "quorvik/ui/documents/frmVendite.h"

#include "quorvik/ui/documents/salesForm_p.h"

#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"

#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "datasource/clsDataSource.h"

#include "ui/runtime/Prompts.h"

#include "com/ComError.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

namespace quorvik {

using namespace salesform;

namespace {

/// One default: its key, where its list comes from, and what it says.
struct DefaultEntry {
    // The literals are narrow UTF-8 text with accented letters, so each caption and message goes
    // through QString::fromUtf8 before it is shown.
    const char *setName, *resetName, *setCaption, *resetCaption, *key;
    const char *reference;  ///< the header's reference, or null for the payment types
    // `description` goes to the list that is shown, and is empty for the three header references.
    // `shown` is the column whose value ends the confirmation message.
    const char *description, *shown, *setMessage, *resetMessage;
};
// The index is an entry's identity: the same number picks its two menu actions and is the argument
// of setDefault and resetDefault. The order is also the menu's order.
constexpr DefaultEntry kDefaults[4] = {
    {"mnuSetDefault_Cliente", "mnuResetDefault_Cliente", "Imposta Cliente Predefinito", "Annulla Cliente Predefinito",
     "ClienteDefault", "Cliente", "", "RagioneSociale", "Il cliente predefinito è stato impostato.",
     "Il cliente predefinito è stato annullato"},
    {"mnuSetDefault_TipoDoc", "mnuResetDefault_TipoDoc", "Imposta Tipo Documento Predefinito",
     "Annulla Tipo Documento Predefinito", "TipoDocDefault", "TipoDocumento", "", "Descrizione",
     "Il tipo documento predefinito è stato impostato.", "Il tipo documento predefinito è stato annullato"},
    {"mnuSetDefault_Causale", "mnuResetDefault_Causale", "Imposta Causale Predefinita", "Annulla Causale Predefinita",
     "CausaleDefault", "Causale", "", "Descrizione", "La causale predefinita è stato impostata.",
     "La causale predefinita è stata annullata"},
    {"mnuSetDefault_PagamentoScontrino", "mnuResetDefault_PagamentoScontrino",
     "Imposta Tipo Pagamento Predefinito per Scontrino", "Annulla Tipo Pagamento Predefinito per Scontrino",
     "TipoPagScontrinoDefault", nullptr, "Descrizione", "Descrizione",
     "Il tipo pagamento predefinito per la vendita con scontrino è stato impostato.",
     "Il tipo pagamento predefinito per la vendita con scontrino è stato annullato"},
};
// Must follow the Causale entry if kDefaults is reordered, because cmdOptions_Click leaves that
// index out of its general loop.
constexpr int kCausale = 2;

// Update_Pagamento reads TipoPagScontrinoDefault from this same section, so a renamed key or
// section has to change there too.
SettingsSection sales() { return SettingsSection(kProductName, kSalesSection); }

} // namespace

void frmVendite::buildOptionsMenu(const std::function<QAction *(const char *, const QString &, bool)> &item)
{
    for (int i = 0; i < 4; ++i) {
        mnuSetDefault[i] = item(kDefaults[i].setName, QString::fromUtf8(kDefaults[i].setCaption), true);
        // `i` is captured by value: the click comes long after the loop has ended, when a
        // reference to it would dangle.
        connect(mnuSetDefault[i], &QAction::triggered, this, [this, i] { setDefault(i); });
    }
    mnuOptions->addSeparator()->setObjectName(QStringLiteral("mnuOptionsBar1"));
    for (int i = 0; i < 4; ++i) {
        mnuResetDefault[i] = item(kDefaults[i].resetName, QString::fromUtf8(kDefaults[i].resetCaption), false);
        connect(mnuResetDefault[i], &QAction::triggered, this, [this, i] { resetDefault(i); });
    }
    mnuOptions->addSeparator()->setObjectName(QStringLiteral("mnuOptionsBar2"));
    mnuSetDefault_ScontrinoManuale = item("mnuSetDefault_ScontrinoManuale",
                                          QStringLiteral("Disattiva l'Emissione Automatica dello Scontrino"), true);
    mnuShowMessage_Scontrino = item("mnuShowMessage_Scontrino",
                                    QStringLiteral("Messaggio durante l'Emissione Scontrino da altro terminale"), true);
    mnuOptions->addSeparator()->setObjectName(QStringLiteral("mnuOptionsBar3"));
    mnuSetDefault_NuovaVendita = item("mnuSetDefault_NuovaVendita", QStringLiteral("Proponi nuova Vendita dopo la conferma"), true);
    mnuEnableTouchFunctions =
        item("mnuEnableTouchFunctions", QStringLiteral("Abilita Funzioni Touch Screen (dove previste)"), true);
    mnuEnableTouchFunctions->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F3));
    // One slot serves the three switches. The captured pointer tells toggleOption which one was
    // clicked.
    for (QAction *option : {mnuSetDefault_ScontrinoManuale, mnuShowMessage_Scontrino, mnuSetDefault_NuovaVendita})
        connect(option, &QAction::triggered, this, [this, option] { toggleOption(option); });
}

void frmVendite::cmdOptions_Click()
{
    const SettingsSection stored = sales();
    // Each step catches its own ComError, so a setting that cannot be read leaves that entry's
    // mark as it was while the other entries are still brought up to date and the menu still
    // opens.
    const auto quietly = [](auto step) {
        try {
            step();
        } catch (const com::ComError &) {
        }
    };
    // Any non-empty text counts as a stored default: "12" checks the entry, the empty text left by
    // resetDefault unchecks it.
    for (int i = 0; i < 4; ++i)
        if (i != kCausale)
            quietly([&] { mnuSetDefault[i]->setChecked(!stored.text(QString::fromUtf8(kDefaults[i].key)).isEmpty()); });
    quietly([&] {
        // While Request_Causale is on, both Causale entries are disabled and the mark is off, even
        // if a default is still stored. The option is read at every opening, so turning it off
        // brings the stored default's mark back.
        const bool asked = program().options.Request_Causale;
        mnuSetDefault[kCausale]->setChecked(!asked && !stored.text(QString::fromUtf8(kDefaults[kCausale].key)).isEmpty());
        mnuSetDefault[kCausale]->setEnabled(!asked);
        mnuResetDefault[kCausale]->setEnabled(!asked);
    });
    // exec returns only when the menu has closed, so the refresh below comes after the user's
    // choice.
    mnuOptions->exec(QCursor::pos());
    quietly([&] {
        if (m_objVendite) Refresh_Form();
    });
}

void frmVendite::setDefault(int which)
{
    // `which` is not range checked: it must be 0 to 3, as the menu's connections pass it.
    const DefaultEntry &d = kDefaults[which];
    const QString key = QString::fromUtf8(d.key);
    // The check mark says whether a default is stored, not what was clicked.
    mnuSetDefault[which]->setChecked(!sales().text(key).isEmpty());
    try {
        // The lists are obtained through the open sale, so without one nothing can be chosen and
        // the stored default stays.
        if (!m_objVendite) return;
        auto list = d.reference
                        ? m_objVendite->GetReferenceSelection(QString::fromUtf8(d.reference), {}, vybDefault, {}, 0, oqoComplete)
                        : m_objVendite->GetDataSource(QStringLiteral("TipiPagamento"), oqoMissingParam);
        const QString stored = sales().text(key);
        // The list is read before the search, so that the stored default can be found in it: with
        // "12" stored, the row with OID 12 is looked for.
        list->Refresh(false, false, false);
        if (!stored.isEmpty()) list->FindRowOID(com::Variant(stored.toInt()), false);
        // The result only tells whether a choice was made. The OID and the text used below come
        // from the list's current row.
        const com::Variant chosen = kforms::clsKestrelForm::Implicit()
                                        ->GetDataForm(list->ThisDS(), this)
                                        ->ShowRows(-1, -1, true, QString::fromUtf8(d.description), {}, false, false, true);
        if (chosen.isNullish()) return;
        // The OID is kept as text and turned back into a number by its readers, here with toInt
        // and in Update_Pagamento with ValInvariant.
        sales().write(key, list->RowOID().toString());
        mnuSetDefault[which]->setChecked(true);
        ui::MsgBox(QString::fromUtf8(d.setMessage) + CR + CR + list->ColValueStr(QString::fromUtf8(d.shown)),
                   ui::vbInformation);
    } catch (const com::ComError &) {
        // A default whose list cannot be shown stays as it was.
    }
}

void frmVendite::resetDefault(int which)
{
    const DefaultEntry &d = kDefaults[which];
    try {
        // The key is emptied, not removed. Its readers test for empty text, so this equals having
        // no default.
        sales().write(QString::fromUtf8(d.key), QString());
        // Reached only when the write succeeded. After a ComError the mark still shows the stored
        // default.
        mnuSetDefault[which]->setChecked(false);
    } catch (const com::ComError &) {
    }
    ui::MsgBox(QString::fromUtf8(d.resetMessage), ui::vbInformation);
}

void frmVendite::toggleOption(QAction *entry)
{
    // The entry's check mark was inverted by the click itself.
    const bool on = entry->isChecked();
    if (entry == mnuSetDefault_ScontrinoManuale) {
        // The stored sense is the caption's: true means the automatic receipt is off.
        sales().write(QStringLiteral("ScontrinoManuale"), on);
        ui::MsgBox(on ? QStringLiteral("L'emissione dello scontrino può essere attivata prima della conferma quando necessario")
                      : QStringLiteral("L'emissione dello scontrino viene preimpostata automaticamente in relazione al "
                                       "tipo di documento in emissione"),
                   ui::vbInformation);
    } else if (entry == mnuShowMessage_Scontrino) {
        // The running program's copy changes together with the stored one, so the choice holds
        // without the settings being read again.
        program().options.VisualizzaMessaggioScontrino = on;
        sales().write(QStringLiteral("VisualizzaMessaggioScontrino"), on);
    } else if (entry == mnuSetDefault_NuovaVendita) {
        sales().write(QStringLiteral("NuovaVenditaAutomatica"), on);
    }
}

} // namespace quorvik
