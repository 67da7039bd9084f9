#include "quorvik/ui/exchange/PendrixParamDialog.h"

#include "quorvik/exchange/siblings/PendrixArchive.h"
#include "quorvik/ui/common/EventHook.h"
#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/configuration/frmArchiveConfig.h"

#include "quorvik/services/ArchiveProfiles.h"
#include "quorvik/services/Clock.h"
#include "quorvik/services/Configuration.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "vy_command/ctlVyCommand.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsKestrel.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"
#include "database/clsTables.h"

#include "ui/data/DataCombo.h"
#include "ui/design/ControlKinds.h"
#include "ui/plain/Buttons.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "com/ComError.h"
#include "com/Runtime.h"
#include "os/modOSWinUtil.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace quorvik {

namespace {

using namespace Qt::StringLiterals;

SettingsSection pendrixSettings() { return {kProductName, u"Configuration"_s}; }

QString periodText(const com::Variant &date)
{
    if (date.isEmpty()) return {};
    return vb::FormatDateTime(date, com::Variant(int32_t(vb::vbShortDate))).toString();
}

double dateSerial(const com::Variant &date) { return date.isEmpty() ? 0 : vb::CDate(date).toDate().serial; }

constexpr uint32_t kGenericMessageError = 0x80047FF3;
constexpr uint32_t kDetailedFailure = 0x800401F4;

bool blank(const QString &text) { return vb::RTrim(com::Variant(text)).toString().isEmpty(); }

/// The criterion on Descrizione among the rows read.
QString descriptionIs(clsDataSource &rows, const QString &text, Kestrel_MatchCriteria match)
{
    return rows.ColQueryString(com::Variant(u"Descrizione"_s), false, com::Variant(text), match,
                               com::Variant::missing(), u"%"_s, true);
}

} // namespace

ui::FormDesign PendrixParamDialog::dialogForm(const char *caption, double width, double height)
{
    return {.Caption = caption,
            .Width = width,
            .Height = height,
            .Font = {"MS Sans Serif", 8.25},
            .BorderStyle = ui::vbFixedDialog,
            .StartUpPosition = ui::vbStartUpOwner,
            .KeyPreview = true,
            .MinButton = false,
            .MaxButton = false,
            .ShowInTaskbar = false};
}

std::vector<ui::ControlDesign> PendrixParamDialog::withProfileAndPeriodRows(std::span<const ui::ControlDesign> own,
                                                                            const char *frame, double labelWidth,
                                                                            double fieldLeft, double right)
{
    using namespace ui::kind;
    const double x = fieldLeft;
    const ui::ControlDesign rows[] = {
        {"lblProfile", Label, {120, 285, labelWidth, 255}, {.Caption = "Profilo Pendrix:", .Container = frame}},
        {"txtWorkProfile", TextBox, {x, 240, right - 495 - x, 315}, {.TabStop = false, .Container = frame}},
        {"cmdSelProfile", CommandButton, {right - 435, 240, 435, 315},
         {.Caption = "...", .ToolTipText = "Seleziona il profilo di Pendrix", .TabIndex = 0, .Container = frame}},
        {"lblDataDa", Label, {120, 705, labelWidth, 255}, {.Caption = "Periodo Forniture:", .Container = frame}},
        {"txtDataDa", TextBox, {x, 660, 1155, 315}, {.TabIndex = 1, .Container = frame}},
        {"cmdSel_DataDa", CommandButton, {x + 1170, 660, 315, 315}, {.Caption = "...", .TabIndex = 2, .Container = frame}},
        {"lblDataA", Label, {x + 1590, 705, 300, 255}, {.Caption = "Al:", .Container = frame}},
        {"txtDataA", TextBox, {x + 1905, 660, 1155, 315}, {.TabIndex = 3, .Container = frame}},
        {"cmdSel_DataA", CommandButton, {x + 3075, 660, 315, 315}, {.Caption = "...", .TabIndex = 4, .Container = frame}},
        // The issue date is kept for the caller and shown nowhere.
        {"lblData", Label, {120, 705, labelWidth, 255}, {.Caption = "Data Emissione:", .Visible = false, .Container = frame}},
        {"txtData", TextBox, {x, 660, 1155, 315}, {.Visible = false, .Container = frame}},
        {"cmdSel_Data", CommandButton, {x + 1170, 660, 315, 315}, {.Caption = "...", .Visible = false, .Container = frame}},
    };
    // The frame first: the rows inside it name it. (The designs hold a
    // reference, so they are copied in, never assigned.)
    std::vector<ui::ControlDesign> controls{own.front()};
    for (const auto &row : rows) controls.push_back(row);
    for (const auto &control : own.subspan(1)) controls.push_back(control);
    return controls;
}

