// The origin's structure in the migration's configuration window: its
// tables (by the table-name prefix, or those of a user schema), the fields
// of the table chosen, a viewer of its data and the data analyzer on it.

#include "quorvik/ui/exchange/DataExchangeConfig.h"

#include "quorvik/exchange/migration/ConnectionSecrets.h"
#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "vy_command/ctlVyCommand.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsKestrel.h"

#include "ado/Catalog.h"
#include "ado/Connection.h"
#include "ui/data/DataGrid.h"
#include "ui/plain/PictureBox.h"
#include "ui/plain/ListControls.h"
#include "ui/runtime/Prompts.h"
#include "ui/controls/Clipboard.h"
#include "ui/runtime/Controls.h"

#include "com/ComError.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace quorvik {

using namespace Qt::StringLiterals;

namespace {

// One shared window serves all the handlers here, so each must unload it on success and in its
// catch, or the progress text stays up after the work is over.
kforms::frmMessage &messageWindow() { return kforms::frmMessage::Default(); }

// Drops blanks at the end only: a name padded to a fixed width, "CLIENTI   ", becomes "CLIENTI". A
// text of blanks alone gives an empty string, which the callers take as no user schema or no name.
QString rightTrimmed(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace()) --end;
    return text.left(end);
}

/// A schema rowset's rows for the restrictions; the schema (and the table)
/// read again in capitals when the first reading gives none, as a DBMS that
/// keeps names in capitals asks.
ado::RecordsetPtr schemaRows(ado::Connection &cn, int schema, const QString &owner, const QString &table = {})
{
    // The four places are catalogue, schema, table and a last one that depends on the rowset. An
    // empty Variant leaves its place unrestricted, so a call without a table asks for all of the
    // owner's tables.
    const auto restrictions = [&](const QString &o, const QString &t) {
        std::vector<com::Variant> r = {com::Variant(), com::Variant(o), t.isEmpty() ? com::Variant() : com::Variant(t),
                                       com::Variant()};
        return com::Variant(com::SafeArray::fromList(std::move(r)));
    };
    auto rows = cn.OpenSchema(schema, restrictions(owner, table));
    // EOF right after opening means that no row matched. A schema typed "vendite" is then asked
    // for as "VENDITE", and the second rowset is returned as it is, even when empty.
    if (!rows->EOF_()) return rows;
    return cn.OpenSchema(schema, restrictions(owner.toUpper(), table.toUpper()));
}

} // namespace

// Disabling also empties the table list, and an empty list is what lets eventFilter load the
// tables again when the focus leaves the schema or the prefix box.
void frmDataMigrationConfig::SetOriginStructureEnabled(bool enabled)
{
    lstOriginFields->setEnabled(enabled);
    if (enabled) return;
    cboOriginTables->Clear();
    lstOriginFields->Clear();
    m_originTable.clear();
}

void frmDataMigrationConfig::LoadOriginTables()
{
    try {
        messageWindow().ShowMsg(u"Connessione al database origine in corso..."_s, this, -1, -1);
        auto cn = ado::Connection::create();
        cn->Open(connectionToOpen());
        cboOriginTables->Clear();
        messageWindow().ShowMsg(u"Caricamento lista tabelle..."_s, this, -1, -1);
        const QString schema = txtUserSchema->text();
        if (!rightTrimmed(schema).isEmpty()) {
            // A user schema lists its own tables; the prefix does not apply.
            for (auto rows = schemaRows(*cn, ado::adSchemaTables, schema); !rows->EOF_(); rows->MoveNext()) {
                // False ends the reading early without an error: the tables added so far stay, and
                // the method goes on as after a full load.
                if (!messageWindow().Progress(0, true)) break;
                const QString name = rightTrimmed(rows->Fields()->Item(com::Variant(u"TABLE_NAME"_s))->Value().toString());
                if (!name.isEmpty()) cboOriginTables->AddItem(name);
            }
        } else {
            auto catalog = ado::Catalog::create();
            catalog->setActiveConnection(com::Variant(cn));
            const auto &tables = catalog->Tables();
            // The catalogue gives its count beforehand, so the progress has a total; the rowset
            // above is just walked to its end.
            messageWindow().StartProgress(tables->Count(), true);
            const QString prefix = txtOriginTableFilter->text().toUpper();
            for (int i = 0; i < tables->Count(); ++i) {
                if (!messageWindow().Progress(0, false)) break;
                const QString name = tables->Item(com::Variant(i))->Name();
                // As many leading characters as the prefix has are compared in capitals: "art"
                // takes "Articoli" and "ARTMAG" but not "Carta". An empty prefix takes every name.
                if (prefix.isEmpty() || name.left(prefix.size()).toUpper() == prefix) cboOriginTables->AddItem(name);
            }
        }
        cn->Close();
        messageWindow().Unload();
        SetOriginStructureEnabled(true);
        if (isVisible()) cboOriginTables->setFocus();
    } catch (const com::ComError &e) {
        // ShowError is passed texts and not the exception, so the error goes into com::Err()
        // first. The title carries the display form of the connection string, not the one given to
        // Open.
        com::Err().set(e);
        modZentoFormUtility::ShowError(
            u"Accesso ai dati ("_s + migration::ConnectionStringForDisplay(connectionToOpen()) + u")"_s, QString());
        messageWindow().Unload();
        SetOriginStructureEnabled(false);
        if (isVisible()) txtConnection->setFocus();
    }
}

