#include "quorvik/ui/web/frmOnLineServiceSetting.h"

#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modServiziInLinea.h"
#include "quorvik/services/modZentoFormUtility.h"
#include "quorvik/services/web/OnLineServiceProfile.h"
#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/web/WebPageBrowser.h"
#include "quorvik/ui/web/frmOnLineServiceViewer.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "table/clsTable.h"

#include "ui/controls/CommonDialog.h"
#include "ui/design/ControlKinds.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/Graphics.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/PictureBox.h"
#include "ui/plain/TextBoxes.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Twips.h"

#include "com/ComError.h"
#include "os/modOSWinUtil.h"
#include "net/InetControl.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace quorvik {

using namespace Qt::StringLiterals;

namespace {

using namespace ::ui::kind;
using vy::kind::ctlVyCommand;

const ::ui::FormDesign kSettingForm = {
    .Caption = "Configurazione Servizi On Line",
    .Width = 9810,
    .Height = 6690,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ::ui::vbSizable,
    .StartUpPosition = 2,
    .KeyPreview = true,
    .MinButton = false,
};

constexpr int64_t kDarkBlue = 0x00800000;
constexpr int64_t kPaleBlueGrey = 0x00F0E0E0;
constexpr int64_t kLightGrey = 0x00E0E0E0;

constexpr ::ui::ControlProps serviceButton(const char *caption, const char *toolTip, int look,
                                           ::ui::DesignFont font = {"Arial", 8.25})
{
    return {.Caption = caption, .Font = font, .ToolTipText = toolTip, .Container = "pnlBottom", .Look = look};
}

const ::ui::ControlDesign kSettingControls[] = {
    {"lblTableSel", Label, {60, 90, 1335, 255}, {.Caption = "Sorgente Dati:"}},
    {"cbTableSel", ComboBox, {1440, 45, 8280, 315},
     {.Font = {"Verdana", 8.25, true},
      .ToolTipText = "Tabella di origine dei dati da stampare",
      .Style = ::ui::vbComboDropdownList,
      .BackColor = kPaleBlueGrey,
      .ForeColor = kDarkBlue,
      .Sorted = true}},
    {"lblServiceName", Label, {60, 465, 1335, 255}, {.Caption = "Nome Servizio:"}},
    {"cbServiceName", ComboBox, {1440, 420, 4935, 315},
     {.Font = {"Verdana", 8.25}, .ToolTipText = "Nome identificativo del Report", .ForeColor = kDarkBlue}},
    {"lblServiceType", Label, {6480, 465, 480, 255}, {.Caption = "Tipo:"}},
    {"cbServiceType", ComboBox, {7005, 420, 2715, 315},
     {.Font = {"Verdana", 8.25}, .ToolTipText = "Nome identificativo del Report", .Style = ::ui::vbComboDropdownList}},
    {"lblMode", Label, {60, 840, 1335, 255}, {.Caption = "Modalità:"}},
    {"optScrollData", OptionButton, {1440, 810, 5400, 285},
     {.Caption = "Esegui il servizio per ogni elemento di dati"}},
    {"optUniqueExec", OptionButton, {1440, 1095, 5400, 285},
     {.Caption = "Unica esecuzione indipendentemente dal numero di elementi"}},
    {"lblScript", Label, {60, 1500, 4800, 255}, {.Caption = "VB Script di composizione comandi per il servizio:"}},
    {"lblLine", Label, {7320, 1500, 2400, 255}, {.ToolTipText = "Numero di linea corrente"}},
    {"txtVBScript", MultiLineTextBox, {60, 1770, 9660, 3915}, {.Font = {"Verdana", 9}}},
    {"pnlBottom", PictureBox, {0, 5715, 9810, 975},
     {.Align = ::ui::vbAlignBottom, .BorderStyle = 0, .BackColor = kLightGrey}},
    {"lnBottom", Line, {30, 30, 9750, 30}, {.Container = "pnlBottom", .ForeColor = 0x00FFFFFF}},
    {"cmdTest", ctlVyCommand, {120, 195, 1200, 555},
     serviceButton("&Test", "Esegue il test di stampa", vy::ictBigBase)},
    {"cmdDefault", ctlVyCommand, {1500, 90, 2520, 375},
     serviceButton("Script &Predefinito", "Imposta lo script di stampa predefinito", vy::ictSmallComboLeft,
                   {"Arial", 6.75, true})},
    {"cmdSearch", ctlVyCommand, {4020, 90, 1260, 375},
     serviceButton("CERCA [F3]", "Cerca nello script", vy::ictSmallComboRight, {"Arial", 8.25, true})},
    {"cmdLoad", ctlVyCommand, {1500, 495, 1890, 375},
     serviceButton("&Importa", "Attiva l'importazione delllo Script di stampa", vy::ictSmallComboLeft)},
    {"cmdSave", ctlVyCommand, {3390, 495, 1890, 375},
     serviceButton("&Esporta", "Attiva l' esportazione delllo Script di stampa", vy::ictSmallComboRight)},
    {"cmdOK", ctlVyCommand, {5520, 195, 1530, 555},
     serviceButton("&Salva", "Salva lo script di stampa", vy::ictBigComboLeft, {"Arial", 9, true})},
    {"cmdCancel", ctlVyCommand, {7050, 195, 1530, 555},
     serviceButton("&Esci", nullptr, vy::ictBigComboRight, {"Arial", 9, true})},
    {"cmdDelete", ctlVyCommand, {8820, 195, 840, 555},
     serviceButton("r", "Elimina lo script di stampa corrente", vy::ictBigBase, {"Webdings", 12, true})},
};

QPointer<frmOnLineServiceSetting> &settingWindow()
{
    static QPointer<frmOnLineServiceSetting> window;
    return window;
}

// The controls editing leaves alone.
const QString kAlwaysEnabled = u",lblTableSel,cbTableSel,cmdCancel,cdlg,pnlBottom,lnBottom,"_s;

const char kDefaultSite[] = "http://www.example.com";

} // namespace

