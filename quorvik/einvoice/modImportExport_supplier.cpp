// A supplier's FatturaPA invoice read into a new supply document: the walk
// of the file, the supplier found or created with its town and nation, and
// the general data (document type, number, date, causale, the duplicate
// check). The goods lines, the payment and the attachments are in
// modImportExport_supplierRows.cpp.

#include "quorvik/einvoice/supplierImport_p.h"
#include "quorvik/einvoice/einvoice_p.h"
#include "quorvik/einvoice/modMailKitTools.h"
#include "quorvik/einvoice/modXMLSDIUtility.h"

#include "quorvik/services/Clock.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "connection/clsConnection.h"
#include "database/itfNotifyEvent.h"
#include "datasource/clsDataSourceEvents.h"
#include "definitions/clsDefColumn.h"
#include "table/clsTable.h"
#include "util/KestrelTypes.h"
#include "util/modGlobal_errors.h"

#include "ado/Connection.h"
#include "com/CaughtError.h"
#include "com/ComError.h"

#include <QFile>
#include <QTemporaryDir>

namespace quorvik {

namespace {

const QString kBoxTitle = QStringLiteral("FATTURAZIONE ELETTRONICA");
const QString kImporting = QStringLiteral("Importing");

std::shared_ptr<itfSupplierImportWindows> &windowsHeld()
{
    static std::shared_ptr<itfSupplierImportWindows> w;
    return w;
}

int box(const QString &text, int buttons) { return modXMLSDIUtility::MsgBox(text, buttons, kBoxTitle); }

using einvoice::childText;
using einvoice::named;
using einvoice::rtrim;
using einvoice::SupplierImport;

int16_t sizeOf(clsDataSource &ds, const char *column) { return ds.ColField(QString::fromUtf8(column))->DataSize(); }

QString eq(clsDataSource &ds, const char *column, const QString &value)
{
    return ds.ColQueryString(QString::fromUtf8(column), true, com::Variant(value));
}

void readTransmission(SupplierImport &run, const xml::DomNode &node)
{
    for (const xml::DomNode &child : node.childElements()) {
        if (child.nodeName() == u"ProgressivoInvio") run.progressive = child.text();
        else if (child.nodeName() == u"ContattiTrasmittente") {
            const QString mail = childText(child, QStringLiteral("Email"));
            if (!child.firstChildElement(QStringLiteral("Email")).isNull()) run.email = mail;
        }
    }
}

void readSupplierValues(SupplierImport &run, const xml::DomNode &node)
{
    const xml::DomNode data = node.firstChildElement(QStringLiteral("DatiAnagrafici"));
    const xml::DomNode vat = data.firstChildElement(QStringLiteral("IdFiscaleIVA"));
    run.vatCountry = childText(vat, QStringLiteral("IdPaese"));
    run.vatCode = childText(vat, QStringLiteral("IdCodice"));
    const xml::DomNode registry = data.firstChildElement(QStringLiteral("Anagrafica"));
    run.firstName = childText(registry, QStringLiteral("Nome"));
    run.surname = childText(registry, QStringLiteral("Cognome"));
    run.companyName = modXMLSDIUtility::PartyName(childText(registry, QStringLiteral("Denominazione")),
                                                  childText(registry, QStringLiteral("Titolo")), run.surname, run.firstName);
    run.fiscalCode = childText(data, QStringLiteral("CodiceFiscale"));
    run.taxRegime = childText(data, QStringLiteral("RegimeFiscale"));
    const xml::DomNode seat = node.firstChildElement(QStringLiteral("Sede"));
    run.address = childText(seat, QStringLiteral("Indirizzo"));
    const QString number = childText(seat, QStringLiteral("NumeroCivico"));
    if (!number.isEmpty()) run.address += QStringLiteral(", ") + number;
    run.postalCode = childText(seat, QStringLiteral("CAP"));
    run.town = childText(seat, QStringLiteral("Comune"));
    run.province = childText(seat, QStringLiteral("Provincia"));
    run.nation = childText(seat, QStringLiteral("Nazione"));
    const xml::DomNode contacts = node.firstChildElement(QStringLiteral("Contatti"));
    if (!contacts.firstChildElement(QStringLiteral("Email")).isNull())
        run.email = childText(contacts, QStringLiteral("Email"));
}

/// The first row of the name that no fiscal code or VAT number tells apart.
bool findByName(clsDataSource &suppliers, const QString &vatId, const QString &fiscalCode, const QString &name)
{
    if (suppliers.FindQuery(eq(suppliers, "RagioneSociale", name)) <= 0) return false;
    for (bool more = suppliers.RowFirst(); more && !suppliers.EOF_(); more = suppliers.RowNext()) {
        const QString rowFiscal = rtrim(suppliers.ColValueStr(QStringLiteral("CodiceFiscale")));
        const QString rowVat = rtrim(suppliers.ColValueStr(QStringLiteral("PartitaIva")));
        if (!rtrim(fiscalCode).isEmpty() && !rowFiscal.isEmpty() && rowFiscal.toUpper() != rtrim(fiscalCode).toUpper())
            continue;
        if (!vatId.isEmpty() && !rowVat.isEmpty() && !vatId.contains(rowVat, Qt::CaseInsensitive)) continue;
        return true;
    }
    return false;
}

void setTown(SupplierImport &run)
{
    run.suppliers->SetReference(QStringLiteral("Città"), modImportExport::TownOf(*run.suppliers, run.town, run.postalCode,
                                                                                 run.province, run.nation));
}

void supplierStep(SupplierImport &run)
{
    const QString vatId = rtrim(run.vatCode).isEmpty() ? QString() : rtrim(run.vatCountry) + rtrim(run.vatCode);
    const QString code = vatId.isEmpty() ? rtrim(run.fiscalCode) : vatId;
    run.suppliers = run.supplies->GetReferenceSelection(QStringLiteral("Fornitore"));
    clsDataSource &s = *run.suppliers;
    const QString name = run.companyName.left(sizeOf(s, "RagioneSociale"));
    const auto byCode = [&] { return s.FindQuery(eq(s, "Codice", code)) > 0 && s.RowFirst(); };
    for (bool again = true; again;) {
        again = false;
        bool isNew = false;
        if (!byCode() && !findByName(s, vatId, run.fiscalCode, name)) {
            s.NewRow({{QStringLiteral("Codice"), code}});
            isNew = true;
        }
        clsDataSource::FieldValues values{{QStringLiteral("RagioneSociale"), name},
                                          {QStringLiteral("Indirizzo"), run.address.left(sizeOf(s, "Indirizzo"))},
                                          {QStringLiteral("PartitaIva"), vatId}};
        if (!rtrim(run.email).isEmpty()) values.emplace_back(QStringLiteral("EMail"), run.email);
        if (!rtrim(run.fiscalCode).isEmpty()) values.emplace_back(QStringLiteral("CodiceFiscale"), run.fiscalCode);
        if (!rtrim(run.taxRegime).isEmpty()) values.emplace_back(QStringLiteral("RegimeFiscaleSDI"), run.taxRegime);
        // A person is the program's subject of that name and surname.
        if (!rtrim(run.surname).isEmpty() || !rtrim(run.firstName).isEmpty()) {
            values.emplace_back(QStringLiteral("Nome"), run.firstName.trimmed().left(sizeOf(s, "Nome")));
            values.emplace_back(QStringLiteral("Cognome"), run.surname.trimmed().left(sizeOf(s, "Cognome")));
        }
        s.SetValues(values);
        setTown(run);
        if (!einvoice::checkRow(s, run.suppliers, QStringLiteral("del fornitore"), name)) break;
        if (s.ParentRowAdding()) s.SetUniqueParentIdentifyFinal();
        try {
            s.UpdateRow();
        } catch (const com::ComError &e) {
            // Stored meanwhile by another workstation: the step again, on it.
            if (!isNew || !einvoice::storedMeanwhile(e, s, byCode)) throw;
            again = true;
        }
    }
    run.supplies->SetReference(QStringLiteral("Fornitore"), run.suppliers);
}

void chooseDocumentType(SupplierImport &run)
{
    auto types = run.supplies->GetReferenceSelection(QStringLiteral("TipoDocumento"), {}, vybDefault,
                                                     QStringLiteral("*,Descrizione,CodiceSDI"));
    if (!types->FindRow(types->ColFilterString(QStringLiteral("CodiceSDI"), com::Variant(run.documentType)))) {
        const QString description =
            types->Table()->ColField(QStringLiteral("CodiceSDI"))->GetMatchedConstSelectionDescription(run.documentType);
        box(QStringLiteral("Il Tipo Documento con codice (SDI) [") + run.documentType
                + QStringLiteral("] non è stato identificato...\r\rAbbinare con tipo di documento esistente oppure crearne "
                                 "uno nuovo per '")
                + description + u'\'',
            64);
        types->setRemarkableFieldName(QStringLiteral("CodiceSDI"));
        auto *w = einvoice::supplierWindows();
        if (!w || !w->ChooseRow(types, QStringLiteral("Descrizione"), QStringLiteral("CodiceSDI"))) run.supplies->RaiseCancel();
        if (rtrim(types->ColValueStr(QStringLiteral("CodiceSDI"))).toUpper() != run.documentType.toUpper())
            run.supplies->RaiseConfirmation(oqmtGeneric,
                                            QStringLiteral("Il tipo documento [") + types->ColValueStr(QStringLiteral("Descrizione"))
                                                + QStringLiteral("] non è abbinato al codice SDI [") + run.documentType
                                                + QStringLiteral("], continuare comunque ?"),
                                            true, false);
    }
    run.supplies->SetReference(QStringLiteral("TipoDocumento"), types);
}

void chooseCausale(SupplierImport &run)
{
    auto reasons = run.supplies->GetReferenceSelection(QStringLiteral("Causale"));
    const QString searches[] = {
        reasons->ColFilterString(QStringLiteral("CodiceSostitutivoSDI"), com::Variant(run.documentType)),
        reasons->ColFilterString(QStringLiteral("Descrizione"), com::Variant(run.causale), omcStrMatchInternal),
        reasons->ColFilterString(QStringLiteral("Descrizione"), com::Variant(QStringLiteral("ACQ")), omcStrMatchInternal),
    };
    for (const QString &criteria : searches) {
        if (reasons->FindRow(criteria)) {
            run.supplies->SetReference(QStringLiteral("Causale"), reasons);
            return;
        }
    }
    // None fits: a single causale is the new row's default already; among
    // several, the list's first is taken rather than none.
    if (reasons->RowCount() > 1 && reasons->RowFirst()) run.supplies->SetReference(QStringLiteral("Causale"), reasons);
}

/// False for a duplicate in silent mode (the row cancelled).
bool generalStep(SupplierImport &run, const xml::DomNode &node, bool silent)
{
    for (const xml::DomNode &part : node.childElements()) {
        if (!named(part, "DatiGeneraliDocumento")) continue;
        for (const xml::DomNode &child : part.childElements()) {
            const QString n = child.nodeName();
            if (n == u"TipoDocumento") run.documentType = child.text();
            else if (n == u"Data") run.documentDate = child.text();
            else if (n == u"Numero") run.documentNumber = child.text();
            else if (n == u"Causale") run.causale = child.text();
            else if (n == u"ImportoTotaleDocumento") {
                run.documentTotal = modXMLSDIUtility::ParseSDINumber(child.text());
                run.documentTotalRead = true;
            }
        }
        einvoice::readDocumentAmounts(run, part);
    }
    chooseDocumentType(run);
    run.supplies->SetValues({{QStringLiteral("Data"), run.documentDate}, {QStringLiteral("Documento"), run.documentNumber}});
    chooseCausale(run);
    run.supplies->SetValues({{QStringLiteral("Note"), run.supplies->ColValueStr(QStringLiteral("Note"))
                                                          + QStringLiteral("|CAUSALE:") + run.causale}});
    if (!run.supplies->TestRowAddingExistence()) return true;
    if (silent) return false;
    run.supplies->RaiseException(QStringLiteral("<ATTENZIONE>\rIl documento risulta già caricato...\r\r") + run.companyName
                                 + QStringLiteral("\rN. ") + run.documentNumber + QStringLiteral(" del ") + run.documentDate);
    return false;
}

void closingWrites(SupplierImport &run, const QString &fileName)
{
    clsDataSource::FieldValues values;
    if (!rtrim(run.progressive).isEmpty()) values.emplace_back(QStringLiteral("ProgressivoInvio"), run.progressive);
    values.emplace_back(QStringLiteral("FileXML"), fileName);
    // What the document withholds, as it says it, once every row is written.
    if (run.withholdingRead) values.emplace_back(QStringLiteral("ImportoRitenute"), run.withholding * run.sign);
    if (!run.normativeReference.isEmpty())
        values.emplace_back(QStringLiteral("Note"), run.supplies->ColValueStr(QStringLiteral("Note"))
                                                        + QStringLiteral("|RIF.NORM.:") + run.normativeReference);
    run.supplies->SetValues(values);
}

/// Where the file's own total or its VAT summary differs from what the
/// supply holds (discounts of the whole document are not read into it),
/// or its payments from what it leaves to pay, the user is told and decides
/// whether the supply is offered; No stops the run as cancelled.
void confirmTotals(SupplierImport &run)
{
    auto money = [](double v) { return QString::number(v, 'f', 2).replace(u'.', u','); };
    const double held = run.supplies->ColValueNum(QStringLiteral("ImportoTotale")).toDouble()
                        + run.supplies->ColValueNum(QStringLiteral("ImportoTotaleIVA")).toDouble();
    const auto differs = [&](double stated) { return money(stated * run.sign) != money(held); };
    QString lines;
    if (run.documentTotalRead && differs(run.documentTotal))
        lines += QStringLiteral("\rTotale documento nel file: ") + money(run.documentTotal);
    // The summary with what the supply holds beyond it (the document's
    // rounding, a stamp outside the lines).
    if (run.summaryRead && differs(run.summaryTotal + run.beyondSummary))
        lines += QStringLiteral("\rTotale del riepilogo IVA nel file: ") + money(run.summaryTotal);
    // The instalments against what the document leaves to pay: the total it
    // states, else its VAT summary's, else the supply's, less what it withholds.
    if (run.paymentRead) {
        double payments = 0;
        for (const XMLSDI_DatiRate &rate : run.instalments) payments += rate.ImportoPagamento;
        const double withheld = run.withholding;
        const bool apart = run.documentTotalRead ? money(payments) != money(run.documentTotal - withheld)
                           : run.summaryRead ? money(payments) != money(run.summaryTotal + run.beyondSummary - withheld)
                                             : differs(payments + withheld);
        if (apart) lines += QStringLiteral("\rTotale dei pagamenti nel file: ") + money(payments);
    }
    if (lines.isEmpty()) return;
    if (run.withholding != 0) lines += QStringLiteral("\rRitenute nel file: ") + money(run.withholding);
    if (box(QStringLiteral("Gli importi della fattura differiscono da quelli della fornitura...\r") + lines
                + QStringLiteral("\rTotale della fornitura: ") + money(held)
                + QStringLiteral("\r\r(gli sconti sul totale del documento non sono caricati)"
                                 "\r\rContinuare comunque ?"),
            4 | 32 | 256)
        != 6)
        run.supplies->RaiseCancel();
}

void cleanUp(const std::shared_ptr<clsDataSource> &supplies)
{
    try {
        if (supplies && supplies->LockFunctionStarted(kImporting)) {
            if (supplies->RowAdding()) supplies->CancelRow();
            supplies->LockFunctionEnd(kImporting);
        }
    } catch (...) {
        // The clean-up of a failed run never hides the failure.
    }
}

/// The import's one unit of work, from the file's reading to the row
/// offered: begun before the first write (where the archive keeps its
/// transactions off too: a run given up leaves nothing of it behind), it
/// ends with that row. Written, it is committed once the write has written
/// all that goes with the row; cancelled, deleted, or left behind by its
/// data source, it is rolled back; so is one the run leaves without a row
/// to offer, whatever stopped it. Inside a transaction of the caller's the
/// import is part of it, and the caller ends it.
class RunTransaction final : public std::enable_shared_from_this<RunTransaction> {
public:
    ~RunTransaction()
    {
        if (!m_open) return;
        try {
            if (m_cn->TransStarted()) m_cn->RollbackTrans(false);
        } catch (...) {
            // What stopped the run is what the user hears of.
        }
    }
    /// Null when the caller's transaction holds the run.
    static std::shared_ptr<RunTransaction> begin(const std::shared_ptr<clsConnection> &cn)
    {
        if (cn->TransStarted()) return nullptr;
        cn->BeginTrans(true);
        std::shared_ptr<RunTransaction> run(new RunTransaction(cn));
        // An engine that locks the whole archive for a write takes its
        // lock now, before the run reads: another workstation's run waits
        // for this one's end and then reads what it stored, instead of
        // meeting a refusal for what it had read before.
        if (const auto ado = cn->ADOConnection()) ado->TakeWriteLock();
        return run;
    }
    /// The run ended without a row to offer; never throws, the run's own
    /// failure being the one to tell.
    void giveUp()
    {
        try {
            end(false);
        } catch (...) {
        }
    }
    /// The run offered `row`: its write or its end ends the transaction.
    void endWithRow(const std::shared_ptr<clsDataSource> &rows)
    {
        m_rows = rows.get();
        m_events = rows->Events();
        const auto self = shared_from_this();
        m_events->OnExAfterUpdateRow.connect(self, [self](clsDataSource &ds, bool, bool, bool) {
            if (&ds == self->m_rows) self->m_written = true;
        });
        // The write's last steps (the totals of the rows it changed) come
        // before the end of its edit: the commit waits for that end.
        m_events->OnStateChange.connect(self, [self](clsDataSource &ds, bool &ended, QString &) {
            if (&ds == self->m_rows && ended && self->m_written) self->end(true);
        });
        m_events->OnExAfterCancelRow.connect(self, [self](clsDataSource &ds, bool, bool, bool) {
            if (&ds == self->m_rows) self->end(false);
        });
        m_events->OnExAfterDeleteRow.connect(self, [self](clsDataSource &ds, com::Variant &, bool, bool) {
            if (&ds == self->m_rows) self->end(false);
        });
        m_events->OnClose.connect(self, [self](clsDataSource &ds) {
            if (&ds == self->m_rows) self->end(false);
        });
    }

private:
    explicit RunTransaction(std::shared_ptr<clsConnection> cn) : m_cn(std::move(cn)) {}
    void end(bool commit)
    {
        if (!m_open) return;
        m_open = false;
        if (m_events) {
            // The handlers hold this object: letting them go may end it.
            const auto keep = shared_from_this();
            m_events->OnExAfterUpdateRow.disconnect(this);
            m_events->OnStateChange.disconnect(this);
            m_events->OnExAfterCancelRow.disconnect(this);
            m_events->OnExAfterDeleteRow.disconnect(this);
            m_events->OnClose.disconnect(this);
            m_events.reset();
        }
        if (!m_cn->TransStarted()) return;
        if (!commit) {
            m_cn->RollbackTrans(false);
            return;
        }
        try {
            m_cn->CommitTrans(false);
        } catch (...) {
            // A commit refused leaves nothing half written behind; the
            // refusal, as a component error, is what the write reports.
            const com::ComError refusal = com::caughtError(QStringLiteral("modImportExport"));
            try {
                if (m_cn->TransStarted()) m_cn->RollbackTrans(false);
            } catch (...) {
            }
            throw refusal;
        }
    }

