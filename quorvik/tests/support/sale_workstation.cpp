// A till of the shop in a process of its own, for the tests of sales made
// at the same time on two workstations: it opens the program's archive as
// the computer named, logged in as the user named, and obeys one command
// per line of its standard input, answering one line:
//
//     quorvik_sale_workstation <connection string> <computer> <user> [<engine kind> [transactions]]
//     sale <article code> <quantity>   ->  "ok <document number>" or "error <description>"
//     free <description> <quantity> <price>
//                                      ->  the same, for a receipt of one free row
//     open <document number>           ->  "ok", or "refused <the message shown>"
//     check <table> <OID>              ->  "ok", or "refused <the message shown>": whether a
//                                          workstation's form would open that stored document
//     close                            ->  "ok"
//     progressive <count>              ->  "ok <p1>,<p2>,..." the e-invoice sending
//                                          progressives drawn for that many new invoices
//     request <article code> <quantity> <folder> [held]
//                                      ->  "taken <document number>" or "withdrawn ..."
//     rollback                         ->  "ok": the sale held after its request given up
//     code <length>                    ->  "ok <code>": a new article given the next
//                                          progressive code of that length, held in edit
//     write                            ->  "ok": that article written
//     import <file>                    ->  "ok <document number>" or "refused <the message
//                                          shown>": a supplier's e-invoice imported and its
//                                          supply stored at once
//     deliver <kind> <order OID>       ->  "ok <document OID>", "none <document OID>",
//                                          "refused <document OID> <the refusal>" or "error
//                                          <document OID> <description>": a document of the
//                                          kind (qvtest::kOrderDocumentKinds) made from the
//                                          order as the forms make it (OrderDocument.h) and
//                                          confirmed; one the order had nothing open for,
//                                          refused or failed, given up
//
// "transactions" keeps the connection's transactions on (a shared SQLite
// archive keeps them off by default), so that each sale is one transaction.
//
// A request is a receipt asked for over the network (a register of Type
// 99) from inside the sale's transaction, as the sales form asks for it:
// the request file is written into the folder and waited for; the sale is
// committed once the request was taken or withdrawn; with "held" it stays
// uncommitted until "rollback" gives it up, as a cashier cancelling the
// form after the receipt was asked for.
//
// The receipt is confirmed as the sales form does it (the tests' sale
// helper); the questions keep their proposed answers. A receipt opened
// stays in edit, as the sales form holds it, until it is closed.

#include "OrderDocument.h"
#include "SaleSequence.h"

#include "quorvik/documents/opening/modGlobal_documentOpening.h"
#include "quorvik/einvoice/modImportExport.h"
#include "quorvik/einvoice/modXMLSDIUtility.h"
#include "quorvik/fiscal/FiscalPrinterParam.h"
#include "quorvik/fiscal/FiscalReceipt.h"
#include "quorvik/schema/db.h"
#include "quorvik/services/ProgramState.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsKestrel.h"
#include "database/clsTables.h"
#include "database/itfNotifyEvent.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"
#include "util/modLibTools.h"

#include "ado/Recordset.h"
#include "com/ComError.h"
#include "os/modOSWinUtil.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

