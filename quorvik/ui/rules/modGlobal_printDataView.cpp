/*
 * Sends the rows of a data source to a printer, a preview or a file, trying three ways in turn: a
 * fixed layout chosen by table name and section, the users' report profiles, and last a browser
 * page that the user has to accept. A fixed layout is filled from a copy of the rows read into
 * memory, made while the view's events are off. The text about the selection is one shared string,
 * which has to be set before the print begins.
 */
#include "quorvik/ui/rules/modGlobal_printDataView.h"

#include "quorvik/services/modZentoFormUtility.h"
#include "quorvik/ui/printing/FixedLayouts.h"
#include "quorvik/ui/shell/commands/modZentoFormUtility_view.h"

#include "kestrel_forms/reports/modCustomReport.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "table/clsTable.h"
#include "util/modGlobal_types.h"

#include "ado/Recordset.h"
#include "com/CaughtError.h"
#include "com/ComError.h"
#include "printing/BandedReport.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include <QApplication>
#include <QScopeGuard>

#include <exception>

namespace quorvik::modGlobal {

using namespace Qt::StringLiterals;

namespace {

QWidget *activeWindow()
{
    // An open modal dialog blocks the other windows, so it has to be the owner of whatever is
    // shown next.
    if (QWidget *modal = QApplication::activeModalWidget()) return modal;
    return QApplication::activeWindow();
}

} // namespace

QString &DetailViewInfo()
{
    // One string for the whole program, returned by reference: an assignment to the result is what
    // the next fixed layout shows.
    static QString text;
    return text;
}

printing::ReportData ReadReportRows(const std::shared_ptr<clsDataSource> &ds)
{
    const Kestrel_DatabaseType provider = ds->Connection()->ProviderType();
    ado::RecordsetPtr rs;
    // Declared outside the branch so that the clone lives until its recordset has been read to the
    // end.
    std::shared_ptr<clsDataSource> clone;
    if (provider == krxtMSSQL || ::modGlobal::IsLocalFileDatabase(provider)) {
        clone = ds->Clone(true);
        rs = clone->Recordset();
    } else {
        // The conversion can hand back the very recordset it was given, hence the identity test
        // that follows.
        rs = modZentoFormUtility::ConvertVarNumericToCurrency(ds->Recordset());
        // The view's own recordset is walked on a copy of its cursor.
        if (rs == ds->Recordset()) rs = rs->Clone();
    }
    printing::ReportData data;
    const auto &fields = rs->Fields();
    const int count = fields->Count();
    for (int i = 0; i < count; ++i) data.columns << fields->Item(i)->Name();
    // BOF and EOF together mean no rows, and MoveFirst would raise an error there. The report
    // still gets its column names.
    if (rs->BOF() && rs->EOF_()) return data;
    for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) {
        std::vector<com::Variant> row;
        row.reserve(size_t(count));
        for (int i = 0; i < count; ++i) row.push_back(fields->Item(i)->Value());
        data.rows.push_back(std::move(row));
    }
    return data;
}

void PrintDataView(std::shared_ptr<clsDataSource> &ds, int16_t mode, const QString &sectionKey)
{
    if (!ds) return;
    const auto events = ds->Events();
    // The former state is kept instead of assuming that events were on: a print started with
    // events off leaves them off.
    const bool wasDisabled = events && events->DisableEvents();
    // However the output ends, the view's events come back as they were.
    const auto restore = qScopeGuard([&] {
        if (events) events->setDisableEvents(wasDisabled);
    });
    try {
        const FixedLayoutChoice choice = ChooseFixedLayout(ds->Table()->Name(), sectionKey);
        if (!choice.layout.isEmpty()) {
            printing::BandedReport &report = FixedLayout(choice.layout);
            InitializeFixedLayout(report, DetailViewInfo());
            if (choice.codeRemoved) RemoveCodeColumn(report);
            // The cash book's heading, for each of its three sections.
            if (choice.layout == u"drPrimanota"_s)
                report.Section(u"SectionTitle"_s).control(u"txtDescrizione"_s).caption = u"Lista Pagamenti Prima Nota"_s;
            if (events) events->setDisableEvents(true);
            report.setDataSource(std::make_shared<printing::ReportData>(ReadReportRows(ds)));
            // Unloaded however the output ends: the rows go, the instance
            // stays for the next opening.
            const auto unload = qScopeGuard([&] { report.setDataSource(nullptr); });
            report.Title = sectionKey;
            switch (mode) {
            case kPrint:
                report.PrintReport(true, 0);
                break;
            case kPreview: report.Show(activeWindow()); break;
            case kExport:
                report.ExportReport();
                break;
            default: break;
            }
            return;
        }
        if (modCustomReport::FindReportProfiles(ds, {}, {}, false, nullptr, nullptr, nullptr)) {
            QString reportName, printer;
            // Without a fixed layout an export runs as a preview: only kPrint makes the preview
            // argument false.
            modCustomReport::PrintCustomReport(activeWindow(), ds, nullptr, {}, reportName, 0, mode != kPrint, 0, {},
                                               nullptr, {}, {}, nullptr, false, printer, false);
            return;
        }
        // The second button, No, is the default, so Enter alone opens no browser.
        if (ui::MsgBox(u"Non ci sono Report personalizzati per questi dati\r\rVisualizzare/Stampare da Internet Browser ?"_s,
                       ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2)
            == ui::vbYes)
            modZentoFormUtility::ShowDataInBrowser(ds, activeWindow(), {});
    } catch (const com::ComError &e) {
        ui::MsgBox(u"Operazione fallita...\r\r"_s + e.description(), ui::vbOKOnly);
    } catch (const std::exception &e) {
        ui::MsgBox(u"Operazione fallita...\r\r"_s + com::failureText(e), ui::vbOKOnly);
    }
}

} // namespace quorvik::modGlobal
