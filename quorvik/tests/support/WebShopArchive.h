#pragma once

// The web shop's archive as the document forms' web-order imports read it:
// a SQLite file of its own holding the shop's orders (Vendite) and their
// rows (under the reference Articoli), put in place of the web shop's
// definition for as long as the object lives.

#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modGlobal_webShop.h"

#include "database/clsDataLink.h"
#include "database/clsDefTables.h"
#include "database/clsKestrel.h"
#include "database/itfDefDatabase.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefTableIdentity.h"
#include "definitions/itfDefTable.h"

#include "com/Variant.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace qvtest {

class WebShopArchive {
public:
    /// A row of a web order: code, description, quantity, price, VAT code.
    struct Row {
        const char *code, *description;
        double quantity, price;
        QString vat = quorvik::program().options.Default_CodiceIVA;
    };

    /// Empty and in place; `ok()` says whether it could be made.
    WebShopArchive()
    {
        if (!folder.isValid()) return;
        // An empty file, for the link to define its tables in.
        QFile made(folder.filePath(QStringLiteral("negozioweb.sqlite")));
        if (!made.open(QIODevice::WriteOnly)) return;
        made.close();
        auto connection = clsKestrel::DefineConnection(QStringLiteral("Provider=SQLite;Data Source=")
                                                       + folder.filePath(QStringLiteral("negozioweb.sqlite")));
        link = clsKestrel::DefineDataLink(clsKestrel::DefineDatabase(std::make_shared<Shop>(), QStringLiteral("NegozioWeb")),
                                          connection);
        link->CheckUpdateDatabase();
        quorvik::modGlobal::setWebShopDefinition([l = link] { return l; });
    }
    ~WebShopArchive() { quorvik::modGlobal::setWebShopDefinition({}); }
    WebShopArchive(const WebShopArchive &) = delete;
    WebShopArchive &operator=(const WebShopArchive &) = delete;

    bool ok() const { return link != nullptr; }

    /// A web order of `customer` on `day` with its rows.
    void order(const char *customer, const std::vector<Row> &rows, QDate day = QDate(2026, 3, 12))
    {
        auto orders = link->GetDataSource(QStringLiteral("Vendite"));
        orders->NewRow({{QStringLiteral("DataVendita"), com::Variant(com::fromQDateTime(QDateTime(day, QTime())))},
                        {QStringLiteral("Cliente"), QString::fromUtf8(customer)}});
        orders->UpdateRow();
        auto lines = orders->GetReference(QStringLiteral("Articoli"));
        for (const Row &r : rows)
            lines->AddRow({{QStringLiteral("Codice"), QString::fromUtf8(r.code)},
                           {QStringLiteral("Descrizione"), QString::fromUtf8(r.description)},
                           {QStringLiteral("Quantità"), r.quantity},
                           {QStringLiteral("PrezzoVendita"), com::Variant(com::Currency::fromDouble(r.price))},
                           {QStringLiteral("IVA"), r.vat},
                           {QStringLiteral("CodiceCorrelato"), QString()}});
        // The order written again keeps the links to its rows.
        orders->UpdateRow();
    }

    std::shared_ptr<clsDataLink> link;

private:
    class Orders final : public itfDefTable {
    public:
        void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(QStringLiteral("Vendite")); }
        void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) override
        {
            col.Add(QStringLiteral("DataVendita"), krxdDate, 0);
            col.Add(QStringLiteral("Cliente"), krxdText, 64);
            ref.Add(QStringLiteral("Articoli"), QStringLiteral("VenditeArticoli"), true, true);
        }
    };
    class OrderRows final : public itfDefTable {
    public:
        void DefineIdentity(clsDefTableIdentity &identity) override
        {
            identity.setTableName(QStringLiteral("VenditeArticoli"));
        }
        void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &) override
        {
            col.Add(QStringLiteral("Codice"), krxdText, 30);
            col.Add(QStringLiteral("Descrizione"), krxdText, 255);
            col.Add(QStringLiteral("Quantità"), krxdDouble, 0);
            col.Add(QStringLiteral("PrezzoVendita"), krxdCurrency, 0);
            col.Add(QStringLiteral("IVA"), krxdText, 10);
            col.Add(QStringLiteral("CodiceCorrelato"), krxdText, 30);
        }
    };
    class Shop final : public itfDefDatabase {
    public:
        void Define(clsDefTables &list) override
        {
            list.Add(std::make_shared<Orders>());
            list.Add(std::make_shared<OrderRows>());
        }
    };

    QTemporaryDir folder;
};

} // namespace qvtest
