// The rows of the search window: made once when it loads, one per
// searchable field of the table and its parents (or of a data source's
// fields), each with the editors of its data type, its match list and its
// upper-bound editor; and the only places that write and read an editor's
// value.

#include "vy_short_search/search_window/searchWindow_p.h"

#include "forms_common/modForm_fields.h"
#include "vy_command/ctlVyCommand.h"

#include "datasource/clsDataSource.h"
#include "datasource/clsSearch.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"
#include "util/modGlobal_types.h"
#include "util/modGlobal_sql.h"

#include "os/UserSettings.h"
#include "ui/controls/Menus.h"
#include "ui/controls/Tag.h"
#include "ui/controls/Timer.h"
#include "ui/data/MaskEdBox.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/TextBoxes.h"
#include "ui/runtime/Colors.h"
#include "ui/runtime/ControlArray.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Twips.h"

#include "com/TextValues.h"
#include "com/ComError.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>

namespace vy::search {

namespace {

// The width of one "#" in the widget's own font serves as the unit for sizing editors by a number
// of characters. It must be asked after the font is set.
double hashWidth(const QWidget *w)
{
    return ui::pixelsToTwipsX(QFontMetricsF(w->font()).horizontalAdvance(QLatin1Char('#')));
}

void setTwipsWidth(QWidget *w, double twips)
{
    ui::TwipsRect r = ui::twipsGeometry(w);
    r.width = twips;
    ui::setTwipsGeometry(w, r);
}

// Changes the Base role, the background Qt uses for text entry, on a copy of the palette, so the
// other colours of the widget stay as they are.
void setBackColor(QWidget *w, ui::OleColor color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, ui::colorFromOle(color));
    w->setPalette(p);
}

bool isNullOrEmpty(const com::Variant &v) { return v.isNullish(); }

} // namespace

// Adds one element after the highest index in the array and enters it in m_loaded. The order of
// the calls becomes the load order that layout and focus moves work by, so each control of a row
// must be made through this function and in its turn.
template <class T>
T *SearchWindow::loadElement(ui::ControlArray<T> &array)
{
    T *element = array.Load(array.UBound() + 1);
    m_loaded.push_back(element);
    return element;
}

// ---- construction --------------------------------------------------------------------------

