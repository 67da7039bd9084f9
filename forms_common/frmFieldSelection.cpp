#include "forms_common/frmFieldSelection.h"

#include "forms_common/modForm_fonts.h"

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

// The buttons between and beside the lists: a symbol in a small bar, each
// group centred on the lists' height.
constexpr ui::ControlProps listButton(const char *symbol, const char *toolTip, int tabIndex)
{
    return {.Caption = symbol, .Font = {"Webdings", 9.75, true}, .ToolTipText = toolTip, .TabIndex = tabIndex,
            .Look = vy::ictSmallBaseShort};
}

const ui::ControlDesign kControls[] = {
    {"lblDescription", Label, {120, 120, 6960, 255}, {.Font = {.Bold = true}}},
    {"lblUnselected", Label, {120, 480, 2700, 255}, {.Caption = "Esclusi", .Visible = false}},
    {"lblSelected", Label, {3720, 480, 2700, 255}, {.Caption = "Selezionati"}},
    {"lstUnselected", ListBox, {120, 735, 2700, 2955}, {.TabIndex = 0}},
    {"cmdInclude", ctlVyCommand, {3000, 1305, 540, 390}, listButton("4", "Include il campo nella selezione", 1)},
    {"cmdExclude", ctlVyCommand, {3000, 1785, 540, 390}, listButton("3", "Esclude il campo dalla selezione", 2)},
    {"cmdAll", ctlVyCommand, {3000, 2265, 540, 390}, listButton("8", "Include tutti i campi", 3)},
    {"cmdNothing", ctlVyCommand, {3000, 2745, 540, 390}, listButton("7", "Annulla le selezioni dei campi", 4)},
    {"lstSelected", ListBox, {3720, 735, 2700, 2955}, {.Font = {.Bold = true}, .TabIndex = 5}},
    {"cmdUp", ctlVyCommand, {6540, 1785, 540, 390}, listButton("5", "Sposta il campo nella posizione precedente", 6)},
    {"cmdDown", ctlVyCommand, {6540, 2265, 540, 390}, listButton("6", "Sposta il campo nella posizione successiva", 7)},
    {"chkOrderDESC", CheckBox, {3720, 3750, 2700, 255},
     {.Caption = "Ordinamento &Decrescente", .ToolTipText = "Imposta il tipo di odinamento per il campo",
      .TabIndex = 8}},
    // The confirm and cancel looks, sized to their pictures, join as one bar.
    {"cmdSelect", ctlVyCommand, {3960, 4140, 0, 0},
     {.Caption = "&Conferma", .ToolTipText = "Seleziona il record corrente, [Invio]", .TabIndex = 9, .Default = true,
      .Look = vy::ictBigConfirm}},
    {"cmdCancel", ctlVyCommand, {5520, 4140, 0, 0},
     {.Caption = "&Annulla", .ToolTipText = "Uscita ([Esc])", .TabIndex = 10, .Cancel = true,
      .Look = vy::ictBigCancel}},
};

const QString kDescMark = QStringLiteral("  <<");

// A field list's element without its sort order.
QString withoutOrder(const QString &element)
{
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

    // The controls the code speaks to.
    lblDescription = ui::control<QLabel>(this, "lblDescription");
    lstUnselected = ui::control<ui::ListBox>(this, "lstUnselected");
    lstSelected = ui::control<ui::ListBox>(this, "lstSelected");
    chkOrderDESC = ui::control<ui::CheckBox>(this, "chkOrderDESC");
    cmdInclude = ui::control<vy::ctlVyCommand>(this, "cmdInclude");
    cmdExclude = ui::control<vy::ctlVyCommand>(this, "cmdExclude");
    cmdAll = ui::control<vy::ctlVyCommand>(this, "cmdAll");
    cmdNothing = ui::control<vy::ctlVyCommand>(this, "cmdNothing");
    cmdUp = ui::control<vy::ctlVyCommand>(this, "cmdUp");
    cmdDown = ui::control<vy::ctlVyCommand>(this, "cmdDown");
    cmdSelect = ui::control<vy::ctlVyCommand>(this, "cmdSelect");
    cmdCancel = ui::control<vy::ctlVyCommand>(this, "cmdCancel");

    // Each event to its handler.
    connect(cmdInclude, &vy::ctlVyCommand::Click, this, &frmFieldSelection::cmdInclude_Click);
    connect(cmdExclude, &vy::ctlVyCommand::Click, this, &frmFieldSelection::cmdExclude_Click);
    connect(cmdAll, &vy::ctlVyCommand::Click, this, &frmFieldSelection::cmdAll_Click);
    connect(cmdNothing, &vy::ctlVyCommand::Click, this, &frmFieldSelection::cmdNothing_Click);
    connect(cmdUp, &vy::ctlVyCommand::Click, this, &frmFieldSelection::cmdUp_Click);
    connect(cmdDown, &vy::ctlVyCommand::Click, this, &frmFieldSelection::cmdDown_Click);
    connect(cmdSelect, &vy::ctlVyCommand::Click, this, &frmFieldSelection::cmdSelect_Click);
    connect(cmdCancel, &vy::ctlVyCommand::Click, this, &frmFieldSelection::cmdCancel_Click);
    connect(chkOrderDESC, &ui::CheckBox::Click, this, &frmFieldSelection::chkOrderDESC_Click);
    connect(lstSelected, &ui::ListBox::Click, this, &frmFieldSelection::lstSelected_Click);
    connect(lstUnselected, &ui::ListBox::DblClick, this, &frmFieldSelection::lstUnselected_DblClick);
    connect(lstSelected, &ui::ListBox::DblClick, this, &frmFieldSelection::lstSelected_DblClick);
}