PendrixParamDialog::PendrixParamDialog(const Design &design, QWidget *owner) : ui::Form(owner), m_design(design)
{
    ui::buildForm(this, design.form, design.controls);
    txtWorkProfile = ui::control<QLineEdit>(this, "txtWorkProfile");
    txtDataDa = ui::control<QLineEdit>(this, "txtDataDa");
    txtDataA = ui::control<QLineEdit>(this, "txtDataA");
    txtData = ui::control<QLineEdit>(this, "txtData");
    txtParty = ui::control<QLineEdit>(this, design.txtParty);
    txtDocument = ui::control<QLineEdit>(this, design.txtDocument);
    for (QLineEdit *locked : {txtWorkProfile, txtParty, txtDocument}) locked->setReadOnly(true);
    chkParty = ui::control<ui::CheckBox>(this, design.chkParty);
    chkDocument = ui::control<ui::CheckBox>(this, design.chkDocument);
    chkNotifyNews = ui::control<ui::CheckBox>(this, "chkNotifyNews");
    chkUpdate = ui::control<ui::CheckBox>(this, "chkUpdate");
    for (int i = 0; i < 5; ++i) {
        m_combos[size_t(i)] = ui::control<ui::DataCombo>(this, design.destinations[size_t(i)].combo);
        connect(m_combos[size_t(i)], &ui::DataCombo::Change, this, [this, i] { destinationChanged(i); });
    }
    cmdOK = ui::control<vy::ctlVyCommand>(this, "cmdOK");
    cmdCancel = ui::control<vy::ctlVyCommand>(this, "cmdCancel");

    const auto button = [this](const char *name) { return ui::control<ui::CommandButton>(this, name); };
    connect(button("cmdSelProfile"), &ui::CommandButton::Click, this, &PendrixParamDialog::cmdSelProfile_Click);
    connect(button(design.cmdParty), &ui::CommandButton::Click, this, &PendrixParamDialog::SelectParty);
    connect(button(design.cmdDocument), &ui::CommandButton::Click, this, &PendrixParamDialog::SelectDocument);
    connect(button("cmdSel_DataDa"), &ui::CommandButton::Click, this,
            [this] { pickDate(m_from, u"Da Data Commessa"_s, txtDataDa, true); });
    connect(button("cmdSel_DataA"), &ui::CommandButton::Click, this,
            [this] { pickDate(m_to, u"A Data Commessa"_s, txtDataA, true); });
    connect(button("cmdSel_Data"), &ui::CommandButton::Click, this,
            [this] { pickDate(m_documentDate, u"Data emissione"_s, txtData, false); });
    connect(cmdOK, &vy::ctlVyCommand::Click, this, &PendrixParamDialog::cmdOK_Click);
    connect(cmdCancel, &vy::ctlVyCommand::Click, this, &PendrixParamDialog::cmdCancel_Click);
    connect(chkParty, &ui::CheckBox::Click, this, &PendrixParamDialog::chkParty_Click);
    connect(chkDocument, &ui::CheckBox::Click, this, &PendrixParamDialog::chkDocument_Click);
    connect(chkNotifyNews, &ui::CheckBox::Click, this, [this] {
        if (!m_refreshing) m_notify = ticked(chkNotifyNews);
    });
    connect(chkUpdate, &ui::CheckBox::Click, this, [this] {
        if (!m_refreshing) m_update = ticked(chkUpdate);
    });
    new EventHook(ui::control<QLabel>(this, design.lblParty), [this](QEvent *e) {
        if (e->type() == QEvent::MouseButtonRelease && chkParty->isEnabled())
            chkParty->setValue(ticked(chkParty) ? ui::vbUnchecked : ui::vbChecked);
    });
    connect(txtDocument, &QLineEdit::textChanged, this, &PendrixParamDialog::txtDocument_Change);
    // Leaving a chosen party or document shows what the state holds.
    for (QLineEdit *chosen : {txtParty, txtDocument})
        new EventHook(chosen, [this](QEvent *e) {
            if (e->type() == QEvent::FocusOut && !m_refreshing) RefreshControls();
        });
    ui::setKeyPressHandler(txtParty, [](int16_t &key) { key = 0; });

    const struct {
        QLineEdit *box;
        com::Variant *date;
    } dates[] = {{txtDataDa, &m_from}, {txtDataA, &m_to}, {txtData, &m_documentDate}};
    for (const auto &[box, date] : dates) {
        connect(box, &QLineEdit::textChanged, this, [this, box] {
            if (!m_refreshing) modZentoFormUtility::AutoFormatDateText(box, krxdDate);
        });
        new EventHook(box, [box](QEvent *e) {
            if (e->type() == QEvent::FocusIn) QTimer::singleShot(0, box, [box] { box->selectAll(); });
        });
        ui::setValidateHandler(box, [this, box, date](bool &cancel) { dateValidate(box, *date, cancel); });
    }
    // Leaving is always possible, also from a wrong date.
    ui::setCausesValidation(cmdCancel, false);
}

