/*
 * Fills the totals of a document form, lays out its header panel and grids in twips, builds its
 * tools menu and prepares the queries for printing and associating documents. The layout runs
 * through ArrangeGrids: the header is fitted first and pushes down what lies under it, the
 * controls are then measured, arrangeSalesForm works out the places from those numbers, and the
 * results are applied. For associations, OpenForAssociation writes the criteria of the open
 * documents, and FulfilledAlready gathers the ones to leave out by a further clause. Nothing is
 * kept in globals here; what must last between calls sits with the caller or on the header panel.
 */
#include "quorvik/ui/documents/DocumentFormFrame.h"

#include "quorvik/documents/flows/modGlobal_vatByRate.h"

#include "quorvik/ui/documents/SalesFormLayout.h"

#include "quorvik/services/ProgramState.h"
#include "quorvik/tables/common/OpenDocuments.h"

#include "vy_data_panel/ctlVyDataPanel.h"

#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "ui/design/FormDesign.h"
#include "ui/plain/Graphics.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Form.h"
#include "ui/runtime/Twips.h"

#include "com/Variant.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace quorvik::documentform {

void ShowTotals(clsDataSource &header, QLabel *taxable, QLabel *vat, QLabel *total, QLabel *quantity)
{
    taxable->setText(header.FormattedColValue(QStringLiteral("ImportoTotale")));
    // The sum is worked out from the two stored amounts, 100 and 22 giving 122, and passes through
    // Currency so that it is formatted as money like the others.
    const double sum = header.ColValueNum(QStringLiteral("ImportoTotale")).toDouble()
                       + header.ColValueNum(QStringLiteral("ImportoTotaleIVA")).toDouble();
    total->setText(header.Database()->FormatValue(com::Variant(com::Currency::fromDouble(sum)), krxdCurrency, false));
    vat->setText(header.ColValueBool(QStringLiteral("IVAEsente"))
                     ? QStringLiteral("[ esente ]")
                     : header.FormattedColValue(QStringLiteral("ImportoTotaleIVA")));
    quantity->setText(header.FormattedColValue(QStringLiteral("QuantitàTotale")));
}

void FocusThenLetEventsRun(const std::function<void()> &focus)
{
    focus();
    // Handlers of waiting events run inside this call, so the caller must have its document fully
    // set up before it comes here.
    QApplication::processEvents();
}

// Changes only the disabled group's text colour, so the colour of the lit label stays. The grey is
// copied from the window at the time of the call; the label must already sit in its form, since a
// label without a parent is its own window.
void GreyWhenUnlit(QLabel *warning)
{
    QPalette p = warning->palette();
    p.setColor(QPalette::Disabled, QPalette::WindowText,
               warning->window()->palette().color(QPalette::Disabled, QPalette::WindowText));
    warning->setPalette(p);
}

// Measures the panel on every call but narrows it from `widest`, so repeated calls don't shrink it
// further: a 9000 panel with a 3000 picker becomes 6000, and the next call, finding 6000, still
// computes 9000 - 3000.
void PlaceDestinationPicker(QWidget *panel, QWidget *picker, bool shown, double &widest)
{
    const ui::TwipsRect place = ui::twipsGeometry(panel);
    if (!shown) {
        picker->hide();
        // Zero means the picker has never been shown, so the panel has its own width already.
        if (widest > 0) ui::moveTwips(panel, place.left, place.top, widest, place.height);
        return;
    }
    if (place.width > widest) widest = place.width;
    const ui::TwipsRect box = ui::twipsGeometry(picker);
    const double width = widest - box.width;
    ui::moveTwips(panel, place.left, place.top, width, place.height);
    // Set right against the narrowed panel and centred on its height.
    ui::moveTwips(picker, place.left + width, place.top + (place.height - box.height) / 2);
    picker->show();
    picker->raise();
}

