// The document's payment row brought in line with the document when it is
// confirmed: recreated when its key data changed, its amounts carried, then
// settled on the spot (a receipt) or confirmed by the user in its form.

#include "quorvik/ui/documents/frmVendite.h"

#include "quorvik/ui/documents/salesForm_p.h"

#include "quorvik/documents/flows/modGlobal_rounding.h"
#include "quorvik/services/Configuration.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"

#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "connection/ScopedTransaction.h"
#include "connection/clsConnection.h"
#include "database/clsKestrel.h"
#include "datasource/clsDataSource.h"

#include "ui/runtime/Prompts.h"

#include "com/TextValues.h"
#include "os/modOSWinUtil.h"

#include <optional>

namespace quorvik {

using namespace salesform;

namespace {

QDate dayOf(const com::Variant &date)
{
    return date.isNullish() ? QDate() : com::toQDateTime(date.toDate()).date();
}

/// A payment row made again is the header's payment from now on, in the
/// archive as well: a confirmation that fails after it (its writes undone,
/// the header read again) leaves no payment, and no cash-book movement, of
/// no sale, and "Annulla" removes the payment with the sale.
void linkPayment(clsDataSource &header, clsDataSource &payment)
{
    if (payment.RowInvalid()) return;
    // A payment added through the header's reference is its payment already, in the header's row only.
    if (!clsKestrel::IsSameOID(header.ColReferenceOID(QStringLiteral("Pagamento")), payment.RowOID()))
        header.SetReference(QStringLiteral("Pagamento"), payment.RowOID());
    if (header.RowChanging()) header.UpdateRow(false);
}

} // namespace

bool frmVendite::Update_Pagamento()
{
    kforms::frmMessage &message = kforms::frmMessage::Default();
    message.ShowMsg(QStringLiteral("Pagamento..."), this);
    // The message window goes on every way out, an error's included.
    struct Closer {
        kforms::frmMessage &m;
        ~Closer() { m.Unload(); }
    } closer{message};

    clsDataSource &header = *m_objVendite;
    const double amount = header.ColValueNum(QStringLiteral("ImportoTotale")).toDouble()
                          + header.ColValueNum(QStringLiteral("ImportoTotaleIVA")).toDouble();
    auto payment = header.GetReference(QStringLiteral("Pagamento"));

    bool create = payment->DataEmpty();
    if (!create) {
        const bool differs =
            !clsKestrel::IsSameOID(payment->ColReferenceOID(QStringLiteral("Cliente")),
                                   header.ColReferenceOID(QStringLiteral("Cliente")))
            || !clsKestrel::IsSameOID(payment->ColReferenceOID(QStringLiteral("TipoDocumento")),
                                      header.ColReferenceOID(QStringLiteral("TipoDocumento")))
            || dayOf(header.ColValueDate(QStringLiteral("Data"))) != dayOf(payment->ColValueDate(QStringLiteral("DataDocumento")))
            || header.ColValueStr(QStringLiteral("Numero")) != payment->ColValueStr(QStringLiteral("Documento"));
        if (differs) {
            if (header.ColValueBool(QStringLiteral("Archiviato")) && !header.RowAdding())
                ui::MsgBox(QStringLiteral("Alcuni dati importanti sono variati quindi verrà ricreato il pagamento..."),
                           ui::vbInformation);
            payment->DeleteRow(com::Variant::missing(), true, nullptr, true, false, false, false, false);
            create = true;
        } else if (payment->ColValueNum(QStringLiteral("Importo")).toDouble() != 0) {
            QString question;
            const double stored = payment->ColValueNum(QStringLiteral("Importo")).toDouble();
            if (modGlobal::RoundPriceByBands(com::Currency::fromDouble(amount))
                != modGlobal::RoundPriceByBands(com::Currency::fromDouble(stored)))
                question = QStringLiteral("L'importo del pagamento è variato, da ")
                           + payment->FormattedColValue(QStringLiteral("Importo")) + QStringLiteral(" a ")
                           + payment->FormattedColValue(QStringLiteral("Importo"), false, false, com::Currency::fromDouble(amount)) + CR
                           + CR;
            question += QStringLiteral("Vuoi aggiornare i dati del pagamento ?");
            if (ui::MsgBox(question, ui::vbQuestion | ui::vbYesNo) != ui::vbYes) return true;
        }
    }
    if (create) payment->NewRow();

    // The payment's values.
    if (!header.ColValueBool(QStringLiteral("Archiviato")) || payment->RowAdding()) {
        payment->SetValues({{QStringLiteral("Cliente"), header.ColReferenceOID(QStringLiteral("Cliente"))},
                            {QStringLiteral("TipoDocumento"), header.ColReferenceOID(QStringLiteral("TipoDocumento"))},
                            {QStringLiteral("DataDocumento"), header.ColValue(QStringLiteral("Data"))},
                            {QStringLiteral("Documento"), header.ColValueStr(QStringLiteral("Numero"))}});
        if (header.GetReference(QStringLiteral("TipoDocumento"))->ColValueNum(QStringLiteral("Ambito")).toLong() == 3) {
            const QString receiptType =
                SettingsSection(kProductName, kSalesSection).text(QStringLiteral("TipoPagScontrinoDefault"));
            const com::Variant wanted(modOSWinUtil::ValInvariant(receiptType));
            if (!receiptType.isEmpty()
                && !clsKestrel::IsSameValue(wanted, payment->ColReferenceOID(QStringLiteral("TipoPagamento"))))
                payment->SetReference(QStringLiteral("TipoPagamento"), wanted);
        }
    } else {
        const QString number = header.ColValueStr(QStringLiteral("Numero"));
        const QString words = u' ' + payment->ColValueStr(QStringLiteral("Documento")) + u' ';
        if (!words.contains(u' ' + number + u' ', Qt::CaseInsensitive))
            payment->setColValue(QStringLiteral("Documento"), number);
    }
    payment->setColValue(QStringLiteral("Importo"), com::Currency::fromDouble(amount));
    payment->setColValue(QStringLiteral("ImportoAcconto"), header.ColValue(QStringLiteral("ImportoAcconto")));
    auto customer = payment->GetReference(QStringLiteral("Cliente"));
    const int category = customer->DataEmpty()
                             ? 0
                             : customer->GetReference(QStringLiteral("Categoria"))->ColValueNum(QStringLiteral("Categoria")).toLong();
    if (category == 0 || category == 1)
        payment->setColValue(QStringLiteral("ImportoRitenute"), header.ColValue(QStringLiteral("ImportoRitenute")));

    // A receipt paid on the spot is settled without its form.
    const int ambito = payment->GetReference(QStringLiteral("TipoDocumento"))->ColValueNum(QStringLiteral("Ambito")).toLong();
    const int saldo = payment->GetReference(QStringLiteral("TipoPagamento"))->ColValueNum(QStringLiteral("Saldo")).toLong();
    if (ambito == 3 && (saldo == 1 || saldo == 0)
        && ui::MsgBox(QStringLiteral("Confermi la vendita con scontrino ?"), ui::vbQuestion | ui::vbYesNo) == ui::vbYes) {
        // The payment and the sale that names it are one write, also where
        // the connection keeps its transactions off.
        clsConnection &cn = *program().connection;
        std::optional<ScopedTransaction> bothOrNeither;
        if (!cn.TransStarted()) bothOrNeither.emplace(cn, true);
        payment->setConfirmAllRequestMessage(true);
        payment->setColValue(QStringLiteral("Saldato"), true);
        payment->UpdateRow(false);
        linkPayment(header, *payment);
        if (bothOrNeither) bothOrNeither->commit();
        return true;
    }
    const com::Variant confirmed =
        kforms::clsKestrelForm::Implicit()->GetDataForm(payment->ThisDS(), this)->EditRow(true, QStringLiteral("TipoPagamento"), false);
    if (confirmed.isNullish()) return false;
    linkPayment(header, *payment);
    return true;
}

} // namespace quorvik