QString frmOnLineServiceSetting::DefaultScript()
{
    const QString site = QString::fromLatin1(kDefaultSite);
    const QStringList lines = {
        u"Function ProcessPage( objControl, objWebPage, objDS )"_s,
        u"'"_s,
        u"' Questa funzione viene richiamata ogni volta che"_s,
        u"' la pagina corrente è stata processata."_s,
        u"'"_s,
        u"' [ objControl ] Contiene lo stato corrente della pagina"_s,
        u"'  Proprietà:"_s,
        u"'   .InitService   True se si tratta di inizio servizio, inizializzare i dati e impostare la pagina di avvio"_s,
        u"'   .PageError     True se nella pagina corrente si è verificato un errore"_s,
        u"'   .PageCount     Contatore progressivo delle pagine processate"_s,
        u"'   .NextElement   Impostare a True per indicare di proseguire con l'elemento successivo (dati)"_s,
        u"'   .EndService    Impostare a True per indicare che il processo è completo o per interromperlo"_s,
        u"'   .Test          True se si tratta della fase di test"_s,
        u"'   .Repeat/RepeatInfo  Impostare a True per indicare di ripetere la fase ed eventuali informazioni in "
        u"RepeatInfo()"_s,
        u"'   .Vars([NomeVar]), .Nums([NomeVar]), .Strs([NomeVar]) per leggere / impostare le variabili"_s,
        u"'   .VarsCount e .ResetVars per contare e annullare le variabili"_s,
        u"'   .GetSearchParams([TableName][,OnlyFields])  Per ottenere parametri dall'utente mediante l'oggetto "
        u"<clsSearch>, oppure Nothing"_s,
        u"'   .FindElementByText([Text])   Per ottenere l'elemento della pagina contente il testo specificato (se non "
        u"trovato riporta Nothing)"_s,
        u"'   .EnableShowPage True per attivare la visualizzazione della pagina corrente"_s,
        u"'   .FileDownload(ServerURL,RemoteFile,DestinationFile) Scarica un file e riporta \"\" se non ci sono errori "
        u"altrimenti la descrizione dell'errore"_s,
        QString(),
        u"' [ objWebPage ] Oggetto WebBrowser contenente tutte le informazioni relative alla pagina corrente"_s,
        u"'  Usare metodi e proprietà per navigare o leggere i dati, es: navigate, document.all, "
        u"objWebPage.document.forms, etc."_s,
        u"'  N.B.: Dopo l'impostazione dell'indirizzo di navigazione (objWebPage.navigate) uscire per attendere"_s,
        u"'        la nuova chiamata in modo da processare la pagina quando è stata completamente letta"_s,
        u"'"_s,
        u"' [ objDS ] Oggetto (DataSource) contente la sorgente dati"_s,
        u"'  Usare metodi e proprietà per accedere ai dati, es.: objDS.GetDataSource(\"[TableName]\")..."_s,
        QString(),
        u"' Se si è verificato un errore esce"_s,
        u"If objControl.PageError Then Exit Function"_s,
        u"' Inizializza i dati e avvia la navigazione"_s,
        u"If objControl.InitService Then"_s,
        u"   objDS.SelWhere = \"\""_s,
        u"   objWebPage.navigate \""_s + site + u"/Start.asp?\" & objDS.RowOID"_s,
        u"   objControl.Nums(\"Fase\") = 1"_s,
        u"   objControl.NextElement = True"_s,
        u"ElseIf objControl.Nums(\"Fase\") = 1 Then"_s,
        u"   objWebPage.navigate \""_s + site + u"/Next.asp?\""_s,
        u"   objControl.Nums(\"Fase\") = 2"_s,
        u"Else"_s,
        u"   ' Operazione completata"_s,
        u"   objControl.EndService = True"_s,
        u"End If"_s,
        QString(),
        u"' Riportare True per indicare di proseguire con il controllo delle pagine"_s,
        u"ProcessPage = True"_s,
        QString(),
        u"End Function"_s,
    };
    return lines.join(u"\r\n"_s);
}

