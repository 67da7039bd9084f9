/*
 * Lets the user pick and order fields by moving them between a list of excluded and a list of
 * selected ones, and returns the choice as a comma-separated list. ShowSelection takes a table or
 * a data source, fills both lists and shows the form modally. Each field is registered once under
 * a number, its position in m_names; list rows carry that number as item data, so result() can get
 * from the shown text back to the field name. The descending order of a field lives only in the
 * mark at the end of its row's text.
 */
#include "kestrel_forms/common/frmFieldSelection.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"

#include "ui/design/ControlKinds.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"

#include <QLabel>

namespace kforms {

namespace {

using namespace ui::kind;
using vy::kind::ctlVyCommand;

const ui::FormDesign kForm = {
    .Caption = "Selezione Campi",
    .Width = 7200,
    .Height = 4755,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbFixedDialog,
    .ShowInTaskbar = false,
};

// The buttons that use this font have digits as captions, which Webdings draws as arrows; in
// another font the plain digits would show.
constexpr ui::DesignFont kSymbols = {"Webdings", 9.75, true};

// The include and exclude buttons span 3000 to 3540, which leaves 180 units to the list ending at
// 2820 and to the one starting at 3720. A change to one width has to be carried through the
// others.
const ui::ControlDesign kControls[] = {
    {"lblDescription", Label, {120, 120, 6960, 255}, {.Font = {.Bold = true}}},
    {"lblUnselected", Label, {120, 480, 2700, 255}, {.Caption = "Esclusi", .Visible = false}},
    {"lblSelected", Label, {3720, 480, 2700, 255}, {.Caption = "Selezionati"}},
    {"lstUnselected", ListBox, {120, 735, 2700, 2955}, {.TabIndex = 0}},
    {"cmdInclude", ctlVyCommand, {3000, 960, 540, 390},
     {.Caption = "4", .Font = kSymbols, .ToolTipText = "Include il campo nella selezione", .TabIndex = 1,
      .Look = vy::ictSmallBaseShort}},
    {"cmdExclude", ctlVyCommand, {3000, 1440, 540, 390},
     {.Caption = "3", .Font = kSymbols, .ToolTipText = "Esclude il campo dalla selezione", .TabIndex = 2,
      .Look = vy::ictSmallBaseShort}},
    {"cmdAll", ctlVyCommand, {3000, 1920, 540, 390},
     {.Caption = "8", .Font = kSymbols, .ToolTipText = "Include tutti i campi", .TabIndex = 3,
      .Look = vy::ictSmallBaseShort}},
    {"cmdNothing", ctlVyCommand, {3000, 2400, 540, 390},
     {.Caption = "7", .Font = kSymbols, .ToolTipText = "Annulla le selezioni dei campi", .TabIndex = 4,
      .Look = vy::ictSmallBaseShort}},
    {"lstSelected", ListBox, {3720, 735, 2700, 2955}, {.Font = {.Bold = true}, .TabIndex = 5}},
    {"cmdUp", ctlVyCommand, {6540, 1440, 540, 390},
     {.Caption = "5", .Font = kSymbols, .ToolTipText = "Sposta il campo nella posizione precedente", .TabIndex = 6,
      .Look = vy::ictSmallBaseShort}},
    {"cmdDown", ctlVyCommand, {6540, 1920, 540, 390},
     {.Caption = "6", .Font = kSymbols, .ToolTipText = "Sposta il campo nella posizione successiva", .TabIndex = 7,
      .Look = vy::ictSmallBaseShort}},
    {"chkOrderDESC", CheckBox, {3720, 3750, 2700, 255},
     {.Caption = "Ordinamento &Decrescente", .ToolTipText = "Imposta il tipo di odinamento per il campo",
      .TabIndex = 8}},
    {"cmdSelect", ctlVyCommand, {3960, 4140, 0, 0},
     {.ToolTipText = "Seleziona il record corrente, [Invio]", .TabIndex = 9, .Look = vy::ictBigConfirm}},
    {"cmdCancel", ctlVyCommand, {5520, 4140, 0, 0},
     {.ToolTipText = "Uscita ([Esc])", .TabIndex = 10, .Look = vy::ictBigCancel}},
};

// SetDescMark adds and removes this text, and result() and lstSelected_Click test for it, so all
// of them must use this one constant.
const QString kDescMark = QStringLiteral("  <<");

// A field list's element without its sort order.
QString withoutOrder(const QString &element)
{
    // The suffixes include the space, so only a separate word is cut off: "Nome DESC" gives
    // "Nome", while a field called "CODDESC" stays whole. The case of the letters does not matter.
    for (const QLatin1String suffix : {QLatin1String(" DESC"), QLatin1String(" ASC")}) {
        if (element.endsWith(suffix, Qt::CaseInsensitive)) return element.chopped(suffix.size());
    }
    return element;
}

} // namespace

frmFieldSelection::frmFieldSelection(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("frmFieldSelection"));
    ui::buildForm(this, kForm, kControls);
    lstUnselected = ui::control<ui::ListBox>(this, "lstUnselected");
    lstSelected = ui::control<ui::ListBox>(this, "lstSelected");
    chkOrderDESC = ui::control<ui::CheckBox>(this, "chkOrderDESC");
    cmdInclude = ui::control<vy::ctlVyCommand>(this, "cmdInclude");
    cmdExclude = ui::control<vy::ctlVyCommand>(this, "cmdExclude");
    cmdAll = ui::control<vy::ctlVyCommand>(this, "cmdAll");
    cmdNothing = ui::control<vy::ctlVyCommand>(this, "cmdNothing");
    cmdUp = ui::control<vy::ctlVyCommand>(this, "cmdUp");
    cmdDown = ui::control<vy::ctlVyCommand>(this, "cmdDown");

