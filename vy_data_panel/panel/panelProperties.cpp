// The panel's properties stored with its host form: read once when the
// form is loaded (members set directly, nothing composed; a value that
// cannot be read leaves its member), written whole on every save with
// Booleans as 1 and 0.

#include "vy_data_panel/panel/panel_p.h"

#include "ui/runtime/PropertyBag.h"

#include "os/modOSWinUtil.h"

#include "com/ComError.h"

#include <QApplication>

namespace vy {

namespace {

// A stored Boolean by the text-to-Boolean rule: 1 and 0, any other number
// not 0 as True, a word of the rule, anything else as False.
void readFlag(const ui::PropertyBag &bag, const char *key, bool &member, bool fallback)
{
    try {
        const com::Variant v = bag.ReadProperty(QString::fromLatin1(key), com::Variant(int16_t(fallback ? 1 : 0)));
        if (!v.isNullish()) member = ::modOSWinUtil::TextToBoolean(v.toString());
    } catch (const com::ComError &) {
    }
}

void readText(const ui::PropertyBag &bag, const char *key, QString &member)
{
    try {
        member = bag.ReadProperty(QString::fromLatin1(key), com::Variant(QString())).toString();
    } catch (const com::ComError &) {
    }
}

void writeFlag(ui::PropertyBag &bag, const char *key, bool value)
{
    bag.WriteProperty(QString::fromLatin1(key), com::Variant(int16_t(value ? 1 : 0)));
}

} // namespace

void ctlVyDataPanel::ReadProperties(const ui::PropertyBag &bag)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    readFlag(bag, "Aggregate", d->aggregateFields, true);
    readFlag(bag, "RightLabelAlign", d->rightLabelAlign, false);
    readFlag(bag, "AutoCompile", d->autoCompile, false);
    try {
        double size = bag.ReadProperty(QStringLiteral("FontSizeSpin"), com::Variant(int32_t(-9999))).toDouble();
        if (size == -9999) size = bag.ReadProperty(QStringLiteral("FontSizeUpDown"), com::Variant(int32_t(0))).toDouble();
        d->fontSizeSpin = float(size);
    } catch (const com::ComError &) {
    }
    if (bag.contains(QStringLiteral("FontNames"))) readText(bag, "FontNames", d->fontNames);
    readFlag(bag, "EnableFieldGroups", d->enableFieldGroups, true);
    readFlag(bag, "BottomGroupSelection", d->bottomGroupSelection, false);
    readFlag(bag, "HideDataHeaders", d->hideDataHeaders, false);
    readFlag(bag, "HideMainGroup", d->hideMainGroup, false);
    readFlag(bag, "AllFieldsInMainGroup", d->allFieldsInMainGroup, false);
    readFlag(bag, "PanelBorder", d->panelBorder, true);
    readText(bag, "ExcludeGroupNames", d->excludeGroupNames);
    readText(bag, "ExcludeFieldNames", d->excludeFieldNames);
    readText(bag, "OnlyGroupNames", d->onlyGroupNames);
    readText(bag, "OnlyFieldNames", d->onlyFieldNames);
    readText(bag, "SelectedGroup", d->currentGroup);
    readText(bag, "ContextName", d->contextName);
    readFlag(bag, "AutoBoundManger", d->autoBoundManger, true);
    readFlag(bag, "StayDataOpen", d->stayDataOpen, false);
    readFlag(bag, "EnableApplyCancelKeys", d->enableApplyCancelKeys, true);
    readFlag(bag, "InvertParent", d->invertParent, true);
    readFlag(bag, "DisableExtendedFunctions", d->disableExtendedFunctions, false);
    readFlag(bag, "ProposeRefSelection", d->proposeRefSelection, false);
    readFlag(bag, "ReadOnly", d->readOnly, false);
    try {
        d->showRequiredBackColor =
            Kestrel_OptionBoolean(bag.ReadProperty(QStringLiteral("ShowRequiredBackColor"), com::Variant(int32_t(-2))).toLong());
    } catch (const com::ComError &) {
    }
    try {
        if (bag.contains(QStringLiteral("ColorMap"))) d->colorMap = int32_t(bag.ReadProperty(QStringLiteral("ColorMap")).toLong());
    } catch (const com::ComError &) {
    }
    d->managerResolved = false;
    d->dataInvalid = false;
    // The next show resets the view again.
    d->viewInitialised = false;
    QApplication::restoreOverrideCursor();
}

void ctlVyDataPanel::WriteProperties(ui::PropertyBag &bag) const
{
    // The first key that cannot be written ends the write and is shown.
    try {
        d->writeStore(bag);
    } catch (const com::ComError &e) {
        d->showMessage(e.description(), QStringLiteral("UserControl_WriteProperties"));
    }
}

void ctlVyDataPanel::Impl::writeStore(ui::PropertyBag &bag) const
{
    writeFlag(bag, "Aggregate", aggregateFields);
    writeFlag(bag, "RightLabelAlign", rightLabelAlign);
    writeFlag(bag, "AutoCompile", autoCompile);
    bag.WriteProperty(QStringLiteral("FontSizeSpin"), com::Variant(double(fontSizeSpin)));
    writeFlag(bag, "EnableFieldGroups", enableFieldGroups);
    writeFlag(bag, "BottomGroupSelection", bottomGroupSelection);
    writeFlag(bag, "HideDataHeaders", hideDataHeaders);
    writeFlag(bag, "HideMainGroup", hideMainGroup);
    writeFlag(bag, "AllFieldsInMainGroup", allFieldsInMainGroup);
    writeFlag(bag, "PanelBorder", panelBorder);
    bag.WriteProperty(QStringLiteral("ExcludeGroupNames"), com::Variant(excludeGroupNames));
    bag.WriteProperty(QStringLiteral("ExcludeFieldNames"), com::Variant(excludeFieldNames));
    bag.WriteProperty(QStringLiteral("OnlyGroupNames"), com::Variant(onlyGroupNames));
    bag.WriteProperty(QStringLiteral("OnlyFieldNames"), com::Variant(onlyFieldNames));
    bag.WriteProperty(QStringLiteral("ContextName"), com::Variant(contextName));
    writeFlag(bag, "AutoBoundManger", autoBoundManger);
    writeFlag(bag, "StayDataOpen", stayDataOpen);
    writeFlag(bag, "EnableApplyCancelKeys", enableApplyCancelKeys);
    writeFlag(bag, "InvertParent", invertParent);
    writeFlag(bag, "DisableExtendedFunctions", disableExtendedFunctions);
    writeFlag(bag, "ProposeRefSelection", proposeRefSelection);
    writeFlag(bag, "ReadOnly", readOnly);
    bag.WriteProperty(QStringLiteral("ShowRequiredBackColor"), com::Variant(int32_t(showRequiredBackColor)));
    bag.WriteProperty(QStringLiteral("ColorMap"), com::Variant(int32_t(colorMap)));
    bag.WriteProperty(QStringLiteral("FontNames"), com::Variant(fontNames));
}

} // namespace vy