frmOnLineServiceSetting &frmOnLineServiceSetting::instance()
{
    if (!settingWindow()) settingWindow() = new frmOnLineServiceSetting();
    return *settingWindow();
}

frmOnLineServiceSetting::frmOnLineServiceSetting(QWidget *owner) : ::ui::Form(owner)
{
    setObjectName(u"frmOnLineServiceSetting"_s);
    ::ui::buildForm(this, kSettingForm, kSettingControls);
    cbTableSel = ::ui::control<::ui::ComboBox>(this, "cbTableSel");
    cbServiceName = ::ui::control<::ui::ComboBox>(this, "cbServiceName");
    cbServiceType = ::ui::control<::ui::ComboBox>(this, "cbServiceType");
    optScrollData = ::ui::control<::ui::OptionButton>(this, "optScrollData");
    optUniqueExec = ::ui::control<::ui::OptionButton>(this, "optUniqueExec");
    txtVBScript = ::ui::control<::ui::MultiLineTextBox>(this, "txtVBScript");
    txtVBScript->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtVBScript->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtVBScript->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ::ui::control<QLabel>(this, "lblTableSel")->setStyleSheet(u"font-weight: bold"_s);
    ::ui::control<QLabel>(this, "lblLine")->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    optScrollData->setValue(true);
    cdlg = new ::ui::CommonDialog(this);
    cdlg->setObjectName(u"cdlg"_s);

    connect(cbTableSel, &::ui::ComboBox::Click, this, &frmOnLineServiceSetting::cbTableSel_Click);
    connect(cbServiceName, &::ui::ComboBox::Click, this, [this] {
        m_nameTyped = false;
        LoadService();
    });
    // A name typed counts as no name picked from the list, even one listed.
    connect(cbServiceName->lineEdit(), &QLineEdit::textEdited, this, [this] { m_nameTyped = true; });
    connect(txtVBScript, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_loading) m_modified = true;
        if (!m_inserting) scriptChanged();
        else UpdateLineIndicator();
    });
    const auto click = [this](const char *name, void (frmOnLineServiceSetting::*handler)()) {
        connect(::ui::control<vy::ctlVyCommand>(this, name), &vy::ctlVyCommand::Click, this, handler);
    };
    click("cmdOK", &frmOnLineServiceSetting::cmdOK_Click);
    click("cmdDelete", &frmOnLineServiceSetting::cmdDelete_Click);
    click("cmdDefault", &frmOnLineServiceSetting::cmdDefault_Click);
    click("cmdTest", &frmOnLineServiceSetting::cmdTest_Click);
    click("cmdLoad", &frmOnLineServiceSetting::cmdLoad_Click);
    click("cmdSave", &frmOnLineServiceSetting::cmdSave_Click);
    click("cmdCancel", &frmOnLineServiceSetting::cmdCancel_Click);
    click("cmdSearch", &frmOnLineServiceSetting::cmdSearch_Click);
    buildAssistMenus();
}

