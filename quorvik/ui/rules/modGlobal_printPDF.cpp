/*
 * Prints the current document or a selection through the report runner, on paper or into a PDF
 * file. The PDF way first settles what can be refused or fail: the address, the folder and the
 * removal of an older file. Then it tells the PDF printer where to save, runs the report on that
 * printer, and completes the job, mailing the file if asked. The titles built from type, number,
 * date and party serve as file names and as the text that goes with the job. Progress goes to one
 * shared message window, which is unloaded once the run has ended.
 */
#include "quorvik/ui/rules/modGlobal_printPDF.h"

#include "quorvik/documents/flows/modGlobal_vatByRate.h"
#include "quorvik/reports/modPDFPrint.h"
#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_forms/reports/modCustomReport.h"

#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "com/ComError.h"
#include "com/Dispatchable.h"
#include "os/modOSWinUtil.h"
#include "os/modOSWinUtil_ui.h"
#include "ui/runtime/Prompts.h"

#include <QApplication>
#include <QFile>

namespace quorvik::modGlobal {

using namespace Qt::StringLiterals;

namespace {

/// A selection of rows by bookmark, as the grid's selected bookmarks.
class BookmarkSelection final : public com::Dispatchable<BookmarkSelection> {
public:
    explicit BookmarkSelection(std::vector<com::Variant> items) : m_items(std::move(items)) {}
    static const com::DispatchTable<BookmarkSelection> &dispatchTable()
    {
        // Built once and shared by all selections. Callers reach the members by these names, as
        // selectedCount does with Count.
        static const auto t = com::DispatchTable<BookmarkSelection>(u"SelBookmarks"_s)
                                  .property(u"Count"_s, &BookmarkSelection::count)
                                  .property(u"Item"_s, &BookmarkSelection::item)
                                  .defaultMember(u"Item"_s);
        return t;
    }
    int32_t count() const { return int32_t(m_items.size()); }
    com::Variant item(int32_t index) const
    {
        // Indexes start at 0: with 3 bookmarks, 0 to 2 are served and 3 raises the subscript
        // error.
        if (index < 0 || index >= count()) com::raiseError(com::vbErrSubscript);
        return m_items[size_t(index)];
    }

private:
    std::vector<com::Variant> m_items;
};

bool hasSelection(const com::Variant *selection)
{
    // Tests in order for a missing argument, a variant that holds no object and a null object;
    // each test needs the one before. A selection with a Count of 0 still passes.
    return selection && selection->isObject() && selection->toObject();
}

int32_t selectedCount(const com::Variant &selection)
{
    // Read by name, so a grid's own object and one from MakeBookmarkSelection are counted alike.
    return com::getProperty(selection.toObject(), u"Count"_s).toLong();
}

QString presentationName(clsDataSource &ds)
{
    const auto table = ds.Table();
    return table ? table->PresentationName(false) : ds.ObjectName();
}

bool isValidAddress(const QString &address)
{
    // A rough test only: an at sign, a dot and at least 6 characters, in any order. A text of 5
    // characters fails.
    return address.contains(u'@') && address.contains(u'.') && address.size() > 5;
}

kforms::frmMessage &messageWindow() { return kforms::frmMessage::Default(); }

std::shared_ptr<itfProgress> progressOf(kforms::frmMessage &window)
{
    // The empty first pointer makes this one own nothing: when the last copy goes, the window is
    // not deleted. The window must therefore outlive whoever holds the result.
    return std::shared_ptr<itfProgress>(std::shared_ptr<itfProgress>(), &window);
}

} // namespace

com::Variant MakeBookmarkSelection(const std::vector<com::Variant> &bookmarks)
{
    // The list is copied into the new object, so the caller's vector may go at once.
    return com::Variant(com::DispatchPtr(std::make_shared<BookmarkSelection>(bookmarks)));
}

bool PrintDocumentReport(std::shared_ptr<clsDataSource> &document, bool preview, bool &currentOnly,
                         QString &printerName, com::Variant *selection, QString &reportName, int16_t copies,
                         kforms::frmMessage *progress, int32_t &printed)
{
    const QString note = document->ColExist(u"Note"_s) ? u"Note"_s : QString();
    com::Variant *rows = nullptr;
    // Lives in this scope because `rows` may point to it until the runner has returned.
    com::Variant current;
    // currentOnly wins over a selection. The current row must then be a real one: an invalid row,
    // or a cursor before the first or after the last, ends here with a message.
    if (!hasSelection(selection) || currentOnly) {
        if (document->RowInvalid() || document->EOF_() || document->BOF()) {
            ui::MsgBox(u"Devi selezionare il documento..."_s, ui::vbOKOnly);
            return false;
        }
        // The current document alone: the runner would print every row of
        // a view given without a selection.
        current = MakeBookmarkSelection({document->Bookmark()});
        rows = &current;
    } else {
        rows = selection;
    }
    std::shared_ptr<itfProgress> progressObject = progress ? progressOf(*progress) : nullptr;
    TellReportTheDefaultVatRate(*document);
    // The number of copies is handed over with its sign turned, 1 as -1.
    return modCustomReport::PrintCustomReport(QApplication::activeWindow(), document, nullptr, {}, reportName, 0,
                                              preview, int16_t(-copies), note, rows, {}, {}, progressObject, false,
                                              printerName, false, &printed);
}

bool PrintDocumentsToPDF(std::shared_ptr<clsDataSource> &document, com::Variant *selection, bool eMail,
                         const QString &reportName, bool doNotOpen, QString &pdfPath, bool titleOnly,
                         const QString &blankReplacement)
{
    kforms::frmMessage &window = messageWindow();
    bool result = false;
    try {
        if (!document || document->RowCount(false) == 0) return false;
        const bool selected = hasSelection(selection);
        QString folder = modPDFPrint::DocumentFolder();
        // Folder and name as they stay for a selection: its documents share one name, in the base
        // folder. A single document gets its title as the name and a subfolder called after its
        // object.
        QString fileName = document->ObjectName() + u".PDF"_s;
        QString t, address;
        if (eMail) {
            if (!selected) {
                // The call fills `t` with the title including the party. It becomes the file name
                // and is passed on again when the job is completed.
                address = GetDocumentEMailAddress(document, t);
                fileName = modOSWinUtil::RemoveInvalidFileChars(t) + u".PDF"_s;
                folder = modOSWinUtil::BuildFilePath(folder, document->ObjectName());
            } else {
                // With 3 rows selected, `t` is "3 " followed by the table's presentation name.
                t = QString::number(selectedCount(*selection)) + u" "_s + presentationName(*document);
                address = AskEMailAddress(t, {});
            }
            // An empty address is the user's refusal, so nothing is printed.
            if (address.isEmpty()) return false;
        } else if (!selected) {
            t = GetDocumentTitle(document, titleOnly);
            fileName = modOSWinUtil::RemoveInvalidFileChars(t) + u".PDF"_s;
            folder = modOSWinUtil::BuildFilePath(folder, document->ObjectName());
        } else if (ui::MsgBox(u"Confermi la stampa dei "_s + QString::number(selectedCount(*selection)) + u" documenti ?"_s,
                              ui::vbYesNo | ui::vbQuestion)
                   == ui::vbNo) {
            return false;
        }
        // Only the file name changes, not the folder. With "_", "FATTURA N. 12.PDF" becomes
        // "FATTURA_N._12.PDF".
        if (!blankReplacement.isEmpty()) fileName.replace(u' ', blankReplacement);

        if (!modOSWinUtil::CreateFileFolders(folder + u"/"_s, false, nullptr, nullptr)) {
            ui::MsgBox(u"Impossibile accedere/creare l'indirizzario du destinazione ["_s + folder + u"]"_s,
                       ui::vbExclamation, u"Stampa PDF"_s);
            return false;
        }
        const QString existing = modOSWinUtil::BuildFilePath(folder, fileName);
        // The old file goes first, so that it cannot be taken for the new one. If it cannot be
        // removed, for instance because a viewer holds it, the print does not start.
        if (QFile::exists(existing)) {
            QFile old(existing);
            if (!old.remove()) {
                ui::MsgBox(u"Impossibile elminare il file da sostituire per la stampa in formato PDF\r\rFile:\r"_s + existing
                               + u"\r\rErrore:\r"_s + old.errorString()
                               + u"\r\r(verificare e chiudere eventuale editor/browser con il file in uso e riprovare)"_s,
                           ui::vbOKOnly);
                return false;
            }
        }
        if (!window.isVisible()) window.ShowMsg(u"Generazione PDF in corso..."_s, QApplication::activeWindow());
        // Has to come before the report: the runner is given a printer name and no file, so the
        // destination must already be set.
        modPDFPrint::StartPDFAutoSave(folder, fileName);
        // Filled before the run, so a path is here even if the print then fails; only the result
        // tells whether a PDF was made.
        pdfPath = modOSWinUtil::BuildFilePath(folder, fileName);

        // Named variables because PrintDocumentReport takes references it may write to; the
        // caller's reportName stays as it was.
        bool currentOnly = false;
        QString printer = modPDFPrint::PrinterName();
        QString report = reportName;
        int32_t printed = 0;
        // Both are needed, a true result and at least one document printed: a run that printed
        // none gives false.
        if (PrintDocumentReport(document, false, currentOnly, printer, selected ? selection : nullptr, report, 1,
                                &window, printed)
            && printed > 0) {
            window.ShowMsg(u"Completamento stampa PDF..."_s);
            // Completes the job before the file is opened below. The address is empty when nothing
            // is to be mailed.
            modPDFPrint::PDF_AutoSaveNextPrintComplete(false, t, eMail ? address : QString(), progressOf(window));
            // A mailed file goes to the mail program, not to the viewer.
            if (!doNotOpen && !eMail && !modOSWinUtil::ShellExecuteFile(pdfPath)) {
                // If the file cannot be opened, its folder is shown instead, and the result is
                // still true.
                ui::MsgBox(u"Apertura file PDF non riuscita:\r"_s + pdfPath, ui::vbOKOnly);
                modOSWinUtil::ShellExecuteFile(folder);
            }
            result = true;
        }
        window.Unload();
        return result;
    } catch (const com::ComError &e) {
        // Put into the shared error object first, since ShowError is handed only the description.
        com::Err().set(e);
        modZentoFormUtility::ShowError(e.description(), QString());
        window.Unload();
        return false;
    }
}

QString GetDocumentSubject(std::shared_ptr<clsDataSource> &document, std::shared_ptr<clsDataSource> &party,
                           bool withPrefix)
{
    // The order is a priority: the first reference the document has wins, so one with both Cliente
    // and Agente is described by its Cliente.
    static const std::pair<const char16_t *, const char16_t *> kParties[] = {
        {u"Cliente", u"CLIENTE "}, {u"Fornitore", u"FORNITORE "}, {u"Agente", u"AGENTE "}, {u"Soggetto", u"SOGGETTO "}};
    // Cleared first, so that a party from an earlier call does not remain when no reference
    // matches.
    party = nullptr;
    for (const auto &[reference, prefix] : kParties) {
        const QString name = QString::fromUtf16(reference);
        if (!document->IsReferenceName(name)) continue;
        party = document->GetReference(name);
        const QString text = document->ColValueStr(com::Variant(name));
        return withPrefix ? QString::fromUtf16(prefix) + text : text;
    }
    return {};
}

QString GetDocumentTitle(std::shared_ptr<clsDataSource> &document, bool titleOnly)
{
    clsDataSource &ds = *document;
    QString title;
    // TipoTrasporto is tried only when the document has no TipoDocumento reference. A
    // TipoDocumento without text leads to the "DOC" title below, not to the transport type.
    if (ds.IsReferenceName(u"TipoDocumento"_s)) title = ds.ColValueStr(com::Variant(u"TipoDocumento"_s));
    else if (ds.IsReferenceName(u"TipoTrasporto"_s)) title = ds.ColValueStr(com::Variant(u"TipoTrasporto"_s));
    if (title.isEmpty()) title = u"DOC "_s + presentationName(ds);
    // Documento goes before Numero, and a blank Documento falls through to it. With both blank the
    // title has no number.
    if (ds.ColExist(u"Documento"_s) && !ds.ColValueStr(com::Variant(u"Documento"_s)).trimmed().isEmpty())
        title += u" N. "_s + ds.ColValueStr(com::Variant(u"Documento"_s));
    else if (ds.ColExist(u"Numero"_s) && !ds.ColValueStr(com::Variant(u"Numero"_s)).trimmed().isEmpty())
        title += u" N. "_s + ds.FormattedColValue(com::Variant(u"Numero"_s));
    // The title becomes a file name, where a slash cannot stand: 03/02/2020 is written 03-02-2020.
    if (ds.ColExist(u"Data"_s)) title += u" DEL "_s + ds.FormattedColValue(com::Variant(u"Data"_s)).replace(u'/', u'-');
    if (!titleOnly) {
        std::shared_ptr<clsDataSource> party;
        title += u" ("_s + GetDocumentSubject(document, party, false) + u")"_s;
    }
    return title.trimmed();
}

QString GetDocumentEMailAddress(std::shared_ptr<clsDataSource> &document, QString &description)
{
    std::shared_ptr<clsDataSource> party;
    const QString q = GetDocumentSubject(document, party, true);
    const bool hasMail = party && party->ColExist(u"EMail"_s);
    QString stored, proposal;
    if (hasMail) {
        stored = party->ColValueStr(com::Variant(u"EMail"_s));
        proposal = stored.trimmed();
        // The stored text may list several addresses; every separator becomes a semicolon and the
        // first address is proposed. The pair "\r\n" is replaced before its single characters,
        // otherwise it would give two separators.
        for (const QString &sep : {u"\r\n"_s, u"\r"_s, u"\n"_s, u","_s}) proposal.replace(sep, u";"_s);
        if (proposal.contains(u';')) proposal = proposal.section(u';', 0, 0);
    }
    const QString address =
        AskEMailAddress(u"< "_s + q + u" >\r\r"_s + GetDocumentTitle(document, true), proposal);
    // Compared with the stored text and not with the proposal: a list cut to its first address
    // also counts as a change and is written back, even if the user was asked nothing.
    if (hasMail && !address.isEmpty() && address != stored) {
        party->UnbindAll();
        party->EditRow();
        party->setColValue(com::Variant(u"EMail"_s), com::Variant(address));
        party->setColValue(com::Variant(u"InvioDocumenti"_s), com::Variant(true));
        party->UpdateRow();
    }
    description = GetDocumentTitle(document, false);
    return address;
}

QString AskEMailAddress(const QString &prompt, const QString &proposal)
{
    // An address that passes the test is used without a question; the box appears for a missing or
    // malformed one.
    if (isValidAddress(proposal)) return proposal;
    QString answer = proposal;
    do {
        // The last answer is offered again for correction. An empty answer ends the loop, and the
        // callers take it as a refusal.
        answer = ui::InputBox(prompt + u"\r\rSPECIFICARE UN INDIRIZZO E-MAIL VALIDO:"_s, u"Invio documento PDF"_s, answer);
    } while (!answer.isEmpty() && !isValidAddress(answer));
    return answer;
}

} // namespace quorvik::modGlobal
