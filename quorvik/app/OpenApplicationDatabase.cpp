#include "quorvik/app/OpenApplicationDatabase.h"

#include "quorvik/app/ConnectDatabase.h"
#include "quorvik/schema/ApplicationDatabase.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"
#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/einvoice/frmDataIdentity.h"

#include "kestrel_forms/common/frmMessage.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsKestrel.h"
#include "database/itfDefCurrency.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"
#include "util/modGlobal_connstring.h"

#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "com/ComError.h"

#include <QRegularExpression>

#include <optional>

namespace quorvik {

namespace {

const QString kVATTitle = QStringLiteral("IVA PREDEFINITA");

// The tables and references of the layout before the sales became "Vendite".
void renameOldLayout(clsConnection &cn)
{
    // An archive behind server pages has no catalogue to ask nor tables to
    // rename: its pages keep the layout they serve.
    if (cn.IsCustom() || !cn.ExistTable(QStringLiteral("Ricevute"))) return;
    const std::pair<const char *, const char *> tables[] = {
        {"Ricevute", "Vendite"},
        {"RicevuteAccompagnatorie", "VenditeAccompagnatorie"},
        {"RigheRicevute", "DettagliVendite"},
        {"RigheRicevuteLib", "DettagliVenditeLib"},
        {"Trasporti", "TrasportiClienti"},
        {"DettagliTrasporti", "DettagliDDTClienti"},
        {"DettagliTrasportiLib", "DettagliDDTClientiLib"},
    };
    for (const auto &[from, to] : tables) cn.RenameTable(QString::fromUtf8(from), QString::fromUtf8(to));
    const std::array<const char *, 3> references[] = {
        {"Vendite", "Righe", "Dettagli"},
        {"Vendite", "RigheLibere", "DettagliLiberi"},
        {"TrasportiClienti", "RicevuteAssociate", "VenditeAssociate"},
        {"OrdiniClienti", "RicevuteAssociate", "VenditeAssociate"},
    };
    for (const auto &r : references) cn.RenameReference(QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2]));
    const std::pair<const char *, const char *> profiles[] = {
        {"Ricevute", "Vendite"}, {"RicevuteAccompagnatorie", "VenditeAccompagnatorie"}, {"Trasporti", "TrasportiClienti"}};
    for (const auto &[from, to] : profiles)
        cn.ExecuteQueryDirect(QStringLiteral("UPDATE TabProspettiStampa SET NomeTabellaOrigine='%1' WHERE "
                                             "NomeTabellaOrigine='%2'")
                                  .arg(QString::fromUtf8(to), QString::fromUtf8(from)));
    ui::MsgBox(QStringLiteral("INFORMAZIONI: è stata modificata la struttura del database (Ricevute -> Vendite, etc.), "
                              "verificare i nomi delle References nei prospetti di stampa delle Vendite (Es.: Righe -> "
                              "Dettagli)"),
               ui::vbInformation);
}

// Amounts shown in the other currency: the lira under the euro, else the euro.
void setConversionCurrency(clsDatabase &db)
{
    const auto currency = db.CurrencyDefault();
    if (currency && currency->OnGetName(false) == u"Euro") db.setCurrencyConversion(std::make_shared<curLira>());
    else db.setCurrencyConversion(std::make_shared<curEuro>());
}

void pointRelativePathsAtDocuments(clsDatabase &db, clsConnection &cn)
{
    const QString documents = program().options.DocDir;
    clsKestrel::RelativeBaseFilePathWrite(documents, db, &cn);
    if (clsKestrel::RelativeBaseFilePath(kExecutableName).isEmpty())
        clsKestrel::setRelativeBaseFilePath(kExecutableName, documents);
}

void askActivityData(bool created)
{
    const ProgramState &state = program();
    const QString name =
        state.database->DB_GetParamDetails(*state.connection, QStringLiteral("SYS_Name"), com::Variant(QString())).toString();
    if (!name.isEmpty() && !created) return;
    if (ui::MsgBox(QStringLiteral("E' necessario impostare i dati identificativi dell'attività, vuoi farlo adesso ?"),
                   ui::vbQuestion | ui::vbYesNo, QStringLiteral("INIZIALIZZAZIONE DATI"))
        == ui::vbYes) {
        frmDataIdentity identity;
        identity.Show(ui::vbModal);
    }
    CheckDefaultIVA();
}