    // Looks the button up by name and wires its click; the confirm and cancel buttons need nothing
    // more and have no member of their own here.
    const auto onClick = [this](const char *name, void (frmFieldSelection::*handler)()) {
        connect(ui::control<vy::ctlVyCommand>(this, name), &vy::ctlVyCommand::Click, this, handler);
    };
    onClick("cmdInclude", &frmFieldSelection::cmdInclude_Click);
    onClick("cmdExclude", &frmFieldSelection::cmdExclude_Click);
    onClick("cmdAll", &frmFieldSelection::cmdAll_Click);
    onClick("cmdNothing", &frmFieldSelection::cmdNothing_Click);
    onClick("cmdUp", &frmFieldSelection::cmdUp_Click);
    onClick("cmdDown", &frmFieldSelection::cmdDown_Click);
    onClick("cmdSelect", &frmFieldSelection::cmdSelect_Click);
    onClick("cmdCancel", &frmFieldSelection::cmdCancel_Click);
    connect(chkOrderDESC, &ui::CheckBox::Click, this, &frmFieldSelection::chkOrderDESC_Click);
    connect(lstSelected, &ui::ListBox::Click, this, &frmFieldSelection::lstSelected_Click);
    // A double click on a row runs the same handler as the button that moves it to the other list.
    connect(lstUnselected, &ui::ListBox::DblClick, this, &frmFieldSelection::cmdInclude_Click);
    connect(lstSelected, &ui::ListBox::DblClick, this, &frmFieldSelection::cmdExclude_Click);
}

frmFieldSelection::~frmFieldSelection() = default;

// --- the entry point -------------------------------------------------------------

