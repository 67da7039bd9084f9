// The panel's vocabulary: an editor's Tag names its caption label, the
// label's Tag names the field and the level ("field|ObjectName"); the field
// index maps a field to the editor's position among the panel's controls;
// the level walks go from the panel's data source up its parents.

#include "vy_data_panel/panel/panel_p.h"

#include "vy_data_panel_manager/ctlVyBidimData.h"
#include "vy_data_panel_manager/ctlVyDataGrid.h"
#include "vy_data_panel_manager/ctlVyDataReference.h"

#include "vy_command/ctlVyCommand.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"

#include "ui/controls/Tag.h"
#include "ui/data/FlexGrid.h"
#include "ui/data/MaskEdBox.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/TextBoxes.h"
#include "ui/runtime/ControlArray.h"

#include "com/ComError.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabBar>

#include <algorithm>

namespace vy {

namespace {

constexpr const char *kNonEditorTypes = ",Menu,Timer,CommonDialog,Line,Label,CommandButton,StatusBar,Frame,VScrollBar,"
                                        "HScrollBar,FlatScrollBar,UpDown,TabStrip,ImageList,ctlVyCommand,ProgressBar,";

bool isNumeric(const QString &text)
{
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}

} // namespace

QString panelTypeName(const QObject *control)
{
    if (!control) return {};
    if (qobject_cast<const ui::MaskEdBox *>(control)) return QStringLiteral("MaskEdBox");
    if (qobject_cast<const QLineEdit *>(control) || qobject_cast<const ui::MultiLineTextBox *>(control))
        return QStringLiteral("TextBox");
    if (qobject_cast<const QCheckBox *>(control)) return QStringLiteral("CheckBox");
    if (qobject_cast<const QComboBox *>(control)) return QStringLiteral("ComboBox");
    if (qobject_cast<const QLabel *>(control)) return QStringLiteral("Label");
    if (qobject_cast<const QGroupBox *>(control)) return QStringLiteral("Frame");
    if (qobject_cast<const QScrollBar *>(control)) return QStringLiteral("VScrollBar");
    if (qobject_cast<const ui::MSFlexGrid *>(control)) return QStringLiteral("MSFlexGrid");
    if (qobject_cast<const ctlVyCommand *>(control)) return QStringLiteral("ctlVyCommand");
    if (qobject_cast<const ctlVyDataReference *>(control)) return QStringLiteral("ctlVyDataReference");
    if (qobject_cast<const ctlVyDataGrid *>(control)) return QStringLiteral("ctlVyDataGrid");
    if (qobject_cast<const ctlVyBidimData *>(control)) return QStringLiteral("ctlVyBidimData");
    QString name = QString::fromLatin1(control->metaObject()->className());
    if (name == QLatin1String("ui::TabStrip")) return QStringLiteral("TabStrip");
    const qsizetype colons = name.lastIndexOf(QLatin1String("::"));
    return colons < 0 ? name : name.mid(colons + 2);
}

bool nameInList(const QString &name, const QString &list)
{
    if (list.isEmpty()) return false;
    if (name.contains(QLatin1Char(',')))
        return (QLatin1Char(',') + list.toUpper() + QLatin1Char(',')).contains(QLatin1Char(',') + name.toUpper() + QLatin1Char(','));
    // A composition asks this of every field against lists that grow with
    // the editors made: each item is compared in place, as its upper case
    // is the same part of the list's upper case. Only an item with other
    // letters than ASCII is put in upper case on its own ("ß" is "SS"), and
    // the name only when it has such letters or meets such an item.
    const auto ascii = [](QStringView text) {
        return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    };
    const auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; };
    const bool asciiName = ascii(name);
    QString wanted;
    if (!asciiName) wanted = name.toUpper();
    const QStringView items(list);
    for (qsizetype start = 0;;) {
        qsizetype end = items.indexOf(QLatin1Char(','), start);
        if (end < 0) end = items.size();
        const QStringView item = items.sliced(start, end - start);
        if (ascii(item)) {
            const QStringView target = asciiName ? QStringView(name) : QStringView(wanted);
            if (item.size() == target.size()) {
                qsizetype i = 0;
                while (i < item.size() && upper(item[i].unicode()) == upper(target[i].unicode())) ++i;
                if (i == item.size()) return true;
            }
        } else {
            if (asciiName && wanted.isNull()) wanted = name.toUpper();
            if (item.toString().toUpper() == wanted) return true;
        }
        if (end == items.size()) return false;
        start = end + 1;
    }
}