frmOnLineServiceSetting::~frmOnLineServiceSetting() = default;

void frmOnLineServiceSetting::EditSetting(QWidget *owner, std::shared_ptr<clsDatabase> database,
                                          std::shared_ptr<clsConnection> connection, const QString &onlyTableList)
{
    m_database = std::move(database);
    m_connection = std::move(connection);
    m_onlyTables = onlyTableList;
    if (isLoaded() && isVisible()) {
        raise();
        activateWindow();
        return;
    }
    Show(::ui::vbModeless, owner);
}

void frmOnLineServiceSetting::Form_Load()
{
    cbServiceType->Clear();
    QStringList values, descriptions;
    const auto column = modZentoFormUtility::GetTable(com::Variant(u"TabServiziInLinea"_s))->ColField(u"Tipo"_s);
    if (column && column->GetConstSelectionList(values, descriptions))
        for (int i = 0; i < descriptions.size(); ++i) {
            cbServiceType->AddItem(descriptions[i]);
            cbServiceType->setItemData(cbServiceType->NewIndex(), values.value(i).toInt());
        }
    m_tables.clear();
    cbTableSel->Clear();
    const QString only = u","_s + m_onlyTables.toUpper() + u","_s;
    int ordinal = 0;
    const auto tables = m_database->Tables();
    for (int i = 1; i <= tables->Count(); ++i) {
        const auto table = tables->Item(com::Variant(int32_t(i)));
        if (table->SystemTable() || table->TemporaryData() || !table->CanUserView()) continue;
        if (!m_onlyTables.isEmpty() && !only.contains(u","_s + table->Name().toUpper() + u","_s)) continue;
        ++ordinal;
        m_tables.insert(QString::number(ordinal), table->Name());
        cbTableSel->AddItem(table->Description());
        cbTableSel->setItemData(cbTableSel->NewIndex(), ordinal);
    }
    cbTableSel->setListIndex(-1);
    m_modified = false;
    // The window outlives its closing (one per program, as the main menu
    // reopens it, maybe on another archive): a search belongs to one
    // opening, and F3 in the next asks for its text again.
    m_searchText.clear();
    cbServiceName->setText(QString());
    ::ui::control<QLabel>(this, "lblLine")->clear();
    EnableEditing(false);
    modZentoFormUtility::LoadFormPosition(this, false, false, 0, 0);
}

void frmOnLineServiceSetting::Form_Activate()
{
    if (cbTableSel->ListCount() == 1 && cbTableSel->ListIndex() < 0) cbTableSel->setListIndex(0);
}