bool frmFieldSelection::ShowSelection(QWidget *parentForm, const FieldSource &source, QString &fieldList,
                                      const QString &description, bool descendingEnabled)
{
    try {
        // The source is a variant holding either a table or a data source; a data source also
        // supplies its table.
        if (const auto *table = std::get_if<std::shared_ptr<clsTable>>(&source)) {
            m_table = *table;
        } else {
            const auto &ds = std::get<std::shared_ptr<clsDataSource>>(source);
            m_table = ds->Table();
            // A closed data source is not kept. m_dataSource then stays as it was, normally null,
            // and fill() and shownName() work from the table definition instead.
            if (!ds->DataClosed()) m_dataSource = ds;
        }
        m_resultList = fieldList;
        // Has to be set before fill(), because AddFieldItem decides from it whether a descending
        // field gets its mark.
        m_descending = descendingEnabled;
        lstSelected->Clear();
        fill(fieldList);
        auto *heading = ui::control<QLabel>(this, "lblDescription");
        if (!description.isEmpty()) {
            setCaption(QStringLiteral("Selezione Campi - ") + m_table->Description());
            heading->setText(description);
        } else {
            heading->setText(m_table->Description());
        }
        Show(ui::vbModal, parentForm);
        // The caller's list is written only after a confirmation, so a cancelled form leaves it as
        // it was.
        if (!m_confirmed) return false;
        fieldList = m_resultList;
        return true;
    } catch (const com::ComError &e) {
        // An error is shown and then counts as a cancelled selection; the exception does not reach
        // the caller.
        ui::MsgBox(e.description(), ui::vbOKOnly);
        return false;
    }
}

void frmFieldSelection::fill(const QString &fieldList)
{
    // The caller's fields go first because AddFieldItem refuses a name it already has. With "Nome
    // DESC,Citta" both land among the selected ones, and the loops below, which offer every field,
    // skip them.
    if (!fieldList.isEmpty()) {
        // The text is cut at the bare commas and not trimmed, so the list is expected without
        // spaces around the names.
        for (const QString &element : fieldList.split(QLatin1Char(','))) {
            const QString name = withoutOrder(element);
            const bool exists = m_dataSource ? m_dataSource->ColExist(name) : m_table->ColExist(name);
            // A name the source does not know is dropped without a message and will be missing
            // from the confirmed list.
            if (exists) AddFieldItem(element, lstSelected);
        }
    }
    if (m_dataSource) {
        // Columns are numbered from 1. System fields are left out here, whereas a field named by
        // the caller is not tested for that.
        for (int16_t i = 1; i <= m_dataSource->ColCount(); ++i) {
            if (!m_dataSource->ColField(i)->SystemField()) AddFieldItem(m_dataSource->ColName(i), lstUnselected);
        }
        return;
    }
    // The fields of the presentation sequence come first and so head the list; the loop below adds
    // the remaining ones.
    for (const QString &name : m_table->Indexes()->PresentationSequence().split(QLatin1Char(','), Qt::SkipEmptyParts))
        AddFieldItem(name, lstUnselected);
    // Climbs from the table to its parents, so inherited fields follow the table's own. A name met
    // again higher up is already registered and is not listed twice.
    for (auto table = m_table; table; table = table->HaveParent() ? table->ParentTable() : nullptr) {
        const auto columns = table->Columns();
        for (int i = 1; i <= columns->Count(); ++i) {
            if (!columns->Item(i)->SystemField()) AddFieldItem(columns->Item(i)->Name(false), lstUnselected);
        }
        const auto references = table->References();
        for (int i = 1; i <= references->Count(); ++i) {
            if (!references->Item(i)->SystemReference()) AddFieldItem(references->Item(i)->Name(), lstUnselected);
        }
    }
}

// --- the lists ---------------------------------------------------------------------

int frmFieldSelection::AddFieldItem(const QString &item, ui::ListBox *list)
{
    // Returns the number given to the field, or -1 when it is already registered. The sort suffix
    // is noted here because the name is cut at the first space next.
    const bool marked = item.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive);
    const QString name = item.section(QLatin1Char(' '), 0, 0);
    // The registry looks like "Nome,Citta,". The comma put in front and those around the name make
    // only whole names match: ",Nom," is not found in ",Nome,Citta,".
    if ((QLatin1Char(',') + m_registry).contains(QLatin1Char(',') + name + QLatin1Char(','))) return -1;
    m_registry += name + QLatin1Char(',');
    // The size before the append is the index the name is about to get, which is what GetFieldName
    // relies on.
    const int number = int(m_names.size());
    m_names << name;
    QString text = shownName(name);
    // A field the user may not see still uses up a number. As it has no row, result() cannot
    // return it even if the caller's list named it.
    if (text.isEmpty()) return number; // registered, shown nowhere
    if (marked && m_descending) text = SetDescMark(text, true);
    list->AddItem(text);
    // NewIndex tells where the list placed the row, so the number is attached to the right one.
    list->setItemData(list->NewIndex(), number);
    return number;
}