void appendName(QString &list, const QString &name)
{
    if (!list.isEmpty()) list += QLatin1Char(',');
    list += name;
}

QWidget *ctlVyDataPanel::Impl::controlAt(int position) const
{
    if (position < 0 || position >= int(controls.size())) return nullptr;
    return controls[size_t(position)];
}

QLabel *ctlVyDataPanel::Impl::labelOf(const QWidget *editor) const
{
    if (!editor) return nullptr;
    const QString tag = ui::Tag(editor);
    if (tag.isEmpty() || !isNumeric(tag)) return nullptr;
    const int index = int(tag.trimmed().toDouble());
    return alblCtrl->exists(index) ? alblCtrl->item(index) : nullptr;
}

QString ctlVyDataPanel::Impl::GetControlFieldName(const QWidget *control, bool strip) const
{
    const QLabel *label = labelOf(control);
    if (!label) return {};
    QString field = GetLabelFieldName(label);
    if (strip && field.startsWith(QLatin1String("CUSTOM:"))) field = field.mid(7);
    return field;
}

bool ctlVyDataPanel::Impl::IsCustomControl(const QWidget *control) const
{
    const QLabel *label = labelOf(control);
    return label && q->IsCustomControlName(ui::Tag(label));
}

QString ctlVyDataPanel::Impl::GetLabelFieldName(const QLabel *label) const
{
    const QString tag = ui::Tag(label);
    return tag.section(QLatin1Char('|'), 0, 0);
}

QString ctlVyDataPanel::Impl::GetControlTableName(const QWidget *control) const
{
    if (!control) throw com::ComError(91, QStringLiteral("ctlVyDataPanel"), QStringLiteral("Object variable not set"));
    // A control without a numeric Tag reads the template label's empty Tag.
    const QLabel *label = labelOf(control);
    const QString tag = ui::Tag(label ? label : alblCtrl->item(0));
    const qsizetype bar = tag.indexOf(QLatin1Char('|'));
    return bar < 0 ? QString() : tag.mid(bar + 1);
}

ctlVyDataPanel::DataSourcePtr ctlVyDataPanel::Impl::GetControlDataSource(const QWidget *control) const
{
    const QString table = GetControlTableName(control);
    DataSourcePtr level = ds;
    while (level) {
        // The label keeps the level's ObjectName: a parent and its child may
        // share a table under different object names.
        if (level->ObjectName().compare(table, Qt::CaseInsensitive) == 0) return level;
        if (!level->Table()->HaveParent()) return level;
        level = level->GetParent(true);
    }
    return level;
}

ctlVyDataPanel::DataSourcePtr ctlVyDataPanel::Impl::GetFieldDataSource(const QString &key) const
{
    if (q->IsCustomControlName(key)) return ds;
    DataSourcePtr level = ds;
    while (level) {
        const auto table = level->Table();
        if (table->Columns()->Exist(key, false) || table->References()->Exist(key)) return level;
        if (!table->HaveParent()) return level;
        level = level->GetParent(true);
    }
    return level;
}

int16_t ctlVyDataPanel::Impl::GetParentLevel(const clsDataSource &source) const
{
    int16_t count = 0;
    DataSourcePtr level = ds;
    while (level) {
        if (level->ObjectName() == source.ObjectName()) return count;
        if (!level->Table()->HaveParent()) return count;
        level = level->GetParent(true);
        ++count;
    }
    return count;
}

