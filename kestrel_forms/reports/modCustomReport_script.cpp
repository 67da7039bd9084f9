// The report script host: one script engine per copy of a report, holding
// the profile's script with the default blocks it lacks, and the wrappers
// that call its hooks with the data source and the page object.

#include "kestrel_forms/reports/modCustomReport.h"

#include "datasource/DataSourceDispatch.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "printing/clsCustomReport.h"

#include "script/ScriptControl.h"
#include "ui/runtime/Prompts.h"

namespace modCustomReport {

namespace {

// An apostrophe starts a VBScript comment, so this rule of 71 equals signs is inert text in the
// script. Both default blocks open with it. ReportScriptText appends a block with no line break of
// its own, so a script whose last line ends in "End Function" simply gains a trailing comment
// there and stays valid.
const QString kSeparator = QStringLiteral("' ") + QString(71, QLatin1Char('='));

// Every line, the last included, ends in CR LF. An empty string in the list gives a blank line:
// {"a", ""} becomes "a", CR LF, CR LF.
QString block(const QStringList &lines) { return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"); }

// A hook's failure: its heading, the error, and the script's line when the
// engine knows one. Line breaks are single carriage returns.
void showFailure(const QString &heading, const QString &error, const script::ScriptControl *engine)
{
    // The error text comes from the caught exception, while the line number comes from the engine,
    // which is why both are passed in.
    QString text = heading + QStringLiteral("\r\r") + error + QStringLiteral("\r");
    if (engine && engine->error().isSet())
        text += QStringLiteral("\rLinea VB: ") + QString::number(engine->error().line);
    ui::MsgBox(text, ui::vbCritical);
}

// Calls a hook with its arguments by reference and takes back what the
// script left in the data source and page object slots. The data source
// and page object are at `dsSlot` and `prnSlot`.
bool callHook(const QString &name, std::span<com::Variant> args, size_t dsSlot, size_t prnSlot,
              std::shared_ptr<clsDataSource> &ds, std::shared_ptr<printing::clsCustomReport> &prn,
              script::ScriptControl &engine)
{
    // The engine works on the caller's own array, so whatever a script assigns to its parameters
    // is found in the same slots after the call. The wrappers rely on this to read the row number
    // back.
    const com::Variant result = engine.run(name, args);
    ds = DataSourceDispatch::unwrap(args[dsSlot]);
    const com::DispatchPtr page = args[prnSlot].toObject();
    auto report = std::dynamic_pointer_cast<printing::clsCustomReport>(page);
    // A script may have put another kind of object, or none, in the page slot. The error raised
    // here ends up in guarded(), and `prn` is assigned only after the check, so the caller keeps
    // its previous page object instead of a null one.
    if (!report) com::raiseError(com::vbErrTypeMismatch);
    prn = std::move(report);
    // A hook that leaves its value empty answers False.
    return result.isEmpty() ? false : result.toBool();
}

// Counterpart of the unwrap in callHook: scripts see the data source through a dispatch wrapper,
// whereas the page object is itself a dispatch object and goes in directly.
com::Variant dsValue(const std::shared_ptr<clsDataSource> &ds)
{
    return com::Variant(com::DispatchPtr(DataSourceDispatch::wrap(ds)));
}

com::Variant prnValue(const std::shared_ptr<printing::clsCustomReport> &prn) { return com::Variant(com::DispatchPtr(prn)); }

// Runs `call` and turns a ComError into a message plus the answer `failed`. Only that exception
// type is caught; others pass through to the caller. Work that should be reported under the hook's
// heading, such as preparing the page object, therefore belongs inside the lambda.
template <class Call>
bool guarded(const QString &heading, script::ScriptControl *engine, bool failed, Call call)
{
    try {
        return call();
    } catch (const com::ComError &e) {
        showFailure(heading, e.description(), engine);
        return failed;
    }
}

} // namespace

// The default hook prints nothing: it sets IgnoreNextNewRow, so that the note does not advance the
// row, and answers True. Its parameter order must match the argument array built in
// RunPrintNoteRow.
QString DefaultPrintNoteRowBlock()
{
    return block({kSeparator, QStringLiteral("' Composizione del codice per la stampa di una nota "),
                  QStringLiteral("Function PrintNoteRow(sNoteRow, ds, prn, nRow)"), QString(),
                  QStringLiteral("  ' Sono supportati i seguenti metodi aggiuntivi:"),
                  QStringLiteral("  ' prn.Vars([NomeVar]), prn.Nums([NomeVar]), prn.Strs([NomeVar]) per leggere / "
                                 "impostare le variabili"),
                  QStringLiteral("  ' prn.VarsCount e prn.ResetVars per contare e annullare le variabili"),
                  QStringLiteral("  ' Impostare prn.IgnoreNextNewRow = True per annullare l'avanzamento della prossima riga"),
                  QStringLiteral("  ' La propriet\u00e0 prn.ReportModuleCount riporta il numero di pagina (prima pagina = 0)"),
                  QStringLiteral("  ' N.B.: Le posizioni sono relative alla riga corrente nell'area riservata (vedi parametri)"),
                  QString(), QString(), QStringLiteral("  ' Impostare False per annullare la stampa"),
                  QStringLiteral("  prn.IgnoreNextNewRow = True  ' Per considerare le note nell'area delle righe eliminare "
                                 "questa instruzione"),
                  QStringLiteral("  PrintNoteRow = True"), QString(), QStringLiteral("End Function"), QString()});
}

// A helper for the scripts to call; no wrapper here runs it. It switches RowPrinting off around
// the script's own PrintReportMask, called with False for the total, and then restores the
// previous value, so it can be used in the middle of a row.
QString DefaultRunReportMaskBlock()
{
    return block({kSeparator, QStringLiteral("' Composizione del codice per forzare la stampa della maschera per"),
                  QStringLiteral("' eventuale cambio pagina"),
                  QStringLiteral("' (richiamare successivamente anche prn.NextReportModule per saltare pagina)"),
                  QStringLiteral("Function RunReportMask(ds, prn)"), QString(),
                  QStringLiteral("  bMemoRowPrinting = prn.RowPrinting"),
                  QStringLiteral("  prn.RowPrinting = False  ' Importante per gestire le coordinate assolute "
                                 "nell'ambito della pagina (anzich\u00e8 relative alla riga corrente)"),
                  QStringLiteral("  RunReportMask = PrintReportMask(ds, prn, False)"),
                  QStringLiteral("  prn.RowPrinting = bMemoRowPrinting"), QString(), QStringLiteral("End Function"),
                  QString()});
}

QString ReportScriptText(const QString &script, bool notesExpected)
{
    QString text = script;
    // The test is a plain text search that ignores case, so "printnoterow(" also counts as present
    // and the default is not added.
    if (notesExpected && !text.contains(QLatin1String("PrintNoteRow("), Qt::CaseInsensitive))
        text += DefaultPrintNoteRowBlock();
    if (!text.contains(QLatin1String("RunReportMask("), Qt::CaseInsensitive)) text += DefaultRunReportMaskBlock();
    return text;
}

std::shared_ptr<script::ScriptControl> InitReportScript(const std::shared_ptr<printing::clsCustomReport> &prn,
                                                        const QString &scriptText, bool bNotesExpected)
{
    // `prn` is read only when `scriptText` is empty; in that case it must not be null.
    const QString text = ReportScriptText(scriptText.isEmpty() ? prn->VBScript() : scriptText, bNotesExpected);
    std::shared_ptr<script::ScriptControl> engine;
    try {
        // Under the users' time limit: a hook that never returns would hold the program for good.
        engine = script::newUserScriptEngine();
    } catch (const com::ComError &e) {
        // No engine exists at this point, so there is no script line to show and the message is
        // built without showFailure.
        ui::MsgBox(QStringLiteral("Impossibile inizializzare il codice di Scripting (Windows Scripting Host), errore: ") +
                   e.description());
        return nullptr;
    }
    try {
        engine->addCode(text);
    } catch (const com::ComError &e) {
        // The engine is still alive here and can supply the line of the faulty code; it is
        // released on return.
        showFailure(QStringLiteral("Errore di inizializzazione del codice di stampa: "), e.description(), engine.get());
        return nullptr;
    }
    return engine;
}

bool RunPrintReportMask(std::shared_ptr<clsDataSource> &ds, std::shared_ptr<printing::clsCustomReport> &prn,
                        script::ScriptControl &engine, bool bTotal)
{
    return guarded(QStringLiteral("Errore nel codice di stampa della maschera: "), &engine, false, [&] {
        // The page state is set before the hook runs, so the script already sees absolute page
        // coordinates and, for the total, the total mark.
        prn->setRowPrinting(false);
        if (bTotal) prn->setTotalModulePrinted(true);
        com::Variant args[] = {dsValue(ds), prnValue(prn), com::Variant(bTotal)};
        return callHook(QStringLiteral("PrintReportMask"), args, 0, 1, ds, prn, engine);
    });
}

bool RunPrintDataInit(std::shared_ptr<clsDataSource> &ds, std::shared_ptr<printing::clsCustomReport> &prn,
                      script::ScriptControl &engine)
{
    // The hook is optional: without it the answer is True, meaning carry on.
    if (!prn->VBScript().contains(QLatin1String("PrintDataInit("))) return true;
    // Read before the call because the hook may replace `ds`. The name stays empty without a data
    // source or table.
    const QString table = ds && ds->Table() ? ds->Table()->PresentationName(false) : QString();
    return guarded(QStringLiteral("Errore nel codice di inizializzazione dati <") + table + QStringLiteral(">: "), &engine,
                   false, [&] {
                       prn->setRowPrinting(false);
                       com::Variant args[] = {dsValue(ds), prnValue(prn)};
                       return callHook(QStringLiteral("PrintDataInit"), args, 0, 1, ds, prn, engine);
                   });
}

// `nRow` goes in and out: if it enters as 4 and the script sets it to 6, the caller gets 6. After
// a failure it keeps its old value, because the exception skips the assignment. The heading shows
// the number on entry.
bool RunPrintReportRow(std::shared_ptr<clsDataSource> &ds, std::shared_ptr<printing::clsCustomReport> &prn,
                       script::ScriptControl &engine, int32_t &nRow)
{
    const QString heading = QStringLiteral("Errore nel codice di stampa per il (%1) record: ").arg(nRow);
    return guarded(heading, &engine, false, [&] {
        prn->setRowPrinting(true);
        // Clears the flag before each row, so that a value set during an earlier one does not
        // carry over.
        prn->setIgnoreNextDataRow(false);
        prn->NewReportRow();
        com::Variant args[] = {dsValue(ds), prnValue(prn), com::Variant(nRow)};
        const bool goOn = callHook(QStringLiteral("PrintReportRow"), args, 0, 1, ds, prn, engine);
        nRow = args[2].toLong();
        return goOn;
    });
}

bool RunIgnoreReportRow(std::shared_ptr<clsDataSource> &ds, std::shared_ptr<printing::clsCustomReport> &prn,
                        script::ScriptControl &engine)
{
    // Here False means print the row, so a missing hook and a failing one both leave the record in
    // the report.
    if (!prn->VBScript().contains(QLatin1String("IgnoreReportRow("))) return false;
    return guarded(QStringLiteral("Errore nel codice di stampa per verificare se ignorare il record: "), &engine, false,
                   [&] {
                       com::Variant args[] = {dsValue(ds), prnValue(prn)};
                       return callHook(QStringLiteral("IgnoreReportRow"), args, 0, 1, ds, prn, engine);
                   });
}

bool RunPrintNoteRow(const QString &sNoteRow, std::shared_ptr<clsDataSource> &ds,
                     std::shared_ptr<printing::clsCustomReport> &prn, script::ScriptControl &engine, int32_t &nRow)
{
    const QString heading = QStringLiteral("Errore nel codice di stampa (%1) riga Note: ").arg(nRow);
    return guarded(heading, &engine, false, [&] {
        prn->setRowPrinting(true);
        prn->setIgnoreNextDataRow(false);
        prn->NewReportRow();
        // The note text comes first, which moves the data source and page object to slots 1 and 2
        // and the row number to 3. Slot 0 is not read back, so a script's change to the text is
        // dropped.
        com::Variant args[] = {com::Variant(sNoteRow), dsValue(ds), prnValue(prn), com::Variant(nRow)};
        const bool goOn = callHook(QStringLiteral("PrintNoteRow"), args, 1, 2, ds, prn, engine);
        nRow = args[3].toLong();
        return goOn;
    });
}

} // namespace modCustomReport