void SearchWindow::LoadSearchFields(const std::shared_ptr<clsTable> &table, const std::shared_ptr<clsDataSource> &source,
                                    bool invert)
{
    // The key map has to be emptied first: AddSearchField skips a key it already finds there, so
    // on a second load the old entries would keep the rows from being made.
    m_colFieldCtrls.clear();
    cmdOk->hide();
    cmdCancel->hide();
    // m_loaded doesn't say which array a control came from, so each array is tried until one holds
    // this very object.
    for (const auto &c : m_loaded) {
        if (!c) continue;
        for (ui::ControlArrayBase *array : std::initializer_list<ui::ControlArrayBase *>{
                 alblCtrl, atxtString, atxtMultiLine, atxtBlobText, amskCustom, atxtDateTime, acboSelection,
                 alstMatchCriteria, amskCustomTo, atxtDateTimeTo, acboSelectionTo, alblTableDescription}) {
            const int index = ui::controlIndex(c);
            // The index alone isn't enough, since alblCtrl and atxtString can both have an element
            // 3; the object itself is compared as well. Index 0 is left out because it is the
            // template that later elements are made from.
            if (index > 0 && array->exists(index) && array->itemObject(index) == c.data()) {
                array->Unload(index);
                break;
            }
        }
    }
    // Emptied after the loop, which needs the entries to find what to unload. The two companion
    // maps go with it, because their row numbers refer to labels that no longer exist.
    m_loaded.clear();
    m_rowMatch.clear();
    m_rowUpper.clear();
    for (ui::MenuItem *kind : {mnuSearchString, mnuSearchNumber, mnuSearchDateTime, mnuSearchCurrency})
        kind->setChecked(true);

    // The fields in this list are placed before all others of their table. Without a selection the
    // table's index sequence fills it.
    QString list = composeFieldList(m_strSelectedNames, m_strFixedSelections);
    if (list.isEmpty()) list = m_objTable->Indexes()->PresentationSequence();
    // Splitting an empty text would give one empty name instead of none, so that case is handled
    // apart.
    const QStringList items = list.isEmpty() ? QStringList() : list.split(QLatin1Char(','));

    // Without a source, or with one whose data are closed, the rows come from the table and its
    // parents; with open data they come from the source's own columns.
    const bool tablePath = !source || source->DataClosed();
    if (tablePath) {
        const int n = m_objTable->GetParentTableCount();
        for (int step = 0; step <= n; ++step) {
            // With two parent tables the depths run 2, 1, 0, or 0, 1, 2 when inverted. The order
            // matters beyond looks: when a key turns up in two tables, the first one visited gets
            // the row.
            const int depth = invert ? step : n - step;
            const auto t = m_objTable->GetParentTable(int16_t(depth));
            // A data source whose data are closed takes this path too; its
            // table is titled as when the table itself is the source.
            if (t->Name() == table->Name()) loadTitle(t, depth);
            for (const QString &name : items) {
                QString path;
                // A listed name is tried as a reference first. Once it is one, it isn't tried as a
                // column, even if the reference is a system one or may not be viewed and so gets
                // no row.
                if (const auto reference = t->ColReferenceEx(name, path)) {
                    if (!reference->SystemReference() && reference->CanUserView()) AddSearchReference(reference, name);
                    continue;
                }
                const auto column = t->ColFieldEx(name, path);
                if (column && !column->SystemField() && column->CanUserView()) AddSearchField(column, nullptr, name);
            }
            const auto columns = t->Columns();
            const auto references = t->References();
            // The fields not in the list follow in two rounds, first those with a unique index,
            // then the rest. In each round the columns come before the references, and fields
            // already placed from the list are passed over.
            for (const bool unique : {true, false}) {
                for (int i = 1; i <= columns->Count(); ++i) {
                    const auto column = columns->Item(i);
                    if (nameInList(column->Name(false), list) || column->IndexedField(true) != unique) continue;
                    if (!column->SystemField() && column->CanUserView()) AddSearchField(column, nullptr, {});
                }
                for (int i = 1; i <= references->Count(); ++i) {
                    const auto reference = references->Item(i);
                    if (nameInList(reference->Name(), list) || reference->IndexReference(true) != unique) continue;
                    if (!reference->SystemReference() && reference->CanUserView()) AddSearchReference(reference, {});
                }
            }
        }
    } else {
        // A source gives one title and plain columns. References are not looked up on this path,
        // so each column makes one row of its own.
        loadTitle(m_objTable, 0);
        for (const QString &name : items) {
            const auto column = source->ColField(com::Variant(name));
            if (column && !column->SystemField() && column->CanUserView()) AddSearchField(column, nullptr, name);
        }
        for (int i = 1; i <= source->ColCount(); ++i) {
            const auto column = source->ColField(com::Variant(i));
            // A gap in the source's numbering stops the whole load with an error that names the
            // position, instead of leaving out a row in silence.
            if (!column)
                throw com::ComError(5, QStringLiteral("frmSearchForm"),
                                    QStringLiteral("Campo non identificato in posizione ") + QString::number(i));
            if (!nameInList(column->Name(false), list) && !column->SystemField() && column->CanUserView())
                AddSearchField(column, nullptr, {});
        }
    }

    // Must run before the layout, which reads whether a match list is enabled and stands on
    // from-to to decide if the upper editor can be shown.
    RefreshEditorStates();
    // The flags are kept per product and per table. A missing one reads as "0" and gives false;
    // "1" gives true, and so does "1.0", as the text is compared as a number. A text that is no
    // number, such as "True", raises a type mismatch.
    const auto flag = [&](const char *key) {
        const QString stored = vb::GetSetting(m_productName, m_objTable->ObjectName(), QString::fromLatin1(key),
                                              QStringLiteral("0"));
        bool ok = false;
        const double value = stored.trimmed().toDouble(&ok);
        if (!ok)
            throw com::ComError(13, QStringLiteral("frmSearchForm"), QStringLiteral("Type mismatch"));
        return value == 1;
    };
    // The key's spelling is part of the stored setting; written differently, it would no longer
    // find the flags users have saved.
    m_blnAggregateView = flag("AggregrateSearch");
    m_blnEssentialView = flag("EssentialSearch");
    // Placing the commands also shows cmdOk and cmdCancel again, which were hidden when the load
    // began.
    ArrangeControls(true, m_blnAggregateView, m_blnEssentialView);
    tmFieldHelp->setEnabled(false);
}