PendrixParamDialog::~PendrixParamDialog() { CloseArchive(); }

bool PendrixParamDialog::ticked(const ui::CheckBox *box) { return box->Value() == ui::vbChecked; }

void PendrixParamDialog::setQuietly(ui::CheckBox *box, bool on)
{
    const bool was = std::exchange(m_refreshing, true);
    box->setValue(on ? ui::vbChecked : ui::vbUnchecked);
    m_refreshing = was;
}

void PendrixParamDialog::warn(const QString &text, QWidget *focus)
{
    ui::MsgBox(text, ui::vbExclamation);
    if (focus) focus->setFocus();
}

com::Variant PendrixParamDialog::boundOID(const ui::DataCombo *combo)
{
    const com::Variant bound = combo->BoundText();
    if (!vb::IsNumeric(bound)) return {};
    return vb::CLng(bound);
}

void PendrixParamDialog::Form_Load() { modZentoFormUtility::ApplyProgramFormFont(this); }

void PendrixParamDialog::Form_Activate()
{
    if (m_activated) return;
    m_activated = true;
    m_result = false;
    try {
        const com::Variant today(clock::today());
        if (m_documentDate.isEmpty()) m_documentDate = com::Variant(modOSWinUtil::LastDayOfMonth(today));
        if (m_from.isEmpty()) m_from = vb::DateSerial(vb::Year(today), vb::Month(today), com::Variant(int32_t(1)));
        if (m_to.isEmpty()) m_to = today;
        fillDestinations();
        m_update = SettingToBoolean(pendrixSettings().text(u"Destination_AggiornaAnagrafica"_s, u"True"_s));
        activateOwn();
        RefreshControls();
        OpenArchive();
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
        QMetaObject::invokeMethod(this, [this] { Unload(); }, Qt::QueuedConnection);
    }
}

void PendrixParamDialog::Form_Unload(bool &)
{
    CloseArchive();
    m_activated = false;
}

void PendrixParamDialog::Form_KeyDown(int16_t &keyCode, int16_t)
{
    if (keyCode == ui::vbKeyF1 + 5) {  // F6
        keyCode = 0;
        SelectParty();
    } else if (keyCode == ui::vbKeyF1 + 3) {  // F4
        keyCode = 0;
        SelectDocument();
    }
}

bool PendrixParamDialog::findDescription(clsDataSource &rows, const QString &saved, std::span<const char *const> words)
{
    if (rows.FindRow(descriptionIs(rows, saved, omcMatchEqual))) return true;
    for (const char *word : words)
        if (rows.FindRow(descriptionIs(rows, QString::fromUtf8(word), omcStrMatchInternal))) return true;
    return false;
}

