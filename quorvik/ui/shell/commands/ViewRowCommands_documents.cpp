// The rows of the seven document tables, and of their detail tables, open
// and are created in their own document forms.

#include "quorvik/ui/shell/commands/ViewRowCommands.h"

#include "quorvik/services/ProgramState.h"
#include "quorvik/ui/documents/DocumentForms.h"
#include "quorvik/ui/shell/commands/viewCommands_p.h"
#include "quorvik/ui/shell/sections/SectionCases.h"

#include "datasource/clsDataSource.h"

#include "ui/runtime/Prompts.h"

namespace quorvik {

using namespace Qt::StringLiterals;

namespace {

using Creation = ViewRowCommands::Creation;
using enum ViewRowCommands::Creation;

enum Form { Vendite, TrasportiClienti, TrasportiFornitori, Forniture, OrdiniClienti, OrdiniFornitori };

/// The form that took the document.
ui::Form *edit(Form form, QWidget *window, std::shared_ptr<clsDataSource> &ds)
{
    switch (form) {
    case Vendite: frmVendite::Edit_Vendita(window, ds); return &frmVendite::instance();
    case TrasportiClienti: frmTrasportiClienti::Edit_Trasporto(window, ds, false); return &frmTrasportiClienti::instance();
    case TrasportiFornitori: frmTrasportiFornitori::Edit_Trasporto(window, ds); return &frmTrasportiFornitori::instance();
    case Forniture: frmForniture::Edit_Fornitura(window, ds, false, false); return &frmForniture::instance();
    case OrdiniClienti: frmOrdiniClienti::Edit_Ordine(window, ds); return &frmOrdiniClienti::instance();
    case OrdiniFornitori: frmOrdiniFornitori::Edit_Ordine(window, ds); return &frmOrdiniFornitori::instance();
    }
    return nullptr;
}

struct DetailTable {
    const char *names[2];
    const char *container;
    Form form;
};
const DetailTable kDetailTables[] = {
    {{"DettagliVendite", "DettagliVenditeLib"}, "Vendite", Vendite},
    {{"DettagliForniture", "DettagliFornitureLib"}, "Forniture", Forniture},
    {{"DettagliDDTClienti", "DettagliDDTClientiLib"}, "TrasportiClienti", TrasportiClienti},
    {{"DettagliDDTFornitori", "DettagliDDTFornitoriLib"}, "TrasportiFornitori", TrasportiFornitori},
    {{"DettagliOrdiniClienti", "DettagliOrdiniClientiLib"}, "OrdiniClienti", OrdiniClienti},
    {{"DettagliOrdiniFornitori", "DettagliOrdiniFornitoriLib"}, "OrdiniFornitori", OrdiniFornitori},
};

const struct {
    const char *table;
    Form form;
} kDocumentTables[] = {
    {"Vendite", Vendite},
    {"VenditeAccompagnatorie", Vendite},
    {"Forniture", Forniture},
    {"OrdiniClienti", OrdiniClienti},
    {"OrdiniFornitori", OrdiniFornitori},
    {"TrasportiClienti", TrasportiClienti},
    {"TrasportiFornitori", TrasportiFornitori},
};


struct DocumentFunction {
    const char *menu;       // the menu item, empty for a function the menus do not queue
    const char *function;   // the queued name, empty for an item that runs at once
    const char *section;
    Creation creation;
    int16_t kind;
};
const DocumentFunction kDocumentFunctions[] = {
    {"mnuNewVendita", "mnuNewVendita_Click", "Vendite", SaleOfKind, 2},
    {"mnuNewResoVendita", "mnuNewResoVendita_Click", "Vendite", SaleOfKind, 3},
    {"mnuNewTrasporto", "mnuNewTrasporto_Click", "TrasportiClienti", CustomerNoteOfKind, 2},
    {"mnuNewTrasportoCarico", "mnuNewTrasportoCarico_Click", "TrasportiClienti", CustomerNoteOfKind, 1},
    {"mnuNewResoDDTCliente", "mnuNewResoDDTCliente_Click", "TrasportiClienti", CustomerNoteOfKind, 3},
    {"mnuNewOrdineCliente", "mnuNewOrdineCliente_Click", "OrdiniClienti", CustomerOrder, 0},
    {"mnuNewFornitura", "mnuNewFornitura_Click", "Forniture", SupplyOfKind, 1},
    {"mnuNewResoFornitura", "mnuNewResoFornitura_Click", "Forniture", SupplyOfKind, 3},
    {"mnuNewTrasportoFornitore", "", "TrasportiFornitori", SupplierNoteOfKind, 1},
    {"mnuNewTrasportoFornitoreScarico", "mnuNewTrasportoFornitoreScarico_Click", "TrasportiFornitori",
     SupplierNoteOfKind, 2},
    {"mnuNewResoDDT", "mnuNewResoDDT_Click", "TrasportiFornitori", SupplierNoteOfKind, 3},
    {"mnuNewOrdineFornitore", "mnuNewOrdineFornitore_Click", "OrdiniFornitori", SupplierOrder, 0},
    // Queued by "&Nuovo..." on a customer delivery note.
    {"", "NewTrasportoClienti", "TrasportiClienti", CustomerNoteOfKind, 9},
};

/// The order kind of the customer views of quotes (1), pro-formas (2) and
/// orders (0); -1 for any other view.
int orderKindOfView(const QString &key)
{
    static const QStringList kQuotes = {u"Solo Preventivi Clienti"_s, u"Preventivi Evasi"_s,
                                        u"Preventivi non Evasi"_s, u"Preventivi Scaduti"_s};
    static const QStringList kProForma = {u"Solo Proforma Clienti"_s, u"Proforma Evasi"_s, u"Proforma non Evasi"_s,
                                          u"Proforma Scaduti"_s};
    static const QStringList kOrders = {u"Solo Ordini Clienti"_s, u"Ordini Evasi"_s, u"Ordini non Evasi"_s,
                                        u"Ordini Scaduti"_s};
    if (kQuotes.contains(key)) return 1;
    if (kProForma.contains(key)) return 2;
    if (kOrders.contains(key)) return 0;
    return -1;
}

ViewRowCommands::DocumentOpener &documentOpener()
{
    static ViewRowCommands::DocumentOpener opener;
    return opener;
}

/// The add operation of the form that `creation` names.
void openNewDocument(Creation creation, std::shared_ptr<clsDataSource> &ds, QWidget *window, int16_t kind)
{
    if (documentOpener()) return documentOpener()(creation, ds, window, kind);
    switch (creation) {
    case SaleOfKind: frmVendite::Add_Vendita(ds, window, kind); break;
    case CustomerNoteOfKind: frmTrasportiClienti::Add_Trasporto(ds, window, kind); break;
    case SupplierNoteOfKind: frmTrasportiFornitori::Add_Trasporto(ds, window, kind); break;
    case SupplyOfKind: frmForniture::Add_Fornitura(ds, window, kind); break;
    case CustomerOrder: frmOrdiniClienti::Add_Ordine(ds, window, kind); break;
    case SupplierOrder: frmOrdiniFornitori::Add_Ordine(ds, window); break;
    }
}

} // namespace

void ViewRowCommands::setDocumentOpener(DocumentOpener opener) { documentOpener() = std::move(opener); }

ui::Form *ViewRowCommands::EditInDocumentForm(std::shared_ptr<clsDataSource> &ds, QWidget *window)
{
    const QString tableName = ds->Table()->Name();
    for (const auto &document : kDocumentTables)
        if (tableName == QString::fromUtf8(document.table)) return edit(document.form, window, ds);
    return nullptr;
}

bool ViewRowCommands::openInDocumentForm(std::shared_ptr<clsDataSource> &ds, const QString &tableName)
{
    QWidget *window = m_host.viewWindow();
    if (tableName == u"Vendite"_s || tableName == u"VenditeAccompagnatorie"_s) {
        if (IsElectronicEnvoiceSection(m_host.selectedSectionKey())) EditCurrent_FatturaElettronica();
        else frmVendite::Edit_Vendita(window, ds);
        m_host.queueDeferredFunction(u"eEnvoiceRefresh"_s);
        return true;
    }
    for (const auto &document : kDocumentTables) {
        if (tableName != QString::fromUtf8(document.table)) continue;
        edit(document.form, window, ds);
        return true;
    }
    for (const DetailTable &detail : kDetailTables) {
        if (tableName != QString::fromUtf8(detail.names[0]) && tableName != QString::fromUtf8(detail.names[1]))
            continue;
        auto container = ds->GetContainer(com::Variant(QString::fromUtf8(detail.container)), vybDefault,
                                          oqoMissingParam, vylDefault, 0, false, QString());
        edit(detail.form, window, container);
        return true;
    }
    return false;
}

bool ViewRowCommands::createInDocumentForm(std::shared_ptr<clsDataSource> &ds, const QString &tableName)
{
    if (tableName == u"Vendite"_s) {
        createDocument(u"Vendite"_s, SaleOfKind, 0);
        m_host.queueDeferredFunction(u"eEnvoiceRefresh"_s);
    } else if (tableName == u"VenditeAccompagnatorie"_s) {
        frmVendite::ActivateAdd(ds, m_host.viewWindow(), true);
    } else if (tableName == u"TrasportiBase"_s) {
        ui::MsgBox(u"Devi selezionare il tipo (Clienti o Fornitori)"_s, ui::vbOKOnly);
    } else if (tableName == u"TrasportiClienti"_s) {
        m_host.queueDeferredFunction(u"NewTrasportoClienti"_s);
    } else if (tableName == u"TrasportiFornitori"_s) {
        createDocument(u"TrasportiFornitori"_s, SupplierNoteOfKind, 9);
    } else if (tableName == u"Forniture"_s) {
        createDocument(u"Forniture"_s, SupplyOfKind, 0);
    } else if (tableName == u"OrdiniClienti"_s) {
        m_host.queueDeferredFunction(u"mnuNewOrdineCliente_Click"_s);
    } else if (tableName == u"OrdiniFornitori"_s) {
        m_host.queueDeferredFunction(u"mnuNewOrdineFornitore_Click"_s);
    } else {
        return false;
    }
    return true;
}

bool ViewRowCommands::NewDocumentMenu_Click(const QString &menuName)
{
    for (const DocumentFunction &f : kDocumentFunctions) {
        if (!*f.menu || menuName != QString::fromUtf8(f.menu)) continue;
        if (program().BackupMode && !ConfirmInsertInBackup()) return true;
        if (*f.function) m_host.queueDeferredFunction(QString::fromUtf8(f.function));
        else createDocument(QString::fromUtf8(f.section), f.creation, f.kind);
        return true;
    }
    return false;
}

bool ViewRowCommands::RunDocumentFunction(const QString &name)
{
    for (const DocumentFunction &f : kDocumentFunctions) {
        if (!*f.function || name != QString::fromUtf8(f.function)) continue;
        if (f.creation == CustomerOrder) {
            // From a view of quotes, pro-formas or orders the section stays.
            const int kind = orderKindOfView(m_host.selectedSectionKey());
            if (kind >= 0) {
                openNewDocument(CustomerOrder, m_host.viewDataSource(), m_host.viewWindow(), int16_t(kind));
                return true;
            }
        }
        createDocument(QString::fromUtf8(f.section), f.creation, f.kind);
        return true;
    }
    return false;
}

QStringList ViewRowCommands::NewDocumentMenus()
{
    QStringList names;
    for (const DocumentFunction &f : kDocumentFunctions)
        if (*f.menu) names << QString::fromUtf8(f.menu);
    return names;
}

QStringList ViewRowCommands::DocumentFunctions()
{
    QStringList names;
    for (const DocumentFunction &f : kDocumentFunctions)
        if (*f.function) names << QString::fromUtf8(f.function);
    return names;
}

void ViewRowCommands::createDocument(const QString &sectionKey, Creation creation, int16_t kind)
{
    try {
        if (m_host.selectSectionNode(sectionKey)) m_host.rebuildView(QString(), true);
    } catch (const com::ComError &) {
        // The form opens on whatever the view now shows.
    }
    QWidget *window = m_host.viewWindow();
    std::shared_ptr<clsDataSource> &ds = m_host.viewDataSource();
    try {
        openNewDocument(creation, ds, window, kind);
    } catch (const com::ComError &e) {
        viewcommands::showPendingError(e);
    }
}

} // namespace quorvik
