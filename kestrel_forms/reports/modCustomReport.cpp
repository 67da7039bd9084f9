// The report runner: the profiles of a table, and a print run that walks
// the elements and rows of a data source through the profile script's
// hooks onto the page object, ending in the printer, a spreadsheet or the
// preview window.

#include "kestrel_forms/reports/modCustomReport.h"

#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_forms/common/RowSelection.h"
#include "kestrel_forms/common/modForm.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "database/itfProgress.h"
#include "datasource/DataSourceQuery.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"

#include "printing/clsCustomReport.h"
#include "printing/frmCustomReportPreview.h"

#include "com/Runtime.h"
#include "script/ScriptControl.h"
#include "os/modOSWinUtil_ui.h"
#include "ui/controls/CommonDialog.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include <QScopeGuard>

#include <QWidget>

namespace modCustomReport {

namespace {

const QString kProfiles = QStringLiteral("TabProspettiStampa");
// Stands in for a reference name. When a profile carries it, sources() gathers the rows of the
// references along the whole table chain instead of looking one reference up.
const QString kAllReferences = QStringLiteral("[ tutti i riferimenti ]");
// Marks a printed-flag argument that is not a column name. With this prefix the rest is read as
// "id|caption" for the preview window, and the printed-flag questions and update are skipped.
const QString kCustomCommand = QStringLiteral("CustomCommand:");
// Checked in noteLines() after a module break, so it bounds the note pages of a preview and not
// the data rows.
constexpr int kPreviewModuleLimit = 16;
// The same event code goes with each OnStart, OnProgress and OnEnd call, so a receiver can tie
// them together.
constexpr auto kExportRow = Kestrel_ActionEvents(1018);

QString quoted(const QString &text) { return clsDatabase::FormatStringForQuery(text); }

using kforms::selection::isNothing;
using kforms::selection::positionOn;

// The columns of one profile row the run needs.
struct Profile {
    QString name, reference, group, printer, backImage, script;
    bool askPrinter = false, horizontal = false;
    int16_t columns = 0, copies = 0;
    float height = 0, width = 0, top = 0, left = 0, rowsTop = 0, rowsBottom = 0, rowDim = 0, bottomImage = 0;

    // Reads the row the source stands on and does not move it, so the caller must have settled on
    // one profile first. The text is copied out, and the profile source is not needed afterwards.
    static Profile read(clsDataSource &ds)
    {
        auto f = [&](const char *c) { return ds.ColValue(com::Variant(QString::fromLatin1(c))); };
        Profile p;
        p.name = f("NomeProspetto").toString();
        p.reference = f("NomeReference").toString();
        p.group = f("NomeGruppo").toString();
        p.printer = f("NomeStampante").toString();
        p.askPrinter = f("RichiediSelezioneStampante").toBool();
        p.columns = f("NumeroColonne").toInteger();
        p.height = f("AltezzaModulo").toSingle();
        p.width = f("LarghezzaModulo").toSingle();
        p.top = f("MargineSuperiore").toSingle();
        p.left = f("MargineSinistro").toSingle();
        p.rowsTop = f("MargineSuperioreRighe").toSingle();
        p.rowsBottom = f("MargineInferioreRighe").toSingle();
        p.rowDim = f("AltezzaRigheDettaglio").toSingle();
        p.backImage = f("ImmagineSfondo").toString();
        p.bottomImage = f("MargineInferioreSfondo").toSingle();
        p.horizontal = f("OrientamentoOrizzontale").toBool();
        p.script = f("IstruzioniStampa").toString();
        p.copies = f("NumeroCopie").toInteger();
        return p;
    }
};

// One print run's state, kept across its steps.
class Run {
public:
    // The data source is held by reference and the selection by raw pointer, so both must outlive
    // the run. A null selection means the source itself is walked; otherwise rows are reached by
    // their position in the selection.
    Run(QWidget *parent, std::shared_ptr<clsDataSource> &ds, int32_t maxRow, bool preview, const QString &noteField,
        const com::Variant *selection, std::shared_ptr<itfProgress> progress)
        : m_parent(parent), m_ds(ds), m_maxRow(maxRow), m_preview(preview), m_noteField(noteField),
          m_selection(selection), m_progress(std::move(progress))
    {
    }

    // Set by a failed hook or a cancelled progress step, but also when a row limit is reached. The
    // caller's result is its negation, so a run cut short by its limit reports false just as a
    // failed one does.
    bool stopped = false;
    // A failed ShowMsg sets both flags. Shown without failed means this run owns the message
    // window and must unload it; failed switches the progress calls off for the rest of the run.
    bool messageShown = false, messageFailed = false;
    // Index of the last note line of the current element, -1 when it has none. Three lines give 2.
    int32_t lastNote = 0;

