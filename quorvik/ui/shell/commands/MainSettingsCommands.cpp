// The settings menu's document entries and management windows, and the
// view's analysis and images commands: each fixes the table, form or
// dialog it opens and with what options.

#include "quorvik/ui/shell/commands/MainViewCommands.h"

#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"
#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/documents/frmListini.h"
#include "quorvik/ui/shell/MainFrame.h"
#include "quorvik/ui/shell/SectionTree.h"
#include "quorvik/ui/shell/dataview/DataView.h"

#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "kestrel_forms/reports/frmCustomReportSetting.h"

#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "ui/runtime/Form.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "com/ComError.h"

namespace quorvik {

using namespace Qt::StringLiterals;

namespace {

/// The report profile entries of the settings menu: one table each, and
/// whether its profiles require a note.
const struct {
    const char *menu, *table;
    bool requiredNote;
} kReportEntries[] = {
    {"mnuTicketSetting", "Vendite", true},
    {"mnuDocSetting_Fornitori", "Forniture", true},
    {"mnuDDTSetting_Clienti", "TrasportiClienti", false},
    {"mnuDDTSetting_Fornitori", "TrasportiFornitori", false},
    {"mnuOrderSetting_Clienti", "OrdiniClienti", false},
    {"mnuOrderSetting_Fornitori", "OrdiniFornitori", false},
    {"mnuPrnSetting_Mastrino", "PrimaNota", false},
};

} // namespace

void MainViewCommands::connectSettingsCommands()
{
    for (const auto &entry : kReportEntries) {
        const QString table = QString::fromUtf8(entry.table);
        const bool requiredNote = entry.requiredNote;
        m_frame.setCommand(QString::fromUtf8(entry.menu), [this, table, requiredNote] {
            QString tables = table, contexts;
            bool withReferences = true, notes = requiredNote;
            kforms::frmCustomReportSetting::instance().EditSetting(m_window, program().database, program().connection,
                                                                   tables, withReferences, notes, contexts);
        });
    }
    m_frame.setCommand(u"mnuManage_Listini"_s, [this] {
        ui::MsgBox(u"< INFORMAZIONI >\r\rIl ricarico predefinito si trova nel listino di base..."_s, ui::vbInformation);
        if (program().BackupMode && !ViewRowCommands::ConfirmInsertInBackup()) return;
        QWidget *owner = m_window;
        frmListini::Edit(owner);
    });
    m_frame.setCommand(u"mnuManage_TasseArticoli"_s, [this] {
        if (program().BackupMode && !ViewRowCommands::ConfirmInsertInBackup()) return;
        QWidget *owner = m_window;
        frmTasse::Edit(owner);
    });
    m_frame.setCommand(u"mnuManage_RicarichiSconti"_s, [this] {
        // The rules are edited in the view itself.
        if (m_frame.SelectTreeNode(u"RegoleFascePrezzo"_s)) m_view.RefreshDetailView(QString(), false);
    });
    m_frame.setCommand(u"mnuConfigPersonalTables"_s, [this] { mnuConfigPersonalTables_Click(); });
    m_frame.setCommand(u"mnuBiDimGridAndGraph"_s, [this] {
        std::shared_ptr<clsDataSource> &ds = m_view.m_objCurDataSource;
        if (!ds) return;
        if (ds->DataEmpty()) {
            ui::MsgBox(u"Nessun dato da analizzare..."_s, ui::vbOKOnly);
            return;
        }
        kforms::clsKestrelForm::Implicit()->EditBiDimDataGrid(ds, m_window);
    });
    m_frame.setCommand(u"mnuImaging"_s, [this] {
        std::shared_ptr<clsDataSource> &ds = m_view.m_objCurDataSource;
        try {
            if (!ds || !ds->ColExist(u"File"_s) || ds->RowInvalid()) return;
            kforms::clsKestrelForm::Implicit()->GetDataForm(ds)->ShowFieldImaging(u"File"_s, false, QString());
        } catch (const com::ComError &e) {
            com::Err().set(e);
            modZentoFormUtility::ShowError({}, {});
            ui::Screen::setMousePointer(ui::vbDefault);
        }
    });
}

void MainViewCommands::mnuConfigPersonalTables_Click()
{
    const auto rebuildTree = [this] {
        try {
            SetTreeViewNodes(*m_frame.tvTreeView(), SectionTreeOptionsOfSession());
        } catch (const com::ComError &e) {
            com::Err().set(e);
            modZentoFormUtility::ShowError({}, {});
        }
    };
    com::Variant chosen;
    std::shared_ptr<clsDataSource> tables;
    try {
        tables = modZentoFormUtility::GetTable(u"TabellePersonali"_s)->GetDataSource(program().connection, oqoSimple);
        tables->Refresh(false, false, false);
        chosen = kforms::clsKestrelForm::Implicit()
                     ->GetDataForm(tables, m_window)
                     ->ShowRows(-1, -1, true, u"Descrizione"_s, u"Nome"_s, false, false, false);
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
        return;
    }
    if (chosen.isNullish()) {
        rebuildTree();
        return;
    }
    try {
        tables->MoveToRowOID(chosen);
        if (m_frame.SelectTreeNode(u"My_"_s + tables->ColValueStr(u"NomeTabella"_s)))
            m_view.RefreshDetailView(QString(), false);
    } catch (const com::ComError &) {
        // The tree is rebuilt all the same.
    }
    rebuildTree();
}

} // namespace quorvik