namespace {

// What the rows grid keeps when the header grows: a few rows.
constexpr double kRowsKept = 1800;
// The other rows' part of the grids' height.
constexpr double kOtherRowsShare = 1 - kRowsShare;
// Less than a pixel's worth or two: no move.
constexpr double kSlack = 15;
// Name of the dynamic property in which the panel carries its designed height from one layout to
// the next.
constexpr const char *kDesignHeight = "quorvik_designHeight";

// Sets the header panel's height between its design and the room available, then shifts everything
// under it by the same difference. All geometry is in twips, except the caption's letters, which
// are measured in pixels and converted.
void FitHeader(const FrameControls &c)
{
    vy::ctlVyDataPanel *panel = c.header;
    if (!panel || panel->ContentHeight() <= 0) return;
    const ui::TwipsRect place = ui::twipsGeometry(panel);
    QVariant design = panel->property(kDesignHeight);
    // The first call takes the height it finds as the design, so nothing may resize the panel
    // before then; later calls read the stored value, not a height this function has already
    // changed.
    if (!design.isValid()) {
        design = place.height;
        panel->setProperty(kDesignHeight, design);
    }
    // What the controls under the header can give up: the rows grid keeps
    // a few rows and the vertical caption of the other rows its letters,
    // the free-article panel over the sectors stays above the bottom panel.
    const double bottomTop = c.form->ScaleHeight() - ui::twipsGeometry(c.bottom).height;
    double kept = kRowsKept;
    // isHidden tells whether the control was hidden explicitly, so it is right even before the
    // form itself is on screen, when isVisible would be false.
    if (!c.otherRows->isHidden()) {
        const QLabel *label = c.otherRowsLabel;
        const int letters = label->wordWrap() ? label->heightForWidth(label->contentsRect().width())
                                              : label->sizeHint().height();
        // The label gets only the other rows' share of the height, so its need is divided by that
        // share: if the share were a quarter, a caption of 600 twips would ask for 2400 in all,
        // more than the 1800 kept anyway.
        kept = std::max(kept, ui::pixelsToTwipsY(letters + label->height() - label->contentsRect().height())
                                  / kOtherRowsShare);
    }
    // How much the panel may still grow. It turns negative when the form has become too low, which
    // makes the limit below smaller than the present height and so shrinks the panel.
    double room = bottomTop - ui::twipsGeometry(c.rows).top - kept;
    if (c.freeArticles) {
        const ui::TwipsRect free = ui::twipsGeometry(c.freeArticles);
        room = std::min(room, bottomTop - (free.top + free.height));
    }
    // Short of room, as far as its rows end whole; lower again, down to
    // its design, when the room shrinks.
    const double limit = place.height + room;
    double wanted = panel->ContentHeight();
    // Say the panel is 3000 high with 500 of room and its content needs 4200: the limit is 3500,
    // and a fitting height of 3300 moves the controls below by 300.
    if (wanted > limit) wanted = panel->FittingHeight(limit);
    // The design height is applied last and so wins over the limit, even when the room is too
    // small for it.
    wanted = std::nearbyint(std::max(design.toDouble(), wanted));
    const double delta = wanted - place.height;
    if (std::abs(delta) < kSlack) return;
    // The slack lets a control that starts a rounding error above the panel's lower edge still
    // count as being under it.
    const double below = place.top + place.height - kSlack;
    // Direct children are enough, as deeper controls move with their parents. Separate windows
    // such as menus are left alone, and so are aligned controls, whose place comes from their
    // alignment.
    for (QObject *child : c.form->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || w == panel || w->isWindow() || ui::Align(w) != ui::vbAlignNone) continue;
        if (auto *line = qobject_cast<ui::Line *>(w)) {
            // A line is placed by its end points, so both move, and the higher of the two decides
            // whether it lies under the panel.
            if (std::min(line->Y1(), line->Y2()) >= below)
                line->setPoints(line->X1(), line->Y1() + delta, line->X2(), line->Y2() + delta);
            continue;
        }
        const ui::TwipsRect r = ui::twipsGeometry(w);
        if (r.top >= below) ui::moveTwips(w, r.left, r.top + delta, r.width, r.height);
    }
    ui::moveTwips(panel, place.left, place.top, place.width, wanted);
}

} // namespace

