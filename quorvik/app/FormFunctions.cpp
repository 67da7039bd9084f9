#include "quorvik/app/FormFunctions.h"

#include "quorvik/services/ProgramState.h"
#include "quorvik/ui/documents/frmListini.h"
#include "quorvik/ui/einvoice/EnvoiceTools.h"
#include "quorvik/ui/exchange/SolvaneExport.h"
#include "quorvik/ui/rules/modGlobal_sectorTaxes.h"

#include "kestrel_forms/entry/clsCustomizePanel.h"
#include "kestrel_forms/entry/clsDefFormFunctions.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "kestrel_forms/labels/modLabelPrint.h"

#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"

#include "com/Runtime.h"
#include "com/TextValues.h"
#include "os/modOSWinUtil.h"
#include "ui/controls/ImageList.h"
#include "ui/runtime/Picture.h"
#include "ui/runtime/Prompts.h"

#include <QWidget>

namespace quorvik {

using namespace Qt::StringLiterals;

namespace {

enum class IconList { Toolbar, Tree };

struct FixedFunction {
    const char *name;
    const char *table;
    const char *description;
    const char *icon;
    IconList list = IconList::Toolbar;
};

const FixedFunction kFixed[] = {
    {"ViewElectronicEnvoiceHML", "Vendite", "Anteprima Fattura Elettronica", "Adjourn"},
    {"ViewElectronicEnvoiceXML", "Vendite", "XML Fattura Elettronica", "Adjourn"},
    {"ImportEEnvoiceQRCode_Clienti", "Clienti", "Importa QR Code Fattura Elettronica", "Adjourn"},
    {"ImportEEnvoiceQRCode_Fornitori", "Fornitori", "Importa QR Code Fattura Elettronica", "Adjourn"},
    {"ListiniPredefinitiArticoli", "Articoli", "Listini Predefiniti", "Article", IconList::Tree},
    {"LabelPrint_Articoli", "Articoli", "Stampa Etichetta/e", "Print"},
    {"Change_PrezzoUnitarioNettoVendita", "DettagliVendite", "Imposta Prezzo Unitario Netto", "Change"},
    {"Change_PrezzoUnitarioNettoDDT", "DettagliDDTClienti", "Imposta Prezzo Unitario Netto", "Change"},
    {"Change_PrezzoUnitarioNettoOrdine", "DettagliOrdiniClienti", "Imposta Prezzo Unitario Netto", "Change"},
    {"Refresh_TasseArticoliSettore", "Settori", "Aggiorna Tasse negli Articoli", "Change"},
    {"SetDescription_ArticoliLiberi", "ArticoliLiberi", "Modifica Descrizione", "Change"},
};

const QString kQuantity = u"Quantità"_s;
const QString kDescription = u"Descrizione"_s;
const QString kFinalPrice = u"PrezzoUnitarioFinale"_s;

std::shared_ptr<ui::Picture> iconOf(const ui::ImageList *list, const QString &key)
{
    if (!list) return {};
    const ui::ListImagePtr image = list->ListImages().find(com::Variant(key));
    return image ? std::make_shared<ui::Picture>(image->Picture().toImage()) : nullptr;
}

com::Currency rounded(const clsDatabase &database, double value)
{
    return database.RoundCurrencyValue(com::Currency::fromDouble(value), false, 1.0f);
}

void printLabels(QWidget *owner, std::shared_ptr<clsDataSource> &ds)
{
    if (ds->RowInvalid()) return;
    if (ds->RowChanging()) {
        ui::MsgBox(u"Applicare le modifiche prima di stampare etichetta/e..."_s, ui::vbExclamation);
        return;
    }
    com::Variant row = ds->Bookmark();
    QString printer;
    // One label run of the current row: only the selected row, no parent
    // table, paper labels skipped as the run's True, the page ended, base
    // quantity 1, asked before printing.
    modLabelPrint::PrintLabels(owner, ds, &row, true, QString(), -1, true, nullptr, 1,
                               ds->ColExist(kQuantity) ? kQuantity : QString(), true, kDescription, printer, nullptr,
                               QString());
}

void analyzeReference(QWidget *owner, const QString &name, std::shared_ptr<clsDataSource> &ds)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0) {
        ui::MsgBox(u"Reference non identificata per la funzione ["_s + name + u"]"_s, ui::vbOKOnly);
        return;
    }
    auto elements = ds->GetReference(name.mid(dot + 1));
    kforms::clsKestrelForm::Implicit()->EditBiDimDataGrid(elements, owner);
}

