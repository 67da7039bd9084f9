#pragma once

// The web shop behind its server pages on loopback: its database (the
// program's definition of it) on an archive of the test's engine, served by
// the web library's test engine, the program's WebServiceURL pointing at
// it; the program's archive with its articles, departments and sectors,
// shown in a view window that hosts the web shop commands; every box
// answered and kept.

#include "../shell/ViewWindow.h"
#include "../../tables/articles/ShopFixture.h"

#include "kestrel_web/tests/webdata_fixture.h"

#include "quorvik/services/modGlobal_webShop.h"
#include "quorvik/services/web/WebShopDatabase.h"
#include "quorvik/ui/shell/commands/WebShopCommands.h"

#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_forms/entry/frmDataGrid.h"

#include "vy_command/ctlVyCommand.h"

#include "net/InetControl.h"
#include "ui/controls/Timer.h"
#include "util/modLibTools.h"

#include "com/TextValues.h"

#include <QDir>
#include <QImage>

namespace qvtest {

class WebShopTest : public Shop {
protected:
    void SetUp() override
    {
        Shop::SetUp();
        ui::setPrompts(prompts);
        // The library's own boxes are the program's, as its start makes them.
        modLibTools::SetMessageBoxHandler(
            [](const QString &prompt, int buttons, const QString &title) { return int(ui::MsgBox(prompt, buttons, title)); });
        open();
        // The archive's files in the test's folder on either engine, as the
        // program keeps them in its data folder.
        cn->setForceRelativeBaseFilePath(folder.path());
        // The administrator at work, as the login leaves him.
        quorvik::program().CurrentOperatorName = QStringLiteral("Amministratore");
        quorvik::program().CurrentOperatorOID =
            row(QStringLiteral("Operatori"), QStringLiteral("Nome"), QStringLiteral("Amministratore"))->RowOID();
        web = openOther(std::make_shared<quorvik::web::WebShopDatabase>());
        const QString spec = GetParam().kind == krxtSQLite
                                 ? QStringLiteral("sqlite:") + folder.filePath(QStringLiteral("Altro.sqlite"))
                                 : QStringLiteral("odbc:") + web.server->adoConnectionString();
        QDir().mkpath(folder.filePath(QStringLiteral("web")));
        server = std::make_unique<kwtest::WebDataServer>(
            kwtest::WebDataServer::Options{.archive = spec, .folder = folder.filePath(QStringLiteral("web"))});
        options().WebServiceURL = server->url();
        quorvik::modGlobal::setWebLinkPlace([this] { return quorvik::modGlobal::WebLinkPlace{&inet, nullptr}; });
        window = std::make_unique<ViewWindow>();
        window->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        window.reset();
        quorvik::modGlobal::setWebLinkPlace({});
        kforms::frmMessage::Default().Unload();
        server.reset();
        modLibTools::SetMessageBoxHandler({});
        ui::setPrompts(nullptr);
        Shop::TearDown();
    }

    quorvik::WebShopCommands commands() { return quorvik::WebShopCommands(*window); }