void PendrixParamDialog::fillDestinations()
{
    m_lists.clear();
    const SettingsSection saved = pendrixSettings();
    for (size_t i = 0; i < 5; ++i) {
        const DestinationList &list = m_design.destinations[i];
        auto rows = modZentoFormUtility::GetTable(com::Variant(QString::fromUtf8(list.table)))
                        ->GetDataSource(program().connection, oqoComplete, false, QString::fromUtf8(list.where),
                                        u"Descrizione"_s);
        rows->OpenData();
        // The data source keeps the combo's rows open while it lives.
        m_lists.push_back(rows);
        ui::DataCombo *combo = m_combos[i];
        combo->setRowSource(rows->Recordset());
        combo->setListField(u"Descrizione"_s);
        combo->setBoundColumn(u"OID"_s);

        bool found = rows->FindRow(descriptionIs(*rows, saved.text(QString::fromUtf8(list.key)), omcMatchEqual));
        const auto containing = [&] {
            return rows->FindRow(descriptionIs(*rows, QString::fromUtf8(list.word), omcStrMatchInternal));
        };
        const auto first = [&] { return rows->RowCount(true) >= 1 && rows->RowFirst(); };
        if (!found) {
            switch (list.fallback) {
            case Fallback::FirstRow: found = first(); break;
            case Fallback::ContainingElseFirst: found = containing() || first(); break;
            case Fallback::OnlyElseContaining: found = (rows->RowCount(true) == 1 && rows->RowFirst()) || containing(); break;
            }
        }
        if (found) combo->setText(rows->ColValueStr(u"Descrizione"_s));
        destinationChanged(int(i));
    }
}

void PendrixParamDialog::destinationChanged(int which)
{
    m_destination[size_t(which)] = boundOID(m_combos[size_t(which)]);
}

void PendrixParamDialog::RefreshControls()
{
    const bool was = std::exchange(m_refreshing, true);
    try {
        refreshBefore();
        txtData->setText(periodText(m_documentDate));
        txtDataDa->setText(periodText(m_from));
        txtDataA->setText(periodText(m_to));
        txtWorkProfile->setText(m_profile.isEmpty() ? kDefaultProfileCaption : m_profile);
        if (!ticked(chkParty)) {
            m_partyText.clear();
        } else if (blank(txtParty->text())) {
            m_partyText.clear();
            chkParty->setValue(ui::vbUnchecked);
        } else {
            m_partyText = txtParty->text();
        }
        if (!ticked(chkDocument) || blank(txtDocument->text())) {
            m_document = {};
            chkDocument->setValue(ui::vbUnchecked);
        }
        chkNotifyNews->setValue(m_notify ? ui::vbChecked : ui::vbUnchecked);
        chkUpdate->setValue(m_update ? ui::vbChecked : ui::vbUnchecked);
        refreshAfter();
    } catch (...) {
        m_refreshing = was;
        throw;
    }
    m_refreshing = was;
}

void PendrixParamDialog::EnableSelections(bool on)
{
    for (const char *name : m_design.selections) ui::control<QWidget>(this, name)->setEnabled(on);
}

void PendrixParamDialog::OpenArchive()
{
    CloseArchive();
    ui::Screen::setMousePointer(ui::vbHourglass);
    auto &message = kforms::frmMessage::Default();
    message.ShowMsg(u"Connessione all'archivio di Pendrix..."_s, this);
    try {
        auto connection = siblings::ConnectPendrix(txtWorkProfile->text());
        if (!connection) {
            message.Unload();
            ui::Screen::setMousePointer(ui::vbDefault);
            return;
        }
        m_pendrixConnection = connection;
        m_pendrixDatabase = clsKestrel::LoadDatabase(*connection, program().eventReceiver,
                                                     QString::fromUtf8(m_design.loadedTables));
        message.Unload();
        archiveOpened();
        EnableSelections(true);
        ui::Screen::setMousePointer(ui::vbDefault);
    } catch (const com::ComError &e) {
        com::Err().set(e);
        // The connection's failure comes as the generic message error, which
        // the error box would tell as a cancellation: the box must say that
        // Pendrix's archive could not be reached, the reason in its details.
        if (uint32_t(e.number()) == kGenericMessageError) com::Err().number = int32_t(kDetailedFailure);
        // A half-opened archive is of no use to the lists.
        CloseArchive();
        modZentoFormUtility::ShowError(u"Accesso al database di Pendrix non riuscito, verificare il profilo..."_s, {});
        message.Unload();
        EnableSelections(false);
        ui::Screen::setMousePointer(ui::vbDefault);
    }
}

