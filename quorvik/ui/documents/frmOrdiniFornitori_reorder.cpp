// "Carica da...": the menu of the copies and of the reorder proposals, and
// the proposals themselves: the articles under their minimum stock (in the
// whole warehouse, a department or a sector) or needed by the customer
// orders, each chosen article a warehouse row of the quantity missing.

#include "quorvik/ui/documents/frmOrdiniFornitori.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/documents/frmSelect_Righe.h"
#include "quorvik/ui/documents/salesForm_p.h"

#include "quorvik/services/Configuration.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "vy_command/ctlVyCommand.h"

#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "com/ComError.h"
#include "com/UserLocale.h"
#include "ui/data/DataGrid.h"

#include <QAction>
#include <QScopeGuard>
#include <QMenu>

#include <cmath>

namespace quorvik {

using salesform::CR;

namespace {

// Builds the "Carica da..." menu and turns articles short of stock, or needed by customer orders,
// into order rows. A menu action queues the function registered under its object name, which
// starts a copy or LoadFrom_Riordino, for a department or sector after chooseGroup.
// LoadFrom_Riordino asks for supplier and minimum, selects articles with reorderFilter and gets
// each quantity from reorderProposal; both must receive the same minimum, or the list and the
// quantities disagree. While rows are added the grids and the header listener are detached, and
// each way out after that has to restore them.
const QString kMinimumColumn = QStringLiteral("ScortaMinima");
const QString kTitle = QStringLiteral("ORDINE DA SOTTOSCORTA");

} // namespace

// ---- the menu -------------------------------------------------------------------------

void frmOrdiniFornitori::bindImportMenu()
{
    mnuLoadFrom = new QMenu(QStringLiteral("Carica da..."), this);
    mnuLoadFrom->setObjectName(QStringLiteral("mnuLoadFrom"));
    // The object name is also the key of the queued function, so it must match a name given to
    // addFunction below; a changed name has to be changed in both places.
    const auto item = [this](QMenu *menu, const char *name, const QString &caption) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        // Each runs deferred under its own name, once the menu has closed.
        connect(a, &QAction::triggered, this, [this, a] { queueFunction(a->objectName()); });
    };
    item(mnuLoadFrom, "mnuLoadFrom_Cliente", QStringLiteral("Copia da Ordini Clienti..."));
    item(mnuLoadFrom, "mnuLoadFrom_Ordine", QStringLiteral("Copia da altro Ordine..."));
    mnuLoadFrom->addSeparator();
    QMenu *underStock = mnuLoadFrom->addMenu(QStringLiteral("Ordina da Sottoscorta"));
    underStock->setObjectName(QStringLiteral("mnuLoadFrom_Sottoscorta"));
    item(underStock, "mnuLoadFrom_SottoScMag", QStringLiteral("Sottoscorta di Magazzino..."));
    underStock->addSeparator();
    item(underStock, "mnuLoadFrom_SottoScReparto", QStringLiteral("Tutto il Reparto..."));
    item(underStock, "mnuLoadFrom_SottoScSettore", QStringLiteral("Tutto il Settore..."));
    item(mnuLoadFrom, "mnuLoadFrom_Riordino", QStringLiteral("Ordina da Necessità / Ordini Clienti..."));
    mnuLoadFrom->addSeparator();
    // Connected straight to its slot, so unlike the other entries it has no addFunction line.
    QAction *online = mnuLoadFrom->addAction(QStringLiteral("Avvia Servizio in linea (&web)..."));
    online->setObjectName(QStringLiteral("mnuOnLIneService"));
    connect(online, &QAction::triggered, this, &frmOrdiniFornitori::mnuOnLIneService_Click);

