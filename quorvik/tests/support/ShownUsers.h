#pragma once

// The operators logged in to the archive as the main window's section
// "Connessioni" lists them: the section selected anew and shown again (a
// click on the section already selected is the tree's second click, which
// shows nothing new). Empty when the tree has no such section (an operator
// below the administrator's level).

#include "quorvik/app/frmMain.h"
#include "quorvik/ui/shell/MainFrame.h"
#include "quorvik/ui/shell/dataview/DataView.h"

#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"

#include "ui/controls/TreeView.h"

#include <QStringList>

namespace quorviktest {

inline QStringList ShownUsers(quorvik::frmMain &main)
{
    const ui::NodePtr node = main.frame().tvTreeView()->Nodes().find(clsDatabase::GetSysTableName_LoggedUsers());
    if (!node) return {};
    node->setSelected(true);
    main.RefreshDetailView();
    auto &ds = main.dataView().m_objCurDataSource;
    QStringList users;
    for (bool more = ds && ds->RowFirst(); more; more = ds->RowNext())
        if (ds->ColValueBool(QStringLiteral("Logged"))) users << ds->ColValueStr(QStringLiteral("UserName"));
    users.sort();
    return users;
}

} // namespace quorviktest
