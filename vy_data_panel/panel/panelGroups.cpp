// Field groups: one tab per group of the table that has something to show
// (the main group "GENERALE" first), the fields of a group, the
// recomposition when the user picks another tab, and the deferred check
// that the composed group follows the selected tab. Also the panel's
// presentation menu and the user-interface timer (marker blinking and the
// retry of a deferred rebuild).

#include "vy_data_panel/panel/panel_p.h"

#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "table/clsTable.h"
#include "util/modGlobal_captions.h"

#include "connection/clsConnection.h"
#include "util/modGlobal_errors.h"

#include "ui/controls/Menus.h"
#include "ui/plain/PictureBox.h"
#include "ui/controls/TabStrip.h"
#include "ui/controls/Timer.h"
#include "ui/runtime/Colors.h"

#include "os/UserSettings.h"

#include "com/ComError.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

#include <cstdlib>
#include <functional>

namespace vy {

namespace {

// Tag that marks tmFunc as waiting for a group check. The timer holds one tag at a time:
// requestGroupValidation sets this one, takeGroupValidation looks for it, and functionTimerTick
// lets it through even when the panel has no focus.
constexpr const char *kValidateGroupSelection = "ValidateGroupSelection";

// Right presses anywhere on the tab strip (its bar included) open the
// presentation menu.
class RightPressHook final : public QObject {
public:
    // The parent owns the hook, so whatever onPress captures must live as long as that parent.
    RightPressHook(QObject *parent, std::function<void()> onPress) : QObject(parent), m_onPress(std::move(onPress)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A Qt event filter sees just the events of the object it is installed on, so every child
        // that should react needs it too. buttons() gives the buttons held down, so a press of
        // another button while the right one is down also counts.
        if (event->type() == QEvent::MouseButtonPress
            && (static_cast<QMouseEvent *>(event)->buttons() & Qt::RightButton)) {
            m_onPress();
            // The press is consumed here; otherwise the tab strip would handle it as well.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onPress;
};

// A colour of the marker's list: a number, also in the "&H...&" form.
std::optional<int32_t> markerColor(const QString &text)
{
    // Both notations end in the same conversion: "&HFF&" loses its last "&" and its first two
    // characters, and "FF" read in base 16 gives 255. Text that is no number, empty text included,
    // gives no colour.
    QString t = text.trimmed();
    bool ok = false;
    qlonglong value = 0;
    if (t.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
        if (t.endsWith(QLatin1Char('&'))) t.chop(1);
        value = t.mid(2).toLongLong(&ok, 16);
    } else {
        value = t.toLongLong(&ok);
    }
    if (!ok) return std::nullopt;
    // The cast goes through 32 unsigned bits so that colours with the top bit set keep their
    // pattern: "&H80000005" is read as 2147483653 and becomes -2147483643.
    return int32_t(uint32_t(value));
}

} // namespace

// Needs tsFieldGroups to exist already, because the right-press hook is installed on it and on the
// children it has at this moment.
void ctlVyDataPanel::Impl::setupGroups()
{
    tmFunc = newTimer("tmFunc", 1);
    QObject::connect(tmFunc, &ui::TimerControl::Timer, q, [this] { functionTimerTick(); });
    tmUIOperation = newTimer("tmUIOperation", 200);
    QObject::connect(tmUIOperation, &ui::TimerControl::Timer, q, [this] { uiOperationTick(); });

    // The presentation menu: hidden from any bar, shown as a pop-up. The
    // field sequence entries are kept hidden and do nothing.
    mnuPresentationFunc = new ui::MenuItem(QStringLiteral("mnuPresentationFunc"), QString(), q);
    mnuCancelControlsRedim = mnuPresentationFunc->addItem(QStringLiteral("mnuCancelControlsRedim"),
                                                          QStringLiteral("Ripristina le dimensioni predefinite dei controlli"));
    mnuPresentationFunc->addItem(QStringLiteral("mnuFieldSequenceBar"), QStringLiteral("-"))->setVisible(false);
    auto *sequence = mnuPresentationFunc->addItem(QStringLiteral("mnuFieldSequence"), QStringLiteral("Sequenza campi"));
    sequence->addItem(QStringLiteral("mnuSetFieldSequence"), QStringLiteral("Imposta..."));
    sequence->addItem(QStringLiteral("mnuDefaultFieldSequence"), QStringLiteral("Ripristina Predefinita"));
    sequence->setVisible(false);
    mnuAllFieldsInMainGroup = mnuPresentationFunc->addItem(QStringLiteral("mnuAllFieldsInMainGroup"),
                                                           QStringLiteral("Visualizza tutti i campi (in GENERALE)"));
    // The entry works as a toggle. A component error is shown here, because an exception must not
    // travel through Qt's signal delivery.
    QObject::connect(mnuAllFieldsInMainGroup, &ui::MenuItem::Click, q, [this] {
        try {
            q->setAllFieldsInMainGroup(!allFieldsInMainGroup);
        } catch (const com::ComError &e) {
            showMessage(e.description());
        }
    });
    auto *hook = new RightPressHook(q, [this] { ui::PopupMenu(q, mnuPresentationFunc); });
    tsFieldGroups->installEventFilter(hook);
    // Children created after this call do not get the hook.
    for (QWidget *child : tsFieldGroups->findChildren<QWidget *>()) child->installEventFilter(hook);
}

// A list stored in the user's settings wins over the one the table declares. The settings section
// joins table and group: table "ORDINI" and group "NOTE" give "ORDINI_NOTE". The main group has no
// list of its own and returns empty, so callers must treat it apart.
QString ctlVyDataPanel::Impl::GetGroupFieldList(const QString &group) const
{
    if (group == QLatin1String("GENERALE") || !ds) return {};
    const QString stored = vb::GetSetting(QStringLiteral("VyDataPanel"),
                                                      ds->Table()->ObjectName() + QLatin1Char('_') + group,
                                                      QStringLiteral("GroupFieldNames"));
    return stored.isEmpty() ? ds->Table()->GetGroupFieldNames(com::Variant(group), true) : stored;
}

// Returns true when a tab was really added. The group name lists are checked first and bind even
// with p force; force skips just the field test, which otherwise refuses a group whose fields are
// all filtered away.
bool ctlVyDataPanel::Impl::AddGroupTab(const QString &name, bool force)
{
    if (!excludeGroupNames.isEmpty() && nameInList(name, excludeGroupNames)) return false;
    if (!onlyGroupNames.isEmpty() && !nameInList(name, onlyGroupNames)) return false;
    if (!force && name != QLatin1String("GENERALE") && (!excludeFieldNames.isEmpty() || !onlyFieldNames.isEmpty())) {
        // The commas at both ends let a search for ",NAME," match whole names: without them "COD"
        // would be found inside "CODICE". Both sides are upper-cased, so case does not matter.
        // With no data source this is ",,", no name matches, and ds is not touched in the loop
        // below.
        QString members = QLatin1Char(',') + GetGroupFieldList(name).toUpper() + QLatin1Char(',');
        if (!onlyFieldNames.isEmpty()) {
            bool any = false;
            for (const QString &n : onlyFieldNames.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                if (!members.contains(QLatin1Char(',') + n.toUpper() + QLatin1Char(','))) continue;
                // The column stays null when the lookup fails, and the field is then judged by its
                // name alone.
                std::shared_ptr<clsDefColumn> column;
                try {
                    column = ds->ColField(com::Variant(n));
                } catch (const com::ComError &) {
                }
                // One viewable field is enough to justify the tab.
                if (IsFieldViewable(n, false, column.get(), nullptr)) {
                    any = true;
                    break;
                }
            }
            if (!any) return false;
        }
        // Excluded names are cut out one at a time: ",A,B," without A is ",B,", and without B as
        // well is ",". A lone comma therefore means that every member was excluded.
        if (!excludeFieldNames.isEmpty()) {
            for (const QString &n : excludeFieldNames.split(QLatin1Char(','), Qt::SkipEmptyParts))
                members.replace(QLatin1Char(',') + n.toUpper() + QLatin1Char(','), QStringLiteral(","));
            if (members == QLatin1String(",")) return false;
        }
    }
    try {
        // Captions follow the database's language; without a data source a default value stands
        // in.
        const auto language = ds ? ds->Database()->LocaleLanguage() : Kestrel_LocaleLanguage{};
        const auto tab = tsFieldGroups->Tabs().Add({}, name, modGlobal::ConvertNameToCaption(name, false, language));
        // The group name is both key and tag of the tab, while the caption is made for display.
        // Code that needs the group must read the key.
        tab->setTag(name);
        return true;
    } catch (const com::ComError &) {
        return false;
    }
}

// Clears the tabs but leaves currentGroup and extraGroups as they are.
void ctlVyDataPanel::Impl::ClearFieldGroupTabs()
{
    tsFieldGroups->Tabs().Clear();
    tsFieldGroups->hide();
}

// A single tab offers no choice, so it does not count as shown.
bool ctlVyDataPanel::Impl::GroupTabsShown() const { return enableFieldGroups && tsFieldGroups->Tabs().Count() > 1; }

bool ctlVyDataPanel::Impl::querying() const
{
    if (!ds) return false;
    const auto connection = ds->Connection();
    return connection && connection->Querying();
}

// Moves the panel to the selected tab: takes over the group, picks the field to focus, recomposes,
// tells the host, then asks for another check. Selections made during a composition are ignored,
// as they would start a second one inside the first.
void ctlVyDataPanel::Impl::groupChosen()
{
    if (composing || tsFieldGroups->Tabs().Count() == 0) return;
    try {
        // Never composed while the connection reads: the check comes back
        // once the query is over.
        if (ds && querying()) {
            // currentGroup must still hold the old group when this branch returns: the difference
            // from the selected tab is what lets validateGroupSelection come back here later.
            requestGroupValidation();
            return;
        }
        const auto selected = tsFieldGroups->SelectedItem();
        if (!selected) return;
        // Set before the focus test and Compose below, because GetFieldGroupName answers in terms
        // of currentGroup.
        currentGroup = selected->Key();
        // Cleared first, so that a field of the previous group is not carried over when the test
        // below fails.
        initialFocusedField.clear();
        // The focus stays on the same field when the new group shows it too.
        if (!lastActiveField.isEmpty() && fieldIndex && fieldIndex->contains(lastActiveField.toUpper())
            && IsDataControl(GetFieldEditor(lastActiveField), false)
            && q->GetFieldGroupName(lastActiveField) == currentGroup)
            initialFocusedField = lastActiveField;
        RefreshFieldButtons(false);
        HighlightActiveField(true);
        if (ds) {
            com::Variant none;
            Compose(ds, ds->RowAdding(), composeReadOnly, invertParent, none);
            RefreshAllStatusHeaders();
        }
        raise([&] { emit q->OnChangeFieldsGroup(currentGroup); });
        // An error saved while the host handled the event is raised here and ends up in the
        // message of the catch below.
        if (modGlobal::HasSavedError()) modGlobal::RaiseSavedError();
        QCoreApplication::processEvents();
        ValidateControlActivation(true);
        // The events just processed may have selected yet another tab, so the check is asked for
        // again. It ends by itself once tab and group agree.
        requestGroupValidation();
    } catch (const com::ComError &e) {
        showMessage(e.description());
    }
}

// Safe to repeat: a second request finds the same tag and a running timer. Any other command
// waiting in the tag is overwritten.
void ctlVyDataPanel::Impl::requestGroupValidation()
{
    tmFunc->setTag(QString::fromLatin1(kValidateGroupSelection));
    tmFunc->setEnabled(true);
}

// Lets a caller take over the waiting check. The timer is stopped and the tag cleared, so a
// request is handed out once; on true the caller has to do the check itself.
bool ctlVyDataPanel::Impl::takeGroupValidation()
{
    if (!tmFunc->Enabled() || tmFunc->Tag() != QLatin1String(kValidateGroupSelection)) return false;
    tmFunc->setEnabled(false);
    tmFunc->setTag({});
    return true;
}

// Each early return that leaves the timer enabled is a wait, and the conditions are tested again
// at the next tick. The returns that disable it drop the request.
void ctlVyDataPanel::Impl::functionTimerTick()
{
    // A command waits, the timer ticking, until the panel is free again.
    if (busy || composing || loading) return;
    const QString request = tmFunc->Tag();
    // The group check may run without focus; any other command waits until the panel has it.
    if (request != QLatin1String(kValidateGroupSelection) && !hasFocus) {
        // Without a command only changes wait, and the focus coming back
        // counts them as seen: nothing is left to tick for.
        if (request.isEmpty()) tmFunc->setEnabled(false);
        return;
    }
    // Nothing is left to check against without data: the next
    // composition selects its group's tab itself.
    if (!ds) {
        tmFunc->setEnabled(false);
        return;
    }
    try {
        // With closed data, a running query or an invalid row the request is kept and retried. The
        // same goes for an error while asking.
        if (ds->DataClosed() || querying() || ds->RowInvalid()) return;
    } catch (const com::ComError &) {
        return;
    }
    // Stopped before the work, not after: the work may request a new check, and stopping the timer
    // afterwards would cancel it.
    tmFunc->setEnabled(false);
    RunDeferredFunction();
}

// Does nothing when tab and group agree. As groupChosen takes over the selected key, the check it
// requests finds them equal, which ends the cycle.
void ctlVyDataPanel::Impl::validateGroupSelection()
{
    const auto selected = tsFieldGroups->SelectedItem();
    if (selected && selected->Key() != currentGroup) groupChosen();
}

// Advances the blinking by one colour. An entry that is not a number leaves the previous colour
// for that step.
void ctlVyDataPanel::Impl::uiOperationTick()
{
    if (!lblFieldSign->isVisible() || markerColors.isEmpty()) return;
    if (const auto colour = markerColor(markerColors.value(std::abs(markerStep)))) {
        QPalette palette = lblFieldSign->palette();
        palette.setColor(QPalette::WindowText, ui::colorFromOle(ui::OleColor(*colour)));
        lblFieldSign->setPalette(palette);
    }
    // The step runs up, then through negative values back to zero, and its absolute value picks
    // the colour. With three colours it goes 0, 1, 2, -1, 0, 1, 2, so the colours shown are 0, 1,
    // 2, 1, 0, 1, 2. The sign flips before the increment, so the last colour is not shown twice
    // running.
    if (markerStep == markerColors.size() - 1) markerStep = int16_t(-markerStep);
    ++markerStep;
    if (rebuildPending) q->ReBuildPanel();
}

// ---- public group members --------------------------------------------------------------

void ctlVyDataPanel::AddGroupSelection(const QString &p_strName, bool p_blnForce)
{
    // The name is remembered just when its tab was added, which keeps extraGroups in step with the
    // tabs.
    if (d->AddGroupTab(p_strName, p_blnForce)) appendName(d->extraGroups, p_strName);
}

// Works on names listed in extraGroups; other tabs give false and stay.
bool ctlVyDataPanel::DelGroupSelection(const QString &p_strName)
{
    QStringList names = d->extraGroups.split(QLatin1Char(','));
    const auto listed = std::find_if(names.begin(), names.end(),
                                     [&](const QString &n) { return n.compare(p_strName, Qt::CaseInsensitive) == 0; });
    if (listed == names.end()) return false;
    try {
        // The tab is looked up by the spelling in the list, not the caller's, since the search
        // above ignores case. It goes before the list entry, so a failed removal leaves the list
        // unchanged.
        d->tsFieldGroups->Tabs().Remove(com::Variant(*listed));
    } catch (const com::ComError &) {
        return false;
    }
    names.erase(listed);
    d->extraGroups = names.join(QLatin1Char(','));
    return true;
}

// Tabs count from 1. A missing, zero or negative index asks for the selected tab; an index without
// a tab gives an empty name.
QString ctlVyDataPanel::GetGroupName(const com::Variant &p_vntIndex) const
{
    if (!d->enableFieldGroups) return {};
    const int index = p_vntIndex.isMissing() ? 0 : int(p_vntIndex.toLong());
    const auto tab = index <= 0 ? d->tsFieldGroups->SelectedItem() : d->tsFieldGroups->Tabs().find(com::Variant(index));
    return tab ? tab->Key() : QString();
}

// Accepts an index or a key; an empty string stands for the main group.
void ctlVyDataPanel::SetActiveGroup(const com::Variant &p_vntGroup)
{
    if (!d->enableFieldGroups) return;
    auto tab = d->tsFieldGroups->Tabs().find(p_vntGroup);
    if (!tab && p_vntGroup.isString() && p_vntGroup.toString().isEmpty())
        tab = d->tsFieldGroups->Tabs().find(com::Variant(MainGroupName()));
    if (tab) tab->setSelected(true);
    // Requested even when no tab matched or the tab was selected already, so the composed fields
    // still end up following the strip.
    d->requestGroupValidation();
}

// Means that the group has a tab, whether or not the strip itself is on screen.
bool ctlVyDataPanel::GroupVisible(const QString &p_strGroupName) const
{
    return bool(d->tsFieldGroups->Tabs().find(com::Variant(p_strGroupName)));
}

// Decides in a fixed order: an excluded field has no group, the group on screen wins if it shows
// the field, then the tabs are searched. A field listed in both the current group and a later tab
// therefore stays in the current one.
QString ctlVyDataPanel::GetFieldGroupName(const QString &p_strFieldName) const
{
    if (nameInList(p_strFieldName, d->excludeFieldNames)) return {};
    const QString main = MainGroupName();
    if (!d->currentGroup.isEmpty()) {
        if (nameInList(p_strFieldName, d->GetGroupFieldList(d->currentGroup))) return d->currentGroup;
        // A definite setting of fullFieldsInMainGroup decides; the user's menu choice counts when
        // it is left at its default.
        const bool allInMain = d->fullFieldsInMainGroup == vybTrue
            || (d->fullFieldsInMainGroup == vybDefault && d->allFieldsInMainGroup);
        if (d->currentGroup == main && !d->hideMainGroup && allInMain) return main;
    }
    // The declared lists decide here, not the user's setting; a field of
    // two groups belongs to the later tab.
    if (d->ds) {
        for (int i = d->tsFieldGroups->Tabs().Count(); i >= 1; --i) {
            const QString key = d->tsFieldGroups->Tabs().Item(com::Variant(i))->Key();
            if (key != main && nameInList(p_strFieldName, d->ds->Table()->GetGroupFieldNames(com::Variant(key), true)))
                return key;
        }
    }
    // With the main group hidden, a field of no listed group falls to the current one, which can
    // be empty before the first group is set.
    return d->hideMainGroup ? d->currentGroup : main;
}

// Tells whether there are fields, not how many; a missing index counts as none.
bool ctlVyDataPanel::GetFieldCount() const { return d->fieldIndex && !d->fieldIndex->isEmpty(); }

// Gives zero with groups disabled, even if tabs exist.
int16_t ctlVyDataPanel::GetGroupCount() const
{
    return d->enableFieldGroups ? int16_t(d->tsFieldGroups->Tabs().Count()) : int16_t(0);
}

} // namespace vy