    std::shared_ptr<clsConnection> m_cn;
    std::shared_ptr<clsDataSourceEvents> m_events;
    const clsDataSource *m_rows = nullptr;
    bool m_open = true, m_written = false;
};

bool walk(SupplierImport &run, const xml::DomDocument &doc, const QString &fileName, bool silent, int body)
{
    const xml::DomNode invoice = doc.documentElement();
    if (!named(invoice, "FatturaElettronica")) return true;
    int bodies = 0;
    for (const xml::DomNode &part : invoice.childElements()) {
        if (named(part, "FatturaElettronicaHeader")) {
            for (const xml::DomNode &child : part.childElements()) {
                if (named(child, "DatiTrasmissione")) readTransmission(run, child);
                else if (named(child, "CedentePrestatore")) {
                    readSupplierValues(run, child);
                    supplierStep(run);
                }
            }
        } else if (named(part, "FatturaElettronicaBody")) {
            if (bodies++ != body) continue;
            for (const xml::DomNode &child : part.childElements()) {
                if (named(child, "DatiGenerali")) {
                    if (!generalStep(run, child, silent)) return false;
                } else if (named(child, "DatiBeniServizi")) {
                    einvoice::readGoods(run, child);
                    einvoice::writeDocumentAmounts(run);
                    einvoice::roundVatByRate(run);
                    closingWrites(run, fileName);
                } else if (named(child, "DatiPagamento")) {
                    einvoice::readPayment(run, child);
                } else if (named(child, "Allegati")) {
                    einvoice::readAttachment(run, child);
                }
            }
            einvoice::writePayment(run);
        }
    }
    return true;
}

/// Why the document is no FatturaPA invoice; empty when it is one: its root
/// is FatturaElettronica in the format's namespace, with at least one body.
QString notAnInvoice(const xml::DomDocument &doc)
{
    const xml::DomNode root = doc.documentElement();
    if (root.baseName() != u"FatturaElettronica" || root.namespaceURI() != einvoice::fatturaPANamespace())
        return QStringLiteral("Il file non è una fattura elettronica (elemento principale: ") + root.nodeName()
               + (root.namespaceURI().isEmpty() ? QString() : QStringLiteral(" in ") + root.namespaceURI()) + u')';
    for (const xml::DomNode &part : root.childElements())
        if (part.baseName() == u"FatturaElettronicaBody") return {};
    return QStringLiteral("La fattura non contiene alcun documento (FatturaElettronicaBody mancante)");
}

int bodiesOf(const xml::DomDocument &doc)
{
    int n = 0;
    if (!named(doc.documentElement(), "FatturaElettronica")) return 0;
    for (const xml::DomNode &part : doc.documentElement().childElements()) n += named(part, "FatturaElettronicaBody");
    return n;
}

} // namespace

void SetSupplierImportWindows(std::shared_ptr<itfSupplierImportWindows> windows) { windowsHeld() = std::move(windows); }

namespace einvoice {

itfSupplierImportWindows *supplierWindows() { return windowsHeld().get(); }

QString childText(const xml::DomNode &node, const QString &name)
{
    if (node.isNull()) return {};
    const xml::DomNode child = node.firstChildElement(name);
    return child.isNull() ? QString() : child.text();
}

bool named(const xml::DomNode &node, const char *part)
{
    return !node.isNull() && node.nodeName().contains(QString::fromLatin1(part), Qt::CaseInsensitive);
}

bool storedMeanwhile(const com::ComError &failure, clsDataSource &ds, const std::function<bool()> &findStored)
{
    if (failure.number() != ::modGlobal::kErrorBase + krxrUpdateDuplicateError) return false;
    ds.CancelRowIfNeeded();
    return findStored();
}

bool checkRow(clsDataSource &ds, const std::shared_ptr<clsDataSource> &form, const QString &what, const QString &heading)
{
    QString column, message;
    if (ds.ValidateRowValues(column, &message, QString(), true) == krxrNone) return true;
    const auto field = ds.ColField(column);
    box(QStringLiteral("Verificare/completare i dati ") + what + QStringLiteral(" prima di continuare....\r") + heading
            + QStringLiteral("\r\rDettagli:\r") + (field ? field->PresentationName() : column) + QStringLiteral("-> ")
            + (message.isEmpty() ? QStringLiteral("[Mancante]") : message),
        64);
    ds.setRemarkableFieldName(column);
    auto *w = supplierWindows();
    if (!w || !w->EditRow(form)) ds.RaiseCancel();
    return false;
}

} // namespace einvoice

namespace modImportExport {

com::Variant TownOf(clsDataSource &subjects, const QString &town, const QString &postalCode, const QString &province,
                    const QString &nation)
{
    auto towns = subjects.GetReferenceSelection(QStringLiteral("Città"));
    towns->SelWhereAnd(eq(*towns, "Descrizione", town));
    towns->SelWhereAnd(eq(*towns, "CAP", postalCode));
    towns->SelWhereAnd(eq(*towns, "Provincia", province));
    towns->SelWhereAnd(towns->ColQueryString(QStringLiteral("Nazione.Codice"), true, com::Variant(nation)));
    const auto stored = [&] {
        towns->Refresh();
        return towns->RowCount() > 0 && towns->RowFirst();
    };
    if (stored()) return towns->RowOID();
    towns->NewRow({{QStringLiteral("Descrizione"), town}, {QStringLiteral("CAP"), postalCode},
                   {QStringLiteral("Provincia"), province}});
    auto nations = towns->GetReferenceSelection(QStringLiteral("Nazione"));
    const auto nationStored = [&] { return nations->FindQuery(eq(*nations, "Codice", nation)) > 0; };
    if (!nationStored()) {
        try {
            nations->AddRow({{QStringLiteral("Codice"), nation}, {QStringLiteral("Descrizione"), nation}});
        } catch (const com::ComError &e) {
            if (!einvoice::storedMeanwhile(e, *nations, nationStored)) throw;
        }
    }
    towns->SetValues({{QStringLiteral("Nazione"), nation}});
    try {
        towns->UpdateRow();
    } catch (const com::ComError &e) {
        if (!einvoice::storedMeanwhile(e, *towns, stored)) throw;
    }
    return towns->RowOID();
}

namespace {

/// The file begins as no XML text does (a signed envelope, in DER or Base64).
bool beginsAsNoXml(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = f.read(64).trimmed();
    return !head.isEmpty() && !head.startsWith('<') && !head.startsWith("\xEF\xBB\xBF");
}

/// The invoice's document read from the file, as the mailbox reads an
/// attachment: a signed file (".p7m") gives the document it carries, its
/// signature not checked. Why it is no invoice; empty when it is one.
QString readInvoiceFile(xml::DomDocument &doc, const QString &fileName)
{
    if (doc.load(fileName)) return notAnInvoice(doc);
    const QString parseError = doc.parseError();
    if (!beginsAsNoXml(fileName)) return parseError;
    QTemporaryDir dir;
    const QString carried = dir.filePath(QStringLiteral("documento.xml"));
    try {
        modMailKitTools::SaveSignedFileDocument(fileName, carried);
    } catch (const com::ComError &e) {
        return QStringLiteral("Il file è firmato digitalmente (.p7m) oppure non è un documento XML: ") + e.description();
    }
    if (!doc.load(carried)) return QStringLiteral("Il documento firmato contenuto nel file non è valido: ") + doc.parseError();
    return notAnInvoice(doc);
}

} // namespace

int CountInvoiceBodies(const QString &fileName)
{
    xml::DomDocument doc;
    return readInvoiceFile(doc, fileName).isEmpty() ? bodiesOf(doc) : 0;
}

bool ImportElectronicInvoiceXML(std::shared_ptr<clsDataSource> &supplies, const QString &fileName,
                                const std::shared_ptr<itfProgress> &progress, bool silent, int body)
{
    SupplierImport run;
    run.progress = progress;
    std::shared_ptr<RunTransaction> transaction;
    const auto giveUp = [&] {
        cleanUp(supplies);
        if (transaction) transaction->giveUp();
    };
    try {
        xml::DomDocument doc;
        const QString refusal = readInvoiceFile(doc, fileName);
        if (!refusal.isEmpty()) {
            box(QStringLiteral("FILE XML NON CARICATO:\r") + fileName + QStringLiteral("\r\r") + refusal, 48);
            return false;
        }
        if (!supplies)
            supplies = modZentoFormUtility::GetTable(com::Variant(QStringLiteral("Forniture")))
                           ->GetDataSource(program().connection, oqoComplete);
        run.supplies = supplies;
        run.articles = supplies->GetDataSource(QStringLiteral("Articoli"), oqoComplete);
        run.freeArticles = supplies->GetDataSource(QStringLiteral("ArticoliLiberi"), oqoComplete);
        run.related = supplies->GetDataSource(QStringLiteral("CodiciCorrelati"), oqoComplete);
        supplies->NewRow();
        // Begun once the new row stands: starting it may have ended a row
        // of an earlier run still pending on the data source.
        transaction = RunTransaction::begin(supplies->Connection());
        supplies->LockFunctionStart(kImporting);
        run.rows = supplies->GetReference(QStringLiteral("Dettagli"));
        run.freeRows = supplies->GetReference(QStringLiteral("DettagliLiberi"));
        supplies->SetValues({{QStringLiteral("Data"), com::Variant(clock::today())}});
        if (!walk(run, doc, fileName, silent, body)) {
            giveUp();
            return false;
        }
        confirmTotals(run);
        supplies->LockFunctionEnd(kImporting);
        if (transaction) transaction->endWithRow(supplies);
        return true;
    } catch (...) {
        // Whatever stopped the run (a refusal, memory run out, any other
        // failure) undoes it whole and is told as the run's error.
        const com::ComError e = com::caughtError(QStringLiteral("modImportExport"));
        giveUp();
        try {
            if (auto *w = einvoice::supplierWindows()) w->ShowError(e);
            else box(e.description(), 16);
        } catch (...) {
            // The error box is where failures end.
        }
        return false;
    }
}

} // namespace modImportExport
} // namespace quorvik