void PendrixParamDialog::CloseArchive()
{
    archiveClosing();
    m_pendrixDatabase.reset();
    if (const auto connection = std::exchange(m_pendrixConnection, nullptr)) {
        try {
            connection->Disconnect(true);
        } catch (const com::ComError &) {
        }
    }
}

void PendrixParamDialog::cmdSelProfile_Click()
{
    QString name = txtWorkProfile->text();
    if (name == kDefaultProfileCaption) name.clear();
    QString connectionString, rootDir, configured, images;
    if (!frmArchiveConfig::SelectConnection(this, name, connectionString, rootDir, configured, false, {},
                                            siblings::kPendrixApplication, nullptr, images))
        return;
    if (name == kDefaultProfileCaption) name.clear();
    txtWorkProfile->setText(name.isEmpty() ? kDefaultProfileCaption : name);
    m_profile = name;
    OpenArchive();
}

void PendrixParamDialog::chkParty_Click()
{
    if (m_refreshing) return;
    if (ticked(chkParty)) {
        if (m_partyText.isEmpty() && ActiveControl() == chkParty) {
            SelectParty();
            return;
        }
        chkDocument->setValue(ui::vbUnchecked);
    } else {
        txtParty->clear();
        m_partyText.clear();
    }
    RefreshControls();
    partyChanged();
}

void PendrixParamDialog::chkDocument_Click()
{
    if (m_refreshing) return;
    if (ticked(chkDocument)) {
        if (m_document.isEmpty() && ActiveControl() == chkDocument) {
            SelectDocument();
            return;
        }
        chkParty->setValue(ui::vbUnchecked);
    } else {
        txtDocument->clear();
        m_document = {};
    }
    RefreshControls();
}

void PendrixParamDialog::txtDocument_Change()
{
    // One chosen document stands for the whole period.
    const bool period = blank(txtDocument->text());
    for (const char *name : {"txtDataDa", "txtDataA", "cmdSel_DataDa", "cmdSel_DataA"})
        ui::control<QWidget>(this, name)->setEnabled(period);
}

// Each step of a choice on its own: one that fails is passed over.
void PendrixParamDialog::SelectParty()
{
    std::shared_ptr<clsDataSource> rows;
    com::Variant chosen;
    try {
        if (m_pendrixDatabase)
            rows = m_pendrixDatabase->Tables()
                       ->Item(com::Variant(QString::fromUtf8(m_design.partyTable)))
                       ->GetDataSource(m_pendrixConnection, oqoComplete, false, {}, {}, {}, 0,
                                       u"*,Descrizione,Codice"_s);
    } catch (const com::ComError &) {
    }
    try {
        if (rows && !m_partyText.isEmpty()) rows->FindRow(descriptionIs(*rows, m_partyText, omcMatchEqual));
    } catch (const com::ComError &) {
    }
    try {
        if (rows)
            chosen = kforms::clsKestrelForm::Implicit()->GetDataForm(rows, this)->ShowRows(
                -1, -1, true, u"Descrizione"_s, u"Codice"_s, false, false, true);
    } catch (const com::ComError &) {
    }
    try {
        if (!chosen.isEmpty() && rows->FindRowOID(chosen)) {
            txtParty->setText(rows->ColValueStr(u"Descrizione"_s));
            m_partyText = txtParty->text();
            if (!ticked(chkParty)) chkParty->setValue(ui::vbChecked);
            if (ticked(chkDocument)) chkDocument->setValue(ui::vbUnchecked);
            txtParty->setFocus();
        }
    } catch (const com::ComError &) {
    }
    try {
        RefreshControls();
        partyChanged();
    } catch (const com::ComError &) {
    }
}