    // Keeps the address of the caller's page object pointer for the private steps, so those steps
    // are valid while this call lasts. Each copy starts with reset variables, a new script engine
    // and the first element, and stopped ends the copy loop from any depth.
    void execute(std::shared_ptr<printing::clsCustomReport> &prn, const QString &reference, int16_t copies)
    {
        m_prn = &prn;
        m_reference = reference;
        showMessage();
        // Without a selection there is one element: the whole source, or its current row when a
        // reference is printed.
        m_elementCount = m_selection ? kforms::selection::count(*m_selection) : 1;
        prn->setMarkOutputAreas(m_preview && m_maxRow == -1);
        prn->InitializeVars();
        if (m_ds) prn->setDefaultImagesBasePath(m_ds->RelativeBaseFilePath());
        for (int16_t copy = 1; copy <= copies && !stopped; ++copy) {
            // A later preview copy may begin while the current module is still empty; that page is
            // cancelled before the new copy starts.
            if (copy > 1 && m_preview && prn->ReportModuleIsEmpty())
                printing::frmCustomReportPreview::instance()->CancelAddingPage();
            prn->setCopyNumber(copy);
            prn->setIgnoreNextNewRow(true);
            prn->ResetVars();
            // The engine is made after ResetVars and dropped at the end of the copy, so script
            // variables do not carry over from one copy to the next.
            m_engine = InitReportScript(prn, QString(), lastNote >= 0);
            if (!m_engine) {
                stopped = true;
                break;
            }
            m_element = 0;
            // The body is empty because element() does the work and moves m_element itself. With a
            // reference and three selected elements it returns true twice and then false.
            while (element(copy, copies)) {
            }
            m_engine.reset();
        }
        // Reached after a stopped run too. An exception skips it, and PrintCustomReport's handler
        // then unloads the message window.
        endProgress();
    }

private:
    void showMessage()
    {
        // With a progress receiver, or a message window somebody else already opened, messageShown
        // stays false, so this run later neither updates nor unloads that window.
        if (m_progress || kforms::frmMessage::Default().isVisible()) return;
        // Over another window than the caller's (a dialog above it) the
        // runner keeps quiet.
        const QWidget *active = ui::Screen::ActiveForm();
        if (active && active != m_parent) return;
        try {
            kforms::frmMessage::Default().ShowMsg(m_preview ? QStringLiteral("Elaborazione anteprima in corso...")
                                                    : QStringLiteral("Stampa in corso..."),
                                          m_parent);
            messageShown = true;
        } catch (const com::ComError &) {
            messageShown = true;
            messageFailed = true;
        }
    }
    bool ownMessage() const { return messageShown && !messageFailed; }

    // The progress receiver's and the message window's failures never stop
    // the run.
    template <class Call>
    static auto quietly(Call call, decltype(call()) otherwise)
    {
        // Only com::ComError is swallowed; other exceptions pass through. The fallback must have
        // the call's own return type, and each caller picks the value that lets the run go on.
        try {
            return call();
        } catch (const com::ComError &) {
            return otherwise;
        }
    }

    void startProgress(int32_t total)
    {
        if (messageFailed) return;
        quietly([&] {
            // A receiver takes precedence over the message window. With neither, the call does
            // nothing.
            if (m_progress) m_progress->OnStart(kExportRow, total);
            else if (ownMessage()) kforms::frmMessage::Default().StartProgress(total, true);
            return true;
        }, false);
    }
    // False asks the run to stop. A failed call, a failed message window or nobody listening all
    // count as true, so only an explicit refusal interrupts the print.
    bool stepProgress(const std::shared_ptr<clsDataSource> &source)
    {
        if (messageFailed) return true;
        return quietly([&] {
            if (m_progress) return m_progress->OnProgress(kExportRow, 0, 0, source, nullptr);
            if (ownMessage()) return kforms::frmMessage::Default().Progress();
            return true;
        }, true);
    }
    void endProgress()
    {
        if (messageFailed) return;
        quietly([&] {
            if (m_progress) {
                m_progress->OnEnd(kExportRow, 0);
            } else if (ownMessage()) {
                kforms::frmMessage::Default().EndProgress();
                kforms::frmMessage::Default().Unload();
            }
            return true;
        }, false);
    }

    // The data sources whose rows an element prints, in order.
    std::vector<std::shared_ptr<clsDataSource>> sources(int32_t &total)
    {
        // Row counts are added to total, not assigned, because the caller has already put the note
        // lines in it. The plain source adds nothing here; element() counts it.
        std::vector<std::shared_ptr<clsDataSource>> out;
        if (m_reference == kAllReferences) {
            // Goes from the source's own table up through its parents, so references declared by a
            // parent are printed after those of the table itself. Single-element and system
            // references are skipped, as are those without rows.
            for (auto t = m_ds->Table(); t; t = t->HaveParent() ? t->ParentTable() : nullptr) {
                const auto refs = t->References();
                for (int i = 1; i <= refs->Count(); ++i) {
                    const auto ref = refs->Item(i);
                    if (!ref->MultipleElements() || ref->SystemReference()) continue;
                    auto rows = m_ds->GetReference(ref->Name());
                    if (rows && !rows->DataEmpty()) {
                        total += rows->RowCount();
                        out.push_back(rows);
                    }
                }
            }
        } else if (!m_reference.isEmpty()) {
            auto rows = m_ds->GetReference(m_reference);
            if (rows) total += rows->RowCount();
            // A null source is still put in the list: rows() then runs the data-init hook once and
            // prints no rows.
            out.push_back(rows);
        } else {
            out.push_back(m_ds);
        }
        return out;
    }

