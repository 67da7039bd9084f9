// The selection combo's lookup help: the staged lookup on a read-only clone
// of the bound rows (30 listed and " ... "), the list under the text box
// shown modally, its keys and clicks, taking a row (the full row list
// behind " ... "), the lookup timer and the drop-down button.

#include "vy_data_panel_manager/data_selection/selection_p.h"

#include "vy_data_panel_manager/ctlVyDataPnlManager.h"
#include "vy_data_panel_manager/support/controlSupport.h"

#include "forms_common/frmFieldHelp.h"

#include "vy_command/ctlVyCommand.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "table/clsTable.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"

#include "ui/controls/KeyboardState.h"
#include "ui/controls/Timer.h"
#include "ui/data/FlexGrid.h"
#include "ui/plain/ListControls.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"
#include "ui/runtime/Twips.h"
#include "ui/runtime/UiErrors.h"

#include "os/modOSWinUtil.h"
#include "os/modOSWinUtil_ui.h"

#include "com/ComError.h"
#include "com/Runtime.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QStringList>

#include <cmath>

namespace vy {

namespace {

constexpr int kListedRows = 30;
constexpr int kReadRows = 31;
const QString kMoreRows = QStringLiteral(" ... ");

QString joinedParts(const QStringList &parts)
{
    QStringList kept;
    for (const QString &p : parts)
        if (!p.isEmpty()) kept << QLatin1Char('(') + p + QLatin1Char(')');
    return kept.join(QStringLiteral(" AND "));
}

} // namespace

void ctlVyDataSelection::HelpActivation(SefHelpActivation p_nFunc) { d->runHelpActivation(p_nFunc); }

void ctlVyDataSelection::Impl::runHelpActivation(SefHelpActivation mode)
{
    if (!hasFields() || !ds || connectionQuerying(ds)) return;
    if (mode == shaDeactivate) {
        if (!helpLocked) CloseHelp();
        return;
    }
    QString text = txtSelContent->text();
    kforms::frmFieldHelp &help = libraryFieldHelp();
    if (help.isVisible() && helpList && helpList->ListIndex() >= 0) {
        const QString item = helpList->List(helpList->ListIndex());
        const auto bar = item.indexOf(QStringLiteral(" | "));
        if ((bar < 0 ? item : item.left(bar)) == text) return;
    }
    if (txtSelContent->selectionLength() > 0 && txtSelContent->selectionStart() > 0)
        text = text.left(txtSelContent->selectionStart());

    ui::Screen::setMousePointer(ui::vbHourglass);
    const bool lockedBefore = helpLocked;
    helpLocked = true;
    bool restored = false;
    const auto restore = [&] {
        if (restored) return;
        restored = true;
        ui::Screen::setMousePointer(ui::vbDefault);
        helpLocked = lockedBefore;
    };
    const auto atExit = qScopeGuard(restore);
    try {
        holdHelp(help);
        helpActivated = true;
        const bool showAll = text.isEmpty() && mode == shaActivate;
        const auto count = [this] { return helpList ? helpList->ListCount() : 0; };
        if (!fldCode.isEmpty()) {
            const auto code = ds->ColField(com::Variant(fldCode));
            const int size = code ? code->DataSize() : 0;
            if (fldDescription.isEmpty() || size == 0 || text.size() <= size) {
                FillHelpList(fldCode, text, fldFirstDescription, {}, showAll, false, omcStrMatchInternal);
                if (mode == shaActivate && !text.isEmpty() && count() == 1) {
                    const QString x = code->QueryStringEx(com::Variant(text), true, omcStrNotMatchInitial,
                                                          com::Variant::missing(), QStringLiteral("%"), false,
                                                          ds->Connection()->ProviderType());
                    FillHelpList(fldCode, text, fldFirstDescription, x, true, true, omcMatchGreater);
                    if (count() < kListedRows) FillHelpList(fldCode, text, fldFirstDescription, x, true, true, omcMatchLess);
                }
            }
        }
        if (count() == 0 && !fldFirstDescription.isEmpty()) {
            FillHelpList(fldFirstDescription, text, fldCode, {}, showAll, true, omcStrMatchInternal);
            if (mode == shaActivate && !text.isEmpty() && count() <= 1) {
                const QString x = ds->ColQueryString(com::Variant(fldFirstDescription), true, com::Variant(text),
                                                     omcStrNotMatchInitial, com::Variant::missing(), QStringLiteral("%"),
                                                     false);
                FillHelpList(fldFirstDescription, text, fldCode, x, true, true, omcMatchGreater);
                if (count() < kListedRows) FillHelpList(fldFirstDescription, text, fldCode, x, true, true, omcMatchLess);
            }
        }
        restore();
        if (tmFieldHelp->Enabled()) return;   // typed meanwhile: the next tick looks up again
        if (count() == 0) {
            CloseHelp();
            return;
        }
        placeHelp();
        searching = true;
        showHelpModal(help, q);
    } catch (const com::ComError &e) {
        if (e.number() == ui::uiErrAlreadyShown) return;
        showControlError({}, e);
        CloseHelp();
    }
}

void ctlVyDataSelection::Impl::FillHelpList(const QString &searchColumn, const QString &text,
                                           const QString &otherColumn, const QString &extraCriterion, bool showAll,
                                           bool extraStage, Kestrel_MatchCriteria criterion)
{
    auto work = ds->Clone(true);
    work->setCompleteInfo(oqoSimple);
    work->setSelMaxRows(kReadRows);
    work->setReadOnly(true);
    const QString base = ds->GetQueryWhere();

    QString fields = searchColumn;
    const auto add = [&fields](const QString &name) {
        if (!name.isEmpty()) fields += QLatin1Char(',') + name;
    };
    if (!otherColumn.isEmpty() && otherColumn.compare(searchColumn, Qt::CaseInsensitive) != 0) add(otherColumn);
    if (!useOIDField.isEmpty() && useOIDField.compare(searchColumn, Qt::CaseInsensitive) != 0
        && useOIDField.compare(otherColumn, Qt::CaseInsensitive) != 0)
        add(useOIDField);
    const QStringList descriptions = fldDescription.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (int i = 1; i < descriptions.size(); ++i) add(descriptions[i]);
    work->setSelFields(fields);
    if (!work->SelGroupBy().isEmpty()) work->setSelGroupBy(fields);

    if (work->ColField(com::Variant(searchColumn))->IndexedField(false)) {
        QString order = searchColumn;
        if (extraStage && (criterion == omcMatchLess || criterion == omcMatchLessOrEqual)) order += QStringLiteral(" DESC");
        bool present = false;
        for (const QString &item : work->SelOrderBy().split(QLatin1Char(',')))
            if (item.trimmed().compare(order, Qt::CaseInsensitive) == 0) present = true;
        if (!present) work->setSelOrderBy(order);
    }
    const QString filter = selectionFilter == extraCriterion ? QString() : selectionFilter;
    const auto whereWith = [&](const QString &search) { return joinedParts({base, search, extraCriterion, filter}); };
    const auto condition = [&](Kestrel_MatchCriteria c) {
        return work->ColQueryString(com::Variant(searchColumn), true, com::Variant(text), c, com::Variant::missing(),
                                    QStringLiteral("%"), false);
    };
    const QString first = whereWith(showAll ? QString() : condition(omcStrMatchInitial));
    work->setSelWhere(first);
    bool firstStood = true;
    // The rows are read at once when asked whether there are any: the stage
    // lists them next, and a probe of its own would cost the server a second
    // round trip.
    if (showAll || (work->DataEmptyEx(true) && extraStage && criterion != omcStrMatchInitial)) {
        firstStood = false;
        if (showAll && !extraStage) {
            work->setSelWhere(whereWith({}));
        } else if (text.isEmpty()
                   && (criterion == omcMatchEqual || criterion == omcStrMatchInitial || criterion == omcStrMatchInternal)) {
            work->setSelWhere(first);
        } else {
            work->setSelWhere(whereWith(condition(criterion)));
        }
    }
    if (work->DataEmptyEx(true)) return;
    while (!work->EOF_()) {
        if (helpList->ListCount() >= kListedRows) {
            helpList->AddItem(kMoreRows);
            const int at = helpList->ListCount() - 1;
            helpList->setItemData(at, at);
            keys[size_t(at)] = com::Variant();
            break;
        }
        QString v = work->FormattedColValue(com::Variant(searchColumn));
        if (const auto cr = v.indexOf(QLatin1Char('\r')); cr >= 0) v.truncate(cr);
        if (!otherColumn.isEmpty()) v += QStringLiteral(" | ") + work->FormattedColValue(com::Variant(otherColumn));
        for (int i = 1; i < descriptions.size(); ++i) {
            const QString &name = descriptions[i];
            if (name.compare(searchColumn, Qt::CaseInsensitive) == 0 || name.compare(otherColumn, Qt::CaseInsensitive) == 0)
                continue;
            const auto column = work->ColField(com::Variant(name));
            if (!column->CanUserView()) continue;
            const QString w = work->FormattedColValue(com::Variant(name));
            if (w.isEmpty() || (vb::IsNumeric(com::Variant(w)) && com::Variant(w).toDouble() == 0)) continue;
            v += QStringLiteral(" | ") + column->PresentationName(true) + QLatin1Char('=') + w;
        }
        helpList->AddItem(v);
        const int at = helpList->ListCount() - 1;
        helpList->setItemData(at, at);
        keys[size_t(at)] = work->ColValue(com::Variant(useOIDField));
        work->RowNext();
    }
    if (firstStood && helpList->ListIndex() < 0 && helpList->ListCount() > 0) helpList->setListIndex(0);
}

void ctlVyDataSelection::Impl::holdHelp(kforms::frmFieldHelp &help)
{
    helpForm = &help;
    help.grdFieldHelp->hide();
    helpList = help.lstFieldHelp;
    helpList->Clear();
    helpList->show();
    keys.fill(com::Variant());
    if (!helpLinks.empty()) return;
    helpLinks.push_back(QObject::connect(&help, &kforms::frmFieldHelp::Activate, q, [this] { helpActivated = true; }));
    helpLinks.push_back(QObject::connect(
        &help, &kforms::frmFieldHelp::KeyDown, q, [this](int16_t &code, int16_t) { helpKeyDown(code); },
        Qt::DirectConnection));
    helpLinks.push_back(QObject::connect(&help, &ui::Form::unloaded, q, [this] { CloseHelp(); }));
    helpLinks.push_back(QObject::connect(help.lstFieldHelp, &ui::ListBox::DblClick, q, [this] { TakeHelpRow(); }));
    ui::setKeyDownHandler(help.lstFieldHelp, [this](int16_t &code, int16_t) { sendKeysToText(code); });
    ui::setKeyPressHandler(help.lstFieldHelp, [this](int16_t &ascii) {
        if (ascii == 13) TakeHelpRow();
    });
    help.lstFieldHelp->viewport()->installEventFilter(q);
    help.lstFieldHelp->installEventFilter(q);
}

void ctlVyDataSelection::Impl::placeHelp()
{
    placeHelpUnder(*helpForm, txtSelContent);
    if (!fontNames.isEmpty() && !curFontName.isEmpty()) {
        QFont f = helpList->font();
        f.setFamily(curFontName);
        helpList->setFont(f);
    }
}

void ctlVyDataSelection::Impl::TakeHelpRow()
{
    try {
        while (ui::GetAsyncKeyState(ui::vbKeyLButton) < 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        if (!helpList || helpList->ListIndex() < 0) {
            CloseHelp();
            return;
        }
        const QString taken = helpList->List(helpList->ListIndex());
        const int at = helpList->ItemData(helpList->ListIndex());
        com::Variant key = at >= 0 && at < int(keys.size()) ? keys[size_t(at)] : com::Variant();
        CloseHelp();
        if (taken != kMoreRows) {
            q->setSelectedOID(key);
            emit q->OnSearchFound(key);
        } else {
            com::Variant proposal = selectedOID;
            searching = true;
            bool managed = false;
            std::shared_ptr<clsDataSource> rows;
            if (dataPanelManager && ds) {
                if (auto *manager = qobject_cast<ctlVyDataPnlManager *>(dataPanelManager.data())) {
                    rows = ds->GetDataSource({}, oqoComplete, false, selectionFilter, {}, {}, 0, {}, vybDefault,
                                             vybDefault, {}, true);
                    int32_t x = 0;
                    int32_t y = int32_t(std::lround(ui::pixelsToTwipsY(txtSelContent->geometry().bottom() + 1)));
                    modOSWinUtil::ClientToScreenPoint(txtSelContent, x, y);
                    manager->RequestDataRows(rows, {}, y, -1, true, fldFirstDescription, fldCode, false, proposal,
                                             managed);
                }
            }
            if (!managed) {
                emit q->OnSearchMoreRequest(txtSelContent->text());
            } else if (!proposal.isEmpty()) {
                if (useOIDField == ds->Table()->OIDColumnName(false) || !rows) q->setSelectedOID(proposal);
                else q->setSelectedOID(rows->ColValue(com::Variant(useOIDField)));
            }
            searching = false;
        }
        if (entered) {
            txtSelContent->setFocus(Qt::OtherFocusReason);
            if (helpActivated) textGotFocus();
        }
    } catch (const com::ComError &e) {
        searching = false;
        showControlError({}, e);
    }
}

void ctlVyDataSelection::Impl::helpKeyDown(int16_t &keyCode)
{
    if (keyCode == ui::vbKeyTab) {
        keyCode = 0;
        if (!helpList || helpList->ListIndex() < 0) CloseHelp();
        else TakeHelpRow();
        if (sendingTabKey) {
            if (entered) vy::focusNextControl(q);
            sendingTabKey = false;
        }
    } else if (keyCode == ui::vbKeyEscape) {
        keyCode = 0;
        CloseHelp();
    } else if (keyCameToTheHelpItself(helpForm)) {
        sendKeysToText(keyCode);
    }
}


void ctlVyDataSelection::Impl::sendKeysToText(int16_t &keyCode)
{
    QString text;
    if (!::modOSWinUtil::KeyCodeToSendKeys(keyCode, text)) return;
    keyCode = 0;
    if (!helpLocked) CloseHelp();
    searching = true;
    txtSelContent->setFocus(Qt::OtherFocusReason);
    typeKeysInto(txtSelContent, text);
}

void ctlVyDataSelection::Impl::CloseHelp()
{
    const bool held = helpForm || helpList;
    QPointer<kforms::frmFieldHelp> form = helpForm;
    if (form) {
        ui::setKeyDownHandler(form->lstFieldHelp, nullptr);
        ui::setKeyPressHandler(form->lstFieldHelp, nullptr);
        form->lstFieldHelp->viewport()->removeEventFilter(q);
        form->lstFieldHelp->removeEventFilter(q);
    }
    for (const auto &c : helpLinks) QObject::disconnect(c);
    helpLinks.clear();
    helpForm = nullptr;
    helpList = nullptr;
    tmFieldHelp->setEnabled(false);
    tmFieldHelp->setTag({});
    if (form && form->isVisible()) form->Hide();
    searching = false;
    if (held && q->isVisible()) txtSelContent->setFocus(Qt::OtherFocusReason);
}

void ctlVyDataSelection::Impl::tmFieldHelpTick()
{
    try {
        if (helpLocked || !ds || connectionQuerying(ds)) return;
        tmFieldHelp->setEnabled(false);
        if (!entered) return;
        if (QApplication::focusWidget() != txtSelContent) {
            if (!helpList) return;
            if (QApplication::activeWindow() != helpForm.data()) {
                CloseHelp();
                return;
            }
            txtSelContent->setFocus(Qt::OtherFocusReason);
            if (QApplication::focusWidget() != txtSelContent) return;
        }
        txtDetails->hide();
        runHelpActivation(shaAutomatic);
    } catch (const com::ComError &e) {
        modGlobal::ClearError();
        ui::MsgBox(QStringLiteral("Field Help: ") + e.description(), ui::vbOKOnly);
    }
}

void ctlVyDataSelection::Impl::cmdRefSelClick()
{
    if (ds && connectionQuerying(ds)) return;
    entered = true;
    runHelpActivation(helpList ? shaDeactivate : shaActivate);
}

bool ctlVyDataSelection::eventFilter(QObject *watched, QEvent *event)
{
    if (d->helpForm && watched == d->helpForm->lstFieldHelp && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Tab) {
        int16_t code = ui::vbKeyTab;
        d->helpKeyDown(code);
        return true;
    }
    if (d->helpList && watched == d->helpList->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() == Qt::LeftButton && d->helpForm && d->helpForm->isVisible()) {
            if (const auto *item = d->helpList->itemAt(e->position().toPoint()))
                d->helpList->setListIndex(d->helpList->row(item));
            d->TakeHelpRow();
            return true;
        }
    }
    if ((watched == d->txtSelContent || watched == d->txtDetails) && d->inputEvent(watched, event)) return true;
    return ui::UserControl::eventFilter(watched, event);
}

} // namespace vy