void frmDataMigrationConfig::cboOriginTables_Click()
{
    // Cleared before anything can return or fail, so the fields and the viewer's button do not
    // stay on from the table chosen before.
    lstOriginFields->Clear();
    cmdViewData->setEnabled(false);
    const QString table = cboOriginTables->Text();
    if (table.isEmpty()) return;
    try {
        messageWindow().ShowMsg(u"Caricamento struttura tabella "_s + table + u" in corso..."_s, this, -1, -1);
        auto cn = ado::Connection::create();
        cn->Open(connectionToOpen());
        const QString schema = txtUserSchema->text();
        if (!rightTrimmed(schema).isEmpty()) {
            // m_originTable is filled only for a table read through the catalogue; left empty
            // here, it makes lstOriginFields_Click keep to its short text.
            m_originTable.clear();
            for (auto rows = schemaRows(*cn, ado::adSchemaColumns, schema, table); !rows->EOF_(); rows->MoveNext()) {
                if (!messageWindow().Progress(0, true)) break;
                const QString name = rightTrimmed(rows->Fields()->Item(com::Variant(u"COLUMN_NAME"_s))->Value().toString());
                if (!name.isEmpty()) lstOriginFields->AddItem(name);
            }
        } else {
            auto catalog = ado::Catalog::create();
            catalog->setActiveConnection(com::Variant(cn));
            const auto columns = catalog->Tables()->Item(com::Variant(table))->Columns();
            for (int i = 0; i < columns->Count(); ++i) lstOriginFields->AddItem(columns->Item(com::Variant(i))->Name());
            m_originTable = table;
        }
        cn->Close();
        cmdViewData->setEnabled(true);
        messageWindow().Unload();
    } catch (const com::ComError &e) {
        m_originTable.clear();
        messageWindow().Unload();
        showCaught(e);
    }
}

void frmDataMigrationConfig::lstOriginFields_Click()
{
    const QString field = lstOriginFields->Text();
    SetStatusMsg(cboOriginTables->Text() + u'.' + field);
    // For ARTICOLI and CODICE the status is first "ARTICOLI.CODICE"; with m_originTable set, the
    // longer text with TABELLA and CAMPO follows at once.
    if (!m_originTable.isEmpty() && !field.isEmpty())
        SetStatusMsg(u"TABELLA: "_s + m_originTable + u"  -  CAMPO: "_s + field);
}

void frmDataMigrationConfig::lstOriginFields_DblClick()
{
    // Both tests come before any change, so a refusal leaves the configuration row and the
    // clipboard as they were.
    if (lstOriginFields->ListCount() == 0 || !mayChangeCurrentRow()) return;
    try {
        const auto &rows = ConfigurationRows();
        // Only an empty QueryOrigine takes the table's name; a query already written in the row is
        // kept.
        if (rows->ColValueStr(u"QueryOrigine"_s).isEmpty()) rows->setColValue(u"QueryOrigine"_s, cboOriginTables->Text());
        const QString field = lstOriginFields->Text();
        ui::Clipboard::Clear();
        ui::Clipboard::SetText(field);
        ui::MsgBox(u"Il campo di origine <"_s + field + u"> è stato copiato negli appunti"_s, ui::vbOKOnly);
    } catch (const com::ComError &e) {
        showCaught(e);
    }
}