// The presentation name of a field the user may see; empty for one he may
// not. A table's inherited field shows its name.
QString frmFieldSelection::shownName(const QString &name) const
{
    // An open data source answers for all its columns. Otherwise the table's columns are tried
    // first, then its references, and what is left is taken to be inherited.
    if (m_dataSource) {
        const auto column = m_dataSource->ColField(name);
        return column->CanUserView() ? column->PresentationName(false) : QString();
    }
    if (m_table->Columns()->Exist(name, false)) {
        const auto column = m_table->Columns()->Item(name);
        return column->CanUserView() ? column->PresentationName(false) : QString();
    }
    if (m_table->References()->Exist(name)) {
        const auto reference = m_table->References()->Item(name);
        return reference->CanUserView() ? reference->PresentationName(false) : QString();
    }
    return name;
}

// A number outside the list gives an empty string, not an error.
QString frmFieldSelection::GetFieldName(int itemNumber) const { return m_names.value(itemNumber); }

QString frmFieldSelection::SetDescMark(const QString &text, bool marked)
{
    // Safe to repeat: "Nome" becomes "Nome  <<" once and does not get a second mark, and taking
    // the mark off plain text changes nothing.
    if (text.endsWith(kDescMark)) return marked ? text : text.chopped(kDescMark.size());
    return marked ? text + kDescMark : text;
}

void frmFieldSelection::MoveItem(ui::ListBox *from, int index, ui::ListBox *to)
{
    // Number and text are read before the row is removed, since the rows after it then move up.
    const int number = from->ItemData(index);
    // The mark is dropped in both directions, so a descending field that is excluded and included
    // again comes back ascending.
    to->AddItem(SetDescMark(from->List(index), false));
    to->setItemData(to->NewIndex(), number);
    from->RemoveItem(index);
    // The selection stays at the same position, now held by the next row, so repeated clicks walk
    // down the list. After removing row 2 of rows 0 to 2, two rows remain and row 1 is selected.
    if (index < from->ListCount()) from->setListIndex(index);
    else if (from->ListCount() > 0) from->setListIndex(from->ListCount() - 1);
}

void frmFieldSelection::MoveItemTo(int index, int newIndex)
{
    const QString text = lstSelected->List(index);
    const int number = lstSelected->ItemData(index);
    lstSelected->RemoveItem(index);
    // The target position counts after the removal. With three rows, moving row 1 to 2 leaves two,
    // so 2 is past the end and -1 appends; moving row 0 to 1 inserts at 1. The text is carried
    // over whole, mark included.
    lstSelected->AddItem(text, newIndex >= lstSelected->ListCount() ? -1 : newIndex);
    lstSelected->setItemData(lstSelected->NewIndex(), number);
    // The moved row stays selected, so the same button can be pressed again to move it further.
    lstSelected->setListIndex(lstSelected->NewIndex());
}

void frmFieldSelection::UpdateCommands()
{
    // The buttons depend on how many rows there are, not on whether one is selected, so the
    // handlers still have to test the selection. Moving up or down needs at least two rows.
    cmdExclude->setEnabled(lstSelected->ListCount() > 0);
    cmdNothing->setEnabled(lstSelected->ListCount() > 0);
    cmdUp->setEnabled(lstSelected->ListCount() > 1);
    cmdDown->setEnabled(lstSelected->ListCount() > 1);
    cmdInclude->setEnabled(lstUnselected->ListCount() > 0);
    cmdAll->setEnabled(lstUnselected->ListCount() > 0);
    // The check box appears only when the caller allows a descending order, and it can be used
    // only with a selected row.
    chkOrderDESC->setVisible(m_descending);
    chkOrderDESC->setEnabled(lstSelected->ListIndex() >= 0);
}