QLabel *SearchWindow::loadTitle(const std::shared_ptr<clsTable> &table, int depth)
{
    QLabel *title = loadElement(*alblTableDescription);
    title->setText(table->Description() + QStringLiteral("  -  ")
                   + (m_strTitle.isEmpty() ? QStringLiteral("SELEZIONI") : m_strTitle));
    title->setToolTip(table->Description());
    // The layout recognises a title by the start of this Tag and doesn't take it for a row.
    ui::setTag(title, QStringLiteral("Header:") + QString::number(depth));
    title->adjustSize();
    return title;
}

void SearchWindow::AddSearchReference(const std::shared_ptr<clsDefReference> &reference, const QString &listedPath)
{
    // Keeps the path up to and including the last dot, so a listed "A.B.C" gives the prefix "A.B."
    // and a column D the key "A.B.D". A name without a dot, or with its one dot in front, gives no
    // prefix.
    const qsizetype dot = listedPath.lastIndexOf(QLatin1Char('.'));
    const QString prefix = dot > 0 ? listedPath.left(dot + 1) : QString();
    const auto add = [&](const std::shared_ptr<clsDefColumn> &column) {
        const QString key = prefix + column->Name(false);
        if (!GetFieldCtrl(key)) AddSearchField(column, reference, key);
    };
    // The description row comes before the code row. The column name is tested first, so the
    // container column is requested just for a part the reference really has.
    if (!reference->DescriptionColumnName().isEmpty()) add(reference->ContainerDescriptionColumn());
    if (!reference->CodeColumnName().isEmpty()) add(reference->ContainerCodeColumn());
}

