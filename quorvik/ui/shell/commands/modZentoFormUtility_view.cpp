/*
 * Turns a window's sort, search and export requests into calls on the data source it passes in: an
 * order is assigned, a Like criterion is looked for, or the rows are written to a file that the
 * desktop then opens. The search dialog is the one thing kept between calls; its last text and
 * column decide whether a search can be repeated. ToggleSortOrder and ShowDataInBrowser catch the
 * library's errors and show them.
 */
#include "quorvik/ui/shell/commands/modZentoFormUtility_view.h"

#include "quorvik/services/ArchiveProfiles.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/shell/commands/viewCommands_p.h"

#include "kestrel_forms/common/frmSearchText.h"
#include "kestrel_forms/common/modForm.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"

#include "os/modOSWinUtil.h"
#include "os/modOSWinUtil_ui.h"
#include "ui/controls/Menus.h"
#include "ui/runtime/Prompts.h"

#include <QDir>
#include <QFile>
#include <QPointer>

namespace modZentoFormUtility {

using namespace Qt::StringLiterals;

void ToggleSortOrder(const QString &columnName, std::shared_ptr<clsDataSource> &ds)
{
    try {
        QString order = columnName;
        // The direction is worked out from the data source's present order, so no click state is
        // kept here. A list such as "Data, Numero" skips this step, and so does an empty name,
        // which sets an empty order.
        if (!columnName.contains(u' ') && !columnName.contains(u',') && !columnName.isEmpty()) {
            const QString current = ds->SortOrder();
            if (current.contains(columnName))
                order = columnName + (current.contains(u"DESC"_s) ? u" ASC"_s : u" DESC"_s);
        }
        ds->setSortOrder(order);
    } catch (const com::ComError &e) {
        ui::MsgBox(e.description(), ui::vbOKOnly, quorvik::kProductName);
    }
}

namespace {

/// One search dialog for the program's run: it keeps its last text and column.
kforms::frmSearchText &searchDialog()
{
    // The guarded pointer turns null if the dialog is destroyed, and the next call then makes a
    // new one.
    static QPointer<kforms::frmSearchText> dialog;
    if (!dialog) dialog = new kforms::frmSearchText;
    return *dialog;
}

} // namespace

bool FindColumnText(QWidget *parentForm, std::shared_ptr<clsDataSource> &ds, QString &columnName, bool findNext)
{
    kforms::frmSearchText &dialog = searchDialog();
    const QString caption = ds->ColField(com::Variant(columnName))->PresentationName();
    // A repeat needs the same column and a text to look for; otherwise the dialog is shown, and
    // its own bNext decides where the search starts.
    if (columnName != dialog.sLastName || dialog.sSearchText.isEmpty()) findNext = false;
    if (!findNext) {
        if (!dialog.GetSelection(parentForm, caption, true, true)) return false;
        findNext = dialog.bNext;
    }
    const QString text = dialog.sSearchText;
    // For the text "ros" the pattern is "ros*", or "*ros*" with bInternal set.
    const QString pattern = dialog.bInternal ? u"*"_s + text + u"*"_s : text + u"*"_s;
    const QString criterion = columnName + u" Like "_s + clsDatabase::FormatStringForQuery(pattern);
    if (ds->FindRow(criterion, false, findNext)) return true;
    ui::MsgBox(u" '"_s + text + u"' non trovato"_s, ui::vbInformation, u"Ricerca in "_s + caption);
    return false;
}

void AddMenuArrayItem(ui::MenuArray &menu, const QString &caption, const QString &tag)
{
    ::modForm::AddMenuArrayItem(menu, caption, tag)->setVisible(true);
}

QString BrowserDataFile()
{
    return QDir(quorvik::GetAppDataFolder(false, true)).filePath(u"TableData.htm"_s);
}

void ShowDataInBrowser(std::shared_ptr<clsDataSource> &ds, QWidget *parentForm, const QString &fieldSequence)
{
    if (!ds) return;
    // Declared outside the try block, so the message window is closed after the catch block has
    // run, and on the early return too.
    quorvik::viewcommands::MessageWindowScope message;
    try {
        // A copy, because the field selection works on this string and the export then reads it.
        QString fields = fieldSequence;
        if (ui::MsgBox(u"Vuoi modificare la sequenza dei campi per il browser ?"_s, ui::vbYesNo | ui::vbQuestion,
                       quorvik::kProductName)
            == ui::vbYes) {
            QString keys;
            auto form = kforms::clsKestrelForm::Implicit()->GetDataForm(ds, nullptr, keys);
            const com::Variant chosen =
                form->ShowFieldsSelection(fields, u"Esportazione HTML - Selezione Campi"_s, false, false);
            if (chosen.isNullish() || !chosen.toBool()) return;
        }
        const QString file = BrowserDataFile();
        kforms::frmMessage &window = message.show(u"Esportazione dati in formato HTML..."_s, parentForm);
        if (QFile::exists(file)) QFile::remove(file);
        ds->ExportData(krxxHtm, file, window.ProgressReceiver(), fields);
        // Closed before the viewer starts; the scope's own close at the end then finds nothing to
        // do.
        message.close();
        if (!modOSWinUtil::ShellExecuteFile(file, u"open"_s))
            ui::MsgBox(u"Apertura del file non riuscita, verificare che il visualizzatore (HTML) predefinto sia "
                       u"installato e funzionante...\r\rFile: "_s
                           + file,
                       ui::vbExclamation);
    } catch (const com::ComError &e) {
        // ShowError gets two empty texts below, so the error has to be pending before the call.
        com::Err().set(e);
        ShowError(QString(), QString());
    }
}

} // namespace modZentoFormUtility