    /// A local department and its sector.
    com::Variant localSector(const char *department, const char *code, const char *description)
    {
        const com::Variant dept = add("Reparti", {{"Descrizione", department}});
        return add("Settori", {{"Descrizione", description}, {"Codice", code}, {"Reparto", dept}});
    }
    /// A local article of the sector, its price VAT excluded and its stock.
    com::Variant localArticle(const QString &code, const com::Variant &sector, double price, double stock,
                              const QString &details = {})
    {
        auto article = newArticle();
        article->SetReference(QStringLiteral("Settore"), sector);
        article->setColValue(QStringLiteral("Codice"), code);
        article->setColValue(QStringLiteral("Descrizione"), QStringLiteral("Articolo ") + code);
        article->setColValue(QStringLiteral("PercentualeRicarico"), 30.0);
        article->setColValue(QStringLiteral("PrezzoVendita"), price);
        article->setColValue(QStringLiteral("Quantità"), stock);
        if (!details.isEmpty()) article->setColValue(QStringLiteral("Dettagli"), details);
        EXPECT_EQ(saveAsAForm(*article).toStdString(), "") << code.toStdString();
        return article->RowOID();
    }
    /// A small picture of one colour among the article's pictures of the
    /// column, where the image manager keeps them (the group the column
    /// names, its first file); its path.
    QString picture(const char *code, const char *column, Qt::GlobalColor colour)
    {
        auto article = complete(QStringLiteral("Articoli"), QStringLiteral("Codice='%1'").arg(QString::fromUtf8(code)));
        const QFileInfo group(article->ColValueFileName(QString::fromUtf8(column)));
        QDir().mkpath(group.path());
        QString name = group.fileName();
        name.replace(QStringLiteral(".*"), QStringLiteral(".png"));
        name.replace(QLatin1Char('*'), QLatin1Char('1'));
        const QString path = group.dir().filePath(name);
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(colour);
        image.save(path, "PNG");
        return path;
    }
    /// The articles shown in the view, in code order; those whose codes are
    /// listed selected in the grid.
    void showArticles(const QStringList &selected = {})
    {
        window->key = QStringLiteral("Articoli");
        window->showRows(table(QStringLiteral("Articoli"))->GetDataSource(cn, oqoComplete, false, QStringLiteral("1=1"),
                                                                        QStringLiteral("Codice")));
        std::vector<com::Variant> marks;
        auto &ds = *window->ds;
        for (bool more = ds.RowFirst(); more; more = ds.RowNext())
            if (selected.contains(ds.ColValueStr(QStringLiteral("Codice")))) marks.push_back(ds.Bookmark());
        window->grid->selBookmarks().assign(marks);
        ds.RowFirst();
    }
    /// A web table's rows as the shop's archive holds them.
    std::shared_ptr<clsDataSource> webRows(const char *name, const QString &where = QStringLiteral("1=1"))
    {
        return web.database->Tables()
            ->Item(com::Variant(QString::fromUtf8(name)))
            ->GetDataSource(web.cn, oqoComplete, false, where, QStringLiteral("OID"));
    }
    /// A column of every row of a web table, in the order they were added.
    QStringList webTexts(const char *name, const char *column, const QString &where = QStringLiteral("1=1"))
    {
        QStringList out;
        auto ds = webRows(name, where);
        for (bool more = !ds->DataEmpty() && ds->RowFirst(); more; more = ds->RowNext())
            out << ds->ColValueStr(QString::fromUtf8(column));
        return out;
    }
    /// The requests the server received for a page.
    int requestsOf(const QString &page) const
    {
        int n = 0;
        for (const auto &r : server->received())
            if (r.page.compare(page, Qt::CaseInsensitive) == 0) ++n;
        return n;
    }
    QStringList said() const { return promptTexts(*prompts); }

    /// What a list showed: its caption and the `column` of its rows, in order.
    struct ListShown {
        QString caption;
        QStringList rows;
    };
    /// The next list shown: its row whose `column` reads `value` chosen (an
    /// empty value closes it without a choice); what it showed lands in
    /// `shown`. The list is read from its grid, and only once it is quiet:
    /// its rows come over the web, and its search bar may be asking the
    /// pages for them still.
    void answerList(const QString &column, const QString &value, ListShown &shown,
                    QDeadlineTimer limit = QDeadlineTimer(kftest::kShowLimitMs))
    {
        QTimer::singleShot(10, [this, column, value, &shown, limit] {
            kforms::frmDataGrid *list = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *l = qobject_cast<kforms::frmDataGrid *>(w); l && l->isVisible()) list = l;
            auto *grid = list ? list->findChild<ui::DataGrid *>(QStringLiteral("dgView")) : nullptr;
            bool searching = false;
            if (list)
                for (auto *timer : list->findChildren<ui::TimerControl *>(QStringLiteral("tmInteractive")))
                    searching = searching || (timer->Enabled() && timer->Interval() > 0);
            const bool bound = grid && grid->columns().Count() > 0;
            if (!bound || searching || inet.StillExecuting()) {
                if (!limit.hasExpired()) answerList(column, value, shown, limit);
                else ADD_FAILURE() << "no quiet list showed";
                return;
            }
            shown.caption = list->Caption();
            com::Variant mark;
            for (int row = 0; row < grid->ApproxCount(); ++row) {
                const com::Variant bookmark = grid->RowBookmark(row);
                const QString text = grid->columns().Item(column).CellText(bookmark);
                shown.rows << text;
                if (!value.isEmpty() && text == value) mark = bookmark;
            }
            if (mark.isEmpty()) {
                list->Unload();
                return;
            }
            grid->setBookmark(mark);
            list->findChild<vy::ctlVyCommand *>(QStringLiteral("cmdSelect"))->Click();
        });
    }

    quorviktest::ScopedUserFolders folders;
    std::shared_ptr<ui::RecordingPrompts> prompts = std::make_shared<ui::RecordingPrompts>();
    OtherArchive web;
    std::unique_ptr<kwtest::WebDataServer> server;
    std::unique_ptr<ViewWindow> window;
    /// The program's transfer control, as the main window gives it.
    net::InetControl inet;
};

} // namespace qvtest