QString frmFieldSelection::result() const
{
    QStringList fields;
    for (int i = 0; i < lstSelected->ListCount(); ++i) {
        // The name comes from the row's number, not from its text, which is a presentation name.
        // Rows "Nome  <<" and "Citta" give "Nome DESC,Citta" if those are also the field names; no
        // rows give an empty string.
        QString name = GetFieldName(lstSelected->ItemData(i));
        if (m_descending && lstSelected->List(i).endsWith(kDescMark)) name += QStringLiteral(" DESC");
        fields << name;
    }
    return fields.join(QLatin1Char(','));
}

// --- events ------------------------------------------------------------------------

void frmFieldSelection::Form_Activate() { UpdateCommands(); }

void frmFieldSelection::cmdInclude_Click()
{
    // The button is enabled as soon as the list has rows, so a click without a selection gets here
    // and only beeps.
    if (lstUnselected->ListIndex() < 0) return ui::Beep();
    MoveItem(lstUnselected, lstUnselected->ListIndex(), lstSelected);
    UpdateCommands();
}

void frmFieldSelection::cmdExclude_Click()
{
    if (lstSelected->ListIndex() < 0) return ui::Beep();
    MoveItem(lstSelected, lstSelected->ListIndex(), lstUnselected);
    UpdateCommands();
}

void frmFieldSelection::cmdAll_Click()
{
    // Taking row 0 each time keeps the order of the fields, because MoveItem appends at the other
    // end. The loop ends since each move removes one row.
    if (lstUnselected->ListCount() == 0) return ui::Beep();
    while (lstUnselected->ListCount() > 0) MoveItem(lstUnselected, 0, lstSelected);
    UpdateCommands();
}

void frmFieldSelection::cmdNothing_Click()
{
    // Works like cmdAll_Click in the other direction; the descending marks are lost on the way.
    if (lstSelected->ListCount() == 0) return ui::Beep();
    while (lstSelected->ListCount() > 0) MoveItem(lstSelected, 0, lstUnselected);
    UpdateCommands();
}

void frmFieldSelection::cmdUp_Click()
{
    const int index = lstSelected->ListIndex();
    // Both the first row, index 0, and no selection, index -1, fail this test and beep.
    if (index > 0) MoveItemTo(index, index - 1);
    else ui::Beep();
}

void frmFieldSelection::cmdDown_Click()
{
    const int index = lstSelected->ListIndex();
    // The last row cannot go further down: with three rows, index 2 is not below 2 and the form
    // beeps.
    if (index >= 0 && index < lstSelected->ListCount() - 1) MoveItemTo(index, index + 1);
    else ui::Beep();
}

void frmFieldSelection::chkOrderDESC_Click()
{
    const int index = lstSelected->ListIndex();
    if (!lstSelected->isVisible() || index < 0) return;
    // Writes the order into the row's text, where result() will find it. A second event with the
    // same state changes nothing, as SetDescMark can be repeated.
    lstSelected->setList(index, SetDescMark(lstSelected->List(index), chkOrderDESC->Value() == ui::vbChecked));
    // The focus goes back to the list so that the user can carry on with the keyboard.
    lstSelected->setFocus();
}

void frmFieldSelection::lstSelected_Click()
{
    if (!m_descending) return;
    const int index = lstSelected->ListIndex();
    // The check box has no memory of its own for each field; it is set from the mark of the row
    // just selected.
    chkOrderDESC->setValue(lstSelected->List(index).endsWith(kDescMark) ? ui::vbChecked : ui::vbUnchecked);
    chkOrderDESC->setEnabled(true);
}

void frmFieldSelection::cmdSelect_Click()
{
    // The list is composed before the form is unloaded, while the rows can still be read;
    // ShowSelection picks up both members once Show returns.
    m_resultList = result();
    m_confirmed = true;
    Unload();
}

void frmFieldSelection::cmdCancel_Click()
{
    // ShowSelection then returns false and does not copy m_resultList to the caller.
    m_confirmed = false;
    Unload();
}

} // namespace kforms