frmFieldSelection::~frmFieldSelection() = default;

// --- the entry point -------------------------------------------------------------

bool frmFieldSelection::ShowSelection(QWidget *parentForm, const FieldSource &source, QString &fieldList,
                                      const QString &description, bool descendingEnabled)
{
    try {
        Load();
        if (const auto *table = std::get_if<std::shared_ptr<clsTable>>(&source)) {
            m_table = *table;
        } else {
            const auto &ds = std::get<std::shared_ptr<clsDataSource>>(source);
            m_table = ds->Table();
            if (!ds->DataClosed()) m_dataSource = ds;
        }
        m_resultList = fieldList;
        m_descending = descendingEnabled;
        lstSelected->Clear();
        fill(fieldList);
        if (!description.isEmpty()) {
            setCaption(QStringLiteral("Selezione Campi - ") + m_table->Description());
            lblDescription->setText(description);
        } else {
            lblDescription->setText(m_table->Description());
        }
        Show(ui::vbModal, parentForm);
        if (!m_confirmed) return false;
        fieldList = m_resultList;
        return true;
    } catch (const com::ComError &e) {
        ui::MsgBox(e.description(), ui::vbOKOnly);
        return false;
    }
}

void frmFieldSelection::fill(const QString &fieldList)
{
    if (!fieldList.isEmpty()) {
        for (const QString &element : fieldList.split(QLatin1Char(','))) {
            const QString name = withoutOrder(element);
            const bool exists = m_dataSource ? m_dataSource->ColExist(name) : m_table->ColExist(name);
            if (exists) AddFieldItem(element, lstSelected);
        }
    }
    if (m_dataSource) {
        for (int16_t i = 1; i <= m_dataSource->ColCount(); ++i) {
            if (!m_dataSource->ColField(i)->SystemField()) AddFieldItem(m_dataSource->ColName(i), lstUnselected);
        }
        return;
    }
    for (const QString &name : m_table->Indexes()->PresentationSequence().split(QLatin1Char(','), Qt::SkipEmptyParts))
        AddFieldItem(name, lstUnselected);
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
    const bool marked = item.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive);
    const QString name = item.section(QLatin1Char(' '), 0, 0);
    if ((QLatin1Char(',') + m_registry).contains(QLatin1Char(',') + name + QLatin1Char(','))) return -1;
    m_registry += name + QLatin1Char(',');
    const int number = int(m_names.size());
    m_names << name;
    QString text = shownName(name);
    if (text.isEmpty()) return number; // registered, shown nowhere
    if (marked && m_descending) text = SetDescMark(text, true);
    list->AddItem(text);
    list->setItemData(list->NewIndex(), number);
    return number;
}