// The viewer reads at most 200 rows; its caption counts what it read.
void frmDataMigrationConfig::cmdViewData_Click()
{
    try {
        messageWindow().ShowMsg(u"Lettura dati tabella origine in corso..."_s, this, -1, -1);
        QString source = cboOriginTables->Text();
        if (!rightTrimmed(txtUserSchema->text()).isEmpty()) source = txtUserSchema->text() + u'.' + source;
        // A table named with a blank, "Righe Ordine", is opened as "[Righe Ordine]" so that it is
        // read as one name.
        if (source.contains(u' ')) source = u'[' + source + u']';
        // Kept in the window because the grid goes on reading it after this method returns. The
        // row limit and the cursor's place must be set while the recordset is closed, and the
        // static client cursor is what makes RecordCount a real number: a table of 5000 rows is
        // captioned "(200 rec.)".
        m_originData = ado::Recordset::create();
        m_originData->setMaxRecords(200);
        m_originData->setCursorLocation(ado::adUseClient);
        m_originData->Open(com::Variant(source), com::Variant(connectionToOpen()), ado::adOpenStatic, ado::adLockReadOnly);
        dbgOriginData->setDataSource(m_originData);
        messageWindow().Unload();
        dbgOriginData->setCaption(source + u" ("_s + QString::number(m_originData->RecordCount()) + u" rec.)"_s);
        // Over the window, from the field list's top, as wide as the
        // window less twice half the frame's left.
        const ui::TwipsRect frame = ui::twipsGeometry(frmArchiveStruct);
        // With the frame at left 240 and top 1200, the list at top 300 inside it and a window
        // height of 6000, the grid goes to left 120 and top 1500, is 240 narrower than the window
        // and 3900 high. The last 600 twips of the window stay uncovered.
        const double left = frame.left / 2;
        const double top = frame.top + ui::twipsGeometry(lstOriginFields).top;
        ui::setTwipsGeometry(dbgOriginData, {left, top, ScaleWidth() - 2 * left, ScaleHeight() - top - 600});
        dbgOriginData->setVisible(true);
        dbgOriginData->raise();
        dbgOriginData->setFocus();
    } catch (const com::ComError &e) {
        messageWindow().Unload();
        hideOriginData();
        ui::MsgBox(u"Errore durante la visualizzazione dei dati di origine: "_s + e.description(), ui::vbOKOnly);
    }
}

// Serves leaving the grid, Escape and a viewing that failed; m_originData itself is not touched
// here.
void frmDataMigrationConfig::hideOriginData()
{
    dbgOriginData->setVisible(false);
    dbgOriginData->setDataSource(nullptr);
}

void frmDataMigrationConfig::cmdDBManager_Click()
{
    if (cboOriginTables->ListIndex() < 0) {
        ui::MsgBox(u"Selezionare prima la tabella nell'archivio di origine..."_s, ui::vbOKOnly);
        cboOriginTables->setFocus();
        return;
    }
    try {
        messageWindow().ShowMsg(u"Analisi in corso..."_s, this, -1, -1);
        auto cn = std::make_shared<clsConnection>();
        cn->Connect(krxtUnknown, connectionToOpen(), {}, {}, nullptr, 5, kratSingleUser, true);
        // The schema must be on the connection before LoadDatabaseEx reads the table through it.
        if (!txtUserSchema->text().isEmpty()) cn->setUserSchema(txtUserSchema->text());
        auto db = clsKestrel::LoadDatabaseEx(*cn, nullptr, cboOriginTables->Text());
        messageWindow().Unload();
        kforms::clsKestrelForm::Implicit()->ShowAnalyzer(this, db, cn);
        // The analyzer was handed this same connection, so it is closed only after ShowAnalyzer
        // returns.
        cn->Disconnect(true);
    } catch (const com::ComError &e) {
        messageWindow().Unload();
        showCaught(e);
    }
}

bool frmDataMigrationConfig::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == cboOriginTables) SetStatusMsg(u"Selezione tabella di origine"_s);
        else if (watched == lstOriginFields) SetStatusMsg(u"Campi contenuti nella tabella di origine"_s);
        else if (watched == txtConnection) SetStatusMsg(u"Imposta la stringa di connessione al database di origine"_s);
    } else if (event->type() == QEvent::FocusOut) {
        // Leaving either box loads the tables only while the list is empty. For the grid, focus
        // passing to one of its own child widgets does not count as leaving; focus going to no
        // widget does, since isAncestorOf is false for null.
        if ((watched == txtUserSchema || watched == txtOriginTableFilter) && cboOriginTables->ListCount() == 0
            && isVisible())
            LoadOriginTables();
        else if (watched == dbgOriginData && dbgOriginData->isVisible()
                 && !dbgOriginData->isAncestorOf(QApplication::focusWidget()))
            hideOriginData();
    } else if (event->type() == QEvent::KeyPress && watched == dbgOriginData
               && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // Returning true ends the key's journey here, so Escape reaches neither the grid nor the
        // base window's filter.
        hideOriginData();
        return true;
    }
    return ExchangeConfigWindow::eventFilter(watched, event);
}

} // namespace quorvik
