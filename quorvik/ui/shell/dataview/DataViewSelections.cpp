// The predefined selections of a section, stored as a private search
// profile of its table named after its tree node, and the search bar's
// short search message.

#include "quorvik/ui/shell/dataview/DataView.h"

#include "quorvik/ui/shell/dataview/dataview_p.h"

#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "vy_data_panel_manager/ctlVyDataGrid.h"
#include "vy_short_search/VyShortSearch.h"

#include "datasource/clsDataSource.h"
#include "datasource/clsSearch.h"
#include "table/clsTable.h"

#include "ui/runtime/Prompts.h"

namespace quorvik {

using namespace Qt::StringLiterals;
using namespace dataview;

// Brings SectionSearch in line with the selected tree node and hands back the node's text, which
// the callers also use as the profile's name. Both menu commands call it first. It returns false
// without a data source and then leaves SectionSearch as it was.
bool DataView::alignSectionSearch(QString &nodeText)
{
    if (!m_objCurDataSource) return false;
    SectionNode node;
    if (selectedNode) selectedNode(node);
    nodeText = node.Text;
    // A search held for another node is dropped here, so its conditions cannot be saved under this
    // node's name.
    if (SectionSearch && SectionSearch->Description() != nodeText) SectionSearch.reset();
    if (!SectionSearch) SectionSearch = m_objCurDataSource->NewSearch();
    return true;
}

void DataView::mnuDataSelBeforeQuery_Click()
{
    QString nodeText;
    if (!alignSectionSearch(nodeText)) return;
    // A search that already carries the node's description is not loaded again, so the conditions
    // it holds are kept.
    if (SectionSearch->Description() != nodeText) SectionSearch->LoadProfile(nodeText, true);
    // A cancelled edit returns before the save: the stored profile and the menu's check mark stay
    // as they were.
    if (!kforms::clsKestrelForm::Implicit()->EditSearch(SectionSearch, m_window, true, {}, true,
                                                        u"Selezioni predefinite"_s, {}, false))
        return;
    SectionSearch->SaveProfile(nodeText, true, true);
    setMenuChecked(m_window, "mnuDataSelBeforeQuery", true);
    ui::MsgBox(u"Selezioni predefinite impostate.\r\rN.B.: Tali impostazioni vengono considerate solo se i dati che "
               u"si stanno visualizzando non prevedono ulteriori selezioni (Data.., etc.)"_s,
               ui::vbInformation);
}

void DataView::mnuDataSelCancel_Click()
{
    QString nodeText;
    if (!alignSectionSearch(nodeText)) return;
    if (SectionSearch->ProfileExist(nodeText, true)) {
        SectionSearch->DeleteProfile(nodeText, true);
        ui::MsgBox(u"Selezioni predefinite eliminate."_s, ui::vbOKOnly);
    }
    // The held search goes even when no profile was stored, so that the next command starts from a
    // new one.
    SectionSearch.reset();
    setMenuChecked(m_window, "mnuDataSelBeforeQuery", false);
}

// OnQuery opens the message, and both outcomes, found and not found, close it through
// closeSearchMessage.
void DataView::connectSearchMessages()
{
    connect(ShortSearch, &vy::VyShortSearch::OnQuery, this,
            [this](std::shared_ptr<clsDataSource> &ds, std::shared_ptr<clsSearch> &, bool noMessage, bool &) {
                kforms::frmMessage &message = kforms::frmMessage::Default();
                // Another message on screen (a progress) is left alone.
                if (noMessage || m_searchMessageShown || message.isVisible() || !ds) return;
                message.ShowMsg(u"Ricerca in "_s + ds->Table()->PresentationName() + u"..."_s, m_window);
                m_searchMessageShown = true;
            });
    connect(ShortSearch, &vy::VyShortSearch::OnFound, this, [this](std::shared_ptr<clsDataSource> &, bool &) {
        closeSearchMessage();
        if (dgView && dgView->isEnabled() && dgView->isVisible()) dgView->setFocus();
    });
    connect(ShortSearch, &vy::VyShortSearch::OnRequestedNotFound, this,
            [this](std::shared_ptr<clsDataSource> &, bool &) { closeSearchMessage(); });
}

// The message form is shared with other operations, so it is unloaded only when
// m_searchMessageShown says that this view opened it.
void DataView::closeSearchMessage()
{
    if (!m_searchMessageShown) return;
    kforms::frmMessage::Default().Unload();
    m_searchMessageShown = false;
}

} // namespace quorvik