// The presentation name of a field the user may see; empty for one he may
// not. A table's inherited field shows its name.
QString frmFieldSelection::shownName(const QString &name) const
{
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

QString frmFieldSelection::GetFieldName(int itemNumber) const { return m_names.value(itemNumber); }

QString frmFieldSelection::SetDescMark(const QString &text, bool marked)
{
    if (text.endsWith(kDescMark)) return marked ? text : text.chopped(kDescMark.size());
    return marked ? text + kDescMark : text;
}

void frmFieldSelection::MoveItem(ui::ListBox *from, int index, ui::ListBox *to)
{
    const int number = from->ItemData(index);
    to->AddItem(SetDescMark(from->List(index), false));
    to->setItemData(to->NewIndex(), number);
    from->RemoveItem(index);
    if (index < from->ListCount()) from->setListIndex(index);
    else if (from->ListCount() > 0) from->setListIndex(from->ListCount() - 1);
}

void frmFieldSelection::MoveItemTo(int index, int newIndex)
{
    const QString text = lstSelected->List(index);
    const int number = lstSelected->ItemData(index);
    lstSelected->RemoveItem(index);
    lstSelected->AddItem(text, newIndex >= lstSelected->ListCount() ? -1 : newIndex);
    lstSelected->setItemData(lstSelected->NewIndex(), number);
    lstSelected->setListIndex(lstSelected->NewIndex());
}

void frmFieldSelection::UpdateCommands()
{
    cmdExclude->setEnabled(lstSelected->ListCount() > 0);
    cmdNothing->setEnabled(lstSelected->ListCount() > 0);
    cmdUp->setEnabled(lstSelected->ListCount() > 1);
    cmdDown->setEnabled(lstSelected->ListCount() > 1);
    cmdInclude->setEnabled(lstUnselected->ListCount() > 0);
    cmdAll->setEnabled(lstUnselected->ListCount() > 0);
    chkOrderDESC->setVisible(m_descending);
    chkOrderDESC->setEnabled(lstSelected->ListIndex() >= 0);
}

QString frmFieldSelection::result() const
{
    QStringList fields;
    for (int i = 0; i < lstSelected->ListCount(); ++i) {
        QString name = GetFieldName(lstSelected->ItemData(i));
        if (m_descending && lstSelected->List(i).endsWith(kDescMark)) name += QStringLiteral(" DESC");
        fields << name;
    }
    return fields.join(QLatin1Char(','));
}

// --- events ------------------------------------------------------------------------

void frmFieldSelection::Form_Load()
{
    modForm::ApplyDialogFont(this);
    m_registry.clear();
}

void frmFieldSelection::Form_Activate() { UpdateCommands(); }

void frmFieldSelection::cmdInclude_Click()
{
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

void frmFieldSelection::lstUnselected_DblClick() { cmdInclude_Click(); }

void frmFieldSelection::lstSelected_DblClick() { cmdExclude_Click(); }

void frmFieldSelection::cmdAll_Click()
{
    if (lstUnselected->ListCount() == 0) return ui::Beep();
    while (lstUnselected->ListCount() > 0) MoveItem(lstUnselected, 0, lstSelected);
    UpdateCommands();
}

void frmFieldSelection::cmdNothing_Click()
{
    if (lstSelected->ListCount() == 0) return ui::Beep();
    while (lstSelected->ListCount() > 0) MoveItem(lstSelected, 0, lstUnselected);
    UpdateCommands();
}

void frmFieldSelection::cmdUp_Click()
{
    const int index = lstSelected->ListIndex();
    if (index > 0) MoveItemTo(index, index - 1);
    else ui::Beep();
}

void frmFieldSelection::cmdDown_Click()
{
    const int index = lstSelected->ListIndex();
    if (index >= 0 && index < lstSelected->ListCount() - 1) MoveItemTo(index, index + 1);
    else ui::Beep();
}

void frmFieldSelection::chkOrderDESC_Click()
{
    const int index = lstSelected->ListIndex();
    if (!lstSelected->isVisible() || index < 0) return;
    lstSelected->setList(index, SetDescMark(lstSelected->List(index), chkOrderDESC->Value() == ui::vbChecked));
    lstSelected->setFocus();
}

void frmFieldSelection::lstSelected_Click()
{
    if (!m_descending) return;
    const int index = lstSelected->ListIndex();
    chkOrderDESC->setValue(lstSelected->List(index).endsWith(kDescMark) ? ui::vbChecked : ui::vbUnchecked);
    chkOrderDESC->setEnabled(true);
}

void frmFieldSelection::cmdSelect_Click()
{
    m_resultList = result();
    m_confirmed = true;
    Unload();
}

void frmFieldSelection::cmdCancel_Click()
{
    m_confirmed = false;
    Unload();
}

} // namespace kforms
