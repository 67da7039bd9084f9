// The classic data form's pop-up menus: tools, associated data, reference,
// parent, progressive-code, calculator and currency, and file functions.
// Most items only queue their function on the form's 1 ms timer, so that the
// menu has closed before the function opens other windows.

#include "kestrel_forms/dataform/dataForm_p.h"

#include "ui/controls/Menus.h"
#include "ui/controls/Timer.h"

#include <QTimer>

namespace kforms {

// Builds the form's seven pop-up menus once and connects each command to its handler. A click
// takes one of three routes: it runs at once, it waits for the next turn of the event loop, or it
// is queued by name through queueFunction. The four small helpers at the top create the items and
// choose the route, and the rest is one block per menu, where the order of the calls is the order
// of the entries. Items are kept in fields when they are needed after this method; bars and
// submenu heads are not.
void frmDataForm::Impl::buildMenus()
{
    // Top-level menus are created hidden, with the form passed as their owner, and they have to be
    // popped up explicitly.
    const auto menu = [this](const char *name, const char *caption) {
        auto *m = new ui::MenuItem(QString::fromLatin1(name), QString::fromUtf8(caption), q);
        m->setVisible(false);
        return m;
    };
    const auto item = [](ui::MenuItem *parent, const char *name, const char *caption) {
        return parent->addItem(QString::fromLatin1(name), QString::fromUtf8(caption));
    };
    // Passing this as the context object ends the connection when the Impl is destroyed, so no
    // handler runs on a dead object.
    const auto on = [this](ui::MenuItem *m, auto handler) { connect(m, &ui::MenuItem::Click, this, handler); };
    // The click handler keeps the bare pointer and reads it at click time, long after this method
    // has returned. Pass only string literals or other text that lives as long as the program.
    const auto queued = [this, on](ui::MenuItem *m, const char *function) {
        on(m, [this, function] { queueFunction(QString::fromLatin1(function)); });
    };
    // Commands that open windows run once the menu has closed.
    const auto later = [this, on](ui::MenuItem *m, auto handler) {
        // A zero delay does not mean an immediate call: the handler runs when control is back in
        // the event loop. It is copied into the timer call, and it is dropped if the Impl is
        // destroyed first.
        on(m, [this, handler] { QTimer::singleShot(0, this, handler); });
    };

    mnuTools = menu("mnuTools", "Strumenti");
    mnuExportText = item(mnuTools, "mnuExportText", "Esporta &Testo");
    mnuExportWeb = item(mnuTools, "mnuExportWeb", "Esporta &Web (html)");
    item(mnuTools, "mnuToolsBar1", "-");
    // A local is enough here, since this entry only opens the submenu and has no click handler of
    // its own.
    ui::MenuItem *clipboard = item(mnuTools, "mnuExportClipboard", "Esporta su &Appunti");
    mnuExpClipText = item(clipboard, "mnuExpClipText", "Formato Testo");
    mnuExpClipHtml = item(clipboard, "mnuExpClipHtml", "Formato Html");
    mnuCopyDataFrom = item(mnuTools, "mnuCopyDataFrom", "Copia dati da altro elemento...");
    item(mnuTools, "mnuToolsBar2", "-");
    mnuPrintForm = item(mnuTools, "mnuPrintForm", "Stampa videata...");
    mnuViewLockInfo = item(mnuTools, "mnuViewLockInfo", "Informazioni sui dati bloccati...");
    item(mnuTools, "mnuToolBar3", "-");
    mnuAutoInsOnEntry = item(mnuTools, "mnuAutoInsOnEntry", "Attiva in entrata l'inserimento assistito (Auto)");
    mnuAggregate = item(mnuTools, "mnuAggregate", "Rappresentazione Aggregata");
    mnuEssential = item(mnuTools, "mnuEssential", "Solo dati essenziali");
    item(mnuTools, "mnuToolBar4", "-");
    mnuCancelControlsRedim = item(mnuTools, "mnuCancelControlsRedim", "Ripristina le dimensioni predefinite dei controlli");
    item(mnuTools, "mnuToolBar5", "-");
    mnuRelativeBaseFilePath = item(mnuTools, "mnuRelativeBaseFilePath", "Indirizzario di base per Immagini/Documenti...");
    // The format number is the same for files and clipboard: 0 is text and 1 is html.
    later(mnuExportText, [this] { ExportRowToFile(0); });
    later(mnuExportWeb, [this] { ExportRowToFile(1); });
    later(mnuExpClipText, [this] { exportRowToClipboard(0); });
    later(mnuExpClipHtml, [this] { exportRowToClipboard(1); });
    later(mnuCopyDataFrom, [this] { mnuCopyDataFrom_Click(); });
    later(mnuPrintForm, [this] { mnuPrintForm_Click(); });
    later(mnuViewLockInfo, [this] { mnuViewLockInfo_Click(); });
    // The one command of this menu that runs directly inside the click.
    on(mnuAutoInsOnEntry, [this] { mnuAutoInsOnEntry_Click(); });
    later(mnuAggregate, [this] { mnuAggregate_Click(); });
    later(mnuEssential, [this] { mnuEssential_Click(); });
    later(mnuCancelControlsRedim, [this] { mnuCancelControlsRedim_Click(); });
    later(mnuRelativeBaseFilePath, [this] { mnuRelativeBaseFilePath_Click(); });

    mnuAssociation = menu("mnuAssociation", "Dati associati");
    // The array takes the new item as its element 0, which serves as a disabled heading. The
    // entries that can be chosen are further elements.
    mnuRefItem = std::make_unique<ui::MenuArray>(item(mnuAssociation, "mnuRefItem", "< Riferimenti >"));
    mnuContItem = std::make_unique<ui::MenuArray>(item(mnuAssociation, "mnuContItem", "< Contenitori >"));
    mnuRefItem->Item(0)->setEnabled(false);
    mnuContItem->Item(0)->setEnabled(false);
    // The index is only the position in the menu; the number that gets queued is the entry's Tag.
    // An entry at position 1 with Tag 3 queues "mnuRefItem(3)". The Tag is read at click time, so
    // whoever adds entries must set it. The connection belongs to this array object, and replacing
    // the array would lose it.
    connect(mnuRefItem.get(), &ui::MenuArray::Click, this, [this](int index) {
        queueFunction(QStringLiteral("mnuRefItem(") + QString::number(mnuRefItem->Item(index)->Tag().toInt()) + QLatin1Char(')'));
    });
    // Same scheme, with a prefix of its own: the prefix is all that separates a container numbered
    // 3 from a reference numbered 3 in the queue.
    connect(mnuContItem.get(), &ui::MenuArray::Click, this, [this](int index) {
        queueFunction(QStringLiteral("mnuContItem(") + QString::number(mnuContItem->Item(index)->Tag().toInt())
                      + QLatin1Char(')'));
    });

    mnuReferenceFunc = menu("mnuReferenceFunc", "ReferenceFunc");
    mnuEditRef = item(mnuReferenceFunc, "mnuEditRef", "&Visualizza / Modifica...");
    item(mnuReferenceFunc, "mnuRefBar", "-");
    mnuSelRef = item(mnuReferenceFunc, "mnuSelRef", "&Seleziona...");
    mnuAddRef = item(mnuReferenceFunc, "mnuAddRef", "&Aggiungi...");
    mnuDeleteRef = item(mnuReferenceFunc, "mnuDeleteRef", "&Elimina");
    // Here the text is the only link between the item and its function, and the compiler cannot
    // check it. If a name changes, the code that runs queued functions must change with it.
    queued(mnuEditRef, "mnuEditRef");
    queued(mnuSelRef, "mnuSelRef");
    queued(mnuAddRef, "mnuAddRef");
    queued(mnuDeleteRef, "mnuDeleteRef");

    mnuParentFunc = menu("mnuParentFunc", "ParentFunc");
    mnuParentSelect = item(mnuParentFunc, "mnuParentSelect", "&Seleziona...");
    mnuParentNew = item(mnuParentFunc, "mnuParentNew", "&Nuovo");
    queued(mnuParentSelect, "mnuParentSelect");
    queued(mnuParentNew, "mnuParentNew");

    mnuIndexCodeFunc = menu("mnuIndexCodeFunc", "IndexCodeFunc");
    mnuIndexCodeNew = item(mnuIndexCodeFunc, "mnuIndexCodeNew", "&Nuovo progressivo");
    item(mnuIndexCodeFunc, "mnuIndexCodeBar", "-");
    mnuIndexCodeMax = item(mnuIndexCodeFunc, "mnuIndexCodeMax", "Progressivo maggiore");
    mnuIndexCodeMin = item(mnuIndexCodeFunc, "mnuIndexCodeMin", "Progressivo minore");
    // The argument selects the action: 0 takes a new progressive number, 1 the greater one, 2 the
    // smaller one. All three run at once, within the click.
    on(mnuIndexCodeNew, [this] { mnuIndexCode(0); });
    on(mnuIndexCodeMax, [this] { mnuIndexCode(1); });
    on(mnuIndexCodeMin, [this] { mnuIndexCode(2); });

    mnuCurrencyFunc = menu("mnuCurrencyFunc", "CurrencyFunc");
    mnuCalcUtility = item(mnuCurrencyFunc, "mnuCalcUtility", "&Calcolatrice...");
    mnuReadCalcUtility = item(mnuCurrencyFunc, "mnuReadCalcUtility", "&Leggi calcolatrice");
    mnuCalcPercFormula = item(mnuCurrencyFunc, "mnuCalcPercFormula", "Percentuale da &Formula...");
    item(mnuCurrencyFunc, "mnuCurrencyBar", "-");
    mnuCurrencyConvert = item(mnuCurrencyFunc, "mnuCurrencyConvert", "Converti in");
    mnuCurrencySetFrom = item(mnuCurrencyFunc, "mnuCurrencySetFrom", "Imposta da");
    // The two calculator commands are queued by name, while the percentage and currency commands
    // below are called directly after the menu closes.
    queued(mnuCalcUtility, "mnuCalcUtility");
    queued(mnuReadCalcUtility, "mnuReadCalcUtility");
    later(mnuCalcPercFormula, [this] { mnuCalcPercFormula_Click(); });
    later(mnuCurrencyConvert, [this] { mnuCurrencyConvert_Click(); });
    later(mnuCurrencySetFrom, [this] { mnuCurrencySetFrom_Click(); });

    mnuGeneralFunc = menu("mnuGeneralFunc", "GeneralFunc");
    mnuFileEditView = item(mnuGeneralFunc, "mnuFileEditView", "&Visualizza / Avvia...");
    mnuFileSelect = item(mnuGeneralFunc, "mnuFileSelect", "&Seleziona file...");
    item(mnuGeneralFunc, "mnuFileBar1", "-");
    mnuFileImaging = item(mnuGeneralFunc, "mnuFileImaging", "&Presentazione / Acquisizione...");
    mnuFileFolder = item(mnuGeneralFunc, "mnuFileFolder", "&Apri cartella...");
    item(mnuGeneralFunc, "mnuFileBar2", "-");
    // Another submenu head without a handler; only its three children act.
    ui::MenuItem *fileNew = item(mnuGeneralFunc, "mnuFileNew", "Crea &Nuovo file");
    mnuFileNewTxt = item(fileNew, "mnuFileNewTxt", "&Testo (txt)...");
    mnuFileNewDoc = item(fileNew, "mnuFileNewDoc", "&Documento (doc)...");
    mnuFileNewHtml = item(fileNew, "mnuFileNewHtml", "&Internet (html)...");
    later(mnuFileEditView, [this] { mnuFileEditView_Click(); });
    later(mnuFileSelect, [this] { mnuFileSelect_Click(); });
    // The only file command that goes through the named queue; its neighbours use the zero-delay
    // call.
    queued(mnuFileImaging, "mnuFileImaging");
    later(mnuFileFolder, [this] { mnuFileFolder_Click(); });
    // The argument is the extension of the file to create, without a dot. The html entry passes
    // "htm", so code that compares extensions must expect the three-letter form.
    later(mnuFileNewTxt, [this] { newFieldFile(QStringLiteral("txt")); });
    later(mnuFileNewDoc, [this] { newFieldFile(QStringLiteral("doc")); });
    later(mnuFileNewHtml, [this] { newFieldFile(QStringLiteral("htm")); });
}

} // namespace kforms
