// Composition: a bound data source becomes a panel of editors. The row is
// prepared (a new row, initial values), the group tabs filled, the host
// offered the composition through OnBuildPanel, then the default
// composition builds the editors of the current group (by levels for the
// main group, by the group's list for a named one) and the layout runs.

#include "vy_data_panel/panel/panel_p.h"

#include "forms_common/modForm_config.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"

#include "ui/controls/Tag.h"
#include "ui/controls/TabStrip.h"
#include "ui/plain/PictureBox.h"
#include "ui/runtime/ControlArray.h"

#include "os/modOSWinUtil.h"
#include "os/modOSWinUtil_ini.h"

#include "com/ComError.h"
#include "com/Runtime.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>

namespace vy {

namespace {

// The pairs of name and value of a fields array, as the data source takes them.
clsDataSource::FieldValues pairsOf(const com::Variant &fields)
{
    // Elements are read two by two from the lower bound, and a name left without a value at the
    // end is dropped: an array of five elements, bounds 0 to 4, gives two pairs and the fifth
    // element is ignored. Anything that is not an array gives no pairs.
    clsDataSource::FieldValues pairs;
    if (!fields.isArray()) return pairs;
    const auto &a = fields.array();
    for (int32_t i = a.lbound(); i + 1 <= a.ubound(); i += 2) pairs.emplace_back(a.get(i).toString(), a.get(i + 1));
    return pairs;
}

// The first pair whose name matches exactly, case included, wins. Without a match the value
// argument keeps what it held, so a caller that reuses one variant for several lookups, as Compose
// does, must test the result before reading it.
bool findPair(const com::Variant &fields, const QString &name, com::Variant &value)
{
    if (!fields.isArray()) return false;
    const auto &a = fields.array();
    for (int32_t i = a.lbound(); i + 1 <= a.ubound(); i += 2) {
        if (a.get(i).toString() == name) {
            value = a.get(i + 1);
            return true;
        }
    }
    return false;
}

// A value that is no array and an empty array with bounds 0 to -1 both give -1, so one test for a
// negative bound covers both.
int32_t upperBound(const com::Variant &fields) { return fields.isArray() ? fields.array().ubound() : -1; }

} // namespace

// Compose saves the busy state and touches it only when no caller had raised it already, so a
// composition inside a longer operation does not end that operation's busy state. A data source
// error undoes the composing and busy states and is thrown on to the caller.
void ctlVyDataPanel::Impl::Compose(DataSourcePtr &p_objDS, bool add, bool readOnlyArg, bool invert,
                                   com::Variant &p_vntFields)
{
    // A handler of OnBuildPanel runs in the middle of this method. A composition asked for from
    // there ends here without effect, instead of unloading the editors being built.
    if (composing) return;
    composing = true;
    const bool wasBusy = busy;
    if (!wasBusy) SetBusy(true, false);
    try {
        if (contextName.isEmpty()) {
            const QWidget *form = q->GetParenForm();
            QString name = form ? form->objectName() : QString();
            // The name is built once, while it is still empty, and "frm" is removed wherever it
            // occurs: a form named frmOrders gives "Orders_", and no form gives "_". It prefixes
            // the settings section below and the context of bound grids, so another rule here
            // would lose the settings saved under the old names.
            contextName = name.remove(QStringLiteral("frm")) + QLatin1Char('_');
        }
        addOperation = add;
        composeReadOnly = readOnlyArg;
        invertParent = invert;
        // This has to be read before the editors are unloaded. The end of the method uses it to
        // enter the focus only when the panel went from empty to filled.
        const bool wasEmpty = !fieldIndex || fieldIndex->isEmpty();
        UnloadDataControls(false);
        ClearFieldGroupTabs();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        lastActiveField.clear();
        rebuildPending = false;
        recomposeOnMove = false;

        // When the first element is itself an array of variants, that inner array is taken as the
        // list of pairs. One level is unwrapped, no more.
        com::Variant fields = p_vntFields;
        if (fields.isArray() && fields.array().ubound() >= fields.array().lbound()
            && vb::TypeName(fields.array().get(fields.array().lbound())) == QLatin1String("Variant()"))
            fields = fields.array().get(fields.array().lbound());
        // Without fields in the call, the stored initial values take their place. They are emptied
        // once written to the row, so a later composition does not write them over what the user
        // has changed since.
        if (upperBound(fields) < 0) fields = upperBound(initialFields) >= 0 ? initialFields : com::Variant();

        // Another data source makes the links to the old one's events stale, so they are dropped
        // here and hooked again at the end. The extra groups go too, as they were added for the
        // old source.
        if (p_objDS != ds) {
            ds = p_objDS;
            eventLinks.reset();
            dsEvents.reset();
            extraGroups.clear();
        }
        // Read after the reset above, so it is false for a source just changed and true when the
        // same source, with its events already held, is composed again. ArrangeControls receives
        // it together with the focus state.
        const bool eventsBound = bool(dsEvents);
        composeReadOnly = readOnlyArg;
        needFileBasePath = false;
        dataInvalid = false;
        // A read-only panel writes nothing to the row. Otherwise the pairs go either into a new
        // row or into the present one. A row already being added is not started a second time and
        // takes the values through SetValues. A zero-based array needs an upper bound of at least
        // 1 there, that is, one whole pair.
        if (!q->ReadOnly()) {
            if (!p_objDS->RowAdding() && add) p_objDS->NewRow(pairsOf(fields));
            else if (upperBound(fields) > 0) ds->SetValues(pairsOf(fields));
            initialFields = com::Variant(com::SafeArray::create1D(0, -1));
        }
        if (stayDataOpen && ds->DataClosed()) ds->OpenData();
        // A new row is never locked. An existing one is locked when the source has no OID column
        // or when another holder has locked the row.
        if (p_objDS->RowAdding()) rowLocked = false;
        else rowLocked = !p_objDS->ColExistOID() || p_objDS->LockedRowByOther();
        // The order of these steps sets the precedence: the argument comes first, the source's own
        // presentation for new rows can then turn the inversion on, and an "@InvertParent@" pair,
        // read last, overrides both in either direction.
        if (ds->RowAdding() && ds->InvertParentAddPresentation()) invertParent = true;
        com::Variant option;
        if (findPair(fields, QStringLiteral("@InvertParent@"), option)) invertParent = option.toBool();

        // With closed data the row is not asked about its state, and dataInvalid stays false. Both
        // cases skip the composition and leave the panel empty, but the invalid row is also
        // notified at the end.
        bool unusable = p_objDS->DataClosed();
        if (!unusable) dataInvalid = p_objDS->RowDeleted() || p_objDS->RowInvalid() || p_objDS->ExcludeAllSysField();
        if (!unusable && !dataInvalid) {
            int32_t map = colorMap;
            q->ChangeColorMap(map);
            ApplyColors();
            ApplyFontNames();
            if (findPair(fields, QStringLiteral("@DisableParentIdentify@"), option))
                parentIdentifyDisable = option.toString().split(QLatin1Char(','));
            if (enableFieldGroups) {
                if (!hideMainGroup) AddGroupTab(QStringLiteral("GENERALE"), false);
                // Splitting an empty list yields one empty piece, not zero pieces, so the test for
                // an empty name keeps a table without groups from getting a blank tab.
                for (const QString &g : ds->Table()->GetGroupNames(true).split(QLatin1Char(',')))
                    if (!g.isEmpty()) AddGroupTab(g, false);
                for (const QString &g : extraGroups.split(QLatin1Char(',')))
                    if (!g.isEmpty()) AddGroupTab(g, true);
                if (tsFieldGroups->Tabs().Count() > 0) {
                    // The tabs count from 1. A group chosen earlier survives if it is still
                    // visible, and the main group survives unless it is hidden; otherwise the
                    // first tab is taken.
                    const QString first = tsFieldGroups->Tabs().Item(com::Variant(1))->Key();
                    if (currentGroup.isEmpty()) currentGroup = first;
                    else if ((currentGroup != QLatin1String("GENERALE") || hideMainGroup) && !q->GroupVisible(currentGroup))
                        currentGroup = first;
                }
            } else {
                currentGroup = QStringLiteral("GENERALE");
            }
            if (findPair(fields, QStringLiteral("@InitialFocusedFieldName@"), option)) {
                initialFocusedField = option.toString();
                // A field the host sends the user to that holds a value
                // already: assisted entry would pass over it.
                bool holdsValue = false;
                try {
                    holdsValue = !initialFocusedField.isEmpty() && !q->IsEmptyValue(p_objDS->ColValue(initialFocusedField));
                } catch (const com::ComError &) {
                    // A name the row cannot read holds nothing to pass over.
                }
                if (holdsValue) q->setAutoCompile(false);
            }
            // A field the host names has precedence. The source's remarkable field is used only
            // without one, and is cleared as it is taken, so it draws the focus for a single
            // composition.
            if (initialFocusedField.isEmpty()) {
                initialFocusedField = p_objDS->RemarkableFieldName();
                p_objDS->setRemarkableFieldName({});
            }
            // The field to be focused decides the group, even against the one settled above,
            // because its editor exists only when its own group is composed.
            if (enableFieldGroups && !initialFocusedField.isEmpty())
                currentGroup = q->GetFieldGroupName(initialFocusedField);
            if (enableFieldGroups && !currentGroup.isEmpty()) {
                const auto selected = tsFieldGroups->SelectedItem();
                if (!selected || selected->Key() != currentGroup) {
                    if (const auto tab = tsFieldGroups->Tabs().find(com::Variant(currentGroup))) tab->setSelected(true);
                }
            }
            // The panel's settings file lies in the folder of the configuration file. Its section
            // joins context and table name, so the same table can keep different settings on
            // different forms. An entry that is absent or empty leaves allFieldsInMainGroup as it
            // was.
            const QString settings = QFileInfo(modForm::GetConfigINIFile()).dir().filePath(QStringLiteral("VyDataPanel.INI"));
            const QString section = contextName + ds->Table()->ObjectName();
            multiLineList = ::modOSWinUtil::ReadIniString(settings, section, QStringLiteral("_MultiLine"));
            const QString all = ::modOSWinUtil::ReadIniString(settings, section, QStringLiteral("_AllFieldsInMainGroup"));
            if (!all.isEmpty()) allFieldsInMainGroup = ::modOSWinUtil::TextToBoolean(all);

            QString exclusions;
            bool ignoreDefault = false;
            int before = 0;
            // A host that chose another group inside OnBuildPanel is asked
            // again for that group, on an empty panel.
            for (;;) {
                // The count is taken anew on each turn, since the editors of an abandoned group
                // are unloaded before the host is asked again. A count from the first turn would
                // misjudge whether the host has added any.
                before = fieldIndex ? int(fieldIndex->size()) : 0;
                customComposition = false;
                defaultComposition = false;
                ignoreDefault = false;
                raise([&] { emit q->OnBuildPanel(ds, currentGroup, exclusions, ignoreDefault); });
                if (!takeGroupValidation()) break;
                if (const auto selected = tsFieldGroups->SelectedItem()) currentGroup = selected->Key();
                UnloadDataControls(false);
            }
            // ComposePanelFields sets defaultComposition. A host that already called for the
            // default composition inside its handler is recognised by it, and the fields are not
            // composed a second time.
            if (ignoreDefault || defaultComposition) {
                customComposition = true;
            } else {
                // Editors added by the host show as a change in the count: 0 before and 2 after
                // means a custom composition. The default one still runs for the remaining fields,
                // but with its headers hidden, as the flag is passed on as hideHeaders.
                customComposition = (fieldIndex ? int(fieldIndex->size()) : 0) != before;
                ComposePanelFields(exclusions, vybDefault, customComposition, {});
            }
            RefreshAllStatusHeaders();
            RefreshControlsLockState();
            ArrangeControls(hasFocus && eventsBound, true);
        }
        // Standing outside the block above, this also runs for closed or invalid data.
        hookEvents();
        QApplication::restoreOverrideCursor();
        // The flag goes down before the busy state and the focus are handled, so that a
        // composition started from there is not turned away by the guard at the top.
        composing = false;
        if (!wasBusy) SetBusy(false, false);
        // The focus lands as when the user enters the panel.
        if (q->hasFocus() && wasEmpty && fieldIndex && !fieldIndex->isEmpty()) {
            ValidateControlActivation(true);
            EnterFocus(QApplication::focusWidget());
        }
        if (dataInvalid) NotifyDataInvalid();
    } catch (const com::ComError &) {
        composing = false;
        if (!wasBusy) SetBusy(false, false);
        QApplication::restoreOverrideCursor();
        frmClip->setEnabled(false);
        throw;
    }
}

// The main source tells whether the name is a reference or a field, while the editor is tied to
// the level that holds it. A name that is neither is passed over in silence. A reference with
// several elements gets the filled grid here, not the bound one.
void ctlVyDataPanel::Impl::addEditorFor(const QString &name)
{
    DataSourcePtr level = GetFieldDataSource(name);
    if (ds->IsColTypeReference(com::Variant(name))) AddReferenceEditor(ds->ColReference(com::Variant(name)), level, false);
    else if (ds->IsColTypeField(com::Variant(name))) AddFieldEditor(ds->ColField(com::Variant(name)), level);
}

// There are two routes. A host layout or a named group is composed from name lists; the main group
// without a layout goes through the levels of the parent tables. On both, each name handled joins
// the exclusions, which is what keeps a field from appearing twice.
void ctlVyDataPanel::Impl::ComposePanelFields(const QString &customExclusions, Kestrel_OptionBoolean parentOrder,
                                              bool &hideHeaders, const QString &customOnly)
{
    const bool named = enableFieldGroups && currentGroup != QLatin1String("GENERALE");
    QString groupList = enableFieldGroups && !currentGroup.isEmpty() ? GetGroupFieldList(currentGroup) : QString();
    // An explicit order from the caller wins. Only the default value falls back to the inversion
    // settled by Compose.
    const bool inverted = parentOrder == vybTrue ? true : parentOrder == vybFalse ? false : invertParent;
    const QString onlyList = customOnly.isEmpty() ? onlyFieldNames : customOnly;
    if (!composedFields.isEmpty()) hideHeaders = true;
    QString exclusions;
    // The lambda reads the exclusions by reference, so a name appended inside a loop is already
    // refused on the next turn. An empty restricting list restricts nothing.
    const auto passes = [&](const QString &n) {
        return (exclusions.isEmpty() || !nameInList(n, exclusions)) && (onlyList.isEmpty() || nameInList(n, onlyList));
    };
    // The table's head fields open a named group even when the group's own list lacks them. They
    // are skipped when editors are already present and the caller asks for particular fields,
    // since that call only adds to a group already begun.
    if (named && !(!composedFields.isEmpty() && !customOnly.isEmpty())) {
        const QString heads = ds->Table()->Indexes()->PresentationGroupHeadSequence();
        if (!heads.isEmpty()) {
            exclusions = excludeFieldNames;
            for (const QString &n : heads.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                if (!passes(n)) continue;
                addEditorFor(n);
                appendName(exclusions, n);
            }
        }
    }
    if (!customExclusions.isEmpty()) appendName(exclusions, customExclusions);
    if (!composedFields.isEmpty()) appendName(exclusions, composedFields);

    if (!layoutFieldNames.isEmpty() || named) {
        if (!excludeFieldNames.isEmpty()) appendName(exclusions, excludeFieldNames);
        QString order;
        if (!onlyList.isEmpty()) {
            order = onlyList;
            // The loop below takes only names found in groupList. In the main group the
            // restricting list therefore stands in for it, or a requested field could fail that
            // test.
            if (currentGroup == QLatin1String("GENERALE")) groupList = onlyList;
        } else {
            auto table = ds->Table();
            order = table->ColPresentationSequence();
            // The sequences of the parent tables follow the table's own, nearest parent first, so
            // that inherited fields in the group find a place in the order too.
            while (table->HaveParent()) {
                table = table->ParentTable();
                appendName(order, table->ColPresentationSequence());
            }
        }
        if (!layoutFieldNames.isEmpty()) {
            // The layout's bars are dropped to leave a plain list of names: "A,B,|,C" becomes
            // "A,B,C". It goes in front of the normal order, and the names it repeats are stopped
            // by the exclusions.
            QString flat = layoutFieldNames;
            flat.remove(QStringLiteral(",|"));
            flat.replace(QStringLiteral(",,"), QStringLiteral(","));
            order = order.isEmpty() ? flat : flat + QLatin1Char(',') + order;
        }
        for (const QString &n : order.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            if (!nameInList(n, groupList) || !passes(n)) continue;
            addEditorFor(n);
            appendName(exclusions, n);
        }
        // Members of the group that the order does not mention come last, in the group's sequence.
        // With the group "C,A,X" and the order "A,B,C" the editors are A, C, X.
        for (const QString &n : groupList.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            if (!passes(n)) continue;
            addEditorFor(n);
            appendName(exclusions, n);
        }
    } else {
        const int16_t parents = ds->GetParentDataSourceCount();
        QString carry;
        for (int step = 0; step <= parents; ++step) {
            // Level 0 is the source itself. With two parents the levels run 2, 1, 0, so the
            // farthest ancestor is on top; inverted they run 0, 1, 2.
            const int16_t levelNo = int16_t(inverted ? step : parents - step);
            DataSourcePtr level = ds->GetParentDataSource(levelNo);
            const auto table = level->Table();
            const int before = fieldIndex ? int(fieldIndex->size()) : 0;
            QLabel *parentHead = nullptr;
            QLabel *statusHead = nullptr;
            if (!hideHeaders && !hideDataHeaders) {
                if (levelNo == 0) {
                    QLabel *head = loadElement(*alblTableDescription);
                    ui::setTag(head, QStringLiteral("Header:") + QString::number(levelNo));
                    wireHeaderLabel(head, false);
                } else if (onlyList.isEmpty() && table->CanUserView()) {
                    parentHead = loadElement(*alblParentHead);
                    parentHead->setText(QStringLiteral("SEZIONE: ") + table->Description());
                    ui::setTag(parentHead, QStringLiteral("Header:") + QString::number(levelNo));
                    wireHeaderLabel(parentHead, true);
                    // The right that counts depends on the state of the parent's own row: the
                    // right to add while it is being added, the right to edit otherwise.
                    const bool refused = level->RowAdding() ? !table->CanUserAdd() : !table->CanUserEdit();
                    parentHead->setEnabled(!(q->ReadOnly() || rowLocked || dataInvalid || refused));
                    statusHead = loadElement(*lblStatusHead);
                    ui::setTag(statusHead, QString::number(levelNo));
                }
            }
            if (!excludeFieldNames.isEmpty()) appendName(exclusions, excludeFieldNames);
            // Unless the main group is to show everything, the members of the named groups are
            // excluded from it. An explicit setting decides; the default one follows the value
            // read from the settings file.
            if (!(fullFieldsInMainGroup == vybTrue || (fullFieldsInMainGroup == vybDefault && allFieldsInMainGroup))) {
                for (int g = 1; g <= table->GroupNamesCount(); ++g) {
                    if (table->GroupNameByIndex(g).compare(QLatin1String("GENERALE"), Qt::CaseInsensitive) == 0) continue;
                    const QString members = table->GetGroupFieldNames(com::Variant(g), true);
                    if (!members.isEmpty()) appendName(exclusions, members);
                }
            }
            QString levelList = onlyList.isEmpty() ? table->ColPresentationSequence() : onlyList;
            // Names that the previous level knew neither as column nor as reference are tried
            // first here. With the list "A,B" and only B on level 1, A is carried, and level 0
            // receives "A,A,B": the first A gets its editor and the other two names are already
            // excluded.
            if (!carry.isEmpty()) {
                levelList = carry + QLatin1Char(',') + levelList;
                carry.clear();
            }
            for (const QString &n : levelList.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                if (nameInList(n, exclusions)) continue;
                if (table->Columns()->Exist(n, false)) AddFieldEditor(table->Columns()->Item(n), level);
                else if (table->References()->Exist(n)) AddReferenceEditor(table->References()->Item(n), level, false);
                else {
                    appendName(carry, n);
                    continue;
                }
                appendName(exclusions, n);
            }
            if (onlyList.isEmpty()) {
                const auto columns = table->Columns();
                const auto references = table->References();
                // Fields missing from the presentation sequence are picked up in four passes:
                // indexed columns, indexed references, the other columns, the other references. A
                // restricted composition skips this, as it would bring back fields that were not
                // asked for.
                for (int pass = 0; pass < 4; ++pass) {
                    const bool unique = pass < 2;
                    if (pass % 2 == 0) {
                        for (int i = 1; i <= columns->Count(); ++i) {
                            const auto c = columns->Item(i);
                            if (c->IndexedField(true) != unique || nameInList(c->Name(false), exclusions)) continue;
                            AddFieldEditor(c, level);
                            appendName(exclusions, c->Name(false));
                        }
                    } else {
                        for (int i = 1; i <= references->Count(); ++i) {
                            const auto r = references->Item(i);
                            if (r->IndexReference(true) != unique || nameInList(r->Name(), exclusions)) continue;
                            AddReferenceEditor(r, level, false);
                            appendName(exclusions, r->Name());
                        }
                    }
                }
            }
            // A parent level that produced no editor gives up its title. The status label was
            // loaded together with the title, so it exists whenever the title does. The heading of
            // level 0 is not held in parentHead and stays.
            if (parentHead && (fieldIndex ? int(fieldIndex->size()) : 0) == before) {
                parentHead->clear();
                parentHead->hide();
                statusHead->hide();
            }
        }
    }
    defaultComposition = true;
}

// The letters in use are kept as entries between commas, such as ",D,". The previous caption's
// letter is released first, so a label that is renamed can take its own letter again.
QString ctlVyDataPanel::Impl::AssignCaptionAccelerator(const QString &caption, const QString &previous)
{
    const qsizetype amp = previous.indexOf(QLatin1Char('&'));
    if (amp >= 0 && amp + 1 < previous.size())
        usedAccelerators.remove(QLatin1Char(',') + previous.at(amp + 1).toUpper() + QLatin1Char(','));
    // The first word with a free initial gets the mark: with D taken, "Data Ordine" becomes "Data
    // &Ordine". When no initial is free, the caption comes back without an accelerator.
    for (const QString &word : caption.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString entry = QLatin1Char(',') + word.at(0).toUpper() + QLatin1Char(',');
        if (usedAccelerators.contains(entry)) continue;
        usedAccelerators += entry;
        QString result = caption;
        result.insert(caption.indexOf(word), QLatin1Char('&'));
        return result;
    }
    return caption;
}

} // namespace vy
