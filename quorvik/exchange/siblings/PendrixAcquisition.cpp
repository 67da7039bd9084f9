/*
 * Copies completed documents from a Pendrix archive into the program's own, asking the user
 * wherever data clash or are incomplete. run() opens the archive, selects the documents and takes
 * them one at a time through the party, the search for an earlier copy, the header, the rows, the
 * payment and the closing. The steps share two positions: source stands on the Pendrix document
 * being read and target on the document being written, so chooseTarget() has to come before all of
 * them. Table and column names are asked from functions, which lets sales and supplies use the
 * same steps.
 */
#include "quorvik/exchange/siblings/PendrixAcquisition.h"

#include "quorvik/exchange/siblings/PendrixArchive.h"
#include "quorvik/exchange/siblings/PendrixRun_p.h"

#include "quorvik/services/Clock.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsKestrel.h"
#include "database/clsTables.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "table/clsTable.h"

#include "com/ComError.h"
#include "com/Runtime.h"
#include "os/modOSWinUtil.h"

#include <cmath>

namespace quorvik::siblings {

using namespace Qt::StringLiterals;

AcquisitionHost::~AcquisitionHost() = default;

namespace {

const QString kLineBreak = u"\r"_s;

/// Sets both program flags while the run writes, and clears them on every way out.
class Flags {
public:
    ~Flags() { off(); }
    void importing() { program().AcquisitionInProgress = true; }
    void documents() { program().BatchOperationInProgress = true; }
    // Clears both flags whichever was raised, so it also serves a run that ends between
    // importing() and documents(), or before either.
    void off()
    {
        program().AcquisitionInProgress = false;
        program().BatchOperationInProgress = false;
    }
};

} // namespace

// Tells whether a request carries a value: missing, null and Empty all count as not given.
// selection() and run() use it to tell one chosen document from a search.
bool given(const com::Variant &v) { return !modOSWinUtil::IsMissingValue(v) && !v.isNullish() && !v.isEmpty(); }

PendrixRun::PendrixRun(AcquisitionHost &host, const PendrixRequest &request, const PendrixKindNames &names)
    : host(host), request(request), names(names)
{
}
PendrixRun::~PendrixRun()
{
    // The run's data sources let their shared rows go with the run.
    for (const auto &opened : {articles, noteDocuments, documents, source})
        if (opened) try {
                // Each source is closed in a try of its own: a failure must not keep the others
                // open, and an exception that left the destructor would end the program. Sources
                // never opened, after an early return, are passed over.
                opened->CloseData(true);
            } catch (const com::ComError &) {
            }
}

QString PendrixRun::text(clsDataSource &ds, const QString &reference)
{
    return ds.ColValueStr(reference + u".Descrizione"_s);
}

clsDataSource::FieldValues PendrixRun::partyColumns(clsDataSource &p, const QString &code, const com::Variant &town,
                                                    std::initializer_list<std::pair<const char *, const char *>> names)
{
    // Pendrix may leave a text empty (Null) where Quorvik keeps an empty text.
    const auto textOf = [&p](const char *column) { return com::Variant(p.ColValueStr(QString::fromUtf8(column))); };
    // The code is handed in instead of being read from Pendrix, because partyStep() may have
    // changed it to avoid a clash.
    clsDataSource::FieldValues values = {{u"Codice"_s, com::Variant(code)}};
    // Each pair names the column here first and the Pendrix column second.
    for (const auto &[quorvik, pendrix] : names) values.emplace_back(QString::fromUtf8(quorvik), textOf(pendrix));
    values.emplace_back(u"Indirizzo"_s, textOf("Indirizzo"));
    values.emplace_back(u"Città"_s, town);
    for (const char *column : {"Telefono", "Cellulare", "EMail", "Fax", "SitoInternet"})
        values.emplace_back(QString::fromUtf8(column), textOf(column));
    // The notes are cut to 127 characters.
    values.emplace_back(u"Note"_s, com::Variant(p.ColValueStr(u"Note"_s).left(127)));
    return values;
}

QString PendrixRun::equal(clsDataSource &ds, const QString &column, const com::Variant &value)
{
    return ds.ColQueryString(com::Variant(column), true, value, omcMatchEqual, com::Variant::missing(), u"%"_s);
}

// ---- the selection (step 8)

QString PendrixRun::selection()
{
    // One chosen document is taken by its OID alone; period, party and kind are then not looked
    // at. Each condition starts with " AND " because run() puts "Completato" in front.
    if (given(request.single))
        return u" AND "_s + source->RowOIDQueryString(true, request.single, omcMatchEqual);
    const QString date = QString::fromUtf8(dateColumn());
    // Up to the last second of the period's last day.
    const com::Variant to(com::Date{std::floor(vb::CDate(request.dateTo).toDate().serial) + 86399.0 / 86400.0});
    QString where = u" AND "_s + source->ColQueryString(com::Variant(date), true, request.dateFrom, omcMatchFromTo, to, u"%"_s);
    if (!request.party.isEmpty())
        where += u" AND "_s
                 + source->ColQueryString(com::Variant(QString::fromUtf8(partyReference()) + u".Descrizione"_s), true,
                                          com::Variant(request.party), omcStrMatchInternal, com::Variant::missing(), u"%"_s);
    const QString restriction = kindRestriction();
    // The brackets keep an OR inside the restriction from undoing the conditions before it.
    if (!restriction.isEmpty()) where += u" AND ("_s + restriction + u")"_s;
    return where;
}

// ---- the party (steps 21 to 25)

com::Variant PendrixRun::partyStep()
{
    // Finds the document's party, or adds it, and returns its OID. A known party is rewritten from
    // Pendrix only when the request asks for updates; otherwise its row is left untouched.
    auto parties = target.rows->GetReferenceSelection(QString::fromUtf8(partyReference()));
    const bool found = findParty(*parties);
    if (!found) parties->NewRow();
    if (request.updateParties || !found) {
        const QString ref = QString::fromUtf8(partyReference());
        auto towns = parties->GetDataSource(u"Comuni"_s, oqoSimple);
        const QString townName = source->ColValueStr(ref + u".Città"_s);
        com::Variant town;
        // The town is looked up by name alone. Postal code and province are used only when it has
        // to be added.
        if (towns->FindQuery(equal(*towns, u"Descrizione"_s, com::Variant(townName))) > 0) {
            town = towns->RowOID();
        } else {
            town = towns->AddRow({{u"Descrizione"_s, com::Variant(townName)},
                                  {u"CAP"_s, com::Variant(source->ColValueStr(ref + u".CAP"_s))},
                                  {u"Provincia"_s, com::Variant(source->ColValueStr(ref + u".Provincia"_s))}});
        }
        auto pendrixParty = source->GetReference(ref);
        QString code = pendrixParty->ColValueStr(u"Codice"_s);
        // A second data source on the same table, so that the search does not move parties off the
        // row being filled.
        auto others = parties->GetDataSource(QString(), oqoSimple);
        // The party's own row is left out of the search, or an updated party would clash with
        // itself.
        if (others->FindQuery(equal(*others, u"Codice"_s, com::Variant(code)) + u" AND "_s
                              + parties->RowOIDQueryString(true, com::Variant::missing(), omcMatchNotEqual))
            > 0) {
            // When another party holds the code, "PX" goes in front and the end is cut to fit the
            // column: with a size of 8, "12345678" becomes "PX123456".
            const int size = parties->Table()->Columns()->Item(u"Codice"_s)->DataSize();
            code = u"PX"_s + code.left(size - 2);
        }
        clsDataSource::FieldValues values = partyValues(*pendrixParty, code, town);
        parties->SetValues(values);
        parties->UpdateRow();
    }
    // Read after the update and before the form is opened, so the form cannot change which party
    // the document gets.
    const com::Variant oid = parties->RowOID();
    if (!found && request.notifyNews
        && host.ask(u"< "_s + parties->ColValueStr(QString::fromUtf8(partyNameColumn())) + u" >"_s + kLineBreak
                        + u"E' stato acquisito un nuovo "_s + QString::fromUtf8(partyReference())
                        + u", vuoi verificarne i dati per eventuali modifiche ?"_s,
                    kYesNo | kQuestion)
               == kYes)
        host.editRow(parties, {});
    return oid;
}

// ---- acquired before (steps 26 and 27)

PendrixRun::Found PendrixRun::acquiredBefore(const com::Variant &party)
{
    // Leaves target on a row ready to be filled, either a new one or the earlier copy after the
    // user agrees to overwrite it. With Skip or Interrupt nothing has been changed.
    auto &doc = *target.rows;
    if (doc.FindQuery(acquiredCriterion(party)) <= 0) {
        doc.NewRow(newDocumentValues(party));
        return Found::New;
    }
    const int answer = host.ask(headText() + u" risulta già acqusito..."_s + kLineBreak + kLineBreak + u"SOVRASCRIVERLO ?"_s + kLineBreak
                                    + kLineBreak + u"(premi [No] per ignorarlo o [Annulla] per interrompere)"_s,
                                kYesNoCancel | kQuestion);
    if (answer == kCancel) return Found::Interrupt;
    // Any answer other than yes or cancel passes over this document and lets the run go on.
    if (answer != kYes) return Found::Skip;
    doc.EditRow();
    // The old rows go first, so that buildRows() does not mix them with those read now.
    doc.RefDeleteAll(u"Dettagli"_s, false);
    return Found::Overwrite;
}

// ---- articles (steps 28 to 31)

com::Variant PendrixRun::articleStep(clsDataSource &row)
{
    // Brings the article of a Pendrix row up to date, or adds it with its sector, department and
    // VAT code, and returns its OID. What it refers to is found or added first, since the
    // article's values need it.
    auto sectors = articles->GetReferenceSelection(u"Settore"_s);
    com::Variant sector;
    const QString sectorName = text(row, u"Settore"_s);
    // Sectors are matched by description. One that exists keeps its department, so the department
    // is looked up only when the sector must be added.
    if (sectors->FindQuery(equal(*sectors, u"Descrizione"_s, com::Variant(sectorName))) > 0) {
        sector = sectors->RowOID();
    } else {
        auto departments = sectors->GetReferenceSelection(u"Reparto"_s);
        const QString departmentName = text(row, u"Reparto"_s);
        if (departments->FindQuery(equal(*departments, u"Descrizione"_s, com::Variant(departmentName))) <= 0)
            departments->AddRow({{u"Descrizione"_s, com::Variant(departmentName)},
                                 {u"CodiceCassa"_s, row.ColValue(u"Reparto.CodiceCassa"_s)}});
        // The department is given by its description here, while the article below gets its sector
        // as an OID.
        sector = sectors->AddRow({{u"Descrizione"_s, com::Variant(sectorName)},
                                  {u"Codice"_s, row.ColValue(u"Settore.Codice"_s)},
                                  {u"Reparto"_s, com::Variant(departmentName)}});
    }
    const com::Variant vatCode = vatStep(row);
    // Pendrix's empty values (Null) are Quorvik's empty texts and zeros.
    const clsDataSource::FieldValues values = {
        {u"Descrizione"_s, com::Variant(row.ColValueStr(u"Descrizione"_s))},
        {u"Settore"_s, sector},
        {u"IVA"_s, vatCode},
        {u"ScortaMinima"_s, row.ColValueNum(u"ScortaMinima"_s)},
        {u"CodiceAggiuntivo"_s, com::Variant(row.ColValueStr(u"CodiceAggiuntivo"_s))},
        {u"PrezzoAcquisto"_s, row.ColValueNum(u"PrezzoAcquisto"_s)},
        {u"PrezzoFinale"_s, row.ColValueNum(u"PrezzoVendita"_s)},
    };
    const com::Variant code = row.ColValue(u"Codice"_s);
    // An article with the same code is overwritten without a question.
    if (articles->FindQuery(equal(*articles, u"Codice"_s, code)) > 0) {
        articles->SetValues(values);
        articles->UpdateRow();
        return articles->RowOID();
    }
    // The code is set only on a new article; an existing one was found by it.
    clsDataSource::FieldValues added = {{u"Codice"_s, code}};
    added.insert(added.end(), values.begin(), values.end());
    articles->NewRow(added);
    lockNewArticle(true);
    QString column;
    // A result other than 0 means that values are missing or not valid, and column then names
    // where. The name goes into the question and on to the form.
    if (articles->ValidateRowValues(column, nullptr, {}, true) != 0) {
        if (host.ask(u"Una o più informazioni dell'Articolo ["_s + articles->ColValueStr(u"Descrizione"_s) + u"]"_s
                         + u" risultano incomplete ("_s + column + u")..."_s + kLineBreak + kLineBreak
                         + u"Vuoi completarle manualmente ?"_s + kLineBreak + kLineBreak + u"(Premere [No] per interrompere)"_s,
                     kOKCancel | kQuestion)
            != kOK)
            articles->RaiseCancel();
        // An empty result means the form gave no saved article. The document's row cannot be
        // written without one, so the whole run is cancelled, as it is when the question is turned
        // down.
        if (host.editRow(articles, column).isEmpty()) articles->RaiseCancel();
    } else {
        articles->UpdateRow();
    }
    lockNewArticle(false);
    return articles->RowOID();
}

com::Variant PendrixRun::vatStep(clsDataSource &row)
{
    auto codes = articles->GetReferenceSelection(u"IVA"_s);
    // A known VAT code is not rewritten; its percentage is only handed to checkVatPercentage()
    // with the Pendrix row.
    if (codes->FindQuery(equal(*codes, u"Codice"_s, row.ColValue(u"IVA.Codice"_s))) > 0) {
        checkVatPercentage(*codes, row);
        return codes->RowOID();
    }
    // The new code takes its default till code from the department of the row that brought it in.
    return codes->AddRow({{u"Codice"_s, row.ColValue(u"IVA.Codice"_s)},
                          {u"Descrizione"_s, row.ColValue(u"IVA.Descrizione"_s)},
                          {u"Percentuale"_s, row.ColValueNum(u"IVA.Percentuale"_s)},
                          {u"CodiceCassaPredefinito"_s, row.ColValue(u"Reparto.CodiceCassa"_s)}});
}

// ---- rows (steps 32 to 34)

std::shared_ptr<clsDataSource> PendrixRun::placeRow(clsDataSource &row, const com::Variant &article)
{
    auto rows = target.rows->GetReference(u"Dettagli"_s);
    rows->setConfirmAllHierarchyModify(true);
    if (program().options.Use_NoMagazzino) target.rows->GetReference(u"DettagliLiberi"_s)->setConfirmAllHierarchyModify(true);
    // Pendrix's Progressivo is stored as Posizione. This number ties the two rows together, here
    // to find a row already present and in removeStaleRows() to tell which no longer have a
    // counterpart.
    const com::Variant position = row.ColValue(u"Progressivo"_s);
    // A new article row starts on its article: the rows' presets read it.
    if (!rows->FindRow(u"Posizione="_s + position.toString()))
        rows->NewRow({{u"Posizione"_s, position}, {rows->Table()->ParentReferenceName(), article}});
    return rows;
}

// Carries the quantity of the Pendrix row over to the article. It works on the row where articles
// stands, so that must already be the article of this row.
void PendrixRun::followArticle(clsDataSource &row)
{
    articles->UnbindAll();
    articles->setColValue(u"Quantità"_s, row.ColValue(u"Quantità"_s));
    // The import mark is written only into blank notes. Notes a user has entered are kept, and so
    // is the mark of the first import.
    if (vb::RTrim(com::Variant(articles->ColValueStr(u"Note"_s))).toString().isEmpty())
        articles->setColValue(u"Note"_s, com::Variant(u"IMPORTATO DA Pendrix ("_s
                                                       + vb::CStr(com::Variant(clock::now())).toString()
                                                       + u")"_s));
    articles->UpdateRow();
}

void PendrixRun::removeStaleRows(clsDataSource &pendrixRows)
{
    auto rows = target.rows->GetReference(u"Dettagli"_s);
    const int32_t count = rows->RowCount(true);
    // Equal counts end the check without comparing positions. Otherwise, with positions 1 to 4
    // here and 1, 2 and 4 in Pendrix, row 3 is deleted.
    if (count <= 0 || count == pendrixRows.RowCount(true)) return;
    // A deleted row stays the current one: the walk goes on from it.
    for (bool more = rows->RowFirst(); more; more = rows->RowNext())
        if (!pendrixRows.FindRow(u"Progressivo="_s + rows->ColValue(u"Posizione"_s).toString())) rows->DeleteRow();
}

// ---- payment and closing (steps 35 to 39)

void PendrixRun::paymentRow()
{
    // Writes the payment that belongs to the document. It reads Archiviato to tell a fresh
    // document from one already filed, so it must run before closeDocument() sets that column.
    auto &doc = *target.rows;
    com::Currency total = doc.ColValue(u"ImportoTotale"_s).toCurrency();
    // VAT is added unless the document is exempt: 100 plus 22 makes 122.
    if (!doc.ColValueBool(u"IVAEsente"_s)) total = total + doc.ColValue(u"ImportoTotaleIVA"_s).toCurrency();
    auto payment = doc.GetReference(u"Pagamento"_s);
    if (payment->DataEmpty()) payment->NewRow();
    const QString ref = QString::fromUtf8(partyReference());
    // For a new or not yet filed document the payment takes over party, type, date and number. For
    // a filed one these stay, and the number is written only if the payment does not name it yet.
    // The blanks put around both texts make it match whole words: "12" is found in "11 12" but not
    // in "112".
    if (!doc.ColValueBool(u"Archiviato"_s) || doc.RowAdding()) {
        payment->SetValues({{ref, doc.ColReferenceOID(com::Variant(ref))},
                            {u"TipoDocumento"_s, doc.ColReferenceOID(com::Variant(u"TipoDocumento"_s))},
                            {u"DataDocumento"_s, doc.ColValue(u"Data"_s)},
                            {u"Documento"_s, doc.ColValue(u"Documento"_s)}});
    } else if (!(u" "_s + payment->ColValueStr(u"Documento"_s) + u" "_s)
                    .contains(u" "_s + doc.ColValueStr(u"Documento"_s) + u" "_s)) {
        payment->setColValue(u"Documento"_s, doc.ColValue(u"Documento"_s));
    }
    // The amounts follow the document in both cases.
    payment->SetValues({{u"Importo"_s, com::Variant(total)}, {u"ImportoAcconto"_s, doc.ColValue(u"ImportoAcconto"_s)}});
    payment->UpdateRow();
}

QString PendrixRun::documentTitle()
{
    auto &doc = *target.rows;
    return u"Doc. [ "_s + text(doc, target.typeColumn) + u"]"_s + u" "_s + doc.ColValueStr(u"Documento"_s) + u"  del "_s
           + doc.FormattedColValue(com::Variant(u"Data"_s)) + u"  "_s + QString::fromUtf8(partyReference()) + u" "_s
           + doc.FormattedColValue(com::Variant(QString::fromUtf8(partyReference())));
}

// Files the document and tells the loop how it went: Counted when it was saved, Left when it was
// not, Interrupt when the user wants to stop.
PendrixRun::Closed PendrixRun::closeDocument()
{
    auto &doc = *target.rows;
    // Set before the validation, so the values are checked as those of a filed document.
    doc.setColValue(u"Archiviato"_s, true);
    QString column;
    QString question;
    if (doc.ValidateRowValues(column, nullptr, {}, true) != 0) {
        question = u"Una o più informazioni del "_s + documentTitle() + u" risultano incomplete ("_s + column
                   + u")..."_s + kLineBreak + kLineBreak + u"Vuoi completare manualmente ?"_s;
    } else {
        // An error in saving becomes a question about this one document. Without this inner try it
        // would reach the catch in run() and end the acquisition.
        try {
            doc.UpdateRow();
            return Closed::Counted;
        } catch (const com::ComError &e) {
            // The error names no column, so the form is opened without one.
            column.clear();
            question = u"Errore in importazione "_s + documentTitle() + u"("_s + e.description() + u")..."_s + kLineBreak + kLineBreak
                       + u"Vuoi verificare i dati ?"_s;
        }
    }
    const int answer = host.ask(question + kLineBreak + kLineBreak + u"(Premere [No] per ignorarlo, [Annulla] per interrompere)"_s,
                                kYesNoCancel | kExclamation);
    // The document counts only if the form returns something; an empty result leaves it out of the
    // count but does not delete it.
    if (answer == kYes) return host.editRow(target.rows, column).isEmpty() ? Closed::Left : Closed::Counted;
    // Both other answers delete the document's row; cancel also stops the run.
    doc.DeleteRow();
    return answer == kCancel ? Closed::Interrupt : Closed::Left;
}

// ---- the run

bool PendrixRun::run()
{
    // Declared outside the try, so the flags are cleared on every return, the early ones and the
    // one after an error included.
    Flags flags;
    try {
        // Opening the archive (steps 2 to 5).
        host.showMessage(u"Connessione all'archivio di Pendrix..."_s);
        pendrixConnection = ConnectPendrix(request.profile);
        // Raised as an error so that a profile without an archive ends in the same catch and
        // message as a failed connection.
        if (!pendrixConnection)
            com::raiseError(int32_t(0x800401F4), u"Pendrix"_s,
                            u"Il profilo di Pendrix non indica né un archivio né una cartella."_s);
        pendrixDatabase =
            clsKestrel::LoadDatabase(*pendrixConnection, program().eventReceiver, QString::fromUtf8(loadList()));
        host.closeMessage();

        // Selecting (steps 6 to 10).
        host.showMessage(u"Ricerca documenti da elaborare..."_s);
        const QString table = QString::fromUtf8(documentTable());
        source = pendrixDatabase->Tables()->Item(com::Variant(table))->GetDataSource(
            pendrixConnection, oqoSimple, false, {},
            QString::fromUtf8(partyReference()) + u","_s + QString::fromUtf8(dateColumn()));
        // Only documents marked Completato are taken, whatever the request selects.
        source->setSelWhere(u"Completato"_s + selection());
        if (source->DataEmpty()) {
            host.ask(u"Non sono presenti "_s + table + u" da elaborare."_s, kOKOnly | kInformation);
            host.closeMessage();
            return false;
        }
        // The count is confirmed only for a search; a document chosen by itself starts at once.
        if (!given(request.single)
            && host.ask(u"Sono presenti "_s + QString::number(source->RowCount(false)) + u" "_s + table
                            + u" da elaborare..."_s + kLineBreak + kLineBreak + u"Continuare ?"_s,
                        kYesNo | kQuestion)
                   != kYes) {
            host.closeMessage();
            return false;
        }

        // Preparing (steps 11 to 13).
        source->setConfirmAllHierarchyModify(true);
        // Raised only after the user has agreed, so the searches and questions above run with the
        // flag down.
        flags.importing();
        // Both data sources are opened before the loop, since the target is chosen anew for each
        // document.
        for (const auto &[name, opened] : {std::pair{noteTarget(), &noteDocuments}, std::pair{documentTarget(), &documents}}) {
            *opened = modZentoFormUtility::GetTable(com::Variant(QString::fromUtf8(name)))
                          ->GetDataSource(program().connection, oqoComplete);
            (*opened)->setConfirmAllHierarchyModify(true);
        }
        articles = modZentoFormUtility::GetTable(com::Variant(u"Articoli"_s))->GetDataSource(program().connection, oqoSimple);
        host.showMessage(u"Acquisizione "_s + source->Table()->PresentationName(false) + u" da Pendrix..."_s);
        host.startProgress(source->RowCount(true));
        flags.documents();

        bool interrupted = false;
        for (bool more = source->RowFirst(); more && !interrupted; more = source->RowNext()) {
            // A stop by the user is raised as an error and so ends in the catch below, not in the
            // summary.
            if (!host.progress()) source->RaiseException(u"Operazione annullata"_s);
            host.showMessage(progressLine());
            target = chooseTarget();
            const com::Variant party = partyStep();
            const Found found = acquiredBefore(party);
            if (found == Found::Interrupt) {
                interrupted = true;
                break;
            }
            if (found == Found::Skip) continue;
            // The header can be set only now: acquiredBefore() has just made a new row or opened
            // the earlier one for editing.
            target.rows->SetValues(headerValues());
            buildRows();
            // Comes after the rows because it reads the document's totals, and before
            // closeDocument(), which marks the document as filed. Targets not marked as documents
            // get no payment.
            if (target.document) paymentRow();
            const Closed closed = closeDocument();
            // Documents skipped, left incomplete or deleted do not enter the count shown at the
            // end.
            if (closed == Closed::Counted) ++counted;
            if (closed == Closed::Interrupt) {
                interrupted = true;
                break;
            }
            if (request.notifyNews && target.document
                && host.ask(paymentNotice(), kYesNo | kQuestion) == kYes)
                host.editRow(target.rows->GetReference(u"Pagamento"_s), {});
        }

        // The end (step 41).
        program().BatchOperationInProgress = false;
        host.closeMessage();
        QString summary = interrupted ? u"OPERAZIONE INTERROTTA."_s : u"OPERAZIONE COMPLETATA."_s;
        if (counted > 0) summary += kLineBreak + kLineBreak + QString::number(counted) + u" aggiunti/aggiornati."_s;
        host.ask(summary, kOKOnly);
        host.refreshView();
        // The loop variable hides the member target; both data sources are closed, whichever was
        // used last.
        for (const auto &target : {noteDocuments, documents}) target->CloseData(false);
        return !interrupted;
    } catch (const com::ComError &e) {
        // Step 40: whatever no step caught ends the run, the flags off.
        com::Err().set(e);
        // Uses the error just put in Err. False is also returned for an empty selection, a refusal
        // and an interruption, so the caller cannot tell them apart.
        host.showError();
        host.closeMessage();
        return false;
    }
}

bool AcquireFromPendrix(AcquisitionHost &host, PendrixKind kind, const PendrixRequest &request)
{
    // Any kind other than Sales is run as supplies.
    return (kind == PendrixKind::Sales ? makeSalesRun(host, request) : makeSuppliesRun(host, request))->run();
}

} // namespace quorvik::siblings
