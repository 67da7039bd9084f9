#include "quorvik/app/FormFunctions.h"

#include "quorvik/services/ProgramState.h"

#include "kestrel_forms/entry/clsDefFormFunctions.h"

#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"

#include "ui/runtime/Prompts.h"

namespace quorvik {

using namespace Qt::StringLiterals;

namespace {

struct FixedFunction {
    const char *name;
    const char *table;
    const char *description;
};

const FixedFunction kFixed[] = {
    {"ViewElectronicEnvoiceHML", "Vendite", "Anteprima Fattura Elettronica"},
    {"ViewElectronicEnvoiceXML", "Vendite", "XML Fattura Elettronica"},
    {"ImportEEnvoiceQRCode_Clienti", "Clienti", "Importa QR Code Fattura Elettronica"},
    {"ImportEEnvoiceQRCode_Fornitori", "Fornitori", "Importa QR Code Fattura Elettronica"},
    {"ListiniPredefinitiArticoli", "Articoli", "Listini Predefiniti"},
    {"LabelPrint_Articoli", "Articoli", "Stampa Etichetta/e"},
    {"Change_PrezzoUnitarioNettoVendita", "DettagliVendite", "Imposta Prezzo Unitario Netto"},
    {"Change_PrezzoUnitarioNettoDDT", "DettagliDDTClienti", "Imposta Prezzo Unitario Netto"},
    {"Change_PrezzoUnitarioNettoOrdine", "DettagliOrdiniClienti", "Imposta Prezzo Unitario Netto"},
    {"Refresh_TasseArticoliSettore", "Settori", "Aggiorna Tasse negli Articoli"},
    {"SetDescription_ArticoliLiberi", "ArticoliLiberi", "Modifica Descrizione"},
};

} // namespace

FormFunctions::FormFunctions(QWidget *mainWindow) : m_mainWindow(mainWindow) {}

void FormFunctions::DefineFunctions(std::shared_ptr<kforms::clsDefFormFunctions> &functions)
{
    const auto database = program().database;
    if (!database) return;
    const auto tables = database->Tables();
    // A table the archive does not have (orders, delivery notes turned off,
    // or not built yet) gets no command, rather than stopping the session.
    const auto add = [&](const QString &name, const QString &tableName, const QString &description) {
        std::shared_ptr<clsTable> table;
        if (!tables->ExistEx(tableName, &table) || !table) return;
        functions->Add(name, table, description);
    };
    for (const FixedFunction &f : kFixed)
        add(QString::fromUtf8(f.name), QString::fromUtf8(f.table), QString::fromUtf8(f.description));
    if (program().options.AcquireSolvane) add(u"ExportSolvane_Cliente"_s, u"Clienti"_s, u"Esporta in Solvane"_s);
    for (int16_t t = 1; t <= tables->Count(); ++t) {
        const auto table = tables->Item(com::Variant(int32_t(t)));
        const auto references = table->References();
        if (!references) continue;
        for (int16_t r = 1; r <= references->Count(); ++r) {
            const auto reference = references->Item(int(r));
            if (!reference->MultipleReferences()) continue;
            functions->Add(u"Analyze_"_s + reference->CompleteObjectName(), reference->ContainerTable(),
                           u"Analizza "_s + reference->PresentationName());
        }
    }
}

void FormFunctions::OnRequestFunction(std::shared_ptr<kforms::clsDefFormFunction> &function, DataSourcePtr &,
                                      PanelPtr &)
{
    const QString name = function->name();
    if (name.startsWith(u"Analyze_"_s) && !name.contains(u'.')) {
        ui::MsgBox(u"Reference non identificata per la funzione ["_s + name + u"]"_s, ui::vbOKOnly);
        return;
    }
    // The windows these commands open (labels, price lists, e-invoices,
    // analyses) come with their own parts of the program.
    ui::MsgBox(u"La funzione \""_s + function->Description() + u"\" non è ancora disponibile."_s, ui::vbInformation);
}

} // namespace quorvik