    addFunction(QStringLiteral("mnuLoadFrom_Ordine"), [this] { LoadFrom_Ordine(); });
    addFunction(QStringLiteral("mnuLoadFrom_Cliente"), [this] { LoadFrom_Cliente(); });
    addFunction(QStringLiteral("mnuLoadFrom_SottoScMag"), [this] { LoadFrom_Riordino(false); });
    // A cancelled choice must stop here: an empty department passed on would select across the
    // whole warehouse.
    addFunction(QStringLiteral("mnuLoadFrom_SottoScReparto"), [this] {
        const com::Variant department = chooseGroup(QStringLiteral("Reparti"),
                                                    QStringLiteral("SELEZIONE REPARTO PER RIORDINO DA SOTTOSCORTA"), {});
        if (!department.isNullish()) LoadFrom_Riordino(false, department);
    });
    addFunction(QStringLiteral("mnuLoadFrom_SottoScSettore"), [this] {
        const com::Variant sector = chooseGroup(QStringLiteral("Settori"),
                                                QStringLiteral("SELEZIONE SETTORE PER RIORDINO DA SOTTOSCORTA"),
                                                QStringLiteral("Codice"));
        // The empty first group keeps the filter out of its department branch, which is tested
        // before the sector.
        if (!sector.isNullish()) LoadFrom_Riordino(false, {}, sector);
    });
    addFunction(QStringLiteral("mnuLoadFrom_Riordino"), [this] { LoadFrom_Riordino(true); });
}

void frmOrdiniFornitori::cmdLoadFrom_Click()
{
    if (!m_objOrdini) return;
    mnuLoadFrom->popup(cmdLoadFrom->mapToGlobal(QPoint(0, 0)));
}

com::Variant frmOrdiniFornitori::chooseGroup(const QString &table, const QString &title, const QString &descriptionColumn)
{
    auto groups = modZentoFormUtility::GetTable(table)->GetDataSource(program().connection, oqoComplete);
    auto form = kforms::clsKestrelForm::Implicit()->GetDataForm(groups);
    form->setShowRowsTitle(title);
    groups->Refresh();
    // The result of SelectRows only tells whether something was chosen; the OID is then read from
    // the row the data source stands on.
    if (form->SelectRows(-1, -1, false, descriptionColumn, QStringLiteral("Descrizione"), false, true).isNullish())
        return {};
    return groups->RowOID();
}

// ---- the proposals ----------------------------------------------------------------------

com::Variant frmOrdiniFornitori::typedMinimum(const QString &answer)
{
    // A point typed is the decimal comma of the Italian keyboard's habit.
    QString text = answer.trimmed();
    // Where the comma is the decimal sign, "2.5" is read as 2.5 and "1.000" as 1, not a thousand.
    // "1.000,5" ends up with two commas, is no number and gives Empty.
    text.replace(u'.', u',');
    bool ok = false;
    const double value = com::userLocale().qlocale.toDouble(text, &ok);
    // Empty means unreadable and is kept apart from 0, which is a valid answer.
    if (!ok) return {};
    // Halves go to the even neighbour (the default rounding mode).
    const double rounded = std::nearbyint(value);
    return com::Variant(rounded < 0 ? 0.0 : rounded);
}

QString frmOrdiniFornitori::reorderFilter(clsDataSource &articles, const QString &minimum, const com::Variant &department,
                                          const com::Variant &sector, bool needs, bool useOrders,
                                          const com::Variant &supplier)
{
    // Added only when each article's own minimum is used. Without it an article with no minimum
    // and a stock of -2 would be selected, since 0 > -2; with a typed number the test would say
    // nothing about the article.
    const QString own = minimum == kMinimumColumn ? QStringLiteral(" AND ") + minimum + QStringLiteral(" > 0") : QString();
    QString filter = QStringLiteral("PrezzoAcquisto > 0 AND ")
                     + articles.ColQueryString(QStringLiteral("Tipologia"), true, com::Variant(0), omcMatchEqual,
                                               com::Variant::missing(), QStringLiteral("%"));
    // The first match decides: department, then sector, then needs, then the whole warehouse. The
    // department and sector branches compare with Quantità whatever useOrders says; only the last
    // branch looks at it.
    if (!department.isNullish())
        filter += own + QStringLiteral(" AND Settori.Reparto.OID=") + department.toString() + QStringLiteral(" AND ")
                  + minimum + QStringLiteral(" > Quantità");
    else if (!sector.isNullish())
        filter += own + QStringLiteral(" AND ")
                  + articles.ColRefQueryString(QStringLiteral("Settore"), true, sector, omcMatchEqual)
                  + QStringLiteral(" AND ") + minimum + QStringLiteral(" > Quantità");
    else if (needs)
        filter += QStringLiteral(" AND QuantitàInOrdineClienti > 0 AND QuantitàFinale < QuantitàInOrdineClienti+") + minimum;
    else
        filter += own + QStringLiteral(" AND ") + minimum
                  + (useOrders ? QStringLiteral(" > QuantitàFinale") : QStringLiteral(" > Quantità"));
    // Applies to whichever branch was taken; an empty supplier leaves the articles of all
    // suppliers in.
    if (!supplier.isNullish()) filter += QStringLiteral(" AND DatiFornitori.OID_Fornitore=") + supplier.toString();
    return filter;
}