// Builds a row in a fixed order: the label, whose index becomes the row number; the editor; the
// entry in the key map; the value from the search; and last the match list with its upper editor.
// The later steps look up what the earlier ones stored, so the order can't be changed freely.
void SearchWindow::AddSearchField(const std::shared_ptr<clsDefColumn> &column,
                                  const std::shared_ptr<clsDefReference> &reference, QString key)
{
    if (key.isEmpty()) key = column->Name(false);
    // The first row made for a key stays. That is how a listed field keeps its early place when
    // the same field comes up again in a later table.
    if (GetFieldCtrl(key)) return;
    try {
        const auto owner = column->Columns()->Table();
        QLabel *label = loadElement(*alblCtrl);
        ui::setTag(label, key + QLatin1Char('|') + owner->Name());
        // Captions of the searched table itself are one point larger than those of other tables.
        // This is done before the label is sized, so that its height suits the larger font.
        if (owner == m_objTable) {
            QFont f = label->font();
            f.setPointSizeF(f.pointSizeF() + 1);
            label->setFont(f);
        }
        // Auto-sized: as tall as its font; the layout gives the width.
        label->setText(key);
        label->adjustSize();
        label->installEventFilter(this); // a press on the caption focuses the row
        // Each control of the row gets this number as its Tag, which is why the label has to be
        // loaded before the editor.
        const QString row = QString::number(ui::controlIndex(label));

        QStringList values, descriptions;
        const Kestrel_DataType type = column->dataType();
        // Relies on the integer types lying together in the enumeration between these two bounds.
        // The constant list is asked for just with such a type, so for others `values` and
        // `descriptions` stay empty.
        const bool integer = type >= krxdBigInt && type <= krxdTinyInt;
        const bool constSelections = integer && column->GetConstSelectionList(values, descriptions);
        const RowEditors editors = editorsFor(type, column->DataSize(), column->FilePathFieldType(), constSelections);
        QWidget *editor = nullptr;
        switch (editors.value) {
        case EditorKind::MultiLine:
        case EditorKind::Blob: {
            auto *box = loadElement(editors.value == EditorKind::Blob ? *atxtBlobText : *atxtMultiLine);
            // Sized by character count, 254 "#" widths for a blob and 127 for other long text.
            setTwipsWidth(box, (editors.value == EditorKind::Blob ? 254 : 127) * hashWidth(box));
            box->setProperty("MaxLength", column->DataSize() > 0 ? int(column->DataSize()) : 0);
            box->setText({});
            editor = box;
            break;
        }
        case EditorKind::String:
        case EditorKind::DateTime: {
            auto *box = loadElement(editors.value == EditorKind::String ? *atxtString : *atxtDateTime);
            modForm::SetupFieldControl(box, nullptr, *column, this, {}, 2, false);
            box->setText({});
            editor = box;
            break;
        }
        case EditorKind::Masked: {
            auto *box = loadElement(*amskCustom);
            modForm::SetupFieldControl(box, nullptr, *column, this, {}, 2, false);
            editor = box;
            break;
        }
        case EditorKind::Boolean: {
            auto *list = loadElement(*acboSelection);
            // Three entries, so that "not searched" differs from "no": -2 is blank, 0 is NO and -1
            // is SI. SetEditorValue and GetEditorValue translate these same numbers and have to
            // change along with them.
            list->AddItem(QString());
            list->setItemData(list->NewIndex(), -2);
            list->AddItem(QStringLiteral(" NO "));
            list->setItemData(list->NewIndex(), 0);
            list->AddItem(QStringLiteral(" SI "));
            list->setItemData(list->NewIndex(), -1);
            setTwipsWidth(list, 4 * hashWidth(list) + 350);
            editor = list;
            break;
        }
        case EditorKind::Selection: {
            auto *list = loadElement(*acboSelection);
            FillConstSelection(list, values, descriptions);
            editor = list;
            break;
        }
        }
        // The Tag must be there before the value is set below, because SetEditorValue finds the
        // row's column through the editor to see whether a list is Boolean.
        ui::setTag(editor, row);
        wireRowControl(editor);

        // The column's own information text is preferred. Without one the tip is the field's name,
        // with the owner's name added for a field of another table. The table in brackets follows
        // in both cases, and the status bar shows the whole when the row is active.
        QString tip = column->Info();
        if (tip.isEmpty()) {
            tip = owner->ObjectName() != m_objTable->ObjectName()
                      ? column->PresentationName(false) + QStringLiteral(" di ") + owner->PresentationName(false)
                      : column->PresentationName(false);
        }
        label->setToolTip(tip + QStringLiteral(", in [") + owner->ObjectName() + QLatin1Char(']'));
        // Entered before the match list is made: setting the match runs alstMatchCriteria_Click,
        // which looks for the row's editor by this key.
        m_colFieldCtrls[key.toUpper()] = editor;
        if (m_objSearch->Exist(key)) SetEditorValue(editor, m_objSearch->Item(com::Variant(key))->Value());
        // In simple mode a field that isn't in the search yet gets neither a match list nor an
        // upper editor.
        if (!m_blnSimpleMode || m_objSearch->Exist(key)) AddMatchCriteria(label, column, reference, editors);
    } catch (const com::ComError &e) {
        // Number and source of the error are kept and the column's name is put in front of its
        // text. The controls made up to here stay in m_loaded, so the next load unloads them.
        throw com::ComError(e.number(), e.source(),
                            QStringLiteral("Errore in aggiunta campo [") + column->Name(false)
                                + QStringLiteral("] per il filtro complesso...\r\r") + e.description());
    }
}

