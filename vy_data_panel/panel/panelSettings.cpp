// What the panel remembers per table and place of use: its editors' sizes,
// its grids' column widths and which text fields show on several lines, in
// one section of the panel library's settings file. The user gives an
// editor another size by dragging its bottom-right corner.

#include "vy_data_panel/panel/panel_p.h"

#include "forms_common/modForm_config.h"

#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "os/modOSWinUtil.h"
#include "os/modOSWinUtil_ini.h"

#include "ui/controls/KeyboardState.h"
#include "ui/controls/Menus.h"
#include "ui/data/FlexGrid.h"
#include "ui/plain/PictureBox.h"
#include "ui/plain/TextBoxes.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Screen.h"
#include "ui/runtime/Twips.h"

#include "com/ComError.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QMouseEvent>

#include <cmath>

namespace vy {

namespace {

constexpr int16_t kSizeCursor = ui::vbSizeNWSE;

[[noreturn]] void raiseWriteError(const QWidget *form, const QString &value, const QString &key)
{
    ::modOSWinUtil::RaiseComponentError(QStringLiteral("VyDataPanel"), form ? form->objectName() : QString(), 1,
                                        QStringLiteral("Errore in scrittura del valore <") + value
                                            + QStringLiteral("> nella proprietà <") + key + QStringLiteral("> del file <")
                                            + panelSettingsFile() + QLatin1Char('>'));
}

// Mouse moves over an editor, and the several-line editor's release, go
// to the scroll frame's handlers in the frame's coordinates.
class ResizeMouse final : public QObject {
public:
    ResizeMouse(ctlVyDataPanel::Impl &panel, QWidget *watched, bool frame) : QObject(watched), m_panel(panel), m_frame(frame)
    {
        watched->installEventFilter(this);
        watched->setMouseTracking(true);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const auto type = event->type();
        if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
            return false;
        auto *w = static_cast<QWidget *>(watched);
        const auto *e = static_cast<QMouseEvent *>(event);
        const QPoint inFrame = m_frame ? e->position().toPoint() : w->mapTo(m_panel.frmScroll, e->position().toPoint());
        const double x = ui::pixelsToTwipsX(inFrame.x()), y = ui::pixelsToTwipsY(inFrame.y());
        if (type == QEvent::MouseMove) {
            m_panel.scrollMouseMove(x, y);
            return false;
        }
        if (type == QEvent::MouseButtonPress && m_frame) {
            m_panel.scrollMouseDown(e->button() == Qt::LeftButton ? 1 : (e->button() == Qt::RightButton ? 2 : 0), x, y);
            return false;
        }
        if (type == QEvent::MouseButtonRelease && (m_frame || w->objectName() == QLatin1String("atxtMultiLine")))
            m_panel.scrollMouseUp();
        return false;
    }

private:
    ctlVyDataPanel::Impl &m_panel;
    bool m_frame;
};

} // namespace

QString panelSettingsFile()
{
    return QFileInfo(modForm::GetConfigINIFile()).dir().filePath(QStringLiteral("VyDataPanel.INI"));
}

QString ctlVyDataPanel::Impl::settingsSection() const
{
    return contextName + (ds ? ds->Table()->ObjectName() : QString());
}

QString ctlVyDataPanel::Impl::GetControlSizeText(const QWidget *editor) const
{
    const ui::TwipsRect place = ui::twipsGeometry(editor);
    QString text = QString::number(std::lround(place.height)) + QLatin1Char(',') + QString::number(std::lround(place.width));
    if (const auto *grid = qobject_cast<const ui::MSFlexGrid *>(editor))
        for (int c = 0; c < grid->Cols(); ++c)
            if (grid->ColIsVisible(c)) text += QLatin1Char(',') + QString::number(std::lround(grid->ColWidth(c)));
    return text;
}

void ctlVyDataPanel::Impl::SaveControlSettings(QWidget *editor, const QString &previous)
{
    const QString file = panelSettingsFile();
    try {
        const QString text = GetControlSizeText(editor);
        if (text == previous) return;
        const QString key = GetControlFieldName(editor, false);
        const QString section = settingsSection();
        if (!::modOSWinUtil::WriteIniString(file, section, key, text)) raiseWriteError(q->GetParenForm(), text, key);
        if (!savedFieldList.contains(QLatin1Char(',') + key + QLatin1Char(','))) {
            if (savedFieldList.isEmpty()) savedFieldList = QStringLiteral(",");
            savedFieldList += key + QLatin1Char(',');
            if (!::modOSWinUtil::WriteIniString(file, section, QStringLiteral("_FieldList"), savedFieldList))
                raiseWriteError(q->GetParenForm(), savedFieldList, QStringLiteral("_FieldList"));
        }
        if (!::modOSWinUtil::WriteIniString(file, section, QStringLiteral("_MultiLine"), multiLineList))
            raiseWriteError(q->GetParenForm(), multiLineList, QStringLiteral("_MultiLine"));
    } catch (const com::ComError &e) {
        showMessage(e.description(), QStringLiteral("SCRITTURA DELLE IMPOSTAZIONI PANNELLO IN [") + file + QLatin1Char(']'));
    }
}

bool ctlVyDataPanel::Impl::LoadControlSize(QWidget *editor)
{
    const QString file = panelSettingsFile();
    const QString section = settingsSection();
    if (savedFieldList.isEmpty())
        savedFieldList = ::modOSWinUtil::ReadIniString(file, section, QStringLiteral("_FieldList"), QStringLiteral(","));
    const QString key = GetControlFieldName(editor, false);
    if (!savedFieldList.contains(QLatin1Char(',') + key + QLatin1Char(','))) return false;
    const QStringList parts = ::modOSWinUtil::ReadIniString(file, section, key).split(QLatin1Char(','));
    if (parts.size() < 2) return false;
    bool heightOk = false, widthOk = false;
    const double height = parts[0].trimmed().toDouble(&heightOk);
    const double width = parts[1].trimmed().toDouble(&widthOk);
    if (!heightOk || !widthOk) {
        showMessage(QStringLiteral("Type mismatch"),
                    QStringLiteral("LETTURA DELLE IMPOSTAZIONI PANNELLO DA [") + file + QLatin1Char(']'));
        return false;
    }
    auto *grid = qobject_cast<ui::MSFlexGrid *>(editor);
    traceStep = grid ? 33 : 34;
    ui::TwipsRect place = ui::twipsGeometry(editor);
    place.height = height;
    place.width = width;
    ui::setTwipsGeometry(editor, place);
    if (grid) {
        const int cols = grid->Cols();
        qsizetype k = 2;
        for (int c = 0; c < cols && k < parts.size(); ++c) {
            bool ok = false;
            const double w = parts[k].trimmed().toDouble(&ok);
            if (!ok) {
                showMessage(QStringLiteral("Type mismatch"),
                            QStringLiteral("LETTURA DELLE IMPOSTAZIONI PANNELLO DA [") + file + QLatin1Char(']'));
                return false;
            }
            if (w > 0 && grid->ColIsVisible(c)) {
                grid->setColWidth(c, w);
                ++k;
            }
        }
    }
    return true;
}

bool ctlVyDataPanel::Impl::GetMultiLineSetting(const QString &key, bool &multiLine) const
{
    const qsizetype at = multiLineList.indexOf(key + QLatin1Char(':'));
    if (at < 0) return false;
    multiLine = multiLineList.mid(at + key.size() + 1, 1) == QLatin1String("1");
    return true;
}

void ctlVyDataPanel::ClearFormCtrlSettings()
{
    if (!::modOSWinUtil::WriteIniString(panelSettingsFile(), d->settingsSection(), QString(), QString()))
        ::modOSWinUtil::RaiseComponentError(QStringLiteral("VyDataPanel"), GetParenForm() ? GetParenForm()->objectName() : QString(),
                                            1, QStringLiteral("Errore in azzeramento impostazioni delle dimensioni finestra (DataPanel)"));
    d->multiLineList.clear();
    d->savedFieldList.clear();
    d->focusSizeText.clear();
    if (!d->ds) return;
    com::Variant none;
    d->Compose(d->ds, d->ds->RowAdding(), d->composeReadOnly, d->invertParent, none);
}

// ---- the drag of an editor's corner -----------------------------------------------------------------

void ctlVyDataPanel::Impl::setupSettings()
{
    QObject::connect(mnuCancelControlsRedim, &ui::MenuItem::Click, q, [this] {
        try {
            q->ClearFormCtrlSettings();
        } catch (const com::ComError &e) {
            showMessage(e.description(), QStringLiteral("Operazione non completata..."));
        }
    });
    new ResizeMouse(*this, frmScroll, true);
}

void ctlVyDataPanel::Impl::watchEditorMouse(QWidget *editor)
{
    new ResizeMouse(*this, editor, false);
}

QWidget *ctlVyDataPanel::Impl::resizableActive() const
{
    QWidget *active = activeEditor();
    if (!active) active = QApplication::focusWidget() && frmScroll->isAncestorOf(QApplication::focusWidget())
                              ? QApplication::focusWidget()
                              : nullptr;
    if (!active) return nullptr;
    const QString type = panelTypeName(active);
    if (type == QLatin1String("CommandButton") || type == QLatin1String("ctlVyCommand")) return nullptr;
    if (QStringLiteral("amskCustom,achkBoolean,acboSelection").contains(active->objectName())) return nullptr;
    return active;
}

void ctlVyDataPanel::Impl::scrollMouseDown(int button, double x, double y)
{
    if (button & 1) {
        if (!activeEditor()) return;
        if (ui::MousePointer(frmScroll) == kSizeCursor) {
            dragY = y;
            dragX = x;
        }
    } else if (button & 2) {
        ui::PopupMenu(q, mnuPresentationFunc);
    }
}

void ctlVyDataPanel::Impl::scrollMouseMove(double x, double y)
{
    if (composing || layoutRunning) return;
    QWidget *active = resizableActive();
    if (!activeEditor() && !active) return;
    if (!active) {
        if (ui::MousePointer(frmScroll) != ui::vbDefault) ui::setMousePointer(frmScroll, ui::vbDefault);
        return;
    }
    const bool dragging = dragX != 0 || dragY != 0;
    const bool down = ui::GetAsyncKeyState(ui::vbKeyLButton) < 0;
    if (down && !dragging) {
        scrollMouseDown(1, x, y);
    } else if (!down && dragging) {
        scrollMouseUp();
        return;
    }
    traceFieldName = active->objectName();
    if (dragX != 0 || dragY != 0) {
        if (ui::MousePointer(frmScroll) == kSizeCursor) {
            double leastHeight = 0, leastWidth = 0;
            if (auto *grid = qobject_cast<ui::MSFlexGrid *>(active)) leastHeight = leastWidth = 3 * grid->RowHeight(0);
            ui::TwipsRect place = ui::twipsGeometry(active);
            place.height = std::max(place.height + std::nearbyint(y - dragY), leastHeight);
            place.width = std::max(place.width + std::nearbyint(x - dragX), leastWidth);
            // An editor never shrinks to nothing: the drag must never fail.
            place.height = std::max(place.height, 15.0);
            place.width = std::max(place.width, 15.0);
            ui::setTwipsGeometry(active, place);
        }
        dragY = y;
        dragX = x;
        return;
    }
    const ui::TwipsRect r = ui::twipsGeometry(active);
    const bool inZone = r.left + r.width - 1 < x && x < r.left + r.width + 75 && r.top + r.height - 1 < y
                        && y < r.top + r.height + 75;
    if (inZone) ui::setMousePointer(frmScroll, kSizeCursor);
    else if (ui::MousePointer(frmScroll) != ui::vbDefault) ui::setMousePointer(frmScroll, ui::vbDefault);
}

void ctlVyDataPanel::Impl::scrollMouseUp()
{
    if (dragY == 0 && std::nearbyint(dragX) == 0) return;
    QWidget *active = resizableActive();
    bool recompose = false;
    if (active && QStringLiteral("atxtLargeText,atxtMultiLine,atxtString").contains(active->objectName())) {
        const double line = ui::pixelsToTwipsY(QFontMetricsF(active->font()).boundingRect(QLatin1Char('|')).height());
        const bool several = ui::twipsGeometry(active).height >= 2 * line;
        const bool isMulti = active->objectName() != QLatin1String("atxtString");
        if (several != isMulti) {
            const QString key = GetControlFieldName(active, false);
            const qsizetype at = multiLineList.indexOf(key + QLatin1Char(':'));
            if (at >= 0) multiLineList.remove(at, key.size() + 2);
            multiLineList += key + QLatin1Char(':') + (several ? QLatin1Char('1') : QLatin1Char('0'));
            recompose = true;
        }
    }
    if (active && IsDataControl(active, true)) SaveControlSettings(active, focusSizeText);
    dragY = 0;
    dragX = 0;
    ui::setMousePointer(frmScroll, ui::vbDefault);
    try {
        if (recompose && ds) {
            com::Variant none;
            Compose(ds, ds->RowAdding(), composeReadOnly, invertParent, none);
        } else {
            ArrangeControls(true, true);
        }
    } catch (const com::ComError &e) {
        showMessage(e.description());
    }
}

void ctlVyDataPanel::Impl::rememberFocusSize(QWidget *editor)
{
    if (editor && IsDataControl(editor, false)) focusSizeText = GetControlSizeText(editor);
}

} // namespace vy
