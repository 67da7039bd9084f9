/*
 * Builds the main window's section tree in two stages. SectionTreeRows turns a set of options into
 * a flat list in which each row names its parent by index, without touching a control or the
 * database itself. SetTreeViewNodes then empties the tree control and creates one node per row,
 * adding the user's own tables, read from the database, under the row marked for them.
 * SectionTreeOptionsOfSession supplies the options from the running program: its settings, the
 * tables the archive declares and the user's level. A parent has to stand in the list before its
 * children, because both stages look it up by index.
 */
#include "quorvik/ui/shell/SectionTree.h"

#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"
#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/rules/modGlobal_userTables.h"

#include "ui/controls/TreeView.h"

#include "com/ComError.h"
#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include <QHash>

namespace quorvik {

using namespace Qt::StringLiterals;

namespace {

/// Adds rows; a table's node takes its text from the table's description.
class Rows {
public:
    // Keeps a reference to the options, not a copy, so they have to outlive this object;
    // SectionTreeRows uses it only within its own call.
    explicit Rows(const SectionTreeOptions &o) : m_options(o) {}

    int group(const char *text, const char *image)
    {
        // Parent -1 marks a top-level row. The key stays empty because a group is a heading and
        // stands for no section.
        return add(-1, QString(), QString::fromUtf8(text), QString::fromUtf8(image));
    }
    int add(int parent, const QString &key, const QString &text, const QString &image)
    {
        m_rows.append({key, text, image, parent});
        // The index of the row just added, 0 for the first one. Callers pass it as the parent of
        // later rows, so rows may only be appended: inserting or removing one would shift the
        // indexes already handed out.
        return int(m_rows.size()) - 1;
    }
    int add(int parent, const char *key, const char *text, const char *image)
    {
        return add(parent, QString::fromUtf8(key), QString::fromUtf8(text), QString::fromUtf8(image));
    }
    /// A node whose text is the table's description.
    int table(int parent, const char *table, const char *image = "Archive")
    {
        const QString name = QString::fromUtf8(table);
        // The table's name serves as the section key, while the visible text follows the
        // description. Without a description function the name is shown as well, which lets the
        // list be built with no database.
        return add(parent, name, m_options.description ? m_options.description(name) : name,
                   QString::fromUtf8(image));
    }
    // Open for writing so that a row can be marked after it was added. A reference to a single row
    // should not be kept across an add, since appending can move the rows.
    QVector<SectionRow> &rows() { return m_rows; }

private:
    const SectionTreeOptions &m_options;
    QVector<SectionRow> m_rows;
};

// One row of a literal list for addChildren. Its parent is a position in that same list, so a
// whole branch can be written down without naming indexes of the full tree.
struct Child {
    const char *key;
    const char *text;
    const char *image;
    int parent;  // 0: the group; n: the n-th row of this list (from 1)
};

void addChildren(Rows &rows, int group, std::initializer_list<Child> children)
{
    // Maps list positions to indexes in the full tree. If the group has index 0 and the first
    // child got index 1, a later child with parent 1 reads added[0] and hangs from row 1. A child
    // may name only rows above it, as the lower ones are not in `added` yet.
    QVector<int> added;
    for (const Child &c : children)
        added.append(rows.add(c.parent == 0 ? group : added[c.parent - 1], c.key, c.text, c.image));
}

} // namespace

// The order of the calls below is the order in the tree. Options leave out single rows or whole
// groups, so indexes differ from one set of options to another; the keys do not, and they are what
// identifies a section.
QVector<SectionRow> SectionTreeRows(const SectionTreeOptions &o)
{
    Rows r(o);

    int g = r.group("RICEVUTE / FATTURE", "Operation");
    // Parent numbers count the rows of this list from 1: "Forniture" is the 9th, so the four rows
    // with 9 are its children, and "Fatturazione Elettronica" is the 14th. "Non consegnate" has
    // parent 2 and so lies a level deeper, under "Accompagnatorie". A row put in the middle shifts
    // the numbers after it, and the parents that refer to them have to be raised too.
    addChildren(r, g,
                {{"Vendite", "Clienti", "Document", 0},
                 {"VenditeAccompagnatorie", "Accompagnatorie", "Document", 1},
                 {"Vendite Accompagnatorie Non Consegnate", "Non consegnate", "Archive", 2},
                 {"Vendite Per Tipo Documento", "Sel. Tipo Documento", "Document", 1},
                 {"Vendite Per Tipo Cliente", "Sel. Tipo Cliente", "Document", 1},
                 {"Vendite Per Causale", "Sel. Causale", "Document", 1},
                 {"Dati Dettagli Vendite", "Dettagli", "Archive", 1},
                 {"Dati Dettagli Liberi Vendite", "Dettagli Liberi", "Archive", 1},
                 {"Forniture", "Fornitori", "Document", 0},
                 {"Forniture Per Tipo", "Sel. Tipo Documento", "Document", 9},
                 {"Forniture Per Causale", "Sel. Causale", "Document", 9},
                 {"Dati Dettagli Forniture", "Dettagli", "Archive", 9},
                 {"Dati Dettagli Liberi Forniture", "Dettagli Liberi", "Archive", 9},
                 {"Fatturazione Elettronica", "Fatturazione Elettronica", "eEnvoice", 0},
                 {"Fatture Ignorate", "IGNORATE/PAUSA", "BluUser", 14},
                 {"Fatture Rimanenti", "RIMANENTI", "Archive", 14},
                 {"Fatture Inviate in Attesa", "DA CONTROLLARE", "Go", 14},
                 {"Fatture Inviate Correttamente", "INVIATE", "Operation", 14},
                 {"Fatture Inviate", "DA INVIARE", "Ddt", 14},
                 {"Fatture Inviate con Errori", "CON ERRORI", "Err", 14}});

    g = r.group("D.D.T. / BOLLE", "Ddt");
    // Numbered anew from 1: customers are row 1 and suppliers row 9. The last row has parent 0 and
    // stands beside those two, directly under the group.
    addChildren(r, g,
                {{"TrasportiClienti", "Clienti", "BluUser", 0},
                 {"Trasporti Evasi", "Evasi", "BluUser", 1},
                 {"Trasporti non Evasi", "Non evasi", "BluUser", 1},
                 {"Trasporti non Consegnati", "Non consegnati", "BluUser", 1},
                 {"D.T.T Clienti Per Tipo", "Sel. Tipo Documento", "BluUser", 1},
                 {"D.T.T Clienti Per Causale", "Sel. Causale", "BluUser", 1},
                 {"Dati Dettagli DDT Clienti", "Dettagli", "Archive", 1},
                 {"Dati Dettagli Liberi DDT Clienti", "Dettagli Liberi", "Archive", 1},
                 {"TrasportiFornitori", "Fornitori", "RedUser", 0},
                 {"Trasporti Fornitori Evasi", "Evasi", "RedUser", 9},
                 {"Trasporti Fornitori non Evasi", "Non evasi", "RedUser", 9},
                 {"Trasporti Fornitori non Consegnati", "Non consegnati", "RedUser", 9},
                 {"D.T.T Fornitori Per Tipo", "Sel. Tipo Documento", "RedUser", 9},
                 {"D.T.T Fornitori Per Causale", "Sel. Causale", "RedUser", 9},
                 {"Dati Dettagli DDT Fornitori", "Dettagli", "Archive", 9},
                 {"Dati Dettagli Liberi DDT Fornitori", "Dettagli Liberi", "Archive", 9},
                 {"TrasportiBase", "Tutti", "Archive", 0}});

    // Without orders the group is missing altogether; the reports that depend on orders test the
    // same option further down.
    if (o.Use_Ordini) {
        g = r.group("ORDINI / PREVENTIVI / PROFORMA", "Order");
        // "CLIENTI" and "FORNITORI" have an empty key because they only gather the rows below
        // them. Three levels hang from the group here: "Scaduti" with parent 10 lies under
        // "Proforma", which has parent 1 and lies under "CLIENTI".
        addChildren(r, g,
                    {{"", "CLIENTI", "BluUser", 0},
                     {"Solo Ordini Clienti", "Ordini", "Order", 1},
                     {"Ordini Evasi", "Evasi", "Order", 2},
                     {"Ordini non Evasi", "Non evasi", "Order", 2},
                     {"Ordini Scaduti", "Scaduti", "Order", 2},
                     {"Solo Preventivi Clienti", "Preventivi", "Order", 1},
                     {"Preventivi Evasi", "Evasi", "Order", 6},
                     {"Preventivi non Evasi", "Non evasi", "Order", 6},
                     {"Preventivi Scaduti", "Scaduti", "Order", 6},
                     {"Solo Proforma Clienti", "Proforma", "Order", 1},
                     {"Proforma Evasi", "Evasi", "Order", 10},
                     {"Proforma non Evasi", "Non evasi", "Order", 10},
                     {"Proforma Scaduti", "Scaduti", "Order", 10},
                     {"OrdiniClienti", "Tutti", "Order", 1},
                     {"Dati Dettagli Ordini Clienti", "Dettagli", "Archive", 1},
                     {"Dati Dettagli Liberi Ordini Clienti", "Dettagli Liberi", "Archive", 1},
                     {"", "FORNITORI", "RedUser", 0},
                     {"OrdiniFornitori", "Ordini", "Order", 17},
                     {"Ordini Fornitori Evasi", "Ordini Evasi", "Order", 17},
                     {"Ordini Fornitori non Evasi", "Ordini Non evasi", "Order", 17},
                     {"Dati Dettagli Ordini Fornitori", "Dettagli", "Archive", 17},
                     {"Dati Dettagli Liberi Ordini Fornitori", "Dettagli Liberi", "Archive", 17}});
    }

    g = r.group("ANAGRAFICHE", "Anagrafic");
    addChildren(r, g,
                {{"Soggetti", "Tutti/Contatti", "Archive", 0},
                 {"Clienti", "Clienti", "BluUser", 0},
                 {"Fornitori", "Fornitori", "RedUser", 0},
                 {"Produttori", "Produttori", "RedUser", 0},
                 {"Vettori", "Vettori", "Go", 0}});
    // Added by its own call, since the literal list above cannot leave out a row. It comes last in
    // the group, so no parent number depends on it.
    if (o.Use_Agenti) r.add(g, "Agenti", "Agenti", "BluUser");

    g = r.group("ARTICOLI / MAGAZZINO", "Article");
    {
        // The index is kept because the selections and movements below hang from the articles'
        // node and not from the group.
        const int articles = r.table(g, "Articoli", "Article");
        r.add(articles, "Articoli Per Settore", "Sel. Settore", "Archive");
        r.add(articles, "Articoli In Giacenza", "In Giacenza", "Archive");
        r.add(articles, "Articoli Movimentati", "Movimentati", "Archive");
        // The inner call adds "Carichi" and returns its index, which the outer call uses as the
        // parent of "Solo DDT". The next line builds "Scarichi" in the same way.
        r.add(r.add(articles, "DettagliForniture", "Carichi", "Archive"), "DettagliDDTFornitori", "Solo DDT", "Archive");
        r.add(r.add(articles, "DettagliVendite", "Scarichi", "Archive"), "DettagliDDTClienti", "Solo DDT", "Archive");
        // The branch of the free articles mirrors the one above under keys of its own, so the two
        // kinds stay distinct sections although their captions are alike.
        if (o.Use_NoMagazzino) {
            const int free = r.table(g, "ArticoliLiberi", "Article");
            r.add(free, "Articoli In Giacenza Liberi", "In Giacenza", "Archive");
            r.add(free, "Articoli Movimentati Liberi", "Movimentati", "Archive");
            r.add(r.add(free, "DettagliFornitureLib", "Carichi", "Archive"), "DettagliDDTFornitoriLib", "Solo DDT",
                  "Archive");
            r.add(r.add(free, "DettagliVenditeLib", "Scarichi", "Archive"), "DettagliDDTClientiLib", "Solo DDT",
                  "Archive");
        }
        // "Settori" becomes a child of "Reparti": the inner call runs first and yields the parent.
        r.table(r.table(g, "Reparti"), "Settori");
        r.table(g, "Listini");
        r.table(g, "RegoleFascePrezzo");
        r.table(g, "GruppiArticoli");
    }

    g = r.group("PAGAMENTI CLIENTI", "Payment");
    // The instalment states hang from row 4, "Dettagli / Rate". "Insoluti" is row 10 and has a
    // child of its own in the last row.
    addChildren(r, g,
                {{"PagamentiCliente", "Tutti", "Payment", 0},
                 {"Pagamenti Clienti Saldati", "Saldati", "Payment", 0},
                 {"Pagamenti Clienti da Saldare", "Da Saldare", "Payment", 0},
                 {"DettagliPagamentiCliente", "Dettagli / Rate", "Archive", 0},
                 {"In Scadenza (Dettagli Pagamenti Clienti)", "In Scadenza", "Archive", 4},
                 {"Scaduti (Dettagli Pagamenti Clienti)", "Scaduti", "Archive", 4},
                 {"Pagati (Dettagli Pagamenti Clienti)", "Pagati", "Archive", 4},
                 {"Pagati da Verificare (Dettagli Pagamenti Clienti)", "Da Verificare", "Archive", 4},
                 {"Annullati (Dettagli Pagamenti Clienti)", "Annullati", "Archive", 4},
                 {"Insoluti da Saldare (Dettagli Pagamenti Clienti)", "Insoluti", "Archive", 4},
                 {"Insoluti (Dettagli Pagamenti Clienti)", "Pagati / Tutti", "Archive", 10}});

    g = r.group("PAGAMENTI FORNITORI", "Payment");
    addChildren(r, g,
                {{"AcquistoFornitori", "Tutti", "Payment", 0},
                 {"Acquisti Fornitori Saldati", "Saldati", "Payment", 0},
                 {"Acquisti Fornitori da Saldare", "Da Saldare", "Payment", 0},
                 {"DettagliAcquistoFornitori", "Dettagli / Rate", "Archive", 0},
                 {"In Scadenza (Dettagli Acquisti Fornitori)", "In Scadenza", "Archive", 4},
                 {"Scaduti (Dettagli Acquisti Fornitori)", "Scaduti", "Archive", 4},
                 {"Pagati (Dettagli Acquisti Fornitori)", "Pagati", "Archive", 4},
                 {"Annullati (Dettagli Acquisti Fornitori)", "Annullati", "Archive", 4}});

    g = r.group("CONTABILITA'", "Contab");
    r.table(g, "PrimaNota");
    // The caption differs from the key, so the row is written out instead of going through
    // table(), which would ask for a description.
    r.add(g, "Lista Mastrino (Cliente/Fornitore)", "Mastrino Cliente/Fornitore", "Archive");

    g = r.group("STAMPE / LISTE", "Report");
    {
        // Fixes the picture for this group and returns the new row's index, so a report can be a
        // folder for others as well.
        const auto report = [&r](int parent, const char *key, const char *text) {
            return r.add(parent, key, text, "Report");
        };
        // With free articles each folder holds a "Magazzino" and a "Liberi"
        // folder; without them the warehouse nodes hang from the folder.
        const auto warehouse = [&](int folder) {
            return o.Use_NoMagazzino ? report(folder, "", "Magazzino") : folder;
        };
        const int articles = report(g, "", "Articoli");
        // With free articles the summary lies at Articoli / Magazzino / Riepilogo, without them at
        // Articoli / Riepilogo; its key is the same in both cases. The helper adds a row when the
        // option is on, so it is called once per folder and its result kept.
        int stock = warehouse(articles);
        report(stock, "Situazione Magazzino", "Riepilogo");
        report(stock, "Articoli Venduti", "Venduti");
        report(stock, "Articoli Fornitore", "Sel. Fornitore");
        report(stock, "Articoli Sottoscorta", "Sottoscorta");
        report(stock, "Articoli Verifica Acquisto Medio", "Verifica Acquisto Medio");
        // Compares stock with customers' orders in its caption and key, so it is offered only when
        // orders are in use.
        if (o.Use_Ordini) report(stock, "Articoli Necessità Riordino / Clienti", "Necessità Riordino / Clienti");
        if (o.Use_NoMagazzino) {
            const int free = report(articles, "", "Liberi");
            report(free, "Situazione Magazzino Liberi", "Riepilogo Liberi");
            report(free, "Articoli Venduti Liberi", "Venduti Liberi");
        }
        const int inventory = report(g, "", "Inventario");
        // Set anew for each folder; otherwise the rows that follow would hang from the folder
        // before.
        stock = warehouse(inventory);
        report(stock, "Inventario Magazzino", "Inventario Attuale");
        report(stock, "Ricalcolo Inventario Magazzino", "Ricalcolo alla Data");
        if (o.Use_NoMagazzino) {
            const int free = report(inventory, "", "Liberi");
            report(free, "Inventario Articoli Liberi", "Inventario Attuale");
            report(free, "Ricalcolo Inventario Articoli Liberi", "Ricalcolo alla Data");
        }
        const int taxable = report(g, "", "Imponibile");
        stock = warehouse(taxable);
        report(stock, "Imponibile Magazzino", "Imponibile Attuale");
        report(stock, "Ricalcolo Imponibile Magazzino", "Imponibile alla Data");
        report(stock, "Imponibile Vendite", "Imponibile Vendite");
        if (o.Use_NoMagazzino) {
            const int free = report(taxable, "", "Liberi");
            report(free, "Imponibile Articoli Liberi", "Imponibile Attuale");
            report(free, "Ricalcolo Imponibile Articoli Liberi", "Imponibile alla Data");
            report(free, "Imponibile Vendite Liberi", "Imponibile Vendite");
        }
        if (o.Use_Ordini) {
            // The text is the description of the orders table, but the key stays empty: that
            // table's name is already the key of the node "Tutti" in the orders group. As in
            // table(), the plain name is shown when there is no description function.
            const int orders = r.add(g, QString(),
                                     o.description ? o.description(u"OrdiniClienti"_s) : u"OrdiniClienti"_s,
                                     u"Report"_s);
            report(orders, "Lista Ordini/Preventivi/Proforma Non Evasi (clienti)", "Non Evasi");
            report(orders, "Lista Ordini (Clienti)", "Solo Ordini");
            report(orders, "Lista Preventivi (Clienti)", "Solo Preventivi");
            report(orders, "Lista Proforma (Clienti)", "Solo Proforma");
        }
        // Unlike the folders with an empty key, this one is a report itself and also holds the
        // variants below it.
        const int sales = report(g, "Lista Fatture / Vendite", "Fatture / Vendite");
        report(sales, "Lista Fatture / Vendite Per Tipo", "Per Tipo");
        report(sales, "Lista Fatture / Vendite Per Cliente", "Per Cliente");
        const int supplies = report(g, "Lista Forniture (Carichi)", "Forniture (Carichi)");
        report(supplies, "Forniture per Tipo Pagamento", "Per Tipo Pagamento");
        report(supplies, "Forniture per Fornitore", "Per Fornitore");
        const int accounts = report(g, "", "Contabilità");
        report(accounts, "Lista Prima Nota", "Prima Nota (tutti)");
        report(accounts, "Lista Pagamenti Prima Nota", "Prima Nota (solo Pag./Inc.)");
        report(accounts, "Lista Ri.Ba. (Data Documento)", "Ri.Ba. (Data Documento)");
        report(accounts, "Lista Ri.Ba. (Data Scadenza)", "Ri.Ba. (Data Scadenza)");
        const int takings = report(accounts, "Lista Corrispettivi Vendite", "Corrispettivi Vendite");
        report(takings, "Dettagli Corrispettivi Vendite", "Dett.Corrispettivi");
        report(takings, "Dettagli Corrispettivi Liberi Vendite", "Dett.Corrisp.Liberi");
    }

    g = r.group("TABELLE", "Archive");
    // Marks the group for SetTreeViewNodes, which adds the user's own tables there. They come from
    // the database, so they cannot be part of this list, which depends on the options alone.
    r.rows()[g].personalTables = true;
    for (const char *table : {"TipiDocumento", "TipiPagamento", "TipiTrasporto", "TipiPorto", "TipiTassa", "TipiAllegato",
                              "TipiAspettoBeni", "TipiSoggettiTrasorto", "Causali", "Banche", "Valute", "Depositi",
                              "Nazioni", "ZoneGeografiche", "Comuni", "Attività", "CategorieSoggetti", "CodiciIva",
                              "EsenzioniIva", "UnitaMisura", "PuntiVendita"}) {
        const QString name = QString::fromUtf8(table);
        // A table whose option is off is skipped before a row is added, so the others close up
        // without a gap.
        if (name == u"Valute"_s && !o.Use_Valuta) continue;
        if (name == u"ZoneGeografiche"_s && !o.Use_Zone) continue;
        r.table(g, table);
    }

    g = r.group("SERVIZIO", "Archive");
    r.table(g, "Documenti");
    // Operators, connections and system parameters are listed for administrators only. The keys of
    // the last two come from the options, because the names of those system tables are supplied by
    // clsDatabase and not written here.
    if (o.administrator) {
        const int operators = r.table(g, "Operatori");
        r.add(operators, o.loggedUsersTable, u"Connessioni"_s, u"Archive"_s);
        r.add(g, o.parametersTable, u"Parametri di Sistema"_s, u"Archive"_s);
    }
    r.add(g, "TabProspettiStampa", "Configurazione Stampe/Reports", "Archive");
    if (o.EnableGenericLabel) r.add(g, "TabStampaEtichette", "Configurazione Stampa Etichette", "Archive");
    // Nested like "Reparti" and "Settori": the reminders hang from their settings.
    r.table(r.table(g, "ImpostazioniPromemoria"), "Promemoria");
    r.table(g, "TabellePersonali");
    r.table(g, "GestioneConflitti");

    if (o.Use_AdvancedMigrationExport) {
        g = r.group("AVANZATE", "Archive");
        r.table(g, "MigrazioneTabelle");
        r.table(g, "EsportazioneTabelle");
        r.table(g, "TabellaEventi");
    }
    // Returned by value, so the list stays valid after the local Rows object is gone.
    return r.rows();
}

SectionTreeOptions SectionTreeOptionsOfSession()
{
    const ProgramState &state = program();
    const ConfigurationValues &c = state.options;
    // Null when no database is open. Every option tested with `has` is then off, and the
    // description function below falls back to table names.
    const std::shared_ptr<clsTables> tables = state.database ? state.database->Tables() : nullptr;
    const auto has = [&tables](const char *table) { return tables && tables->Exist(QString::fromUtf8(table)); };
    // An option whose tables this archive does not declare (yet) adds no
    // nodes: the tree names no table the database lacks.
    SectionTreeOptions o;
    // Both tables are needed, because this one option brings in the customers' and the suppliers'
    // branch together.
    o.Use_Ordini = c.Use_Ordini && has("OrdiniClienti") && has("OrdiniFornitori");
    o.Use_NoMagazzino = c.Use_NoMagazzino;
    o.Use_Agenti = c.Use_Agenti && has("Agenti");
    o.Use_Valuta = c.Use_Valuta;
    o.Use_Zone = c.Use_Zone && has("ZoneGeografiche");
    o.EnableGenericLabel = c.EnableGenericLabel && has("TabStampaEtichette");
    o.Use_AdvancedMigrationExport = c.Use_AdvancedMigrationExport && has("MigrazioneTabelle");
    // Only this exact level counts as administrator; with no database the answer is false.
    o.administrator = state.database && state.database->UALevel() == krulUserAdmin;
    o.loggedUsersTable = clsDatabase::GetSysTableName_LoggedUsers();
    o.parametersTable = clsDatabase::GetSysTableName_Parameters();
    // Holds its own share of the tables, so the options can be kept and used after this function
    // has returned.
    o.description = [tables](const QString &table) {
        std::shared_ptr<clsTable> found;
        // A table not built yet is shown by its name.
        if (tables && tables->ExistEx(table, &found) && found) return found->Description();
        return table;
    };
    return o;
}

namespace {

/// The folder "PERSONALI" with one node per row of TabellePersonali; its own
/// errors go to the error box and end the folder where it stands.
void AddPersonalTablesNodes(ui::TreeView &tree, const ui::NodePtr &tables)
{
    std::shared_ptr<clsDataSource> ds;
    // An archive without the personal tables' table has none to show.
    const auto database = program().database;
    // Checked before the table is asked for, so an older or empty archive gives no folder and no
    // error box.
    if (!database || !database->Tables()->Exist(u"TabellePersonali"_s)) return;
    try {
        ds = modZentoFormUtility::GetTable(u"TabellePersonali"_s)->GetDataSource(program().connection, QString());
        // Leaves before the folder is created; an empty "PERSONALI" would otherwise stand in the
        // tree.
        if (ds->RowCount() == 0) return;
        const ui::NodePtr folder = tree.Nodes().Add(tables, ui::tvwChild, QString(), u"PERSONALI"_s, u"Archive"_s);
        while (!ds->EOF_()) {
            // The prefix keeps a user's table apart from a built-in section of the same name: a
            // row with NomeTabella "Banche" gets the key "My_Banche", while the fixed node keeps
            // "Banche".
            tree.Nodes().Add(folder, ui::tvwChild, u"My_"_s + ds->ColValueStr(u"NomeTabella"_s),
                             ds->ColValueStr(u"Descrizione"_s), u"Archive"_s);
            std::shared_ptr<clsDataSource> row = ds->ThisDS();
            // Runs after the node was added. If it raises a ComError, the node of that row stays,
            // the rows after it are not read, and the rest of the tree is still built, because the
            // error is caught within this function.
            modGlobal::BuildUserTable(row);
            ds->RowNext();
        }
    } catch (const com::ComError &e) {
        // ShowError is not handed the exception, so the error is stored in com::Err() before the
        // box is opened.
        com::Err().set(e);
        modZentoFormUtility::ShowError(QString(), QString());
    }
}

} // namespace

void SetTreeViewNodes(ui::TreeView &tree, const SectionTreeOptions &options)
{
    const ui::NodePtr selected = tree.SelectedItem();
    // The selection is remembered as a number, because the nodes themselves go with Clear below.
    // When nothing is selected, 1 is used.
    const int selectedIndex = selected ? selected->Index() : 1;
    // Hidden while about two hundred nodes go and come.
    const bool wasVisible = !tree.isHidden();
    // The state was read with isHidden, which tells whether the tree itself was hidden. It does
    // not depend on the window being on screen, so a tree filled before the window is shown still
    // comes back at the end.
    tree.hide();
    tree.Nodes().Clear();
    // Runs parallel to `rows`: the node at place n was made from row n. That is what turns a row's
    // parent index into a node.
    QVector<ui::NodePtr> nodes;
    const QVector<SectionRow> rows = SectionTreeRows(options);
    for (const SectionRow &row : rows) {
        // The parent's node exists already, as a row's parent index is smaller than its own.
        const ui::NodePtr parent = row.parent < 0 ? nullptr : nodes[row.parent];
        const ui::NodePtr node = parent ? tree.Nodes().Add(parent, ui::tvwChild, row.key, row.text, row.image)
                                        : tree.Nodes().Add(nullptr, ui::tvwLast, row.key, row.text, row.image);
        nodes.append(node);
        // Called before the group's own children are reached, so the folder "PERSONALI" is created
        // ahead of the fixed tables. Its nodes are not entered in `nodes`; if they were, every
        // parent index after this point would be off.
        if (row.personalTables) AddPersonalTablesNodes(tree, node);
    }
    // Opens the first group only; this function expands no other node.
    if (!nodes.isEmpty()) nodes.first()->setExpanded(true);
    // A tree that was hidden by choice before the call stays hidden.
    if (wasVisible) tree.show();
    try {
        // The new tree can be shorter than the old one, for instance when an option was turned
        // off; if no node has the remembered number, nothing is selected here. An error raised
        // while selecting is dropped, since the tree itself is complete by then.
        if (const ui::NodePtr again = tree.Nodes().find(selectedIndex)) tree.setSelectedItem(again);
    } catch (const com::ComError &) {
    }
}

} // namespace quorvik
