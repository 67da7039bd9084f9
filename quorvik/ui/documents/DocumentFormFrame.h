#pragma once

// What the document forms' frames do alike: the header's totals shown in
// the bottom panel, the grids laid out by the layout arithmetic
// (SalesFormLayout.h) so that they end at the bottom panel, the tools
// button's menu, and the document as the print reads it.
//
//     documentform::ShowTotals(*header, lblImponibile, lblIva, lblTotale, lblTotQnt);
//     documentform::ArrangeGrids({this, dgDettagli, dgDettagli1, lblArticoli1, ...});

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <QStringList>

class QLabel;
class QMenu;
class QWidget;
class clsDataSource;

namespace ui {
class Form;
class Line;
} // namespace ui

namespace vy {
class ctlVyDataPanel;
} // namespace vy

namespace quorvik::documentform {

/// The taxable amount, the VAT ("[ esente ]" for an exempt document), their
/// sum and the total quantity, as the header stores them.
void ShowTotals(clsDataSource &header, QLabel *taxable, QLabel *vat, QLabel *total, QLabel *quantity);

/// The focus a document's opening ends with (`focus`: the article code), put
/// before the events that waited meanwhile run: a field the person clicked
/// while the document was read, and the keys typed after the click, are
/// the person's, and the opening's focus coming after them would take the
/// rest of those keys to the article code.
void FocusThenLetEventsRun(const std::function<void()> &focus);

/// A warning label that, unlit (disabled), shows grey as a disabled label
/// does, whatever its own colour.
void GreyWhenUnlit(QLabel *warning);

/// The destination options beside the header panel while its destination
/// group is shown (`shown`), the panel narrowed from the widest width it had
/// (kept in `widest`); the panel's width back otherwise.
void PlaceDestinationPicker(QWidget *panel, QWidget *picker, bool shown, double &widest);

/// The frame's controls that its layout moves.
struct FrameControls {
    ui::Form *form;
    QWidget *rows, *otherRows;
    QLabel *otherRowsLabel;
    QWidget *sectors, *bottom, *cancel;
    ui::Line *gridLine, *divider, *bottomLine, *buttonsLine;
    vy::ctlVyDataPanel *header = nullptr;
    QWidget *freeArticles = nullptr;
};

/// Fits the header panel to its fields (never lower than it was designed,
/// never so high that the rows grid keeps less than a few rows), the
/// controls under it moved by as much; then lays the grids out, or grows a
/// form too small for them; the sectors' new height when it was set.
std::optional<double> ArrangeGrids(const FrameControls &c);

/// The form's document read on its own (inside the same transaction), for
/// the print: the report runner walks the data source it is given to its
/// end (and a profile's script may move or replace it), and the form lets
/// a document go when its own header moves off it.
std::shared_ptr<clsDataSource> DocumentForPrint(clsDataSource &header);

/// The criteria of the open documents of `open`'s table that `document`
/// may fulfil: not fulfilled yet, dated up to it, of its customer or
/// supplier (the reference `party`).
QString OpenForAssociation(clsDataSource &open, clsDataSource &document, const QString &party);

/// The open documents a document fulfils already, which its confirmation
/// offers no more for association.
class FulfilledDocuments {
public:
    /// One more of them (the document just associated).
    void add(const QString &oid);
    /// The criterion that leaves them out of a query of open documents
    /// (" AND OID NOT IN (...)"); empty for none.
    QString clause() const;

private:
    QStringList m_oids;
};

/// The open documents of `open`'s table that a document fulfils already:
/// those it took rows from (`sources`, keyed as the forms keep them) and,
/// when `through` names a reference of those open documents, each of them
/// (selected by `where`) linked by it to one of the sources (the order a
/// supply's note was made from).
FulfilledDocuments FulfilledAlready(const std::map<QString, std::shared_ptr<clsDataSource>> *sources,
                                    clsDataSource &open, const QString &where, const QString &through = {});

/// What the tools menu's items run.
struct ToolsMenuHandlers {
    std::function<void()> edit, recalcTotals, xmlPreview, xmlFolder, subjectFromQRCode;
};
/// The tools menu of a document form: the header in the data form, the
/// totals worked out again and the e-invoice's submenu (preview, folder,
/// subject from a QR code).
QMenu *BuildToolsMenu(QWidget *form, const ToolsMenuHandlers &handlers);
/// A handler of the form `form` for BuildToolsMenu.
template <class Form>
std::function<void()> FormHandler(Form *form, void (Form::*handler)())
{
    return [form, handler] { (form->*handler)(); };
}

} // namespace quorvik::documentform
