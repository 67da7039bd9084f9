#include "quorvik/ui/shell/einvoice/MainEnvoice.h"
#include "quorvik/ui/shell/einvoice/EnvoiceMailbox.h"

#include "quorvik/ui/rules/modGlobal_eEnvoiceSend.h"
#include "quorvik/ui/shell/MainFrame.h"
#include "quorvik/ui/shell/MainMenus.h"
#include "quorvik/ui/shell/dataview/DataView.h"

#include "quorvik/einvoice/modXMLSDIUtility.h"
#include "quorvik/services/Clock.h"
#include "quorvik/services/ProgramState.h"

#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"

#include "ui/runtime/Prompts.h"

#include "com/ComError.h"
#include "com/Runtime.h"
#include "com/TextValues.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

#include <cmath>

namespace quorvik {


MainEnvoice::MainEnvoice(QWidget *window, MainFrame &frame, DataView &view) : QObject(window), m_view(view)
{
    m_host.window = window;
    m_host.toolbar = frame.tbToolBar();
    m_host.current = [this]() -> std::shared_ptr<clsDataSource> & { return m_view.m_objCurDataSource; };
    m_host.selectSection = [&frame](const QString &key) { return frame.SelectTreeNode(key); };
    m_host.selectedSection = [&frame] { return frame.selectedKey(); };
    m_host.refreshView = [this] { m_view.RefreshDetailView(); };
    m_host.editCurrentInvoice = [&frame] { frame.runCommand(QStringLiteral("EditCurrent_FatturaElettronica")); };
    m_host.queueDeferred = [this](const QString &name) { m_view.QueueDeferredFunction(name); };
    m_host.importMenuPath = [&frame] {
        QStringList path;
        for (const char *name : {"mnuOperation", "mnuOperation_Acquisti", "mnuImportFatturaElettronicaPA"})
            if (QAction *item = frame.menus().item(QString::fromLatin1(name))) path << item->text().remove(u'&');
        return path.join(QStringLiteral(" -> "));
    };

    frame.setCommand(QStringLiteral("mnuExportFatturaElettronicaPA"), [this] { envoice::mnuExportFatturaElettronicaPA_Click(m_host); });
    frame.setCommand(QStringLiteral("mnuSave_FatturaElettronica"), [this] { envoice::mnuSave_FatturaElettronica_Click(m_host); });
    frame.setCommand(QStringLiteral("mnuImportFatturaElettronicaPA"), [this] { envoice::mnuImportFatturaElettronicaPA_Click(m_host); });
    frame.setCommand(QStringLiteral("RunElectronicEnvoiceCycle"), [this] {
        if (envoice::CheckEventsIdle()) envoice::RunElectronicEnvoiceCycle(m_host, true);
    });
    view.setDeferredFunction(QStringLiteral("eEnvoiceSendCurrent"), [this] { sendCurrent(); });
    view.setDeferredFunction(QStringLiteral("eEnvoiceRefresh"), [this] {
        envoice::RefreshEnvoiceAlert(m_host, false);
        m_auto.lastRun = envoice::SecondsSinceMidnight();
    });

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("tmProcessControl"));
    m_timer->setInterval(5000);
    connect(m_timer, &QTimer::timeout, this, &MainEnvoice::processControlTick);
    m_timer->start();
}

MainEnvoice::~MainEnvoice() = default;

void MainEnvoice::processControlTick()
{
    // Nothing while a modal window (a document form, a question) waits for the user.
    if (QApplication::activeModalWidget()) return;
    envoice::AutomaticTick(m_host, m_auto);
}

void MainEnvoice::sendCurrent() { envoice::SendCurrentDeferred(m_host); }

} // namespace quorvik