bool frmOnLineServiceSetting::namePicked() const
{
    const int chosen = cbServiceName->ListIndex();
    return !m_nameTyped && chosen >= 0 && cbServiceName->List(chosen) == cbServiceName->currentText();
}

QString frmOnLineServiceSetting::GetSelectedTableName() const
{
    if (cbTableSel->ListIndex() < 0) return {};
    return m_tables.value(QString::number(cbTableSel->ItemData(cbTableSel->ListIndex())));
}

std::shared_ptr<clsTable> frmOnLineServiceSetting::GetSelectedTable() const
{
    return modZentoFormUtility::GetTable(com::Variant(GetSelectedTableName()));
}

std::shared_ptr<clsDataSource> frmOnLineServiceSetting::profiles(bool withName) const
{
    QString where = u"NomeTabellaOrigine="_s + clsDatabase::FormatStringForQuery(GetSelectedTableName());
    if (withName) where += u" And NomeServizio="_s + clsDatabase::FormatStringForQuery(cbServiceName->Text());
    return modZentoFormUtility::GetTable(com::Variant(u"TabServiziInLinea"_s))->GetDataSource(m_connection, where);
}

void frmOnLineServiceSetting::EnableEditing(bool enabled)
{
    for (QWidget *w : findChildren<QWidget *>()) {
        const QString name = w->objectName();
        if (name.isEmpty() || kAlwaysEnabled.contains(u","_s + name + u","_s)) continue;
        if (w->parentWidget() != this && w->parentWidget() != ::ui::control<QWidget>(this, "pnlBottom")) continue;
        w->setEnabled(enabled);
    }
    if (cbServiceType->ListCount() <= 1) cbServiceType->setEnabled(false);
}

void frmOnLineServiceSetting::cbTableSel_Click()
{
    if (cbTableSel->ListIndex() < 0) {
        EnableEditing(false);
        return;
    }
    try {
        cbServiceName->Clear();
        auto services = profiles(false);
        for (bool more = !services->DataEmpty() && services->RowFirst(); more; more = services->RowNext())
            cbServiceName->AddItem(services->ColValueStr(u"NomeServizio"_s));
        LoadService();
        EnableEditing(true);
        cbServiceName->setFocus();
        if (cbServiceName->ListCount() == 1) cbServiceName->setListIndex(0);
        else cbServiceName->showPopup();
    } catch (const com::ComError &e) {
        ::ui::MsgBox(e.description(), ::ui::vbOKOnly);
    }
}

void frmOnLineServiceSetting::LoadService()
{
    try {
        auto profile = profiles(true);
        m_loading = true;
        if (profile->DataEmpty()) {
            txtVBScript->setText(DefaultScript());
            if (cbServiceType->ListCount() > 0) cbServiceType->setListIndex(0);
        } else {
            profile->RowFirst();
            cbServiceType->setListIndex(profile->ColValue(u"Tipo"_s).toLong());
            txtVBScript->setText(profile->ColValueStr(u"IstruzioniServizio"_s));
            if (profile->ColValue(u"ScorriDatiOrigine"_s).toBool()) optScrollData->setValue(true);
            else optUniqueExec->setValue(true);
        }
        m_loading = false;
        m_modified = false;
    } catch (const com::ComError &e) {
        m_loading = false;
        ::ui::MsgBox(e.description(), ::ui::vbOKOnly);
    }
}