std::optional<double> ArrangeGrids(const FrameControls &c)
{
    ui::Form &form = *c.form;
    // Must run before anything is measured, since it can move the grids. A minimized form is
    // skipped because its inner size says nothing about the room for the header.
    if (form.WindowState() != ui::vbMinimized) FitHeader(c);
    SalesFormMeasures m;
    m.minimized = form.WindowState() == ui::vbMinimized;
    m.maximized = form.WindowState() == ui::vbMaximized;
    m.innerWidth = form.ScaleWidth();
    m.innerHeight = form.ScaleHeight();
    // Outer size less inner size, that is, borders and caption: 12000 outside and 11760 inside
    // make 240.
    m.frameWidth = form.Width() - form.ScaleWidth();
    m.frameHeight = form.Height() - form.ScaleHeight();
    m.bottomHeight = ui::twipsGeometry(c.bottom).height;
    const ui::TwipsRect rows = ui::twipsGeometry(c.rows);
    const ui::TwipsRect sectors = ui::twipsGeometry(c.sectors);
    const ui::TwipsRect cancel = ui::twipsGeometry(c.cancel);
    m.rowsLeft = rows.left;
    m.rowsTop = rows.top;
    m.sectorsLeft = sectors.left;
    m.sectorsTop = sectors.top;
    m.cancelLeft = cancel.left;
    m.cancelWidth = cancel.width;
    m.otherRowsVisible = !c.otherRows->isHidden();
    m.otherRowsLabelWidth = ui::twipsGeometry(c.otherRowsLabel).width;
    m.gridLineY1 = c.gridLine->Y1();
    m.dividerX1 = c.divider->X1();
    m.bottomLineX1 = c.bottomLine->X1();
    m.buttonsLineX1 = c.buttonsLine->X1();

    // Only numbers go in and come out. A place left empty means that the control keeps its present
    // position or size.
    const SalesFormPlaces p = arrangeSalesForm(m);
    if (p.formHeight) form.setHeight(*p.formHeight);
    if (p.rowsHeight) ui::moveTwips(c.rows, rows.left, rows.top, rows.width, *p.rowsHeight);
    if (p.dividerY) c.divider->setPoints(c.divider->X1(), *p.dividerY, c.divider->X2(), *p.dividerY);
    // The height is read without a test of its own: whenever arrangeSalesForm sets the top it must
    // set the height too.
    if (p.otherRowsTop) {
        const ui::TwipsRect other = ui::twipsGeometry(c.otherRows);
        ui::moveTwips(c.otherRows, other.left, *p.otherRowsTop, other.width, *p.otherRowsHeight);
        const ui::TwipsRect label = ui::twipsGeometry(c.otherRowsLabel);
        ui::moveTwips(c.otherRowsLabel, label.left, *p.otherRowsTop, label.width, *p.otherRowsHeight);
    }
    if (p.gridLineY2) c.gridLine->setPoints(c.gridLine->X1(), c.gridLine->Y1(), c.gridLine->X2(), *p.gridLineY2);
    if (p.sectorsHeight) ui::moveTwips(c.sectors, sectors.left, sectors.top, sectors.width, *p.sectorsHeight);
    if (p.formWidth) form.setWidth(*p.formWidth);
    // Has to come before the widths: below this point rowsWidth and the end points of the two
    // bottom lines are read without a test.
    if (p.widthSkipped) return p.sectorsHeight;
    // Measured again because the height may have been set above; the `rows` taken at the start
    // would put the old one back.
    const ui::TwipsRect placed = ui::twipsGeometry(c.rows);
    ui::moveTwips(c.rows, placed.left, placed.top, *p.rowsWidth, placed.height);
    // The divider follows the other rows' width, so dividerX2 must be set whenever otherRowsWidth
    // is.
    if (p.otherRowsWidth) {
        const ui::TwipsRect other = ui::twipsGeometry(c.otherRows);
        ui::moveTwips(c.otherRows, other.left, other.top, *p.otherRowsWidth, other.height);
        c.divider->setPoints(c.divider->X1(), c.divider->Y1(), *p.dividerX2, c.divider->Y2());
    }
    c.bottomLine->setPoints(c.bottomLine->X1(), c.bottomLine->Y1(), *p.bottomLineX2, c.bottomLine->Y2());
    c.buttonsLine->setPoints(c.buttonsLine->X1(), c.buttonsLine->Y1(), *p.buttonsLineX2, c.buttonsLine->Y2());
    return p.sectorsHeight;
}

// Opens a second data source on the header's table, restricted to the current document's OID, so
// moving through it doesn't shift the form's own header. The default VAT rate is handed over
// before the source is returned.
std::shared_ptr<clsDataSource> DocumentForPrint(clsDataSource &header)
{
    auto printed = header.Table()->GetDataSource(program().connection, oqoComplete, false,
                                                 QStringLiteral("OID=") + header.RowOID(true).toString());
    modGlobal::TellReportTheDefaultVatRate(*printed);
    return printed;
}

// Joins three conditions with AND. The date test includes the day itself: a document of the 10th
// accepts open ones of the 10th and earlier, not of the 11th.
QString OpenForAssociation(clsDataSource &open, clsDataSource &document, const QString &party)
{
    return tables::openDocuments() + QStringLiteral(" AND ")
           + open.ColQueryString(QStringLiteral("Data"), true, document.ColValue(QStringLiteral("Data")),
                                 omcMatchLessOrEqual, com::Variant::missing(), QStringLiteral("%"), false)
           + QStringLiteral(" AND ")
           + open.ColRefQueryString(party, true, document.ColReferenceOID(party), omcMatchEqual);
}