void PendrixParamDialog::SelectDocument()
{
    DocumentList list;
    com::Variant chosen;
    try {
        if (m_pendrixDatabase) list = documentList();
    } catch (const com::ComError &) {
    }
    try {
        if (list.rows && !m_document.isEmpty()) list.rows->FindRowOID(m_document);
    } catch (const com::ComError &) {
    }
    try {
        if (list.rows)
            chosen = kforms::clsKestrelForm::Implicit()->GetDataForm(list.rows, this)->ShowRows(
                -1, -1, true, list.descriptionColumn, list.codeColumn, false, false, true);
    } catch (const com::ComError &) {
    }
    try {
        if (!chosen.isEmpty() && list.rows->FindRowOID(chosen)) {
            txtDocument->setText(documentText(*list.rows));
            m_document = list.rows->RowOID(false);
            if (!ticked(chkDocument)) chkDocument->setValue(ui::vbChecked);
            if (ticked(chkParty)) chkParty->setValue(ui::vbUnchecked);
            txtDocument->setFocus();
        }
    } catch (const com::ComError &) {
    }
    try {
        RefreshControls();
    } catch (const com::ComError &) {
    }
}

void PendrixParamDialog::dateValidate(QLineEdit *box, com::Variant &date, bool &cancel)
{
    const com::Variant text(box->text());
    if (vb::IsDate(text)) {
        date = vb::CDate(text);
        return;
    }
    ui::MsgBox(u"Data non valida"_s, ui::vbOKOnly);
    cancel = true;
}

void PendrixParamDialog::pickDate(com::Variant &date, const QString &description, QLineEdit *box, bool readFirst)
{
    try {
        if (readFirst && vb::IsDate(com::Variant(box->text()))) date = vb::CDate(com::Variant(box->text()));
        com::Variant picked = date;
        if (!kforms::clsKestrelForm::Implicit()->ShowTimeSet(picked, description, krxdDate, this)) return;
        date = picked;
        RefreshControls();
        box->setFocus();
    } catch (const com::ComError &) {
    }
}

void PendrixParamDialog::cmdOK_Click()
{
    try {
        if (dateSerial(m_from) > dateSerial(m_to))
            return warn(u"Il periodo di chiusura delle Commesse non è valido."_s, txtDataDa);
        if (dateSerial(m_to) > dateSerial(m_documentDate))
            return warn(u"La data di emissione non può essere inferiore al periodo di chiusura delle Commesse."_s,
                        nullptr);
        if (!checkOwn()) return;
        const bool notes = wantsNotes(), invoices = wantsInvoices(), returns = wantsReturns();
        const struct {
            bool missing;
            const char *message;
            Destination focus;
        } checks[] = {
            {notes && m_destination[DdtType].isEmpty(), "Devi selezionare il tipo di documento di destinazione per i DDT.",
             DdtType},
            {invoices && m_destination[InvoiceType].isEmpty(),
             "Devi selezionare il tipo di documento di destinazione per le Fatture.", InvoiceType},
            {returns && m_destination[ReturnType].isEmpty(),
             "Devi selezionare il tipo di documento di destinazione per i Resi.", ReturnType},
            {(notes || invoices) && m_destination[Reason].isEmpty(),
             "Devi selezionare la Causale da usare per la generazione dei DDT e/o Fatture.", Reason},
            {returns && m_destination[ReturnReason].isEmpty(),
             "Devi selezionare la Causale da usare per la generazione dei Resi.", ReturnReason},
        };
        for (const auto &check : checks)
            if (check.missing) return warn(QString::fromUtf8(check.message), m_combos[check.focus]);

        const SettingsSection saved = pendrixSettings();
        saved.write(u"PendrixProfile"_s, m_profile);
        saveOrigins();
        for (size_t i = 0; i < 5; ++i) saved.write(QString::fromUtf8(m_design.destinations[i].key), m_combos[i]->Text());
        saved.write(u"Destination_AggiornaAnagrafica"_s, ticked(chkUpdate) ? u"True"_s : u"False"_s);
        saveAfter();
        m_result = true;
        Unload();
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
    }
}

void PendrixParamDialog::cmdCancel_Click()
{
    m_result = false;
    Unload();
}

} // namespace quorvik