void SearchWindow::AddMatchCriteria(QLabel *label, const std::shared_ptr<clsDefColumn> &column,
                                    const std::shared_ptr<clsDefReference> &reference, const RowEditors &editors)
{
    // Leaves before anything is loaded, so such a row has no companions, and lookups for them have
    // to cope with null.
    if (editors.match == MatchKind::None) return;
    const QString row = QString::number(ui::controlIndex(label));
    auto *list = loadElement(*alstMatchCriteria);
    FillMatchCriteria(list, editors.match == MatchKind::Text, editors.fromTo);
    ui::setTag(list, row);
    m_rowMatch[ui::controlIndex(label)] = list;
    wireRowControl(list);
    QWidget *upper = nullptr;
    switch (editors.upper) {
    case UpperKind::Masked: {
        auto *box = loadElement(*amskCustomTo);
        modForm::SetupFieldControl(box, nullptr, *column, this, {}, 2, false);
        upper = box;
        break;
    }
    case UpperKind::DateTime: {
        auto *box = loadElement(*atxtDateTimeTo);
        modForm::SetupFieldControl(box, nullptr, *column, this, {}, 2, false);
        box->setText({});
        upper = box;
        break;
    }
    case UpperKind::Selection: {
        auto *box = loadElement(*acboSelectionTo);
        QStringList values, descriptions;
        column->GetConstSelectionList(values, descriptions);
        FillConstSelection(box, values, descriptions);
        upper = box;
        break;
    }
    case UpperKind::None:
        break;
    }
    if (upper) {
        ui::setTag(upper, row);
        // The upper editor must be known before SetMatchCriteria runs below, whose click handler
        // looks for it to enable or disable it.
        m_rowUpper[ui::controlIndex(label)] = upper;
        wireRowControl(upper);
    }
    // For a reference the criterion is stored under the reference's name, not the column's, so its
    // description row and its code row both start with the same match and upper value.
    const QString name = reference ? reference->Name() : column->Name(false);
    if (m_objSearch->Exist(name)) {
        const auto item = m_objSearch->Item(com::Variant(name));
        SetMatchCriteria(list, item->MatchCriteria());
        // An upper value is written only when the search holds one; otherwise the editor stays as
        // its setup left it.
        if (upper && !isNullOrEmpty(item->ValueTo())) SetEditorValue(upper, item->ValueTo());
    } else {
        ResetMatchCriteria(list);
    }
    // Comes last, after the stored or default match is chosen. RefreshEditorStates leaves the
    // list's state alone in simple mode, so it stays disabled.
    if (m_blnSimpleMode) list->setEnabled(false);
}

void SearchWindow::FillMatchCriteria(ui::ComboBox *list, bool text, bool fromTo)
{
    double widest = 0;
    const QFontMetricsF metrics(list->font());
    for (const auto &[caption, criteria] : matchEntries(text, fromTo)) {
        list->AddItem(caption);
        list->setItemData(list->NewIndex(), criteria);
        widest = std::max(widest, metrics.horizontalAdvance(caption));
    }
    // The design's width fits its entries in the design's small font; a
    // font that draws wider widens the list to its longest entry and arrow.
    const double needed = ui::pixelsToTwipsX(std::ceil(widest) + 34);
    // The list is widened when needed but never narrowed. A longest entry of 100.4 pixels needs
    // 101 + 34 = 135 pixels, which is 2025 twips at 15 to the pixel.
    if (needed > ui::twipsGeometry(list).width) setTwipsWidth(list, needed);
}

// The number of each value becomes the entry's item data, which is what GetEditorValue later gives
// back; the text is for the user. A value that is no integer stops the row with a type mismatch.
// With fewer descriptions than values the missing ones stay blank.
void SearchWindow::FillConstSelection(ui::ComboBox *list, const QStringList &values, const QStringList &descriptions)
{
    const double hash = hashWidth(list);
    double widest = 350;
    for (int i = 0; i < values.size(); ++i) {
        const QString text = QLatin1Char('[') + values[i] + QStringLiteral("]  ") + descriptions.value(i);
        list->AddItem(text);
        bool ok = false;
        const int32_t value = values[i].trimmed().toInt(&ok);
        if (!ok)
            throw com::ComError(13, QStringLiteral("frmSearchForm"), QStringLiteral("Type mismatch"));
        list->setItemData(list->NewIndex(), value);
        // With "#" 90 twips wide, "[1]  Open" has 9 characters and needs 9 * 90 + 350 = 1160. From
        // 128 characters on the width is held at 127 * 90 = 11430. The widest entry decides for
        // the list.
        const double width = text.size() < 128 ? double(text.size()) * hash + 350 : 127 * hash;
        widest = std::max(widest, width);
    }
    setTwipsWidth(list, widest);
}

// ---- states, matches and values ----------------------------------------------------------------

void SearchWindow::RefreshEditorStates()
{
    // Goes through the value editors and reaches the companions from there, so each row is handled
    // once.
    for (const auto &c : m_loaded) {
        if (!IsFieldControl(c, false) || IsCompanionControl(c)) continue;
        // Reference rows are plain text editors here (the reference editor
        // template is never loaded), so every value editor takes input.
        if (auto *text = qobject_cast<QLineEdit *>(c.data())) text->setReadOnly(false);
        if (auto *text = qobject_cast<ui::MultiLineTextBox *>(c.data())) text->setLocked(false);
        c->setEnabled(true);
        if (auto *list = qobject_cast<ui::ComboBox *>(GetMatchList(c))) {
            if (!m_blnSimpleMode) list->setEnabled(c->isEnabled());
            const bool range = list->ListIndex() >= 0 && list->ItemData(list->ListIndex()) == omcMatchFromTo;
            // The upper editor takes input only while the list stands on from-to; with any other
            // match, or none chosen, it is disabled and coloured to show it.
            if (QWidget *upper = GetUpperEditor(c)) setUpperEditorState(upper, range && c->isEnabled());
        }
    }
}