/// The net unit price of a document row (its final price without VAT),
/// asked with the current one proposed; the final price follows.
void changeNetPrice(const QString &title, std::shared_ptr<clsDataSource> &ds)
{
    const clsDatabase &database = *program().database;
    double rate = 0;
    if (!ds->ColValueBool(u"IVAEsente"_s)) {
        if (ds->ReferenceEmpty(com::Variant(u"IVA"_s))) {
            ui::MsgBox(u"Impostare prima l'IVA"_s, ui::vbOKOnly);
            ds->setRemarkableFieldName(u"IVA"_s);
            return;
        }
        rate = ds->GetReference(u"IVA"_s)->ColValue(com::Variant(u"Percentuale"_s)).toDouble();
    }
    const double factor = 1 + rate / 100;
    const com::Currency proposed = rounded(database, ds->ColValue(com::Variant(kFinalPrice)).toDouble() / factor);
    const QString answer =
        ui::InputBox(u"IMPOSTARE IL PREZZO UNITARIO NETTO:\r\r< "_s + ds->ColValue(com::Variant(kDescription)).toString()
                         + u" >"_s,
                     title, vb::CStr(com::Variant(proposed)).toString());
    double typed = 0;
    if (answer.isEmpty() || !com::readTypedNumberText(answer, typed)) return;
    const com::Currency net = com::Currency::fromDouble(typed);
    ds->setColValue(com::Variant(kFinalPrice), com::Variant(rounded(database, factor * net.toDouble())));
    ds->setRemarkableFieldName(kFinalPrice);
}

/// A free article's description is locked once written: unlocking it for
/// one change is asked, and a second run locks it again.
void toggleDescriptionLock(std::shared_ptr<clsDataSource> &ds, kforms::clsCustomizePanel &panel)
{
    if (panel.FieldLocked(kDescription) == vybFalse) {
        panel.setFieldLocked(kDescription, vybDefault);
        return;
    }
    if (ui::MsgBox(u"La modifica della descrizione potrebbe coninvolgere altri dati correlati, se si intende variare "
                   u"solo questo elemento si consiglia di creare una nuova anagrafica...\r\rContinuare ?"_s,
                   ui::vbQuestion | ui::vbYesNo | ui::vbDefaultButton2)
        != ui::vbYes)
        return;
    panel.setFieldLocked(kDescription, vybFalse);
    ds->setRemarkableFieldName(kDescription);
}

void importSubjectFromQRCode(QWidget *mainWindow, std::shared_ptr<clsDataSource> &ds)
{
    QWidget *dialogHost = mainWindow;
    const EEnvoiceQRCodePtr code = AcquireQRCode(dialogHost);
    if (!code) return;
    QString text = SerializeQRCodeJSonString(code, true);
    kforms::clsKestrelForm::Implicit()->ShowTextEdit(text, u"FATTURAZIONE ELETTRONICA"_s, krxdLargeText, nullptr, -1,
                                                     -1, true);
    if (ui::MsgBox(u"QR Code Decodificato:\r\r"_s + QRCodeText(code, u"DatiAnagrafici.Denominazione"_s)
                       + u"\r\rVuoi importare l'anagrafica ?"_s,
                   ui::vbInformation | ui::vbYesNo | ui::vbDefaultButton2)
        == ui::vbYes)
        FindOrFillSubjectFromQRCode(ds, code, mainWindow);
}

} // namespace

FormFunctions::FormFunctions(QWidget *mainWindow, const ui::ImageList *toolbarIcons, const ui::ImageList *treeIcons)
    : m_mainWindow(mainWindow), m_toolbarIcons(toolbarIcons), m_treeIcons(treeIcons)
{
}

