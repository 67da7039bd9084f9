#pragma once

// An on-line service run as the program makes it: the program's archive on
// each engine with its customers, services stored in TabServiziInLinea, the
// windows of the runs installed (the viewer's real browser), pages served on
// loopback by the test, and every message box answered and kept.

#include "quorvik/services/modServiziInLinea.h"
#include "quorvik/services/web/WebBrowserControl.h"
#include "quorvik/ui/web/OnLineServiceWindows.h"
#include "quorvik/ui/web/WebPageBrowser.h"
#include "quorvik/ui/web/frmOnLineServiceViewer.h"

#include "../../support/AnsweredBoxes.h"
#include "../../support/PageServer.h"
#include "../../support/ProgramTables.h"

#include "ui/runtime/Prompts.h"
#include "ui/testing/UiTestSupport.h"

#include <QTest>

namespace qvtest {

class OnLineServices : public ProgramTables {
protected:
    void SetUp() override
    {
        ProgramTables::SetUp();
        open();
        quorvik::InstallOnLineServiceWindows();
        prompts = std::make_shared<ui::RecordingPrompts>();
        ui::setPrompts(prompts);
    }
    void TearDown() override
    {
        auto &viewer = quorvik::frmOnLineServiceViewer::Default();
        if (viewer.isLoaded()) viewer.Unload();
        ui::setPrompts(nullptr);
        ProgramTables::TearDown();
    }

    /// `count` customers C01, C02 ... named "Cliente 1" ...
    void addCustomers(int count)
    {
        auto customers = rows(QStringLiteral("Clienti"), QStringLiteral("1=0"));
        for (int i = 1; i <= count; ++i)
            customers->AddRow({{QStringLiteral("Codice"), QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0'))},
                               {QStringLiteral("RagioneSociale"), QStringLiteral("Cliente %1").arg(i)}});
    }
    void addService(const QString &table, const QString &name, const QString &script, bool perElement)
    {
        rows(QStringLiteral("TabServiziInLinea"), QStringLiteral("1=0"))
            ->AddRow({{QStringLiteral("NomeTabellaOrigine"), table},
                      {QStringLiteral("NomeServizio"), name},
                      {QStringLiteral("Tipo"), int32_t(0)},
                      {QStringLiteral("IstruzioniServizio"), script},
                      {QStringLiteral("ScorriDatiOrigine"), perElement}});
    }
    /// Runs the services of the data as the document windows do (60 and 5
    /// unless a test shortens them); the name of the one that ran.
    bool run(clsDataSource &ds, QString &serviceName, const com::Variant &rows = com::Variant::missing(),
             int timeout = 60, int attempts = 5)
    {
        return quorvik::modServiziInLinea::RunOnLineService(nullptr, ds, nullptr, serviceName, QString(),
                                                            com::Variant::missing(), false, nullptr, rows, nullptr,
                                                            timeout, attempts);
    }
    /// The script text with the pages' address in place of "{site}".
    QString onSite(QString script) const { return script.replace(QStringLiteral("{site}"), pages.url(QString())); }

    AnsweredBoxes boxes;
    std::shared_ptr<ui::RecordingPrompts> prompts;
    PageServer pages;
};

} // namespace qvtest