    // One element: its sources' rows, its note lines and its closing. False
    // when the copy ends.
    bool element(int16_t copy, int16_t copies)
    {
        auto &prn = *m_prn;
        if (ownMessage() && m_elementCount > 1) {
            QString text = QStringLiteral("Elaborazione in corso...  (%1/%2)").arg(m_element).arg(m_elementCount);
            if (copies > 1) text += QStringLiteral("  -  Copia %1/%2").arg(copy).arg(copies);
            kforms::frmMessage::Default().ShowMsg(text, m_parent);
        }
        // When a reference is printed without a selection, the current row is the element whose
        // reference is wanted, so the source must not be moved. Only a plain listing goes back to
        // the first row.
        if (m_selection) positionOn(*m_ds, *m_selection, m_element);
        else if (m_reference.isEmpty() && !m_ds->DataEmpty()) m_ds->RowFirst();

        QStringList notes;
        lastNote = -1;
        if (!m_noteField.trimmed().isEmpty() && m_ds->ColExist(m_noteField)) {
            QString text = m_ds->ColValueStr(com::Variant(m_noteField));
            // Dropping line feeds first lets both CR and CR LF separate lines: "a\r\nb" becomes
            // "a\rb", then two notes, and lastNote is 1. Text broken by line feeds alone becomes a
            // single note.
            text.remove(QLatin1Char('\n'));
            if (!text.isEmpty()) {
                notes = text.split(QLatin1Char('\r'));
                lastNote = int32_t(notes.size()) - 1;
            }
        }
        // The progress total is note lines plus data rows. Two notes and a reference of five rows
        // give 7.
        int32_t total = lastNote + 1;
        auto list = sources(total);
        if (m_reference.isEmpty()) total += m_selection ? m_elementCount : m_ds->RowCount();
        startProgress(total);

        // One counter runs through all sources and on into the note lines, so row numbers passed
        // to the script continue across them. It restarts for each element.
        int32_t nRow = 0;
        for (auto &source : list) {
            if (!rows(source, nRow)) break;
        }
        if (!stopped) noteLines(notes, nRow);
        if (!stopped) closing();

        // A limit of -1 asks for a first module at most. Marking the run stopped here also
        // prevents further elements and copies.
        if (m_maxRow == -1) {
            stopped = true;
            return false;
        }
        // Elements are advanced here only when a reference is printed. For a plain selection,
        // rows() has already walked the selection with m_element, and the element() call covers
        // all of it.
        if (!m_reference.isEmpty() && m_selection && m_element < m_elementCount - 1) {
            ++m_element;
            return !stopped;
        }
        (void)prn;
        return false;
    }

    // A module break among the data: the mask, then the next module, the
    // element's data source kept on its row.
    bool maskAndBreak(bool total)
    {
        auto &prn = *m_prn;
        // The row is remembered because the mask hook gets the data source and may move it.
        // Without the return to this row, the print would resume from wherever the script left it.
        // An empty identifier leaves the position alone.
        const com::Variant oid = m_ds->RowOID();
        if (!RunPrintReportMask(m_ds, prn, *m_engine, total)) {
            stopped = true;
            return false;
        }
        if (!oid.isEmpty()) m_ds->MoveToRowOID(oid);
        prn->NextReport();
        return true;
    }

    bool rows(std::shared_ptr<clsDataSource> &source, int32_t &nRow)
    {
        auto &prn = *m_prn;
        const auto container = source ? source->ContainerReference() : nullptr;
        // The name is set before the init hook so that the script can tell which reference its
        // rows come from. It is empty when the source itself is printed.
        prn->SetDataReferenceName(!m_reference.isEmpty() && container ? container->Name() : QString());
        if (!RunPrintDataInit(source, prn, *m_engine)) {
            stopped = true;
            return false;
        }
        if (!source) return true;
        // Restarts the progress with this source's own row count, replacing the total given for
        // the whole element.
        startProgress(source->RowCount());
        while (!source->EOF_()) {
            if (!stepProgress(source)) {
                stopped = true;
                return false;
            }
            // A row the script ignores prints nothing and leaves nRow as it is, so it does not use
            // up the row limit, but the source still moves past it.
            if (!RunIgnoreReportRow(source, prn, *m_engine)) {
                // The room check comes before the row is counted and printed: when the next row
                // does not fit, the module is closed with its mask and the row goes to the next
                // one.
                if (!prn->ValidateRowDimNext() && !maskAndBreak(false)) return false;
                ++nRow;
                if (!RunPrintReportRow(source, prn, *m_engine, nRow)) {
                    stopped = true;
                    return false;
                }
            }
            // A row the script asks for again stays; the limits still count
            // it, so that a script asking for ever still ends.
            const bool again = prn->IgnoreNextDataRow();
            // Tested after printing, so a limit of 3 prints rows 1, 2 and 3 and then stops. The
            // values 0 and -1 do not limit rows here.
            if (m_maxRow > 0 && nRow >= m_maxRow) {
                stopped = true;
                return false;
            }
            if (!again) {
                // A plain selection moves from one chosen row to the next instead of calling
                // RowNext, which would print rows nobody selected. With three chosen rows
                // m_element goes 0, 1, 2 and the loop then breaks without reaching the end of the
                // source.
                if (!m_reference.isEmpty() || !m_selection) {
                    source->RowNext();
                } else {
                    if (m_element >= m_elementCount - 1) break;
                    ++m_element;
                    positionOn(*m_ds, *m_selection, m_element);
                }
            }
            // In a first-module run, the first completed module ends the print at once and the
            // remaining rows are not read.
            if (prn->ReportModuleCount() > 0 && m_maxRow == -1) {
                stopped = true;
                return false;
            }
        }
        return true;
    }

