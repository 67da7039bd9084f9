// The identity of a received invoice as the mailbox readers take it from a
// node of the mail component: complete or not, texts trimmed or kept.

#include "quorvik/einvoice/modMailKitTools.h"
#include "quorvik/einvoice/modXMLSDIUtility.h"

#include "wrappertools/WrapperTools.h"
#include "xml/XmlDomObject.h"

#include <gtest/gtest.h>

namespace {

using namespace quorvik::modXMLSDIUtility;

// Parses the text, has FindAttachDocNodes look for the invoice nodes with an empty second
// argument, and hands back item 0 of what it finds. Both tests pass that node straight to a
// reader, so each text holds a single invoice.
com::Variant invoiceNode(const QString &xml)
{
    auto doc = std::make_shared<xml::DomDocumentObject>();
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one; a text that fails to parse is recorded and the steps below still
    // run.
    EXPECT_TRUE(doc->loadXML(xml));
    const com::Variant top = modMailKitTools::FindAttachDocNodes(com::Variant(com::DispatchPtr(doc)), QString());
    return modMailKitTools::Item(top, 0);
}

TEST(InvoiceIdentity, CompleteWhenProgressiveNumberAndARealDateAreThere)
{
    wrappertools::registerFactories();
    // %1 and %2 take whole elements, so an empty argument removes the element instead of leaving
    // it blank; %3 takes only the date's text. The blanks inside CodiceDestinatario, Denominazione
    // and Numero are input for the trimming checks.
    const QString head = QStringLiteral(
        "<p:FatturaElettronica xmlns:p=\"urn:x\"><FatturaElettronicaHeader><DatiTrasmissione>%1<CodiceDestinatario>ABC1234 "
        "</CodiceDestinatario></DatiTrasmissione><CedentePrestatore><DatiAnagrafici><IdFiscaleIVA><IdPaese>IT</IdPaese>"
        "<IdCodice>01234567897</IdCodice></IdFiscaleIVA><Anagrafica><Denominazione>ALFA SRL </Denominazione></Anagrafica>"
        "</DatiAnagrafici></CedentePrestatore>%2</FatturaElettronicaHeader><FatturaElettronicaBody><DatiGenerali>"
        "<DatiGeneraliDocumento><Data>%3</Data><Numero> 12  </Numero><ImportoTotaleDocumento>6.10</ImportoTotaleDocumento>"
        "</DatiGeneraliDocumento></DatiGenerali></FatturaElettronicaBody></p:FatturaElettronica>");
    const QString progressive = QStringLiteral("<ProgressivoInvio>0000A </ProgressivoInvio>");
    const QString buyer = QStringLiteral("<CessionarioCommittente><DatiAnagrafici><CodiceFiscale>BNCLCU85M10H501O</CodiceFiscale>"
                                         "</DatiAnagrafici></CessionarioCommittente>");
    struct Case { const char *name; QString progressive, buyer, date; bool complete; };
    // 2019-31-31 has the shape of a date but no month 31, so it must count as incomplete. A
    // missing buyer does not.
    const Case cases[] = {
        {"complete", progressive, buyer, QStringLiteral("2019-02-01"), true},
        {"without progressive", QString(), buyer, QStringLiteral("2019-02-01"), false},
        {"a day that does not exist", progressive, buyer, QStringLiteral("2019-31-31"), false},
        {"without buyer", progressive, QString(), QStringLiteral("2019-02-01"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop so that no case can pass on a value left by the one before.
        QString numero, data, prog, sellerId, sellerCf, sellerName, pec, code, buyerId, buyerCf, buyerName, total;

        const bool complete = ReadInvoiceIdentity(invoiceNode(head.arg(c.progressive, c.buyer, c.date)), numero, data, prog,
                                                  sellerId, sellerCf, sellerName, pec, code, buyerId, buyerCf, buyerName, total);

        // The checks below hold for the incomplete cases too: a false result still leaves the
        // fields filled.
        EXPECT_EQ(complete, c.complete);
        // Only the end is trimmed: " 12  " keeps its leading blank.
        EXPECT_EQ(numero, u" 12");
        EXPECT_EQ(code, u"ABC1234");
        // Denominazione keeps its trailing blank, unlike the number and the destination code.
        EXPECT_EQ(QStringList({sellerId, sellerName}).join(u'|'), u"01234567897|ALFA SRL ");
        EXPECT_EQ(total, u"6.10");
        EXPECT_EQ(buyerCf, c.buyer.isEmpty() ? QString() : QStringLiteral("BNCLCU85M10H501O"));
        // The buyer block has a CodiceFiscale but no Anagrafica, so the name is empty even when
        // the buyer is there.
        EXPECT_EQ(buyerName, u"");
    }
}

// A party who is a person has no Denominazione: the seller and the buyer
// are named surname first, after a title, as the program names persons.
TEST(InvoiceIdentity, APartyWhoIsAPersonIsNamedBySurnameAndName)
{
    wrappertools::registerFactories();
    const QString text = QStringLiteral(
        "<p:FatturaElettronica xmlns:p=\"urn:x\"><FatturaElettronicaHeader><DatiTrasmissione><ProgressivoInvio>0000A"
        "</ProgressivoInvio></DatiTrasmissione><CedentePrestatore><DatiAnagrafici><Anagrafica><Nome>Mario</Nome>"
        "<Cognome>Rossi</Cognome><Titolo>AVV.</Titolo></Anagrafica></DatiAnagrafici></CedentePrestatore>"
        "<CessionarioCommittente><DatiAnagrafici><Anagrafica><Nome>Luca </Nome><Cognome>Bianchi</Cognome></Anagrafica>"
        "</DatiAnagrafici></CessionarioCommittente></FatturaElettronicaHeader><FatturaElettronicaBody><DatiGenerali>"
        "<DatiGeneraliDocumento><Data>2026-03-10</Data><Numero>7</Numero></DatiGeneraliDocumento></DatiGenerali>"
        "</FatturaElettronicaBody></p:FatturaElettronica>");
    EnvoiceHeader h;

    // Complete although the text has no tax numbers, destination code or total.
    EXPECT_TRUE(ReadEnvoiceHeader(invoiceNode(text), h));

    EXPECT_EQ(h.sellerName, u"AVV. Rossi Mario");
    // The blank after "Luca " is dropped, and without a Titolo nothing precedes the surname.
    EXPECT_EQ(h.buyerName, u"Bianchi Luca");
}

} // namespace