void SearchWindow::setUpperEditorState(QWidget *upper, bool enabled)
{
    upper->setEnabled(enabled);
    setBackColor(upper, enabled ? 0x80000005u : 0x00E0E0E0u);
}

int32_t SearchWindow::GetMatchCriteria(const QWidget *control) const
{
    // A row without a match list fails the cast and gives the same 0 as a list with nothing
    // chosen, so callers can't tell the two apart.
    const auto *list = qobject_cast<const ui::ComboBox *>(GetMatchList(control));
    if (!list || list->ListIndex() < 0) return 0;
    return list->ItemData(list->ListIndex());
}

void SearchWindow::SetMatchCriteria(QWidget *matchList, int32_t value)
{
    auto *list = qobject_cast<ui::ComboBox *>(matchList);
    if (!list) return;
    // The item data are copied out so that matchEntryFor can choose by plain numbers. A negative
    // answer leaves the current entry chosen, and the click handler still runs on it.
    std::vector<int32_t> data;
    for (int i = 0; i < list->ListCount(); ++i) data.push_back(list->ItemData(i));
    const int entry = matchEntryFor(data, value);
    if (entry >= 0) list->setListIndex(entry);
    // Choosing by code counts as the user's click: the upper-bound editor follows.
    alstMatchCriteria_Click(list);
}

void SearchWindow::SelectItemData(ui::ComboBox *list, const com::Variant &value)
{
    if (value.isNullish()) {
        list->setListIndex(-1);
        return;
    }
    // Compared as doubles, so a value of 2.5 matches no entry instead of being cut to 2. A value
    // without a match clears the choice, just as null does above.
    int found = -1;
    for (int i = 0; i < list->ListCount() && found < 0; ++i)
        if (double(list->ItemData(i)) == value.toDouble()) found = i;
    if (found != list->ListIndex()) list->setListIndex(found);
}

void SearchWindow::ResetMatchCriteria(QWidget *matchList)
{
    const auto column = rowColumn(matchList);
    // Text columns start with a match of their own, all others, and rows whose column isn't found,
    // with equality. As it goes through SetMatchCriteria, the upper editor follows.
    SetMatchCriteria(matchList, column && column->StringFieldType(false) ? omcStrMatchInternal : omcMatchEqual);
}

void SearchWindow::alstMatchCriteria_Click(ui::ComboBox *list)
{
    QWidget *editor = GetFieldCtrl(GetFieldName(list));
    // The row is reached through its key first. If the key has no editor, the list itself is used
    // to find the upper editor.
    QWidget *upper = GetUpperEditor(editor ? editor : list);
    if (!upper) return;
    const bool range = list->ListIndex() >= 0 && list->ItemData(list->ListIndex()) == omcMatchFromTo;
    setUpperEditorState(upper, range);
}

void SearchWindow::SetEditorValue(const QString &key, const com::Variant &value, bool upper)
{
    SetEditorValue(GetFieldCtrl(key), value, upper);
}

void SearchWindow::SetEditorValue(QWidget *target, const com::Variant &value, bool upper)
{
    QWidget *editor = upper ? GetUpperEditor(target) : target;
    // A key without a row, or a row without an upper editor, is passed over in silence, so callers
    // need not test first.
    if (!editor) return;
    if (auto *list = qobject_cast<ui::ComboBox *>(editor)) {
        const auto column = rowColumn(editor);
        com::Variant v = value;
        // A Boolean null selects the blank entry, -2; true selects -1 and false 0. For other lists
        // a null goes on as it is, and SelectItemData clears the choice.
        if (column && column->dataType() == krxdBoolean && v.isNullish()) v = com::Variant(-2);
        else if (column && column->dataType() == krxdBoolean) v = com::Variant(v.toBool() ? -1 : 0);
        SelectItemData(list, v);
        return;
    }
    if (auto *check = qobject_cast<ui::CheckBox *>(editor)) {
        // The third state, 2, stands for null, and GetEditorValue turns it back into null, so an
        // untouched box isn't read as false.
        check->setValue(value.isNullish() ? 2 : (value.toBool() ? 1 : 0));
        return;
    }
    const QString text = value.isNullish() ? QString() : value.toString();
    if (auto *mask = qobject_cast<ui::MaskEdBox *>(editor)) mask->setText(text);
    else if (auto *line = qobject_cast<QLineEdit *>(editor)) line->setText(text);
    else if (auto *multi = qobject_cast<ui::MultiLineTextBox *>(editor)) multi->setText(text);
}