    void noteLines(const QStringList &notes, int32_t &nRow)
    {
        auto &prn = *m_prn;
        // The step is missing from the loop header because k advances only when the script does
        // not ask for the same line again.
        for (int32_t k = 0; k <= lastNote && !stopped;) {
            if (!stepProgress(m_ds)) {
                stopped = true;
                return;
            }
            // As with data rows, the break comes before the line, but the mask runs with its total
            // argument true since the data rows are finished.
            if (!prn->ValidateRowDimNext()) {
                if (!maskAndBreak(true)) return;
                // Looked at only just after a break, when the module count can have grown.
                // Reaching 16 modules in a preview warns the user and stops the run; a real print
                // is not limited.
                if (m_preview && prn->ReportCount() >= kPreviewModuleLimit) {
                    ui::MsgBox(QStringLiteral("Il numero massimo di pagine per l'anteprima \u00e8 %1\r\r"
                                              "Anteprima di stampa interrotta...")
                                   .arg(kPreviewModuleLimit));
                    stopped = true;
                    return;
                }
            }
            ++nRow;
            if (!RunPrintNoteRow(notes[k], m_ds, prn, *m_engine, nRow)) {
                stopped = true;
                return;
            }
            if (!prn->IgnoreNextDataRow()) ++k;
            if (prn->ReportModuleCount() > 0 && m_maxRow == -1) stopped = true;
        }
    }

    void closing()
    {
        auto &prn = *m_prn;
        // The count from before the mask shows whether the mask hook itself went on to another
        // module. If it did, a second NextReport here would break once too often.
        int16_t count = prn->ReportCount();
        while (!prn->ReportModuleIsEmpty()) {
            // After the row loop the source normally stands past its last row. Going back to it
            // gives the total mask a current row to read; an empty source has none to go back to.
            if (m_ds->EOF_() && !m_ds->DataEmpty()) m_ds->RowLast();
            if (!RunPrintReportMask(m_ds, prn, *m_engine, true)) {
                stopped = true;
                return;
            }
            // Once the script reports the total module printed, a break is made only if something
            // is still on the page. Otherwise the module is closed here, provided the count has
            // not changed during the mask. The loop repeats until the module is empty, so totals
            // may spread over several modules.
            if (prn->TotalModulePrinted()) {
                if (!prn->ReportModuleIsEmpty()) prn->NextReport();
            } else if (prn->ReportCount() == count) {
                prn->NextReport();
            }
            count = prn->ReportCount();
        }
    }