void FulfilledDocuments::add(const QString &oid)
{
    // An OID already in the list is not added again, so associating the same document twice leaves
    // the clause unchanged.
    if (!m_oids.contains(oid)) m_oids << oid;
}

QString FulfilledDocuments::clause() const
{
    // OIDs 12 and 15 give " AND OID NOT IN (12,15)". The leading AND means it can only follow
    // another condition, and with no OIDs nothing is written, as an empty IN list is not valid
    // SQL.
    return m_oids.isEmpty() ? QString() : QStringLiteral(" AND OID NOT IN (") + m_oids.join(u',') + u')';
}

// Works in two passes: sources from `open`'s own table count directly, and those from other tables
// are collected as keys to be matched against the linked documents. The second pass moves `open`
// through its rows, so the caller can't rely on its position afterwards.
FulfilledDocuments FulfilledAlready(const std::map<QString, std::shared_ptr<clsDataSource>> *sources,
                                    clsDataSource &open, const QString &where, const QString &through)
{
    FulfilledDocuments fulfilled;
    if (!sources || sources->empty()) return fulfilled;
    const QString table = open.Table()->Name();
    QSet<QString> others;
    for (const auto &[key, source] : *sources) {
        const QString name = source->Table()->Name();
        // Only the row each source currently stands on is counted. Table names are compared
        // without regard to case, which is why the keys for the other tables are lowercased on
        // both sides.
        if (name.compare(table, Qt::CaseInsensitive) == 0) fulfilled.add(source->RowOID().toString());
        else others.insert(name.toLower() + u'|' + source->RowOID().toString());
    }
    // Without a reference name or any source from another table there is nothing to match, and the
    // query isn't run at all.
    if (!through.isEmpty() && !others.isEmpty() && open.FindRow(where, true, false)) {
        for (bool more = open.RowFirst(); more; more = open.RowNext()) {
            const auto linked = open.GetReference(through);
            const QString linkedTable = linked->Table()->Name().toLower() + u'|';
            for (bool next = linked->RowFirst(); next; next = linked->RowNext()) {
                if (!others.contains(linkedTable + linked->RowOID().toString())) continue;
                fulfilled.add(open.RowOID().toString());
                // One linked source is enough to count the open document; the outer loop then goes
                // on to the next one.
                break;
            }
        }
    }
    return fulfilled;
}

QMenu *BuildToolsMenu(QWidget *form, const ToolsMenuHandlers &handlers)
{
    // Each item gets its object name, so it can be found by it, and a connection with `form` as
    // context, which ends when the form is destroyed. The handler is copied into the connection,
    // so the ToolsMenuHandlers may be a temporary, but each function in it must be set: calling an
    // empty one throws.
    const auto item = [form](QMenu *menu, const char *name, const QString &caption, const std::function<void()> &run) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        QObject::connect(a, &QAction::triggered, form, run);
    };
    // Being a child of the form, the menu is deleted with it; the caller must not keep the pointer
    // longer than that.
    auto *tools = new QMenu(QStringLiteral("Tools"), form);
    tools->setObjectName(QStringLiteral("mnuTools"));
    item(tools, "mnuToolsEdit", QStringLiteral("Gestione &Dati..."), handlers.edit);
    item(tools, "mnuToolsRecalcTotals", QStringLiteral("Ricalcola &Totali"), handlers.recalcTotals);
    tools->addSeparator()->setObjectName(QStringLiteral("mnuToolsBar1"));
    QMenu *eInvoice = tools->addMenu(QStringLiteral("&Fatturazione Elettronica"));
    eInvoice->setObjectName(QStringLiteral("mnuToolsEEnvoice"));
    item(eInvoice, "mnuToolsEnvoiceXMLPreview", QStringLiteral("Anteprima Fattura XML..."), handlers.xmlPreview);
    eInvoice->addSeparator()->setObjectName(QStringLiteral("mnuToolsEnvoiceBar1"));
    item(eInvoice, "mnuToolsEnvoiceXMLFolder", QStringLiteral("Accedi Cartella File..."), handlers.xmlFolder);
    eInvoice->addSeparator()->setObjectName(QStringLiteral("mnuToolsBar2"));
    item(eInvoice, "mnuToolsEnvoiceSubjFromQRCode", QStringLiteral("Identifica Cliente da QR Code..."),
         handlers.subjectFromQRCode);
    return tools;
}

} // namespace quorvik::documentform
