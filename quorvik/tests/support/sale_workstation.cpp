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
//     leave <article> <customer> <supplier>
//                                      ->  "left <table>:<OID> ...": a receipt of 2 of the
//                                          article, an invoice of 3, a supply of 4 at 8.00, a
//                                          customer's delivery note of 1 and a customer's
//                                          order of 5, each entered as its form enters it
//                                          and left unconfirmed, on a connection that keeps
//                                          its transactions off as the program's does, the
//                                          documents noted as the program notes them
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
#include <utility>
#include <vector>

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

/// One document as its form enters it, left unconfirmed: the header
/// written first, with its payment of 0,00 where it has one, then each row
/// written as it is typed.
struct LeftDocument {
    const char *table;
    std::vector<std::pair<const char *, QString>> references;
    std::vector<std::pair<const char *, QString>> values;
    const char *paymentTable;   ///< nullptr: the document has no payment
    const char *party;          ///< the payment's customer or supplier reference
    const char *paymentType;    ///< the payment's type as the form gives it; nullptr: the rules' own
    const char *quantity;       ///< the rows' quantity column
    double count;
    double unitPrice;           ///< -1: the price the rules give
};

QString leave(const std::shared_ptr<clsConnection> &cn, clsDatabase &database, const LeftDocument &d,
              const com::Variant &article)
{
    static int paymentsBegun = 0;
    const auto table = [&](const char *name) { return database.Tables()->Item(com::Variant(QString::fromUtf8(name))); };
    auto header = table(d.table)->GetDataSource(cn, oqoComplete, false, QStringLiteral("1=0"));
    header->NewRow();
    for (const auto &[reference, value] : d.references) header->SetReference(QString::fromUtf8(reference), value);
    for (const auto &[column, value] : d.values) header->setColValue(QString::fromUtf8(column), value);
    if (d.paymentTable) {
        auto payments = table(d.paymentTable)->GetDataSource(cn, oqoComplete, false, QStringLiteral("1=0"));
        const QString party = QString::fromUtf8(d.party);
        clsDataSource::FieldValues values{
            {QStringLiteral("Importo"), 0},
            {party, header->ColReferenceOID(party)},
            {QStringLiteral("TipoDocumento"), header->ColReferenceOID(QStringLiteral("TipoDocumento"))},
            {QStringLiteral("DataDocumento"), header->ColValue(QStringLiteral("Data"))},
            // As the forms tell apart two payments begun in the same second.
            {QStringLiteral("Documento"), QString::fromUtf8(d.table) + QString::number(++paymentsBegun)}};
        if (d.paymentType)
            values.emplace_back(QStringLiteral("TipoPagamento"),
                                scalar(*cn, QStringLiteral("SELECT OID FROM TipiPagamento WHERE Descrizione = '%1'")
                                                .arg(QString::fromUtf8(d.paymentType))));
        const com::Variant payment = payments->AddRow(values);
        header->SetValues({{QStringLiteral("Pagamento"), payment}});
    }
    header->UpdateRow();
    auto rows = header->GetReference(QStringLiteral("Dettagli"));
    rows->NewRow({{QStringLiteral("OID_vyParent_Articoli"), article}});
    rows->setColValue(QString::fromUtf8(d.quantity), d.count);
    if (d.unitPrice >= 0) rows->setColValue(QStringLiteral("PrezzoUnitario"), d.unitPrice);
    rows->UpdateRow();
    return QString::fromUtf8(d.table) + u':' + header->RowOID().toString();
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
                if (words.size() == 4 && words[0] == u"leave") {
                    // As the program's own connection: no transactions, the
                    // documents noted as they are entered.
                    cn->setUseTransaction(false);
                    quorvik::program().NotesDocumentsInEntry = true;
                    const com::Variant article = scalar(
                        *cn, QStringLiteral("SELECT OID FROM Articoli WHERE Codice = '%1'").arg(words[1]));
                    const QString customer = words[2], supplier = words[3];
                    const LeftDocument documents[] = {
                        {"Vendite", {{"Cliente", customer}, {"TipoDocumento", QStringLiteral("SCONTRINO FISCALE")},
                                     {"Causale", QStringLiteral("VENDITA")}},
                         {}, "PagamentiCliente", "Cliente", "CONTANTI", "QuantitàScarico", 2, -1},
                        {"Vendite", {{"Cliente", customer}, {"TipoDocumento", QStringLiteral("FATTURA")},
                                     {"Causale", QStringLiteral("VENDITA")}},
                         {}, "PagamentiCliente", "Cliente", "CONTANTI", "QuantitàScarico", 3, -1},
                        {"Forniture", {{"Fornitore", supplier}, {"TipoDocumento", QStringLiteral("FATTURA")},
                                       {"Causale", QStringLiteral("ACQUISTO")}},
                         {{"Documento", QStringLiteral("F-77")}}, "AcquistoFornitori", "Fornitore", nullptr, "QuantitàCarico",
                         4, 8},
                        {"TrasportiClienti", {{"Cliente", customer}, {"TipoTrasporto", QStringLiteral("D.d.T.")},
                                              {"Causale", QStringLiteral("VENDITA")}},
                         {}, nullptr, nullptr, nullptr, "QuantitàTrasporto", 1, -1},
                        {"OrdiniClienti", {{"Cliente", customer}}, {}, nullptr, nullptr, nullptr, "QuantitàOrdine", 5, -1},
                    };
                    QStringList left;
                    for (const LeftDocument &d : documents) left << leave(cn, *database, d, article);
                    say(QStringLiteral("left ") + left.join(u' '));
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
