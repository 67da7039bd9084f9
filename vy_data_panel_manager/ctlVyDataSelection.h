#pragma once

// The selection combo: one row of a data source picked by typing its code
// or its description, with a drop-down list of the matching rows under it
// (30 at most and " ... " for the full row list through the form's panel
// manager). The chosen row's key is SelectedOID.
//
//     auto *combo = new vy::ctlVyDataSelection(form);
//     combo->ManageSelection(listini, u"Codice"_s, u"Descrizione"_s);
//     connect(combo, &vy::ctlVyDataSelection::OnSearchFound, form,
//             [](com::Variant &oid) { ... }, Qt::DirectConnection);
//
// The lookup runs 150 ms after the last keystroke (the drop-down button and
// Down at once); a typed text is only checked on leaving: the selection
// changes through the list, SelectedOID and the selected-value setters.
// Disabled, the combo greys its text box and hides the button.
//
// Errors: the combo's own handlers show theirs in message boxes ("KeyDown: ",
// "EnterFocus: ", "ExitFocus: ", "ValidateContent: " and the description);
// the selected-value setters raise what the data source raises.

#include "ui/runtime/UserControl.h"

#include "com/Variant.h"

#include <QString>

#include <cstdint>
#include <memory>

class QLineEdit;
class clsDataSource;

namespace kforms {
class itfKestrelForms;
}
namespace ui {
class TimerControl;
}

namespace vy {

class ctlVyCommand;

/// The lookup modes of the selection combo.
enum SefHelpActivation : int16_t { shaAutomatic = 0, shaActivate = 1, shaDeactivate = 2 };

class ctlVyDataSelection : public ui::UserControl {
    Q_OBJECT
public:
    explicit ctlVyDataSelection(QWidget *parent = nullptr);
    ~ctlVyDataSelection() override;

    // ---- binding
    void ManageSelection(const std::shared_ptr<clsDataSource> &p_objDS, const QString &p_strCodeFldName,
                         const QString &p_strDescriptionFldName, const QString &p_strSelectionFilter = {});
    /// `p_strUseOIDFldName` names the key column (the table's OID column when empty).
    void ManageSelectionEx(const std::shared_ptr<clsDataSource> &p_objDS, const QString &p_strCodeFldName,
                           const QString &p_strDescriptionFldName, const QString &p_strUseOIDFldName,
                           const QString &p_strSelectionFilter = {});
    std::shared_ptr<clsDataSource> DataSource() const;
    QString FldCode() const;
    QString FldDescription() const;
    QString FldDefault() const;
    QString FldFirstDescription() const;
    QString Text() const;

    // ---- the selection
    bool ValidSelection() const;
    com::Variant SelectedOID() const;
    void setSelectedOID(const com::Variant &value);
    com::Variant SelectedCode();
    void setSelectedCode(const com::Variant &value);
    com::Variant SelectedDescription();
    void setSelectedDescription(const com::Variant &value);
    com::Variant SelectedDefault();
    void setSelectedDefault(const com::Variant &value);
    void ClearSelection();
    std::shared_ptr<clsDataSource> SelectedItem();
    std::shared_ptr<clsDataSource> SelectedItemComplete();
    std::shared_ptr<clsDataSource> SelectedItemInternal(bool &p_blnComplete);
    void SetFocusSelection();
    void SetFocusReference();

    // ---- lookup and keys
    void HelpActivation(SefHelpActivation p_nFunc);
    bool DroppedDown() const;
    bool Searching() const;
    bool Validating() const;
    bool SendingTabKey() const;
    void setSendingTabKey(bool value);
    qintptr hwnd() const;

    // ---- behaviour and look (the frame of the data controls)
    bool Enabled() const;
    void setEnabled(bool value);
    bool DisableSelection() const;
    void setDisableSelection(bool value);
    bool Locked() const;
    void setLocked(bool value);
    bool ReadOnly() const;
    void setReadOnly(bool value);
    bool AutoBoundManger() const;
    void setAutoBoundManger(bool value);
    QWidget *DataPanelManger() const;
    void setDataPanelManger(QWidget *manager);
    int32_t ForeColor() const;
    void setForeColor(int32_t value);
    int32_t BackColor() const;
    void setBackColor(int32_t value);
    QString FontNames() const;
    void setFontNames(const QString &value);
    QString CurFontName() const;
    float FontSizeSpin() const;
    void setFontSizeSpin(float value);
    QFont Font() const;
    void setFont(const QFont &font);
    std::shared_ptr<kforms::itfKestrelForms> KestrelForms() const;
    void setKestrelForms(std::shared_ptr<kforms::itfKestrelForms> value);

    /// The inner controls, for hosts and tests.
    QLineEdit *txtSelContent() const;
    QLineEdit *txtDetails() const;
    ctlVyCommand *cmdRefSel() const;
    ui::TimerControl *tmFieldHelp() const;

    void ReadProperties(const ui::PropertyBag &bag) override;
    void WriteProperties(ui::PropertyBag &bag) const override;

signals:
    void Click();
    void DblClick();
    void KeyDown(int16_t &KeyCode, int16_t Shift);
    void KeyUp(int16_t &KeyCode, int16_t Shift);
    void KeyPress(int16_t &KeyAscii);
    void MouseMove(int Button, int Shift, double X, double Y);
    void MouseDown(int Button, int Shift, double X, double Y);
    void MouseUp(int Button, int Shift, double X, double Y);
    void OnSearchNotFound(const QString &sText);
    void OnSearchFound(com::Variant &vntRefOID);
    void OnSearchMoreRequest(const QString &sText);
    void OnSearchChange(const QString &sText, bool &bCancelSearch);
    void GotFocusAfterHelp();

protected:
    void showEvent(QShowEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public:
    class Impl;

private:
    std::unique_ptr<Impl> d;
};

} // namespace vy
