// Label profiles and their scripts: the profile table's declaration, the
// lookup of a table's profile, the script engine that draws each label,
// and the preview of one line of labels.

#include "kestrel_forms/labels/modLabelPrint.h"

#include "kestrel_forms/common/modForm.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "kestrel_forms/labels/clsLabelPrint.h"
#include "kestrel_forms/labels/frmLabelPreview.h"

#include "database/clsDatabase.h"
#include "datasource/DataSourceDispatch.h"
#include "datasource/DataSourceQuery.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefTableIdentity.h"
#include "table/clsTable.h"

#include "script/ScriptControl.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

namespace modLabelPrint {

namespace {

bool g_labelProfilesEnabled = false;

const QString kProfiles = QStringLiteral("TabStampaEtichette");

// The profiles of the data source's table (`table`), narrowed to a name
// when one is given.
std::shared_ptr<clsDataSource> openProfiles(clsDataSource &ds, const QString &table, const QString &name)
{
    QString where = QStringLiteral("NomeTabellaOrigine=") + clsDatabase::FormatStringForQuery(table);
    QString trimmed = name;
    while (trimmed.endsWith(QLatin1Char(' '))) trimmed.chop(1);
    if (!trimmed.isEmpty()) where += QStringLiteral(" AND NomeProspetto=") + clsDatabase::FormatStringForQuery(name);
    return ds.GetDataSource(kProfiles, oqoSimple, false, where);
}

com::Variant dsValue(const std::shared_ptr<clsDataSource> &ds)
{
    return com::Variant(com::DispatchPtr(DataSourceDispatch::wrap(ds)));
}

// Runs PrintLabel(ds, prn) with both by reference and takes back what the
// script left in them.
bool callPrintLabel(std::shared_ptr<clsDataSource> &ds, std::shared_ptr<kforms::clsLabelPrint> &prn,
                    script::ScriptControl &engine)
{
    com::Variant args[] = {dsValue(ds), com::Variant(com::DispatchPtr(prn))};
    const com::Variant result = engine.run(QStringLiteral("PrintLabel"), args);
    ds = DataSourceDispatch::unwrap(args[0]);
    auto label = std::dynamic_pointer_cast<kforms::clsLabelPrint>(args[1].toObject());
    if (!label) com::raiseError(com::vbErrTypeMismatch);
    prn = std::move(label);
    return result.isEmpty() ? false : result.toBool();
}

// An engine holding the script, compiled and its top-level statements run;
// `engine` is set first, so that a failure's line can be read from it. The
// time limit comes before the code: a top-level statement that never ends
// is stopped too.
void newEngine(const QString &text, std::shared_ptr<script::ScriptControl> &engine)
{
    engine = script::newUserScriptEngine();
    engine->addCode(text);
}

// A failure's message: its heading, the error and, for an error of the
// script, the script's line.
void showFailure(const QString &heading, const QString &description, bool withLine, int line)
{
    QString text = heading + QStringLiteral("\r\r") + description + QStringLiteral("\r");
    if (withLine) text += QStringLiteral("\rLinea VB: ") + QString::number(line);
    ui::MsgBox(text, ui::vbCritical);
}

} // namespace

bool LabelProfilesEnabled() { return g_labelProfilesEnabled; }
void setLabelProfilesEnabled(bool enabled) { g_labelProfilesEnabled = enabled; }

// ---------------------------------------------------------------- scripts

std::shared_ptr<script::ScriptControl> CreateLabelScript(const QString &p_strScript)
{
    std::shared_ptr<script::ScriptControl> engine;
    try {
        newEngine(p_strScript, engine);
        return engine;
    } catch (const com::ComError &e) {
        const bool fromScript = engine && engine->error().isSet();
        showFailure(QStringLiteral("Errore di inizializzazione del codice di stampa: "), e.description(), fromScript,
                    fromScript ? engine->error().line : 0);
        return nullptr;
    }
}

bool RunPrintLabel(std::shared_ptr<clsDataSource> &p_objDS, std::shared_ptr<kforms::clsLabelPrint> &p_objLabel,
                   script::ScriptControl &p_objScript)
{
    try {
        p_objScript.clearError();
        return callPrintLabel(p_objDS, p_objLabel, p_objScript);
    } catch (const com::ComError &e) {
        const bool fromScript = p_objScript.error().isSet();
        showFailure(QStringLiteral("Errore nel codice di stampa etichetta: "), e.description(), fromScript,
                    p_objScript.error().line);
        return false;
    }
}

bool RunLabelScriptCode(std::shared_ptr<clsDataSource> &p_objDS, std::shared_ptr<kforms::clsLabelPrint> &p_objLabel,
                        const QString &p_strScript, bool p_blnSilent, QString &p_strErrText, int32_t &p_nErrLine)
{
    std::shared_ptr<script::ScriptControl> engine;
    try {
        newEngine(p_strScript, engine);
        return callPrintLabel(p_objDS, p_objLabel, *engine);
    } catch (const com::ComError &e) {
        // Here the line itself decides whether the line is told.
        const int line = engine ? engine->error().line : 0;
        p_nErrLine = line;
        p_strErrText = e.description();
        if (line != 0) p_strErrText += QStringLiteral(" (Linea VB: ") + QString::number(line) + QLatin1Char(')');
        if (!p_blnSilent)
            showFailure(QStringLiteral("Errore nel codice di stampa etichetta: "), e.description(), line != 0, line);
        return false;
    }
}

// ---------------------------------------------------------------- profiles

bool LoadLabelProfile(std::shared_ptr<clsDataSource> &p_objDS, bool, const QString &p_strLabelName,
                      LabelProfile &p_profile)
{
    if (!g_labelProfilesEnabled) return false;
    if (!p_objDS) com::raiseError(com::vbErrObjectNotSet);
    auto profiles = openProfiles(*p_objDS, p_objDS->Table()->ObjectName(), p_strLabelName);
    if (profiles->RowCount(true) == 1) {
        profiles->RowFirst();
    } else {
        // The list's answer is not read: the profile is the one it leaves current.
        auto list = kforms::clsKestrelForm::Implicit()->GetDataForm(profiles);
        list->ShowRowsEx(true, QStringLiteral("NomeProspetto"), {}, false, com::Variant::missing(), true, vybDefault,
                         false, vybTrue);
    }
    if (profiles->DataEmpty()) return false;
    auto f = [&](const char *c) { return profiles->ColValue(com::Variant(QString::fromLatin1(c))); };
    p_profile.height = f("AltezzaEtichetta").toSingle();
    p_profile.width = f("LarghezzaEtichetta").toSingle();
    p_profile.topMargin = f("MargineSuperiore").toSingle();
    p_profile.leftMargin = f("MargineSinistro").toSingle();
    p_profile.columns = f("NumeroColonne").toInteger();
    p_profile.landscape = f("OrientamentoOrizzontale").toBool();
    p_profile.script = f("IstruzioniStampa").toString();
    if (profiles->ColExist(QStringLiteral("AltezzaModulo"))) p_profile.moduleHeight = f("AltezzaModulo").toSingle();
    return true;
}

com::Variant GetLabelProfileNames(const std::shared_ptr<clsDataSource> &p_objDS)
{
    std::vector<com::Variant> names;
    if (g_labelProfilesEnabled) {
        auto profiles = openProfiles(*p_objDS, p_objDS->Table()->ObjectName(), {});
        if (profiles->RowCount(false) > 0) {
            for (profiles->RowFirst(); !profiles->EOF_(); profiles->RowNext())
                names.emplace_back(profiles->ColValueStr(com::Variant(QStringLiteral("NomeProspetto"))));
        }
    }
    auto array = com::SafeArray::create1D(0, int32_t(names.size()) - 1, com::vbString);
    for (size_t i = 0; i < names.size(); ++i) array->set(int32_t(i), names[i]);
    return com::Variant(array);
}

// ---------------------------------------------------------------- preview

bool PreviewLabel(const com::Variant &p_vntDevice, std::shared_ptr<clsDataSource> &p_objDS,
                  const LabelProfile &p_profile, bool p_blnChooseRow, QString &p_strRetMessage, int32_t &p_nRetLine)
{
    bool result = false;
    try {
        com::Variant oid;
        if (p_blnChooseRow || p_objDS->DataClosed() || p_objDS->RowInvalid()) {
            auto form = kforms::clsKestrelForm::Implicit()->GetDataForm(p_objDS);
            oid = form->ShowRows();
            p_objDS = form->DataSource();
        } else {
            oid = p_objDS->RowOID(false);
        }
        if (oid.isEmpty() || oid.isMissing()) return false;
        p_objDS->MoveToRowOID(oid);

        auto prn = std::make_shared<kforms::clsLabelPrint>();
        prn->SetParameter(p_vntDevice, p_profile.height, p_profile.width, p_profile.topMargin, p_profile.leftMargin,
                          p_profile.columns, true, p_profile.landscape, p_profile.moduleHeight, {});
        result = true;
        const int columns = std::max<int>(1, prn->ModuleColumns());
        for (int label = 1; label <= columns; ++label) {
            if (!RunLabelScriptCode(p_objDS, prn, p_profile.script, true, p_strRetMessage, p_nRetLine)) {
                result = false;
                break;
            }
            prn->NextLabel();
        }
        prn.reset();
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
    return result;
}

bool PreviewLabel(QWidget *p_objDevice, std::shared_ptr<clsDataSource> &p_objDS, const LabelProfile &p_profile,
                  int32_t &p_nRetStatus, QString &p_strRetMessage)
{
    auto *window = qobject_cast<kforms::frmLabelPreview *>(p_objDevice);
    if (!window) com::raiseError(com::vbErrTypeMismatch);
    const bool drawn = PreviewLabel(com::Variant(com::DispatchPtr(window->page())), p_objDS, p_profile, false,
                                    p_strRetMessage, p_nRetStatus);
    // The window shows what was drawn, also up to a failing label.
    try {
        window->Show(ui::vbModal, ui::Screen::ActiveForm());
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
    return drawn;
}

} // namespace modLabelPrint

namespace kforms {

// ---------------------------------------------------------------- the profile table

void TabStampaEtichette::DefineIdentity(clsDefTableIdentity &p_objIdentity)
{
    p_objIdentity.setTableName(m_useTableName.isEmpty() ? QStringLiteral("TabStampaEtichette") : m_useTableName);
    p_objIdentity.setObjectName(QStringLiteral("TabStampaEtichette"));
    p_objIdentity.setTableDescription(QStringLiteral("Stampe di Etichette"));
    p_objIdentity.setUALevelForEdit(krulUserNone);
    p_objIdentity.setVersion(1.9);
    p_objIdentity.setInitialNumericFieldsValue(com::Variant());
    p_objIdentity.setInitialTextFieldsValue(com::Variant());
    p_objIdentity.setTextFillerChar(QString());
}

void TabStampaEtichette::DefineStructure(clsDefColumns &p_objCol, clsDefIndexes &p_objInx, clsDefReferences &)
{
    struct Column {
        const char *name;
        Kestrel_DataType type;
        int16_t size;
        bool required;
        const char *info;
        const char *selections;
    };
    static const Column columns[] = {
        {"NomeTabellaOrigine", krxdText, 64, true, "", ""},
        {"NomeProspetto", krxdText, 64, true, "", ""},
        {"NomeStampante", krxdText, 64, true, "", ""},
        {"RichiediSelezioneStampante", krxdBoolean, 0, true, "", ""},
        {"NumeroColonne", krxdInteger, 0, true, "Numero di colonne delle etichette per ogni riga", ""},
        {"AltezzaEtichetta", krxdSingle, 0, true, "Altezza di ogni etichetta espressa in millimetri", ""},
        {"LarghezzaEtichetta", krxdSingle, 0, true, "Larghezza di ogni etichetta espressa in millimetri", ""},
        {"MargineSuperiore", krxdSingle, 0, true,
         "Margine superiore del foglio di inizio etichette espresso in millimetri", ""},
        {"MargineSinistro", krxdSingle, 0, true,
         "Margine sinistro del foglio di inizio etichette espresso in millimetri", ""},
        {"AltezzaModulo", krxdSingle, 0, true,
         "Eventuale altezza del modulo per il salto pagina in millimetri (impostare 0 per quella predefinita)", ""},
        {"IstruzioniStampa", krxdLargeText, 0, true, "Codice di stampa in linguaggio VB Script", ""},
        {"OrientamentoOrizzontale", krxdBoolean, 0, true, "Orienta i moduli orizzontalmente (ruota di 90 gradi)", ""},
        {"AbilitaPosizionamento", krxdBoolean, 0, true,
         "Richiede all'utente il numero di eventuali etichette da saltare", ""},
        {"NumeroCopie", krxdInteger, 0, true, "", ""},
        {"LanguageType", krxdInteger, 0, false,
         "Linguaggio di programmazione (se non specificato quello predefinito \u00e8 VBScript)",
         "0|VBScript|1|VB.Net|2|CSharp Script|3|CSharp"},
    };
    for (const Column &c : columns)
        p_objCol.Add(QString::fromLatin1(c.name), c.type, c.size, {}, {}, krulUserMissingParam, krulUserMissingParam,
                     krulUserMissingParam, c.required, QString::fromUtf8(c.info), QString::fromLatin1(c.selections));
    p_objInx.Add(QStringLiteral("NomeTabellaOrigine"), true, QStringLiteral("Label"))
        ->AddCol(QStringLiteral("NomeProspetto"));
}

void TabStampaEtichette::DefineDefaultData(std::shared_ptr<itfSetData> &p_objSetData)
{
    p_objSetData = shared_from_this();
}

void TabStampaEtichette::OnNewRow(clsDataSource &p_objDS)
{
    p_objDS.setColValue(com::Variant(QStringLiteral("NomeProspetto")), com::Variant(QString()));
    p_objDS.setColValue(com::Variant(QStringLiteral("OrientamentoOrizzontale")), com::Variant(false));
    p_objDS.setColValue(com::Variant(QStringLiteral("AbilitaPosizionamento")), com::Variant(true));
    p_objDS.setColValue(com::Variant(QStringLiteral("RichiediSelezioneStampante")), com::Variant(false));
    p_objDS.setColValue(com::Variant(QStringLiteral("NumeroCopie")), com::Variant(int16_t(1)));
    p_objDS.setColValue(com::Variant(QStringLiteral("AltezzaModulo")), com::Variant(0.0f));
}

} // namespace kforms
