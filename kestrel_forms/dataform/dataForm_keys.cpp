// The classic data form from the keyboard: the form-wide key map (the form
// sees every key before the control that has the focus), what happens when a
// field editor receives the focus, the highlight of the active field, the
// find button, whether a field may be changed, and the scrolling of the field
// area.

#include "kestrel_forms/dataform/dataForm_p.h"

#include "kestrel_forms/common/modForm.h"
#include "kestrel_forms/dataform/dataForm_support.h"

#include "vy_command/ctlVyCommand.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"

#include "ui/controls/FileLists.h"
#include "ui/controls/StatusBar.h"
#include "ui/controls/Tag.h"
#include "ui/controls/Timer.h"
#include "ui/data/UpDown.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/Graphics.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/PictureBox.h"
#include "ui/runtime/ControlArray.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Screen.h"
#include "ui/runtime/SendKeys.h"
#include "ui/runtime/Twips.h"

#include "os/modOSWinUtil_ui.h"

#include "com/ComError.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

#include <cmath>

namespace kforms {

using namespace dataform;

namespace {

enum : int16_t { kF5 = 116, kF6, kF7, kF8, kF9, kF10, kF11, kF12 };

constexpr uint32_t kHighlight = 128; // the highlighted label: dark red

bool isShift(int16_t shift) { return (shift & 1) != 0; }

} // namespace

void frmDataForm::Impl::queueFunction(const QString &name)
{
    tmFunc->setTag(name);
    tmFunc->setEnabled(true);
}

void frmDataForm::Impl::revalidateActiveField()
{
    // The field that has the focus is left and entered again, so that its
    // Validate writes what was typed before the queued function runs.
    QWidget *active = activeControl();
    if (active && IsDataControl(active, false)) ui::validateControl(active);
}

void frmDataForm::Impl::SendConfirmShortcut()
{
    QTimer::singleShot(0, this, [this] {
        if (cmdOk->isVisible() && cmdOk->isEnabled()) cmdOK_Click();
    });
}

// ---- the key map -------------------------------------------------------------------------

void frmDataForm::Impl::formKeyDown(int16_t &keyCode, int16_t shift)
{
    if (!q->isEnabled()) return;
    m_blnCtrlAlone = false;
    QWidget *active = activeControl();
    switch (keyCode) {
    case ui::vbKeyPageUp:
    case ui::vbKeyPageDown:
        if (active == lstSelectionFieldHelp || active == flbFileSelection) return;
        pageMove(keyCode == ui::vbKeyPageDown);
        break;
    case ui::vbKeyF3:
        if (cmdApply->isVisible()) cmdApply_Click();
        break;
    case ui::vbKeyF4: chkAuto->setValue(chkAuto->Value() == 1 ? 0 : 1); break;
    case kF5:
    case kF6:
        revalidateActiveField();
        queueFunction(keyCode == kF5 ? QStringLiteral("udDataSeek_DownClick") : QStringLiteral("udDataSeek_UpClick"));
        break;
    case kF7:
        if (IsDataControl(active, false) && CanUseIndexCode(GetControlFieldName(active))) mnuIndexCode(0);
        break;
    case kF8:
        if (cmdViewRef->isVisible()) cmdViewRef_Click();
        else if (cmdViewImage->isVisible()) cmdViewImage_Click();
        else jumpToImageField();
        break;
    case kF9:
        if (cmdAssociation->isVisible()) QTimer::singleShot(0, this, [this] { cmdAssociation->click(); });
        break;
    case kF10:
        if (cmdTools->isVisible()) QTimer::singleShot(0, this, [this] { cmdTools_Click(); });
        break;
    case kF11:
        if (isShift(shift)) QTimer::singleShot(0, this, [this] { mnuCalcPercFormula_Click(); });
        else queueFunction(QStringLiteral("mnuCalcUtility"));
        break;
    case kF12: queueFunction(QStringLiteral("mnuReadCalcUtility")); break;
    case ui::vbKeyControl: m_blnCtrlAlone = true; break;
    case ui::vbKeyUp:
    case ui::vbKeyDown:
        if (!lstSelectionFieldHelp->isVisible()) return;
        break;
    default: return;
    }
    keyCode = 0;
}

void frmDataForm::Impl::formKeyPress(int16_t &keyAscii)
{
    if (keyAscii != 13) return;
    if (lstSelectionFieldHelp->isVisible()) {
        keyAscii = 0;
        lstSelectionFieldHelp_DblClick();
    }
    QWidget *active = activeControl();
    if (ui::Tag(tmFunc) == QLatin1String("cmdOk") || active == cmdOk || active == lstSelectionFieldHelp
        || active == flbFileSelection)
        return;
    if (active && (active->objectName() == QLatin1String("atxtMultiLine")
                   || active->objectName() == QLatin1String("atxtBlobText")))
        return;
    keyAscii = 0;
    SendConfirmShortcut();
}

void frmDataForm::Impl::formKeyUp(int16_t &keyCode, int16_t)
{
    if (!q->isEnabled()) return;
    if ((keyCode == ui::vbKeyUp || keyCode == ui::vbKeyDown) && lstSelectionFieldHelp->isVisible()) {
        const int count = lstSelectionFieldHelp->ListCount();
        if (count > 0) {
            const int at = lstSelectionFieldHelp->ListIndex();
            int to = at;
            if (at < 0) to = 0;
            else if (keyCode == ui::vbKeyDown && at < count - 1) to = at + 1;
            else if (keyCode == ui::vbKeyUp && at > 0) to = at - 1;
            if (to != at) {
                lstSelectionFieldHelp->setListIndex(to);
                lstSelectionFieldHelp_Click();
            }
        }
        keyCode = 0;
    } else if ((keyCode == ui::vbKeyControl && m_blnCtrlAlone) || keyCode == ui::vbKeyUp || keyCode == ui::vbKeyDown) {
        if (cmdFind->isVisible()) cmdFind_Click();
    }
    m_blnCtrlAlone = false;
}

void frmDataForm::Impl::pageMove(bool down)
{
    QWidget *active = activeControl();
    const int c = active ? ui::TabIndex(active) : 0;
    const int a = down ? c + 10 : c - 10;
    QWidget *candidate = nullptr;
    for (QWidget *w : editors()) {
        if (!IsDataControl(w, true)) continue;
        const int t = ui::TabIndex(w);
        if (t == a) {
            candidate = w;
            break;
        }
        if (down) {
            if (t > c) {
                candidate = w;
                if (t > a) break;
            }
        } else {
            if (t > a) {
                if (t < c) candidate = w;
                break;
            }
            if (t < c) candidate = w;
        }
    }
    if (candidate) candidate->setFocus(Qt::TabFocusReason);
}

void frmDataForm::Impl::jumpToImageField()
{
    QWidget *active = activeControl();
    const int current = active ? ui::TabIndex(active) : -1;
    QWidget *candidate = nullptr;
    for (QWidget *w : editors()) {
        if (!IsDataControl(w, true) || ui::TabIndex(w) == current) continue;
        const QString field = GetControlFieldName(w);
        if (!DataSource->IsColTypeField(com::Variant(field))) continue;
        if (DataSource->ColField(com::Variant(field))->dataType() != krxdImageFilePath) continue;
        if (ui::TabIndex(w) < current) {
            candidate = w;
        } else {
            candidate = w;
            break;
        }
    }
    if (!candidate) return;
    candidate->setFocus(Qt::OtherFocusReason);
    // Its view button shows once it has the focus; F8 then opens the image.
    QTimer::singleShot(0, this, [this] {
        if (cmdViewImage->isVisible()) cmdViewImage_Click();
    });
}

// ---- the find button -----------------------------------------------------------------------

void frmDataForm::Impl::cmdFind_Click()
{
    const QString field = ui::Tag(cmdFind);
    if (field.isEmpty()) return;
    try {
        if (!CheckUniqueData(field, true, false) && cmdFind->hasFocus()) {
            if (QWidget *editor = editorOf(field)) editor->setFocus(Qt::BacktabFocusReason);
        }
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

void frmDataForm::Impl::cmdFind_KeyDown(int16_t &keyCode, int16_t)
{
    if (keyCode == ui::vbKeySpace) return;
    if (keyCode == ui::vbKeyF2 || keyCode == ui::vbKeyInsert || keyCode == ui::vbKeyAdd) {
        keyCode = 0;
        cmdFind_Click();
        return;
    }
    QString text;
    if (!::modOSWinUtil::KeyCodeToSendKeys(keyCode, text)) return;
    keyCode = 0;
    if (!MoveToNextValidControl(false)) return;
    try {
        // Typed as the user would type it, so each editor kind takes the key its own way.
        ui::SendKeys(text);
    } catch (const com::ComError &) {
        // A key the service cannot type is lost, as keys sent nowhere are.
    }
}

// ---- locks, focus and highlight -------------------------------------------------------------

bool frmDataForm::Impl::IsFieldLocked(const QString &field)
{
    const auto owner = GetFieldDataSource(field);
    bool canAdd = true, canEdit = true;
    if (owner->IsColTypeReference(com::Variant(field))) {
        const auto r = owner->ColReference(com::Variant(field));
        canAdd = r->CanUserAdd();
        canEdit = r->CanUserEdit();
    } else {
        const auto c = owner->ColField(com::Variant(field));
        canAdd = c->CanUserAdd();
        canEdit = c->CanUserEdit();
    }
    const bool adding = owner->RowAdding();
    if ((adding && !canAdd) || (!adding && !canEdit)) return true;
    return m_blnReadOnly || m_blnLockedByOther;
}

bool frmDataForm::Impl::ProcessFieldFocus()
{
    QWidget *active = activeControl();
    if (!active) return false;
    if (ui::Tag(active) != m_strNoAutoSelectTag) m_strNoAutoSelectTag.clear();
    const bool editor = IsDataControl(active, false);
    const QString field = editor ? GetControlFieldName(active) : QString();
    if (!m_blnSettingFocus && !(cmdFind->isVisible() && ui::Tag(cmdFind) == field) && editor) {
        if (field == m_strInitialFocusedField) {
            m_strInitialFocusedField.clear();
        } else if (!ValidTabStopField(field)) {
            if (MoveToNextValidControl(true)) return false;
        }
    }
    HideFieldHelpList();
    PlaceFieldButtons(false, false);

    // Into view: a third of the visible height at a time, then gliding there
    // in tenths of the remaining distance.
    if (editor && vsScroll->isVisibleTo(q)) {
        const double H = heightOf(frmClip);
        const double unit = m_scrollUnit;
        const double max = vsScroll->Max() * unit;
        const double min = vsScroll->Min() * unit;
        double t = vsScroll->Value() * unit;
        const double top = topOf(active), bottom = top + heightOf(active);
        const double step = double(ui::roundHalfEven(H / 3));
        while (bottom - t >= H) {
            t = std::min(t + step, max);
            if (t >= max) break;
        }
        while (top - t < 0) {
            t = std::max(t - step, min);
            if (t <= min) break;
        }
        scrollTo(t / unit);
    }
    m_strFocusSizeText = GetControlSizeText(active);
    HighlightActiveField();
    return true;
}

void frmDataForm::Impl::scrollTo(double target)
{
    const int to = int(ui::roundHalfEven(target));
    while (vsScroll->Value() != to) {
        const int remaining = to - vsScroll->Value();
        int move = int(ui::roundHalfEven(remaining / 10.0));
        if (move == 0) move = remaining > 0 ? 1 : -1;
        vsScroll->setValue(int64_t(vsScroll->Value() + move));
    }
}

void frmDataForm::Impl::HighlightActiveField()
{
    if (m_objHighlighted) {
        if (auto *label = qobject_cast<QLabel *>(m_objHighlighted.data())) {
            label->setPalette((*alblCtrl)(0)->palette());
        } else if (!qobject_cast<ui::UpDown *>(m_objHighlighted.data())) {
            QFont f = m_objHighlighted->font();
            f.setBold(false);
            m_objHighlighted->setFont(f);
        }
    }
    m_objHighlighted = nullptr;
    lblFieldSign->setVisible(false);
    QWidget *active = activeControl();
    if (!active) return;
    ui::PanelPtr info = sbMsg->Panels().Item(1), tip = sbMsg->Panels().Item(2);
    info->setText({});
    tip->setVisible(false);
    if (IsDataControl(active, false)) {
        m_objLastFieldControl = active;
        if (QLabel *label = labelOf(active)) {
            m_objHighlighted = label;
            setForeColor(label, kHighlight);
            moveTo(lblFieldSign, leftOf(label) - widthOf(lblFieldSign), topOf(label));
            lblFieldSign->setVisible(true);
            lblFieldSign->raise();
            if (!active->toolTip().isEmpty()) {
                info->setText(label->toolTip());
                tip->setText(active->toolTip());
            }
        }
    } else {
        m_objHighlighted = active;
        if (!qobject_cast<ui::UpDown *>(active)) {
            QFont f = active->font();
            f.setBold(true);
            active->setFont(f);
        }
        if (!active->toolTip().isEmpty()) {
            info->setText(active->toolTip());
            tip->setText({});
        }
    }
    tip->setVisible(!tip->Text().isEmpty());
}

void frmDataForm::Impl::RestoreFieldFocus()
{
    QWidget *last = m_objLastFieldControl;
    if (last && last != activeControl() && last->isEnabled() && last->isVisibleTo(q))
        last->setFocus(Qt::OtherFocusReason);
}

} // namespace kforms