double frmOrdiniFornitori::reorderProposal(clsDataSource &articles, const com::Variant &minimum, bool needs,
                                           bool useOrders)
{
    // The column names contain an accented letter, hence the conversion from UTF-8.
    const auto number = [&](const char *column) { return articles.ColValue(QString::fromUtf8(column)).toDouble(); };
    // An empty minimum stands for the article's own one, as the column name does in reorderFilter.
    const double least = minimum.isNullish() ? number("ScortaMinima") : minimum.toDouble();
    // Customers waiting for 8, a minimum of 5 and a final quantity of 10 give 8 + 5 - 10 = 3. This
    // is above zero exactly when the needs condition of the filter holds, 10 < 8 + 5.
    if (needs) return number("QuantitàInOrdineClienti") + least - number("QuantitàFinale");
    // A minimum of 10 with 4 in stock proposes 6. The result can be zero or negative, and the
    // caller has to drop it.
    return least - (useOrders ? number("QuantitàFinale") : number("Quantità"));
}

void frmOrdiniFornitori::LoadFrom_Riordino(bool p_blnRiordino, const com::Variant &p_vntReparto,
                                           const com::Variant &p_vntSettore)
{
    kforms::frmMessage &message = kforms::frmMessage::Default();
    const bool useOrders = program().options.Use_Ordini;
    try {
        // Stays empty when the answer is No, which the filter reads as all suppliers.
        com::Variant supplier;
        if (ui::MsgBox(QStringLiteral("Considerare solo gli articoli del fornitore selezionato ?") + CR + CR
                           + QStringLiteral("(Premere [No] per considerare gli articoli di tutti i fornitori)"),
                       ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton1, kTitle)
            == ui::vbYes)
            supplier = m_objOrdini->ColReferenceOID(QStringLiteral("Fornitore"));
        auto articles = modZentoFormUtility::GetTable(QStringLiteral("Articoli"))
                            ->GetDataSource(program().connection, oqoSimple, false);

        com::Variant minimum;
        if (ui::MsgBox(QStringLiteral("Vuoi impostare una quantità minima per TUTTI gli Articoli selezionati ?") + CR + CR
                           + QStringLiteral("N.B.: L'impostazione predefinita [No] prevede l'utilizzo della 'Scorta "
                                            "Minima' ")
                           + QStringLiteral("configurata per ogni Articolo"),
                       ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2, kTitle)
            == ui::vbYes) {
            const QString answer = ui::InputBox(QStringLiteral("IMPOSTA LA QUANTITA' MINIMA"), {}, QStringLiteral("1"));
            // An empty answer ends the run quietly. The hourglass is not set yet and the grids are
            // still bound, so nothing has to be restored.
            if (answer.isEmpty()) return;
            const com::Variant typed = typedMinimum(answer);
            if (typed.isNullish()) {
                ui::MsgBox(QStringLiteral("La quantità non è valida"));
                return;
            }
            // A typed 0, a negative number or 0,4 rounded down leaves minimum empty, so each
            // article's own minimum applies after all.
            if (typed.toDouble() > 0) minimum = typed;
        }
        // The same minimum in the form the filter needs: the column name, or a whole number such
        // as "8" for a typed 7,5. reorderProposal gets the value itself.
        const QString least = minimum.isNullish() ? kMinimumColumn : QString::number(minimum.toLong());
        // The condition has to be set before Refresh, which reads the articles with it.
        articles->setSelWhere(reorderFilter(*articles, least, p_vntReparto, p_vntSettore, p_blnRiordino, useOrders, supplier));
        articles->Refresh();
        // Set only after the questions, so the user does not answer them under an hourglass.
        ui::Screen::setMousePointer(ui::vbHourglass);
        if (articles->DataEmpty()) {
            ui::MsgBox(QStringLiteral("Non sono presenti Articoli da ordinare per Sottoscorta / Necessità..."),
                       ui::vbInformation);
            ui::Screen::setMousePointer(ui::vbDefault);
            return;
        }
        message.ShowMsg(QStringLiteral("Importazione dati da Sottoscorta / Necessità..."), this);
        std::vector<com::Variant> chosen;
        QWidget *parent = this;
        bool selectDefault = false;
        QString title = QStringLiteral("Selezione Articoli da sottoscorta");
        const int32_t answer = frmSelect_Righe::ShowQuestion(parent, articles, chosen, selectDefault, title);
        // The proposals are warehouse rows, wherever the form shows them.
        clsDataSource &warehouse = m_liberoNoMagazzino ? *m_objDettagli1 : *m_objDettagli;
        // The progress window lets events through at every row: the grids
        // are bound again and the header's totals shown once the rows are
        // in (also after an error), not repainted at every row.
        dgDettagli->setDataSource(nullptr);
        dgDettagli1->setDataSource(nullptr);
        listenToHeader(nullptr);
        // The guard runs when the try block is left: on success after Refresh_Articoli, on an
        // error before the handler below starts. The header is therefore listened to again by the
        // time the handler refreshes the rows.
        const auto totalsShown = qScopeGuard([this] {
            if (!m_objOrdini) return;
            listenToHeader(m_objOrdini);
            // Also while an error leaves: a total that cannot be read now
            // shows with the next change.
            try {
                // An exception leaving the guard would end the program, because it runs in a
                // destructor, possibly while another error is already on its way. It is therefore
                // caught here.
                Refresh_Totali(*m_objOrdini);
            } catch (const com::ComError &) {
            }
        });
        // Reads the article that articles stands on, so the loops must position it before each
        // call.
        const auto propose = [&] {
            const double quantity = reorderProposal(*articles, minimum, p_blnRiordino, useOrders);
            // A cancelled progress raises an error that ends the run; proposals added before it
            // are not removed here.
            if (!message.Progress()) articles->RaiseException(QStringLiteral("Operazione annullata"));
            // Being listed does not guarantee a positive quantity. In a department run with a
            // minimum of 10, a stock of 4 and a final quantity of 12, the filter accepts the
            // article on its stock, but with useOrders the proposal is 10 - 12 = -2 and no row is
            // added.
            if (quantity > 0)
                warehouse.AddRow({{warehouse.Table()->ParentReferenceName(), articles->RowOID()},
                                  {QStringLiteral("QuantitàOrdine"), quantity}});
        };
        // Answer 2 takes the chosen articles, 3 all the listed ones. Any other answer adds nothing
        // but must still go on to the refresh below, since the grids are already detached.
        if (answer == 2) {
            message.StartProgress(int32_t(chosen.size()), true);
            for (const com::Variant &oid : chosen) {
                articles->MoveToRowOID(oid);
                propose();
            }
        } else if (answer == 3) {
            message.StartProgress(articles->RowCount(true), true);
            for (; !articles->EOF_(); articles->RowNext()) propose();
        }
        message.Unload();
        // Called even when no row was added, because the grids lost their data source above.
        Refresh_Articoli();
        ui::Screen::setMousePointer(ui::vbDefault);
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError(QStringLiteral("Operazione non completata"), {});
        message.Unload();
        // The error can also come after the grids were detached, so the rows are refreshed here
        // too, provided the form still has an order.
        if (m_objOrdini) Refresh_Articoli();
        Set_FocusArticolo();
        ui::Screen::setMousePointer(ui::vbDefault);
    }
}

} // namespace quorvik