void frmOnLineServiceSetting::cmdOK_Click()
{
    const QString name = cbServiceName->currentText();
    if (name.isEmpty()) {
        ::ui::MsgBox(u"Devi specificare il nome del servizio"_s, ::ui::vbInformation);
        cbServiceName->setFocus();
        return;
    }
    try {
        auto profile = profiles(true);
        if (profile->DataEmpty()) {
            profile->NewRow();
            profile->setColValue(u"NomeTabellaOrigine"_s, GetSelectedTableName());
            profile->setColValue(u"NomeServizio"_s, name);
        } else {
            profile->RowFirst();
            if (!namePicked()) {
                if (::ui::MsgBox(u"Un servizio con stesso nome esiste già in archivio...\r\rSovrascriverlo ?"_s,
                                 ::ui::vbYesNo | ::ui::vbQuestion | ::ui::vbDefaultButton2)
                    != ::ui::vbYes)
                    return;
            }
        }
        profile->setColValue(u"Tipo"_s, int32_t(cbServiceType->ListIndex()));
        profile->setColValue(u"IstruzioniServizio"_s, txtVBScript->Text());
        profile->setColValue(u"ScorriDatiOrigine"_s, optScrollData->Value());
        profile->UpdateRow();
        if (profile->RowAdded()) {
            cbServiceName->AddItem(name);
            cbServiceName->setListIndex(cbServiceName->NewIndex());
        }
        m_nameTyped = false;
        ::ui::MsgBox(u"Impostazioni Salvate."_s, ::ui::vbInformation);
        m_modified = false;
    } catch (const com::ComError &e) {
        ::ui::MsgBox(e.description(), ::ui::vbOKOnly);
    }
}

void frmOnLineServiceSetting::cmdDelete_Click()
{
    const int chosen = cbServiceName->ListIndex();
    if (!namePicked()) {
        ::ui::MsgBox(u"Devi selezionare il servizio da eliminare"_s, ::ui::vbExclamation);
        if (cbServiceName->isVisible() && cbServiceName->isEnabled()) cbServiceName->setFocus();
        return;
    }
    if (::ui::MsgBox(u"Eliminare il profilo del servizio corrente ?"_s,
                     ::ui::vbYesNo | ::ui::vbQuestion | ::ui::vbDefaultButton2)
        != ::ui::vbYes)
        return;
    try {
        auto profile = profiles(true);
        if (profile->DataEmpty()) {
            ::ui::MsgBox(u"Il servizio con questo nome non è presente in archivio"_s, ::ui::vbOKOnly);
            return;
        }
        profile->RowFirst();
        profile->DeleteRow();
        cbServiceName->RemoveItem(chosen);
        ::ui::MsgBox(u"Profilo eliminato."_s, ::ui::vbInformation);
        LoadService();
    } catch (const com::ComError &e) {
        ::ui::MsgBox(e.description(), ::ui::vbOKOnly);
    }
}

void frmOnLineServiceSetting::cmdDefault_Click() { txtVBScript->setText(DefaultScript()); }

void frmOnLineServiceSetting::cmdTest_Click()
{
    try {
        auto rows = GetSelectedTable()->GetDataSource(program().connection, QString());
        frmOnLineServiceViewer &viewer = frmOnLineServiceViewer::Default();
        QString name = cbServiceName->currentText();
        viewer.ShowService(this, false, false, name);
        const bool done = modServiziInLinea::RunOnLineService(
            this, *rows, viewer.WebBrowser->control(), name, txtVBScript->Text(), com::Variant(optScrollData->Value()),
            true, nullptr, com::Variant::missing(), viewer.Inet, 60, 5);
        ::ui::MsgBox(done ? u"Test completato."_s : u"Test interrotto."_s, ::ui::vbOKOnly);
    } catch (const com::ComError &e) {
        ::ui::MsgBox(e.description(), ::ui::vbOKOnly);
    }
}

QString frmOnLineServiceSetting::proposedFile(const QString &name) const
{
    return modOSWinUtil::GetDefaultDataFolder() + u"/"_s + name;
}