namespace {

class Unattended final : public itfNotifyEvent {
public:
    void OnQueryMessage(KestrelObject &, Kestrel_QueryMessageType, const QString &, bool &answer) override
    {
        if (yes) answer = true;
    }
    void OnInternalMessage(const KestrelObject &, const QString &) override {}
    /// Every question answered yes (a document given up, as the user cancelling it), else as proposed.
    bool yes = false;
};

com::Variant scalar(clsConnection &cn, const QString &sql)
{
    return cn.ExecuteQueryDirect(sql)->Fields()->Item(0)->Value();
}

void say(const QString &line)
{
    std::cout << line.toStdString() << std::endl;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4) {
        std::cerr << "usage: quorvik_sale_workstation <connection string> <computer> <user>\n";
        return 2;
    }
    try {
        modOSWinUtil::OverrideLocalComputerName(QString::fromUtf8(argv[2]));
        auto cn = std::make_shared<clsConnection>();
        const auto kind = argc > 4 ? Kestrel_DatabaseType(std::atoi(argv[4])) : krxtODBC;
        const bool transactions = argc > 5 && std::string(argv[5]) == "transactions";
        cn->ConnectEx(QString::fromUtf8(argv[1]), {}, {}, {}, kind, nullptr, 0, kratMultiUser,
                      transactions ? vybTrue : vybDefault,
                      oloLockEditRow, mlmInfrastructure, {}, vybFalse);
        auto database = clsKestrel::DefineDatabase(std::make_shared<quorvik::db>(), QStringLiteral("Quorvik"));
        const auto unattended = std::make_shared<Unattended>();
        database->setEventNotificationObject(unattended);
        database->DB_CheckUpdate(*cn);
        cn->UserLogin(QString::fromUtf8(argv[3]), database);
        quorvik::program().database = database;
        quorvik::program().connection = cn;
        quorvik::program().CurrentOperatorOID =
            scalar(*cn, QStringLiteral("SELECT OID FROM Operatori WHERE Nome = 'Amministratore'"));
        const auto sales = database->Tables()->Item(com::Variant(QStringLiteral("Vendite")));
        say(QStringLiteral("ready"));

        // The boxes a document opening shows: the last one is the answer
        // to an opening refused; each is acknowledged.
        QString shown;
        modLibTools::SetMessageBoxHandler([&shown](const QString &prompt, int, const QString &) {
            shown = prompt;
            return int(modLibTools::vbOK);
        });
        std::shared_ptr<clsDataSource> opened;
        std::unique_ptr<qvtest::SaleSequence> held;
        std::shared_ptr<clsDataSource> coded;
        int delivered = 0;
        // A new article of the code given (or none yet), described by its
        // code, priced 10.00, not written.
        const auto newArticle = [&](const com::Variant &code) {
            auto article = database->Tables()->Item(com::Variant(QStringLiteral("Articoli")))
                               ->GetDataSource(cn, oqoComplete, false, QStringLiteral("1=0"));
            article->NewRow();
            article->SetReference(QStringLiteral("Settore"),
                                  scalar(*cn, QStringLiteral("SELECT OID FROM Settori WHERE Descrizione = ''")));
            if (!code.isEmpty()) article->setColValue(QStringLiteral("Codice"), code);
            article->setColValue(QStringLiteral("Descrizione"), code.isEmpty() ? com::Variant(QStringLiteral("-")) : code);
            article->setColValue(QStringLiteral("PrezzoVendita"), 10.0);
            return article;
        };

        std::string line;
        while (std::getline(std::cin, line)) {
            const QStringList words = QString::fromStdString(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            try {
                if (words.size() == 2 && words[0] == u"open") {
                    // As the sales form opens a stored document for editing:
                    // asked first whether it may, then holding it in edit
                    // inside its transaction.
                    auto document = sales->GetDataSource(
                        cn, QStringLiteral("Numero = %1").arg(words[1].toInt()));
                    if (document->DataEmpty()) throw com::ComError(1, {}, QStringLiteral("no such document"));
                    shown.clear();
                    if (!quorvik::modGlobal::CheckDocumentInUse(*document)) {
                        say(QStringLiteral("refused ") + shown.simplified());
                        continue;
                    }
                    cn->BeginTrans(false);
                    document->LockRowIfNeeded();
                    opened = document;
                    say(QStringLiteral("ok"));
                    continue;
                }
                if (words.size() == 3 && words[0] == u"check") {
                    // As a document form asks before it opens a stored document.
                    auto document = database->Tables()->Item(com::Variant(words[1]))->GetDataSource(
                        cn, QStringLiteral("OID = %1").arg(words[2].toLongLong()));
                    if (document->DataEmpty()) throw com::ComError(1, {}, QStringLiteral("no such document"));
                    shown.clear();
                    say(quorvik::modGlobal::CheckDocumentInUse(*document) ? QStringLiteral("ok")
                                                                          : QStringLiteral("refused ") + shown.simplified());
                    continue;
                }
                if (words.size() == 2 && words[0] == u"progressive") {
                    QStringList drawn;
                    for (int i = 0; i < words[1].toInt(); ++i) {
                        auto invoice = sales->GetDataSource(cn, QStringLiteral("1=0"));
                        invoice->NewRow();
                        drawn << quorvik::modXMLSDIUtility::GetProgressivoInvio(
                            *invoice, QStringLiteral("ProgressivoInvio"), QStringLiteral("SYS_SDI_ProgressivoInvio"), 5);
                        invoice->CancelRow();
                    }
                    say(QStringLiteral("ok ") + drawn.join(QLatin1Char(',')));
                    continue;
                }
                if (words.size() == 1 && words[0] == u"close") {
                    if (opened) cn->CommitTrans();
                    opened.reset();
                    say(QStringLiteral("ok"));
                    continue;
                }
                if (words.size() == 1 && words[0] == u"rollback" && held) {
                    held->cancel();
                    held.reset();
                    say(QStringLiteral("ok"));
                    continue;
                }
                if ((words.size() == 4 || (words.size() == 5 && words[4] == u"held")) && words[0] == u"request") {
                    const com::Variant article = scalar(
                        *cn, QStringLiteral("SELECT OID FROM Articoli WHERE Codice = '%1'").arg(words[1]));
                    auto kept = std::make_unique<qvtest::SaleSequence>(cn, sales);
                    qvtest::SaleSequence &sale = *kept;
                    sale.header(QStringLiteral("C1"), QStringLiteral("SCONTRINO FISCALE"));
                    sale.add({article, words[2].toDouble()});
                    sale.pay(QStringLiteral("CONTANTI"));
                    // The sales form writes the document before it asks for the receipt.
                    sale.document().UpdateRow();
                    quorvik::fiscalPrinterParam().Type = 99;
                    quorvik::program().profile.RootDir = words[3];
                    const std::shared_ptr<clsDataSource> document(&sale.document(), [](clsDataSource *) {});
                    const bool taken = quorvik::SendSaleReceipt(document, false, quorvik::ReceiptWindow());
                    if (words.size() == 5) held = std::move(kept);
                    else sale.confirm();
                    say((taken ? QStringLiteral("taken ") : QStringLiteral("withdrawn "))
                        + sale.document().ColValueStr(QStringLiteral("Numero")));
                    continue;
                }
                if (words.size() == 2 && words[0] == u"code") {
                    coded = newArticle({});
                    coded->setColValue(QStringLiteral("Codice"), coded->CalculateColNextProgressive(
                                                                     QStringLiteral("Codice"), int16_t(words[1].toInt())));
                    say(QStringLiteral("ok ") + coded->ColValueStr(QStringLiteral("Codice")));
                    continue;
                }
                if (words.size() == 1 && words[0] == u"write" && coded) {
                    coded->UpdateRow();
                    coded.reset();
                    say(QStringLiteral("ok"));
                    continue;
                }
                if (words.size() == 2 && words[0] == u"import") {
                    std::shared_ptr<clsDataSource> supply;
                    shown.clear();
                    if (!quorvik::modImportExport::ImportElectronicInvoiceXML(supply, words[1], nullptr, false)) {
                        say(QStringLiteral("refused ") + shown.simplified());
                        continue;
                    }
                    supply->UpdateRow();
                    say(QStringLiteral("ok ") + supply->ColValueStr(QStringLiteral("Documento")));
                    continue;
                }
                if (words.size() == 3 && words[0] == u"deliver") {
                    const auto &kind = qvtest::kOrderDocumentKinds[words[1].toInt()];
                    const QString order = QString::fromUtf8(kind.order);
                    const com::Variant supplier =
                        order == u"OrdiniFornitori"
                            ? scalar(*cn, QStringLiteral("SELECT OID_Fornitore FROM OrdiniFornitori WHERE OID=") + words[2])
                            : com::Variant();
                    qvtest::OrderDocument document(
                        kind, cn, [&](const QString &name) { return database->Tables()->Item(com::Variant(name)); },
                        supplier, QString::fromUtf8(argv[2]) + u'-' + QString::number(++delivered));
                    const auto giveUp = [&] {
                        unattended->yes = true;
                        document.giveUp();
                        unattended->yes = false;
                    };
                    try {
                        document.begin();
                        document.read(com::Variant(words[2]));
                        if (document.tookNothing()) {
                            giveUp();
                            say(QStringLiteral("none ") + document.oid().toString());
                            continue;
                        }
                        document.addRows();
                        document.confirm();
                    } catch (const com::ComError &e) {
                        giveUp();
                        say(QStringLiteral("error ") + document.oid().toString() + u' ' + e.description().simplified());
                        continue;
                    }
                    if (document.refusal().isEmpty()) {
                        say(QStringLiteral("ok ") + document.oid().toString());
                        continue;
                    }
                    giveUp();
                    say(QStringLiteral("refused ") + document.oid().toString() + u' ' + document.refusal().simplified());
                    continue;
                }
                if (words.size() == 4 && words[0] == u"free") {
                    qvtest::SaleSequence sale(cn, sales);
                    sale.header(QStringLiteral("C1"), QStringLiteral("SCONTRINO FISCALE"));
                    const QByteArray description = words[1].toUtf8();
                    sale.add({{}, words[2].toDouble(), words[3].toDouble(), 0, description.constData()});
                    sale.pay(QStringLiteral("CONTANTI"));
                    sale.confirm();
                    say(QStringLiteral("ok ") + sale.document().ColValueStr(QStringLiteral("Numero")));
                    continue;
                }
                if (words.size() != 3 || words[0] != u"sale") {
                    say(QStringLiteral("error unknown command"));
                    continue;
                }
                const com::Variant article = scalar(
                    *cn, QStringLiteral("SELECT OID FROM Articoli WHERE Codice = '%1'").arg(words[1]));
                qvtest::SaleSequence sale(cn, sales);
                sale.header(QStringLiteral("C1"), QStringLiteral("SCONTRINO FISCALE"));
                sale.add({article, words[2].toDouble()});
                sale.pay(QStringLiteral("CONTANTI"));
                sale.confirm();
                say(QStringLiteral("ok ") + sale.document().ColValueStr(QStringLiteral("Numero")));
            } catch (const com::ComError &e) {
                say(QStringLiteral("error ") + e.description().simplified());
            }
        }
        opened.reset();
        held.reset();
        coded.reset();
        quorvik::program() = quorvik::ProgramState();
        cn->Disconnect(true);
    } catch (const com::ComError &e) {
        say(QStringLiteral("error ") + e.description().simplified());
        return 1;
    }
    return 0;
}