bool ctlVyDataPanel::Impl::IsDataControl(const QWidget *control, bool enabledAndVisible) const
{
    if (!control) return false;
    // Asked of every control of the panel at each arrangement: the Tag decides
    // most of them, the type and the label only those it lets through.
    const QString tag = ui::Tag(control);
    if (tag.isEmpty() || !isNumeric(tag)) return false;
    const QString type = panelTypeName(control);
    const bool excluded = QString::fromLatin1(kNonEditorTypes).contains(QLatin1Char(',') + type + QLatin1Char(','));
    if (excluded && !IsCustomControl(control)) return false;
    if (enabledAndVisible) return control->isEnabled() && control->isVisibleTo(q);
    return true;
}

QWidget *ctlVyDataPanel::Impl::GetFieldEditor(const QString &key) const
{
    if (!fieldIndex || !fieldIndex->contains(key.toUpper()))
        throw com::ComError(5, QStringLiteral("ctlVyDataPanel"), QStringLiteral("Invalid procedure call or argument"));
    return controlAt(fieldIndex->value(key.toUpper()));
}

template <class T>
T *ctlVyDataPanel::Impl::loadElement(ui::ControlArray<T> &array)
{
    T *element = array.Load(array.Count());
    // A copy made while the panel is busy (its editors' frame disabled)
    // takes the template's own Enabled, not the disabled frame's.
    element->setEnabled(!array.item(0)->testAttribute(Qt::WA_ForceDisabled));
    controls.emplace_back(element);
    ++editorsGeneration;
    return element;
}

template QLineEdit *ctlVyDataPanel::Impl::loadElement(ui::ControlArray<QLineEdit> &);
template ui::MaskEdBox *ctlVyDataPanel::Impl::loadElement(ui::ControlArray<ui::MaskEdBox> &);
template ui::CheckBox *ctlVyDataPanel::Impl::loadElement(ui::ControlArray<ui::CheckBox> &);
template ui::ComboBox *ctlVyDataPanel::Impl::loadElement(ui::ControlArray<ui::ComboBox> &);
template ui::MultiLineTextBox *ctlVyDataPanel::Impl::loadElement(ui::ControlArray<ui::MultiLineTextBox> &);
template ctlVyDataReference *ctlVyDataPanel::Impl::loadElement(ui::ControlArray<ctlVyDataReference> &);
template ctlVyDataGrid *ctlVyDataPanel::Impl::loadElement(ui::ControlArray<ctlVyDataGrid> &);
template ui::MSFlexGrid *ctlVyDataPanel::Impl::loadElement(ui::ControlArray<ui::MSFlexGrid> &);
template ctlVyBidimData *ctlVyDataPanel::Impl::loadElement(ui::ControlArray<ctlVyBidimData> &);
template QLabel *ctlVyDataPanel::Impl::loadElement(ui::ControlArray<QLabel> &);

void ctlVyDataPanel::Impl::registerEditor(QWidget *editor, const QString &key, const clsDataSource &level,
                                          bool enlargeCaption)
{
    if (!fieldIndex) fieldIndex.emplace();
    if (fieldIndex->contains(key.toUpper()))
        throw com::ComError(457, QStringLiteral("ctlVyDataPanel"),
                            QStringLiteral("This key is already associated with an element of this collection"));
    fieldIndex->insert(key.toUpper(), int(controls.size()) - 1);
    // The corner drag follows the pointer over the editors that may be resized.
    if (nameInList(editor->objectName(),
                   QStringLiteral("atxtString,atxtMultiLine,atxtLargeText,atxtDateTime,atxtReference,adgMultiRef,aflxMultiRef")))
        watchEditorMouse(editor);
    if (nameInList(editor->objectName(), QStringLiteral("atxtString,atxtMultiLine,amskCustom"))) watchContentHelp(editor);
    ui::setTag(editor, QString::number(alblCtrl->Count()));
    QLabel *label = loadElement(*alblCtrl);
    ui::setTag(label, key + QLatin1Char('|') + level.ObjectName());
    // The caption's access key moves the focus to its editor.
    label->setBuddy(editor);
    if (enlargeCaption) {
        QFont f = label->font();
        f.setPointSizeF(f.pointSizeF() + 1);
        label->setFont(f);
    }
}

} // namespace vy
