#pragma once

// The reference box: the editor of one single reference of a container's
// current row. It shows the referenced row as " code | description",
// lets the user type a code or a description and pick a row from the
// drop-down lookup help under it, and writes the chosen row into the
// container's reference.
//
//     auto *box = new vy::ctlVyDataReference(form);
//     box->ManageReference(articoli, com::Variant(u"IVA"_s));   // shows the current article's VAT code
//     connect(box, &vy::ctlVyDataReference::OnSetReference, form,
//             [](com::Variant &oid, bool &managed) { ... }, Qt::DirectConnection);
//     box->SelectedOID = ...;                                   // writes the reference
//
// While the box has the focus it shows the searched column (the code) and
// the rest of the reference text in a grey box over its right part; 150 ms
// after the last keystroke it looks up the rows whose code, then whose
// description, begins with the text (at most 15 and " ... " for the full
// row list through the form's panel manager). Enter, Tab or a click takes a
// row; Esc restores the shown item; leaving an edited box validates it.
//
// Events with arguments by reference are delivered by direct connection.
// In SelectionOnly mode the box is a chooser: it keeps the chosen row's OID
// and never writes the container.
//
// Errors: ManageReference raises 105 for a name that is no reference of
// the container's table; SelectedOID let shows "Error: " and the
// description, then raises the error; the selected-value setters,
// GetSelectedReference and SelectedItemComplete raise what the data source
// raises; the box's own event handlers show their errors.

#include "ui/runtime/UserControl.h"

#include "util/KestrelTypes.h"

#include "com/Variant.h"

#include <QString>

#include <cstdint>
#include <memory>

class QLineEdit;
class clsDataSource;
class clsDefReference;

namespace kforms {
class itfKestrelForms;
}
namespace ui {
class TimerControl;
}

namespace vy {

class ctlVyCommand;

/// The lookup modes of the reference box.
enum RefHelpActivation : int16_t { rhaAutomatic = 0, rhaActivate = 1, rhaDeactivate = 2 };

class ctlVyDataReference : public ui::UserControl {
    Q_OBJECT
public:
    explicit ctlVyDataReference(QWidget *parent = nullptr);
    ~ctlVyDataReference() override;

    // ---- binding
    /// Binds the box to the container's reference (a name or anything the
    /// container's ColReference takes); no container unbinds it.
    void ManageReference(const std::shared_ptr<clsDataSource> &p_objContainerDS, const com::Variant &p_vntRefItem);
    QString ReferenceName() const;
    /// Takes the container's reference of that name; nothing is reloaded.
    void setReferenceName(const QString &name);
    std::shared_ptr<clsDataSource> DataSource() const;
    std::shared_ptr<clsDefReference> Reference() const;
    Kestrel_OptionBoolean UseReferenceHelpGrid() const;
    void setUseReferenceHelpGrid(Kestrel_OptionBoolean value);
    bool IgnoreMultipleDescriptionCols() const;
    void setIgnoreMultipleDescriptionCols(bool value);
    QString FldCode() const;
    QString FldDescription() const;
    QString FldDefault() const;
    QString Text() const;

    // ---- the selection
    std::shared_ptr<clsDataSource> SelectedItem() const;
    /// The shown row with every field; none while no row is loaded.
    std::shared_ptr<clsDataSource> SelectedItemComplete();
    std::shared_ptr<clsDataSource> GetSelectedReference();
    bool ValidSelection() const;
    com::Variant SelectedOID();
    void setSelectedOID(const com::Variant &value);
    com::Variant SelectedCode() const;
    void setSelectedCode(const com::Variant &value);
    com::Variant SelectedDescription() const;
    void setSelectedDescription(const com::Variant &value);
    com::Variant SelectedDefault() const;
    void setSelectedDefault(const com::Variant &value);
    void ClearSelection();
    void SetFocusReference();

    // ---- lookup, keys and validation
    void HelpActivation(RefHelpActivation p_nFunc);
    bool DroppedDown() const;
    /// Validates the typed text now; false when it matched nothing.
    bool Validate();
    /// Validate when the text was edited; false otherwise.
    bool ValidateIfNeeded();
    bool Validating() const;
    bool Searching() const;
    bool Updating() const;
    bool SendingTabKey() const;
    void setSendingTabKey(bool value);
    qintptr hwnd() const;

    // ---- behaviour and look (the frame of the data controls)
    bool Enabled() const;
    void setEnabled(bool value);
    bool DisableSelection() const;
    void setDisableSelection(bool value);
    /// True also when the bound reference's rows are owned by the container.
    bool Locked() const;
    void setLocked(bool value);
    bool ReadOnly() const;
    void setReadOnly(bool value);
    bool SelectionOnly() const;
    void setSelectionOnly(bool value);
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
    QLineEdit *txtRefContent() const;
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
    /// The box is about to write the container's reference: the host may
    /// change the OID, or write it itself and set p_blnManaged.
    void OnSetReference(com::Variant &p_vntRefOID, bool &p_blnManaged);
    void OnSearchNotFound(const QString &sText);
    void OnSearchFound(com::Variant &vntRefOID);
    void OnSearchMoreRequest(const QString &sText);
    void OnInsertRequest(bool &p_blnManaged);
    void GotFocusAfterHelp();

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public:
    class Impl;

private:
    std::unique_ptr<Impl> d;
};

} // namespace vy