void FormFunctions::DefineFunctions(std::shared_ptr<kforms::clsDefFormFunctions> &functions)
{
    const auto database = program().database;
    if (!database) return;
    const auto tables = database->Tables();
    // A table the archive does not have (orders, delivery notes turned off,
    // or not built yet) gets no command, rather than stopping the session.
    const auto add = [&](const QString &name, const QString &tableName, const QString &description,
                         const std::shared_ptr<ui::Picture> &icon) {
        std::shared_ptr<clsTable> table;
        if (!tables->ExistEx(tableName, &table) || !table) return;
        functions->Add(name, table, description, icon);
    };
    for (const FixedFunction &f : kFixed)
        add(QString::fromUtf8(f.name), QString::fromUtf8(f.table), QString::fromUtf8(f.description),
            iconOf(f.list == IconList::Tree ? m_treeIcons : m_toolbarIcons, QString::fromLatin1(f.icon)));
    if (program().options.AcquireSolvane)
        add(u"ExportSolvane_Cliente"_s, u"Clienti"_s, u"Esporta in "_s + u"Solvane"_s,
            iconOf(m_toolbarIcons, u"Adjourn"_s));
    const auto graph = iconOf(m_toolbarIcons, u"Graph"_s);
    for (int16_t t = 1; t <= tables->Count(); ++t) {
        const auto table = tables->Item(com::Variant(int32_t(t)));
        const auto references = table->References();
        if (!references) continue;
        for (int16_t r = 1; r <= references->Count(); ++r) {
            const auto reference = references->Item(int(r));
            if (!reference->MultipleReferences()) continue;
            functions->Add(u"Analyze_"_s + reference->CompleteObjectName(), reference->ContainerTable(),
                           u"Analizza "_s + reference->PresentationName(), graph);
        }
    }
}

void FormFunctions::OnRequestFunction(std::shared_ptr<kforms::clsDefFormFunction> &function, DataSourcePtr &ds,
                                      PanelPtr &panel)
{
    const QString name = function->name();
    if (name == u"LabelPrint_Clienti"_s || name == u"LabelPrint_Articoli"_s) {
        printLabels(m_mainWindow, ds);
    } else if (name.startsWith(u"Analyze_"_s)) {
        analyzeReference(m_mainWindow, name, ds);
    } else if (name == u"ListiniPredefinitiArticoli"_s) {
        QWidget *owner = m_mainWindow;
        frmListini::Edit(owner);
    } else if (name == u"Change_PrezzoUnitarioNettoOrdine"_s || name == u"Change_PrezzoUnitarioNettoDDT"_s
               || name == u"Change_PrezzoUnitarioNettoVendita"_s) {
        changeNetPrice(function->Description(), ds);
    } else if (name == u"Refresh_TasseArticoliSettore"_s) {
        QWidget *form = panel ? panel->ParentForm() : nullptr;
        modGlobal::UpdateSectorArticleTaxes(ds, form);
    } else if (name == u"SetDescription_ArticoliLiberi"_s) {
        // The lock lives on the form's data panel: without one there is nothing to unlock.
        if (panel) toggleDescriptionLock(ds, *panel);
    } else if (name == u"ExportSolvane_Cliente"_s) {
        QWidget *owner = m_mainWindow;
        ExportCustomerToSolvane(owner, ds);
    } else if (name == u"ViewElectronicEnvoiceHML"_s) {
        ShowEnvoiceXMLPreview(ds, m_mainWindow);
    } else if (name == u"ViewElectronicEnvoiceXML"_s) {
        ShowEnvoiceXMLFolder(ds);
    } else if (name == u"ImportEEnvoiceQRCode_Fornitori"_s || name == u"ImportEEnvoiceQRCode_Clienti"_s) {
        importSubjectFromQRCode(m_mainWindow, ds);
    }
}

void FormFunctions::OnBuildDataPanel(DataSourcePtr &ds, const PanelPtr &panel, const QString &, QString &, bool &)
{
    if (!ds || !panel || ds->ObjectName() != u"Articoli"_s) return;
    panel->setFieldLocked(kQuantity, program().OperatorStockLock ? vybTrue : vybDefault);
}

} // namespace quorvik
