#pragma once

// The state of one import of a supplier's e-invoice and the steps that the
// walk of the file hands its sections to (modImportExport_supplier.cpp:
// the walk, the supplier, the general data; modImportExport_supplierRows.cpp:
// the goods lines, the payment, the attachments).

#include "quorvik/einvoice/modImportExport.h"
#include "quorvik/einvoice/SDIInvoiceData.h"

#include "database/itfProgress.h"
#include "datasource/clsDataSource.h"
#include "xml/XmlDom.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace com {
class ComError;
}

namespace quorvik::einvoice {

struct SupplierImport {
    std::shared_ptr<clsDataSource> supplies, articles, freeArticles, related, rows, freeRows, suppliers;
    std::shared_ptr<itfProgress> progress;
    QString vatCountry, vatCode, companyName, fiscalCode, taxRegime, address, postalCode, town, province, nation, email;
    /// The supplier's Nome and Cognome, when the file names a person.
    QString firstName, surname;
    QString progressive;
    QString documentType, documentDate, documentNumber, causale;
    int sign = 1;
    bool repeatNewArticle = false;
    int newArticleAnswer = 0;
    QString normativeReference;
    /// The amounts the file states: ImportoTotaleDocumento, and its VAT
    /// summary's taxable amounts and taxes added up.
    double documentTotal = 0, summaryTotal = 0;
    bool documentTotalRead = false, summaryRead = false;
    /// The instalments of every DatiPagamento of the body, in the file's
    /// order, and the first payment mode among them: the supply's one
    /// payment is written from them once the body is read.
    InstalmentList instalments;
    QString paymentMode;
    bool paymentRead = false;
    /// The document's own amounts besides its lines: its pension funds
    /// (DatiCassaPrevidenziale), its withholdings added up (DatiRitenuta),
    /// its stamp duty (DatiBollo), its rounding (Arrotondamento), and the
    /// roundings of its VAT summary by rate.
    struct Fund {
        QString kind;
        double percent = 0, amount = 0, vatRate = 0;
    };
    std::vector<Fund> funds;
    double withholding = 0, stamp = 0, documentRounding = 0;
    bool withholdingRead = false;
    std::vector<std::pair<double, double>> rateRoundings;
    /// What the supply holds of the document's amounts that its VAT summary
    /// leaves out (the document's rounding, a stamp charged outside the lines).
    double beyondSummary = 0;
    /// The last line number read: the rows of the document's own amounts follow it.
    double lastLine = 0;
    /// The attachments' files written by the run.
    QStringList attachedFiles;
};

/// The supplier's data form, the list of document types and the
/// new-article question, as the program sets them (see modImportExport.h).
itfSupplierImportWindows *supplierWindows();

/// The text of the element's first child of exactly that name; empty when none.
QString childText(const xml::DomNode &node, const QString &name);
/// The element's name contains `part`, without regard to case.
bool named(const xml::DomNode &node, const char *part);

/// Checks the row; a failing column is shown ("Verificare/completare i dati
/// <what> prima di continuare...." with `heading`), marked and handed to the
/// row's data form: closed without confirming, the run stops as cancelled;
/// confirmed, the row stands as the form left it and false comes back.
/// True when the row passed the check (the caller writes it).
bool checkRow(clsDataSource &ds, const std::shared_ptr<clsDataSource> &form, const QString &what, const QString &heading);

/// After the write of the new row `ds` stood on failed with `failure`:
/// when it was refused for a row of the same unique values that another
/// workstation stored since this run looked (two imports of one new
/// supplier at once), the new row is given up and true comes back once
/// `findStored` has put `ds` on the stored row. False for any other failure.
bool storedMeanwhile(const com::ComError &failure, clsDataSource &ds, const std::function<bool()> &findStored);

void readGoods(SupplierImport &run, const xml::DomNode &section);
/// The document's own amounts of DatiGeneraliDocumento (funds, withholdings,
/// stamp, rounding), read into the run.
void readDocumentAmounts(SupplierImport &run, const xml::DomNode &general);
/// The rows of the document's own amounts, after its lines: each pension
/// fund at its VAT rate, each rounding of the summary at its rate, the
/// document's rounding and a stamp duty its total charges outside its
/// lines, exempt.
void writeDocumentAmounts(SupplierImport &run);
/// Takes the section's instalments after those of the sections before.
void readPayment(SupplierImport &run, const xml::DomNode &section);
/// The supply's payment of all the instalments read; nothing without any
/// DatiPagamento.
void writePayment(SupplierImport &run);
/// The VAT of the new rows at each rate made the rate's taxable total's
/// VAT to the cent, as the file's summary works it out: the rows' own VAT,
/// each worked out alone, may be a few ten-thousandths apart from it.
void roundVatByRate(SupplierImport &run);
void readAttachment(SupplierImport &run, const xml::DomNode &section);

} // namespace quorvik::einvoice