void frmOnLineServiceSetting::cmdSave_Click()
{
    cdlg->setCancelError(true);
    cdlg->setFilter(u"VB Script|*.vbs"_s);
    cdlg->setFileName(proposedFile(web::OnLineServiceProfileFileName(cbServiceName->currentText())));
    try {
        cdlg->ShowSave();
    } catch (const com::ComError &) {
        return; // cancelled
    }
    const QString file = cdlg->FileName();
    if (modOSWinUtil::FileExists(file)
        && ::ui::MsgBox(u"Il file esiste già...\r\rVuoi sostituirlo ?"_s,
                        ::ui::vbExclamation | ::ui::vbYesNo | ::ui::vbDefaultButton2)
               != ::ui::vbYes)
        return;
    try {
        web::WriteOnLineServiceProfile(file, {cbServiceName->currentText(), cbServiceType->ListIndex(),
                                              optScrollData->Value(), txtVBScript->Text()});
    } catch (const com::ComError &e) {
        ::ui::MsgBox(e.description(), ::ui::vbOKOnly);
    }
}

void frmOnLineServiceSetting::cmdLoad_Click()
{
    cdlg->setCancelError(true);
    cdlg->setFilter(u"VB Script|*.vbs"_s);
    cdlg->setFileName(proposedFile(u"OnLineService.vbs"_s));
    try {
        cdlg->ShowOpen();
    } catch (const com::ComError &) {
        return; // cancelled
    }
    try {
        const web::ImportedOnLineServiceProfile read = web::ReadOnLineServiceProfile(cdlg->FileName());
        if (read.name && cbServiceName->currentText().isEmpty()) cbServiceName->setText(*read.name);
        if (read.type && *read.type >= 0 && *read.type < cbServiceType->ListCount())
            cbServiceType->setListIndex(*read.type);
        if (read.scrollData) (*read.scrollData ? optScrollData : optUniqueExec)->setValue(true);
        txtVBScript->setText(read.script);
        m_modified = true;
    } catch (const com::ComError &e) {
        ::ui::MsgBox(e.description(), ::ui::vbOKOnly);
    }
}

void frmOnLineServiceSetting::cmdCancel_Click()
{
    if (m_modified
        && ::ui::MsgBox(u"Lo script è stato modificato...\r\rUscire senza salvare ?"_s,
                        ::ui::vbYesNo | ::ui::vbQuestion | ::ui::vbDefaultButton2)
               != ::ui::vbYes)
        return;
    Unload();
}

void frmOnLineServiceSetting::Form_Resize()
{
    if (WindowState() == ::ui::vbMinimized) return;
    auto *bottom = ::ui::control<QWidget>(this, "pnlBottom");
    const double top = ::ui::pixelsToTwipsY(txtVBScript->y());
    const double left = ::ui::pixelsToTwipsX(txtVBScript->x());
    const double bar = ::ui::pixelsToTwipsY(bottom->height());
    auto *def = ::ui::control<QWidget>(this, "cmdDefault");
    const double buttons = ::ui::pixelsToTwipsX(def->x() + def->width());
    if (top + 2 * bar <= ScaleHeight()) {
        txtVBScript->resize(txtVBScript->width(), ::ui::twipsToPixelsY(ScaleHeight() - bar - top));
    } else if (WindowState() != ::ui::vbMaximized) {
        setHeight(Height() - ScaleHeight() + top + 2 * bar);
    }
    if (buttons + left <= ScaleWidth()) {
        txtVBScript->resize(::ui::twipsToPixelsX(ScaleWidth() - 2 * left), txtVBScript->height());
        if (auto *line = findChild<::ui::Line *>(u"lnBottom"_s))
            line->setPoints(line->X1(), line->Y1(), ScaleWidth() - 60, line->Y2());
        ::ui::control<QLabel>(this, "lblLine")
            ->move(txtVBScript->x() + txtVBScript->width() - ::ui::control<QLabel>(this, "lblLine")->width(),
                   ::ui::control<QLabel>(this, "lblLine")->y());
    } else if (WindowState() != ::ui::vbMaximized) {
        setWidth(Width() - ScaleWidth() + buttons + left);
    }
}

void frmOnLineServiceSetting::Form_Unload(bool &) { modZentoFormUtility::SaveFormPosition(this, false, false); }

} // namespace quorvik
