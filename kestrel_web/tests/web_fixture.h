#pragma once

// A shop archive behind the test web data engine: the archive made and
// filled on SQLite or MariaDB through KestrelObjects, the server started on
// it, and the program's side connected to the pages through the entry
// object, with the questions of the library answered by a recording double.

#include "shop_archive.h"
#include "webdata_fixture.h"

#include "kestrel_web/clsKestrelWeb.h"
#include "kestrel_web/clsWebConnectionStub.h"

#include "datasource/clsDataSource.h"
#include "database/clsTables.h"
#include "table/clsTable.h"

#include "com/ComError.h"
#include "net/InetControl.h"
#include "os/modOSWinUtil.h"
#include "testing/MariaDbTestServer.h"
#include "ui/runtime/Prompts.h"
#include "ui/testing/UiTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace kwtest {

/// The questions asked during the test (a fresh double per test).
inline ui::RecordingPrompts &prompts() { return dynamic_cast<ui::RecordingPrompts &>(ui::prompts()); }

inline com::ComError raisedBy(const std::function<void()> &f)
{
    try {
        f();
    } catch (const com::ComError &e) {
        return e;
    }
    ADD_FAILURE() << "nothing raised";
    return com::ComError(0, {}, {});
}

/// An archive of the shop on one engine behind one kind of pages.
struct WebCase {
    const char *name;
    Kestrel_DatabaseType engine;
    bool aspOnly;       ///< the pages are ".ASP" ones; else ".ASPX" with ADO.NET XML
    bool compression;
};

class WebArchiveBase {
protected:
    /// The archive made with `articles` articles, the server started; false
    /// (with the failure recorded) when something of it did not start.
    void startArchive(const WebCase &c, int articles, const QString &user = {}, const QString &password = {})
    {
        engine = c.engine;
        db = shopDatabase();
        QString spec;
        if (c.engine == krxtSQLite) {
            const QString file = folder.filePath(QStringLiteral("negozio.sqlite"));
            local = openShopArchive(krxtSQLite, file, db);
            spec = QStringLiteral("sqlite:") + file;
        } else {
            maria = std::make_unique<quorvik::testing::ScopedMariaDbDatabase>();
            local = openShopArchive(krxtODBC, maria->adoConnectionString(), db);
            spec = QStringLiteral("odbc:") + maria->adoConnectionString();
        }
        fillShop(*local, articles);
        server = std::make_unique<WebDataServer>(WebDataServer::Options{
            .archive = spec, .folder = folder.filePath(QStringLiteral("web")), .aspOnly = c.aspOnly, .net = !c.aspOnly,
            .user = user, .password = password});
        compression = c.compression;
        webDb = shopDatabase();
    }
    /// The web connection of the entry object to the server's pages.
    std::shared_ptr<clsConnection> connect(const QString &user = {}, const QString &password = {},
                                           bool disableUserRetry = false, const QString &url = {})
    {
        return kweb::clsKestrelWeb::Default().GetWebConnectionEx(QStringLiteral("Negozio"), webDb,
                                                                 url.isEmpty() ? server->url() : url, &inet, user,
                                                                 password, nullptr, krwcASP, false,
                                                                 disableUserRetry, !compression);
    }
    static std::shared_ptr<kweb::clsWebConnectionStub> stubOf(const std::shared_ptr<clsConnection> &cn)
    {
        return std::dynamic_pointer_cast<kweb::clsWebConnectionStub>(cn->CustomConnection());
    }
    /// The requests of a page the server received since it was last cleared.
    QList<WebDataServer::Received> requestsOf(const QString &page) const
    {
        QList<WebDataServer::Received> out;
        for (const auto &r : server->received())
            if (r.page.compare(page, Qt::CaseInsensitive) == 0) out << r;
        return out;
    }
    /// A value read outside the web, on the archive itself.
    com::Variant stored(const QString &sql) const
    {
        auto rs = local->GetRecordset(sql);
        return rs->EOF_() ? com::Variant::null() : rs->Fields()->Item(0)->Value();
    }

    QTemporaryDir folder;
    Kestrel_DatabaseType engine = krxtSQLite;
    std::unique_ptr<quorvik::testing::ScopedMariaDbDatabase> maria;
    std::shared_ptr<clsDatabase> db, webDb;
    std::shared_ptr<clsConnection> local;
    std::unique_ptr<WebDataServer> server;
    net::InetControl inet;
    bool compression = true;
};

} // namespace kwtest