    QWidget *m_parent;
    std::shared_ptr<clsDataSource> &m_ds;
    int32_t m_maxRow;
    bool m_preview;
    QString m_noteField;
    const com::Variant *m_selection;
    std::shared_ptr<itfProgress> m_progress;
    std::shared_ptr<printing::clsCustomReport> *m_prn = nullptr;
    std::shared_ptr<script::ScriptControl> m_engine;
    QString m_reference;
    // m_element is zero-based, and the last valid value is m_elementCount - 1.
    int32_t m_elementCount = 1, m_element = 0;
};

// The condition on the profile table for the data source's table chain.
QString profileCondition(const clsDataSource &ds, const QString &referenceName)
{
    std::shared_ptr<clsTable> table = ds.Table();
    // For a named reference the search starts at the table that declares it, which may be a
    // parent. If none declares it, the source's own table is kept.
    if (!referenceName.isEmpty() && referenceName != QLatin1String("*")) {
        if (auto declaring = table->SearchRefInTableChain(referenceName)) table = declaring;
    }
    QString condition;
    for (; table;) {
        condition += QStringLiteral("NomeTabellaOrigine=") + quoted(table->Name());
        if (referenceName == QLatin1String("*")) {
            // The star accepts any profile tied to a reference, at each level of the chain.
            condition += QStringLiteral(" AND NomeReference<>''");
        } else if (!referenceName.isEmpty()) {
            condition += QStringLiteral(" AND NomeReference=") + quoted(referenceName);
            // A named reference belongs to one table, so its parents are not added.
            break;
        }
        if (!table->HaveParent()) break;
        // The part built so far is bracketed before the next table is joined. For table B with
        // parent A and no reference, the result reads (NomeTabellaOrigine=B) OR
        // NomeTabellaOrigine=A, with both names quoted.
        condition = QStringLiteral("(") + condition + QStringLiteral(") OR ");
        table = table->ParentTable();
    }
    return condition;
}

QString notFoundText(clsDataSource &ds, const QString &referenceName)
{
    QString text = QStringLiteral("Report non trovato/i\r\rConfigurare almeno un Report per i dati <") +
                   ds.Table()->Description();
    if (referenceName == QLatin1String("*") || referenceName == kAllReferences) {
        text += QLatin1Char('.') + referenceName;
    } else if (!referenceName.isEmpty()) {
        // Shows the reference's presentation name when the source knows it, else the raw name.
        const auto ref = ds.ColReference(com::Variant(referenceName));
        text += QLatin1Char('.') + (ref ? ref->PresentationName() : referenceName);
    }
    return text + QStringLiteral(">...");
}

// The print dialog chooses the printer (it becomes the default while it
// shows, as the old dialog made it) and maybe the copies; the default
// printer is put back after. False: cancelled.
bool choosePrinter(QString &printer, int16_t &copies, bool fixed, bool askPrinter)
{
    QString driver, port;
    const QString remembered = modOSWinUtil::GetDefaultPrinterName(driver, port);
    // Set up before the dialog opens, so the former default printer comes back on each way out,
    // cancelling included. If there was no default, nothing is restored.
    auto restore = qScopeGuard([&] {
        if (!remembered.isEmpty()) modOSWinUtil::SetDefaultPrinterName(remembered, driver, port);
    });
    ui::CommonDialog dialog;
    dialog.setDialogTitle(QStringLiteral("Selezione stampante"));
    dialog.setFlags(262209);
    dialog.setCopies(copies);
    dialog.setPrinterDefault(true);
    // Makes a cancel raise the ComError caught below, which is how it is told apart from a
    // confirmation.
    dialog.setCancelError(true);
    try {
        dialog.ShowPrinter();
    } catch (const com::ComError &) {
        return false;
    }
    QString d, p;
    // The choice is read back from the system default, so this must run before the guard restores
    // the old one on return.
    printer = modOSWinUtil::GetDefaultPrinterName(d, p);
    // The copies are asked for separately only if the caller did not fix them, the profile asks
    // for the printer and the dialog left the number unchanged.
    if (!fixed && askPrinter && dialog.Copies() == copies) {
        for (;;) {
            const QString answer = ui::InputBox(QStringLiteral("IMPOSTARE IL NUMERO DI COPIE:\r\r(min 1, max 9999)"),
                                                printer, QString::number(copies));
            if (answer.isEmpty()) return false;
            const com::Variant value(answer);
            if (!vb::IsNumeric(value)) continue;
            // Rounded before the range test: 0.4 becomes 0 and is asked again, 2.6 becomes 3. The
            // upper bound of 9999 also keeps the value within int16_t.
            const double wanted = std::nearbyint(vb::CDbl(value).toDouble());
            if (wanted < 1 || wanted > 9999) continue;
            copies = int16_t(wanted);
            return true;
        }
    }
    copies = dialog.Copies();
    return true;
}

bool columnTrue(clsDataSource &ds, const QString &column)
{
    // The existence test comes first, so a column missing from the table chain counts as false and
    // is not read.
    return ds.Table()->SearchColInTableChain(column, false) && ds.ColValueBool(com::Variant(column));
}

} // namespace

namespace {

// The profiles found under `condition` (the source's part), narrowed by
// name and group, their names written to `names` in query order.
bool findProfiles(QString condition, const QString &group, const QString &reportName, bool filterGroup,
                  com::Variant *names, const std::shared_ptr<clsDataSource> &source,
                  const std::shared_ptr<clsDatabase> &database, const std::shared_ptr<clsConnection> &connection)
{
    // The incoming condition can hold several ORs. Without the brackets, AND would bind to the
    // last table alone and the other tables' profiles would pass unfiltered.
    if (!reportName.isEmpty())
        condition = QStringLiteral("(") + condition + QStringLiteral(") AND NomeProspetto=") + quoted(reportName);
    if (!group.isEmpty() && filterGroup && group != QLatin1String("*"))
        condition = QStringLiteral("(") + condition + QStringLiteral(") AND NomeGruppo=") + quoted(group);

    std::shared_ptr<clsDataSource> found;
    DataSourceQuery query{.where = condition, .readOnly = true};
    // A source supplies its own database; otherwise the caller's database and connection are used.
    // A database without the profile table gives false, not an error.
    if (source) {
        if (!source->Table()->Tables()->Exist(kProfiles)) return false;
        found = source->GetDataSource(kProfiles, query);
    } else {
        if (!database || !database->Tables()->Exist(kProfiles)) return false;
        found = database->Tables()->Item(com::Variant(kProfiles))->GetDataSource(connection, query);
    }
    const bool any = !found->DataEmpty();
    // The names are written only when something was found; on a false result the caller's variant
    // keeps its old value.
    if (any && names) {
        std::vector<com::Variant> values;
        for (found->RowFirst(); !found->EOF_(); found->RowNext())
            values.emplace_back(found->ColValueStr(com::Variant(QStringLiteral("NomeProspetto"))));
        *names = com::Variant(com::SafeArray::fromList(std::move(values)));
    }
    return any;
}

// The profiles of a table and of each of its parents.
QString tableChainCondition(std::shared_ptr<clsTable> table)
{
    // Gives an empty string for a null table, which would not be a usable condition; the callers
    // test for null first and use kAllProfiles instead.
    QString condition;
    for (; table; table = table->HaveParent() ? table->ParentTable() : nullptr) {
        if (!condition.isEmpty()) condition += QStringLiteral(" OR ");
        condition += QStringLiteral("NomeTabellaOrigine=") + quoted(table->Name());
    }
    return condition;
}

// Selects the profiles of any table, and being a real condition it can be narrowed with AND like
// the others.
const QString kAllProfiles = QStringLiteral("Not NomeTabellaOrigine IS NULL");

} // namespace

bool FindReportProfiles(const std::shared_ptr<clsDataSource> &p_objSource, const QString &p_strGroup,
                        const QString &p_strReportName, bool p_blnFilterGroup, com::Variant *p_arrRetNames,
                        const std::shared_ptr<clsDatabase> &p_objDatabase,
                        const std::shared_ptr<clsConnection> &p_objConnection)
{
    const QString condition = p_objSource ? tableChainCondition(p_objSource->Table()) : kAllProfiles;
    return findProfiles(condition, p_strGroup, p_strReportName, p_blnFilterGroup, p_arrRetNames, p_objSource,
                        p_objDatabase, p_objConnection);
}

// No data source is handed on, so the database argument is required here: without it the answer is
// false.
bool FindReportProfiles(const std::shared_ptr<clsTable> &p_objSource, const QString &p_strGroup,
                        const QString &p_strReportName, bool p_blnFilterGroup, com::Variant *p_arrRetNames,
                        const std::shared_ptr<clsDatabase> &p_objDatabase,
                        const std::shared_ptr<clsConnection> &p_objConnection)
{
    const QString condition = p_objSource ? tableChainCondition(p_objSource) : kAllProfiles;
    return findProfiles(condition, p_strGroup, p_strReportName, p_blnFilterGroup, p_arrRetNames, nullptr,
                        p_objDatabase, p_objConnection);
}

bool FindReportProfiles(const QString &p_strTableName, const QString &p_strGroup, const QString &p_strReportName,
                        bool p_blnFilterGroup, com::Variant *p_arrRetNames,
                        const std::shared_ptr<clsDatabase> &p_objDatabase,
                        const std::shared_ptr<clsConnection> &p_objConnection)
{
    // A name alone: that table's profiles, not its parents'.
    const QString condition =
        p_strTableName.isEmpty() ? kAllProfiles : QStringLiteral("NomeTabellaOrigine=") + quoted(p_strTableName);
    return findProfiles(condition, p_strGroup, p_strReportName, p_blnFilterGroup, p_arrRetNames, nullptr,
                        p_objDatabase, p_objConnection);
}

bool PrintCustomReport(QWidget *p_objParentForm, std::shared_ptr<clsDataSource> &p_objDS,
                       std::shared_ptr<printing::clsCustomReport> p_objReport, const QString &p_strReferenceName,
                       QString &p_strReportName, int32_t p_nMaxRow, bool p_blnPreview, int16_t p_nCopyNum,
                       const QString &p_strFieldName_Note, com::Variant *p_colBookmarks,
                       const QString &p_strContextName, const QString &p_strPrintedFlagFieldName,
                       std::shared_ptr<itfProgress> p_objProgress, bool p_blnFilterByContext,
                       QString &p_strDefaultPrinter, bool p_blnForceFullScreen, int32_t *p_nPageCount)
{
    // Without bookmarks the current position matters: a reference needs a current row to belong
    // to, while a plain print needs only a source with rows.
    const bool wholeSource = isNothing(p_colBookmarks);
    if (wholeSource) {
        if (!p_strReferenceName.isEmpty() && (!p_objDS || p_objDS->EOF_() || p_objDS->BOF())) {
            ui::MsgBox(QStringLiteral("Devi selezionare l'elemento da stampare"), ui::vbInformation);
            return false;
        }
        if (p_strReferenceName.isEmpty() && (!p_objDS || p_objDS->DataEmpty())) {
            ui::MsgBox(QStringLiteral("Nessun elemento da stampare"), ui::vbInformation);
            return false;
        }
    }
    const bool printedFlag =
        !p_strPrintedFlagFieldName.isEmpty() && !p_strPrintedFlagFieldName.startsWith(kCustomCommand);
    // A page object from the caller skips the choice of profile and printer altogether, and its
    // reference and copies are the caller's.
    std::shared_ptr<printing::clsCustomReport> prn = p_objReport;
    QString reference = p_strReferenceName;
    int16_t copies = p_nCopyNum;
    bool result = false;
    bool simpleInfoSaved = false, simpleInfo = false, printedRun = false;
    // Declared outside the try so that the handler can still ask whether this run owns the message
    // window.
    std::unique_ptr<Run> run;
    try {
        if (!prn) {
            const QString condition = [&] {
                QString c = profileCondition(*p_objDS, p_strReferenceName);
                if (!p_strReportName.isEmpty())
                    c = QStringLiteral("(") + c + QStringLiteral(") AND NomeProspetto=") + quoted(p_strReportName);
                if (!p_strContextName.isEmpty() && p_blnFilterByContext && p_strContextName != QLatin1String("*"))
                    c = QStringLiteral("(") + c + QStringLiteral(") AND NomeGruppo=") + quoted(p_strContextName);
                return c;
            }();
            if (!p_objDS->Table()->Tables()->Exist(kProfiles)) return false;
            auto profiles = p_objDS->GetDataSource(
                kProfiles, DataSourceQuery{.fields = QStringLiteral("*,NomeProspetto"), .where = condition,
                                           .orderBy = QStringLiteral("NomeProspetto")});
            if (profiles->DataEmpty()) {
                ui::MsgBox(notFoundText(*p_objDS, p_strReferenceName), ui::vbInformation);
                return false;
            }
            // One match is used directly; several are shown for the user to choose from, and an
            // empty answer cancels the print. The profile is then read from the row where the list
            // left the source.
            if (profiles->RowCount() > 1) {
                auto list = kforms::clsKestrelForm::Implicit()->GetDataForm(profiles, p_objParentForm);
                const com::Variant chosen = list->ShowRowsEx(true, QStringLiteral("NomeProspetto"), {}, false,
                                                             com::Variant::missing(), true, vybDefault, false, vybTrue);
                if (chosen.isEmpty() || chosen.isMissing()) return false;
            }
            const Profile profile = Profile::read(*profiles);
            p_strReportName = profile.name;

            bool fixed = false;
            // A negative number fixes the copies: -3 prints 3 whatever the profile says. A
            // positive one is a minimum: 1 asked and 2 in the profile gives 2.
            if (copies < 0) {
                copies = int16_t(-copies);
                fixed = true;
            } else if (profile.copies > copies) {
                copies = profile.copies;
            }
            QString printer = profile.printer;
            if (p_blnPreview) {
                copies = 1;
            } else if (!p_strDefaultPrinter.isEmpty()) {
                // A printer already known to the caller wins over the profile's and avoids the
                // dialog. The dialog's choice is written back to the same argument, so a series of
                // prints sharing it asks once.
                printer = p_strDefaultPrinter;
            } else if (printer.isEmpty() || profile.askPrinter) {
                if (!choosePrinter(printer, copies, fixed, profile.askPrinter)) return false;
                p_strDefaultPrinter = printer;
            }
            prn = std::make_shared<printing::clsCustomReport>();
            com::Variant device(printer);
            // In a preview the window takes the printer's place as device, except for names
            // beginning with a backslash and a space, which stay the device even then.
            if (!printer.startsWith(QLatin1String("\\ ")) && p_blnPreview)
                device = com::Variant(com::DispatchPtr(printing::frmCustomReportPreview::instance()));
            prn->SetParameter(device, profile.height, profile.width, profile.top, profile.left, profile.columns,
                              profile.rowDim, profile.rowsTop, profile.rowsBottom, profile.backImage,
                              profile.bottomImage, profile.script, profile.horizontal, profile.group, QString(),
                              QStringLiteral("Arial"));
            // The profile's reference replaces the caller's, which may have been just a filter
            // such as the star.
            reference = profile.reference;
        }
        if (copies < 1) copies = 1;
        if (!p_strContextName.isEmpty()) prn->setContextName(p_strContextName);
        // Asked before anything is printed, with No as the default button, since the element's
        // flag says it was already completed.
        if (!reference.isEmpty() && printedFlag && p_objDS && columnTrue(*p_objDS, p_strPrintedFlagFieldName)) {
            if (ui::MsgBox(QStringLiteral("LA STAMPA RISULTA GIA' COMPLETATA...\r\rCONTINUARE ?"),
                           ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) != ui::vbYes)
                return false;
        }
        auto connection = p_objDS->Connection();
        simpleInfo = connection->UseSimpleInfoDataSource();
        // Set only after the old value has been read, so the handler does not restore a value it
        // never had. The early returns above all happen before the connection is changed.
        simpleInfoSaved = true;
        connection->setUseSimpleInfoDataSource(true);

        // A printer chosen in the preview makes the run a print: the same
        // page object, profile and copies once more, on that printer.
        bool preview = p_blnPreview;
        for (;;) {
            run = std::make_unique<Run>(p_objParentForm, p_objDS, p_nMaxRow, preview, p_strFieldName_Note,
                                        wholeSource ? nullptr : p_colBookmarks, p_objProgress);
            run->execute(prn, reference, copies);
            result = !run->stopped;
            // Read before EndReports. If a print follows the preview, the second pass overwrites
            // the count.
            if (p_nPageCount) *p_nPageCount = prn->ReportCount();
            // A print, or a preview whose output went to an external application, has nothing to
            // show in the window and ends here.
            if (!preview || prn->ExternalAppObject()) {
                prn->EndReports();
                break;
            }
            auto window = printing::frmCustomReportPreview::instance();
            // An empty last module would otherwise remain as a blank page, so it is cancelled
            // before the window is shown.
            if (prn->ReportModuleIsEmpty()) window->CancelAddingPage();
            const int16_t modules = prn->ReportCount();
            prn->EndReports();
            if (modules == 0) break;
            QString id, caption;
            if (p_strPrintedFlagFieldName.startsWith(kCustomCommand)) {
                // "CustomCommand:A|B" gives id A and caption B. A missing part comes out as an
                // empty string.
                const QStringList parts = p_strPrintedFlagFieldName.mid(kCustomCommand.size()).split(QLatin1Char('|'));
                id = parts.value(0);
                caption = parts.value(1);
            }
            // The pages are looked at with the program's usual pointer.
            QString chosen;
            {
                const int16_t pointer = ui::Screen::MousePointer();
                auto restore = qScopeGuard([pointer] { ui::Screen::setMousePointer(pointer); });
                ui::Screen::setMousePointer(ui::vbDefault);
                chosen = window->ShowPreview(p_objParentForm, p_blnForceFullScreen, id, caption);
            }
            // Nothing chosen means the preview was closed without printing. A printer name leads
            // to one more pass, which ends at the check above because preview is now false.
            if (chosen.isEmpty()) break;
            preview = false;
            prn->ChangePrinter(chosen);
        }
        printedRun = !preview;
        // Put back before the row is updated below, so that the update runs with the connection's
        // usual setting.
        connection->setUseSimpleInfoDataSource(simpleInfo);
        simpleInfoSaved = false;

        // The printed flag is offered only after a real, unstopped print of a reference, on a
        // writable source whose column exists and is not yet true. A preview alone does not get
        // here.
        if (result && !reference.isEmpty() && printedFlag && printedRun && p_objDS && !p_objDS->ReadOnly() &&
            p_objDS->Table()->SearchColInTableChain(p_strPrintedFlagFieldName, false) &&
            !p_objDS->ColValueBool(com::Variant(p_strPrintedFlagFieldName))) {
            if (ui::MsgBox(QStringLiteral("STAMPATO CORRETTAMENTE ?\r\r"
                                          "NOTA: confermare solo se si considera completata la fase di stampa."),
                           ui::vbYesNo | ui::vbQuestion) == ui::vbYes) {
                // The run's own window was unloaded by endProgress(), so it is opened again for
                // the update and must be unloaded again afterwards.
                const bool ownMessage = run->messageShown && !run->messageFailed;
                if (ownMessage) {
                    try {
                        kforms::frmMessage::Default().ShowMsg(QStringLiteral("Conferma stampa campletata..."),
                                                              p_objParentForm);
                    } catch (const com::ComError &) {
                        // The message window's failures never stop the run.
                    }
                }
                p_objDS->setColValue(com::Variant(p_strPrintedFlagFieldName), com::Variant(true));
                p_objDS->UpdateRow(false);
                if (ownMessage) kforms::frmMessage::Default().Unload();
            }
        }
    } catch (const com::ComError &e) {
        modForm::ShowError(e, QStringLiteral("Si e' verificato un errore durante la stampa:\r\r") + e.description());
        // An exception bypasses endProgress(), so a window owned by the run is taken down here,
        // and the connection setting is restored next.
        if (run && run->messageShown && !run->messageFailed) kforms::frmMessage::Default().Unload();
        if (simpleInfoSaved && p_objDS) p_objDS->Connection()->setUseSimpleInfoDataSource(simpleInfo);
        // Only a page object made in this call is ended here; one passed in stays the caller's to
        // end.
        if (prn && !p_objReport) {
            try {
                prn->EndReports();
            } catch (const com::ComError &) {
                // The job's own end errors are ignored, as always.
            }
        }
    }
    return result;
}

} // namespace modCustomReport

namespace kforms {

namespace {
ReportProfilesTable::Maker &maker()
{
    // A function-local static is built on first use, so a maker can be registered during static
    // initialisation of another unit without depending on the order.
    static ReportProfilesTable::Maker m;
    return m;
}
} // namespace

void ReportProfilesTable::setMaker(Maker m) { maker() = std::move(m); }

std::shared_ptr<itfDefTable> ReportProfilesTable::Create(const QString &p_strTableName)
{
    // Returns null until a maker has been set, so callers must check the result.
    return maker() ? maker()(p_strTableName) : nullptr;
}

} // namespace kforms