/// A percentage as the user reads it: a decimal comma, no needless digits.
QString percentText(double percent) { return QString::number(percent, 'g', 15).replace(u'.', u','); }

/// The number typed, "." or "," as decimal sign; none for a text that is no number.
std::optional<double> typedNumber(QString text)
{
    text = text.trimmed().replace(u'.', u',');
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+,?\\d*|,\\d+)$"));
    if (!number.match(text).hasMatch()) return std::nullopt;
    return text.replace(u',', u'.').toDouble();
}

/// The default VAT code's row, found by its code; false when there is none.
bool findDefaultVAT(clsDataSource &ds, const QString &code)
{
    return ds.FindQuery(ds.ColQueryString(QStringLiteral("Codice"), true, com::Variant(code), omcMatchEqual,
                                          com::Variant::missing(), QStringLiteral("%")))
           > 0;
}

/// The rate the user types: empty when he gives none.
std::optional<double> askRate(const QString &code, double current)
{
    for (;;) {
        const QString answer = ui::InputBox(QStringLiteral("CODICE: ") + code
                                                + QStringLiteral("\r\rIMPOSTA PERCENTUALE IVA:\r"),
                                            kVATTitle, percentText(current));
        if (answer.trimmed().isEmpty()) return std::nullopt;
        const auto rate = typedNumber(answer);
        if (rate && *rate > 0 && *rate < 100) return rate;
        ui::MsgBox(rate ? QStringLiteral("Specificare una percentuale valida compresa tra 0 e 100, es.: 22")
                        : QStringLiteral("Specificare una percentuale valida, es.: 22"));
    }
}

} // namespace

void CheckDefaultIVA()
{
    try {
        const ProgramState &state = program();
        const QString code = state.options.Default_CodiceIVA;
        const auto ds = modZentoFormUtility::GetTable(com::Variant(QStringLiteral("CodiciIva")))
                            ->GetDataSource(state.connection);
        const double current = findDefaultVAT(*ds, code) ? ds->ColValueNum(QStringLiteral("Percentuale")).toDouble() : 0;
        const QString state_ = current == 0 ? QStringLiteral("non risulta configurata")
                                            : QStringLiteral("è ") + percentText(current) + QLatin1Char('%');
        if (ui::MsgBox(QStringLiteral("La percentuale IVA predefinita ") + state_
                           + QStringLiteral(" ...\r\rVuoi cambiarla adesso ?"),
                       ui::vbQuestion | ui::vbYesNo | (current != 0 ? ui::vbDefaultButton2 : ui::vbDefaultButton1),
                       kVATTitle)
            != ui::vbYes)
            return;
        const auto rate = askRate(code, current);
        if (!rate) return;
        if (!findDefaultVAT(*ds, code))
            ds->NewRow({{QStringLiteral("Codice"), com::Variant(code)}, {QStringLiteral("Descrizione"), com::Variant(kVATTitle)}});
        ds->setColValue(QStringLiteral("Percentuale"), *rate);
        ds->UpdateRow();
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError(QString(), QString());
    }
}

bool OpenApplicationDatabase()
{
    ProgramState &state = program();
    kforms::frmMessage *messages = nullptr;
    try {
        bool created = false;
        bool noRepairDialog = false;
        bool showMessages = true;
        QString imageFolder;
        QString connectionString = state.BackupMode ? state.profile.RootDir : state.profile.ConnectionString;
        if (!modZentoFormUtility::ConnectDatabase(connectionString, state.DatabaseType, state.profile.RootDir,
                                                  noRepairDialog, state.CompleteCheckRequested, !state.BackupMode,
                                                  showMessages, false,
                                                  modGlobal::ScramblePassword(state.options.PasswordDB, true), created,
                                                  false, messages, true, imageFolder))
            return false;
        clsConnection &cn = *state.connection;
        clsDatabase &db = *state.database;
        renameOldLayout(cn);
        setConversionCurrency(db);
        state.CurrentOperatorOID = com::Variant(int32_t(1));
        state.CompleteCheckRequested = false;
        pointRelativePathsAtDocuments(db, cn);
        ApplyConnectionSettings();
        if (messages) messages->Unload();
        if (!state.BackupMode) askActivityData(created);
        return true;
    } catch (const com::ComError &e) {
        modZentoFormUtility::SaveError(e);
        if (messages) messages->Unload();
        ui::Screen::setMousePointer(ui::vbDefault);
        modZentoFormUtility::RaiseSavedError();
    }
}

} // namespace quorvik
