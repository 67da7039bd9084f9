#include "quorvik/ui/einvoice/ElectronicInvoiceStartDate.h"

#include "quorvik/services/ProgramState.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"

#include "ui/runtime/Prompts.h"

#include "com/ComError.h"
#include "com/Runtime.h"
#include "com/TextValues.h"

namespace quorvik {

namespace {

const QString kParameter = QStringLiteral("eEnvoiceStartDate");

QString startDateNotice(const QString &day)
{
    return QStringLiteral("<INFORMAZIONI>\r\rDal ") + day
        + QStringLiteral(" entra in vigore la Fatturazione Elettronica quindi è necessario inviare ogni fattura "
                         "emessa all'Agenzia delle Entrate mediante le apposite funzioni.\r"
                         "Si consiglia di verificare giornalmente lo stato delle fatture da inviare e gli esiti "
                         "eventualmente da acquisire per quelle in attesa di risposta.");
}

} // namespace

QDate GetElectronicEnvoiceStartDate()
{
    const ProgramState &state = program();
    if (!state.database || !state.connection) com::raiseError(com::vbErrObjectNotSet);
    QString stored = state.database->DB_GetParam(*state.connection, kParameter, QString(), false);
    while (stored.endsWith(QLatin1Char(' '))) stored.chop(1);
    if (!stored.isEmpty() && vb::IsDate(com::Variant(stored)))
        return com::toQDateTime(vb::CDate(com::Variant(stored)).toDate()).date();

    const QDate first(2019, 1, 1);
    const QString text =
        vb::FormatDateTime(com::Variant(com::fromQDateTime(first.startOfDay())), com::Variant(vb::vbShortDate)).toString();
    state.database->DB_SetParam(*state.connection, kParameter, text);
    ui::MsgBox(startDateNotice(text), ui::vbInformation);
    return first;
}

} // namespace quorvik