com::Variant SearchWindow::GetEditorValue(const QString &key, bool upper) const
{
    return GetEditorValue(GetFieldCtrl(key), upper);
}

// The counterpart of SetEditorValue: each kind of editor is read by the same convention it was
// written with. A missing editor gives null, the same as an empty choice.
com::Variant SearchWindow::GetEditorValue(const QWidget *target, bool upper) const
{
    const QWidget *editor = upper ? GetUpperEditor(target) : target;
    if (!editor) return com::Variant::null();
    if (const auto *list = qobject_cast<const ui::ComboBox *>(editor)) {
        if (list->ListIndex() < 0) return com::Variant::null();
        const int32_t data = list->ItemData(list->ListIndex());
        const auto column = rowColumn(editor);
        if (column && column->dataType() == krxdBoolean) {
            // The blank entry has to be tested before the comparison with 0, which would otherwise
            // make -2 count as true.
            if (data == -2) return com::Variant::null();
            return com::Variant(data != 0);
        }
        return com::Variant(data);
    }
    if (const auto *check = qobject_cast<const ui::CheckBox *>(editor)) {
        if (check->Value() == 2) return com::Variant::null();
        return com::Variant(check->Value() == 1);
    }
    QString text;
    if (const auto *mask = qobject_cast<const ui::MaskEdBox *>(editor)) text = mask->Text();
    else if (const auto *line = qobject_cast<const QLineEdit *>(editor)) text = line->text();
    else if (const auto *multi = qobject_cast<const ui::MultiLineTextBox *>(editor)) text = multi->Text();
    const auto column = rowColumn(editor);
    // A row whose column isn't found is read as text.
    const Kestrel_DataType type = column ? column->dataType() : krxdText;
    // A number typed reads as the row form's field reads it: "1.234,5" is
    // 1234,5, not the 1,234 of a text read with every comma a point.
    if (modGlobal::IsNumberType(type)) {
        double number = 0;
        // Text that can't be read as a number gives null instead of an error. A readable one is
        // written out again in one uniform form before it is converted to the column's type.
        if (!com::readNumberText(text.trimmed(), number)) return com::Variant::null();
        return modGlobal::GetTypeValueFromStr(com::formatNumberText(number), type);
    }
    return modGlobal::GetTypeValueFromStr(text, type);
}

// ---- the essential view ------------------------------------------------------------------------

// The essential fields: those that identify a row (a column of a unique
// index, or a reference whose link is one), and the ones the search uses.
bool SearchWindow::essentialField(const QString &fieldName) const
{
    // The tests run from the cheapest certainty down: a field used by the search counts at once,
    // whatever its indexes are.
    if (m_objSearch->Exist(fieldName)) return true;
    // The search may hold the criterion under the reference's name instead of the field's, so that
    // name is tried too. When the reference is found, its unique link alone decides and the
    // column's own index isn't looked at.
    const QString reference = m_objTable->SearchRefNameFromQueryField(fieldName);
    if (!reference.isEmpty()) {
        if (m_objSearch->Exist(reference)) return true;
        const auto ref = m_objTable->ColReference(reference);
        if (ref) return ref->IndexReference(true);
    }
    // A name the search doesn't know as a column isn't essential; testing this first keeps
    // ColField from being asked for it.
    if (!m_objSearch->ColExist(com::Variant(fieldName))) return false;
    const auto column = m_objSearch->ColField(com::Variant(fieldName));
    return column && column->IndexedField(true);
}

// The template's body is in this file, so other source files can link to loadElement for a QLabel
// just because it is instantiated here. The other types are used within this file and need no such
// line.
template QLabel *SearchWindow::loadElement(ui::ControlArray<QLabel> &);

} // namespace vy::search
