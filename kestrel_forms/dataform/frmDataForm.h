#pragma once

// The classic data form: one row of a table, with the rows of the tables
// above it in its parent chain, in labels and editors built at run time from
// the tables' declarations and laid out to fit the screen. The form edits
// its row inside a transaction of its own on the data source's connection
// (begun when it opens, committed by confirm, committed and begun again by
// apply, rolled back on exit after the user agrees) and follows its data
// sources' events while it is open.
//
//     auto *form = kforms::frmDataForm::Create();    // one form per call
//     com::Variant oid = form->EditRow(articoli, false, QStringLiteral("Prezzo"), true);
//     if (!oid.isEmpty()) ...                         // confirmed and committed
//
// The data-form dispatcher (clsDataForm) makes every instance through
// Create, so that a test's row form can stand in its place. The entry points
// show the form modally and return once it closed; they never raise: a
// failure is shown, the form's own transaction level rolled back and Empty
// returned.

#include "ui/runtime/Form.h"

#include "com/Variant.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;
class clsDataSource;

namespace kforms {

class frmDataForm : public ui::Form {
    Q_OBJECT
public:
    using Maker = std::function<frmDataForm *()>;
    /// A new window; what `setMaker` put in place, if anything.
    static frmDataForm *Create();
    /// Replaces how windows are made (an empty maker: this class again).
    static void setMaker(Maker maker);

    explicit frmDataForm(QWidget *owner = nullptr);
    ~frmDataForm() override;

    // ---- entry points: the data source by reference; the result is the OID
    // of the row written on confirmation (or of the stored row the user took
    // in the uniqueness check), Empty otherwise.
    /// `p_vntFields`: the new row's values, alternating names and values, or
    /// an array whose only element is such a list. Names between "@" are the
    /// form's parameters: "@InvertParent@", "@DisableParentIdentify@",
    /// "@InitialFocusedFieldName@".
    virtual com::Variant AddRow(std::shared_ptr<clsDataSource> &p_objDS, const com::Variant &p_vntFields);
    virtual com::Variant EditRow(std::shared_ptr<clsDataSource> &p_objDS, bool p_blnInvertParent,
                                 const QString &p_strInitialFocusedFieldName, bool p_blnScrollRowsEnabled);
    virtual void ShowRow(std::shared_ptr<clsDataSource> &p_objDS, bool p_blnInvertParent,
                         bool p_blnScrollRowsEnabled);

    /// The row shown; null once the form unloaded.
    std::shared_ptr<clsDataSource> DataSource() const;

    /// True when the essential-data representation hides the field.
    bool TestHideControl(const QString &p_strFieldName);
    /// The field's current value as its editor shows it (a selection's
    /// stored value); a field without editor gives the column's value, a
    /// name that is neither shows a message and gives Empty.
    com::Variant GetFieldValue(const QString &p_strFieldName);
    /// Missing, Null, Empty, blank text, numeric 0 and False are empty.
    static bool IsEmptyValue(const com::Variant &p_vntValue);
    /// Whether the field takes the focus while assisted entry is on.
    bool ValidTabStopField(const QString &p_strFieldName);
    /// Whether the field counts as not filled.
    bool InvalidEmptyField(const QString &p_strFieldName);

    // ---- reference editors (single references and multiple-reference grids)
    void EditReferenceRow(QWidget *p_objEditor, bool p_blnReadOnly);
    void ViewFormForReferenceAdd(QWidget *p_objEditor);
    void ViewTableForReferenceAdd(QWidget *p_objEditor);
    void DelReference(QWidget *p_objGrid);
    // ---- related tables: chain indexes of the association menus
    void ViewChildTable(int16_t p_intChainIndex);
    void ViewContainerRefTable(int16_t p_intChainIndex);

    class Impl;
    /// The form's inner state, for the library's tests.
    Impl &impl() { return *d; }

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(bool &cancel, int16_t unloadMode) override;
    void Form_Unload(bool &cancel) override;
    void Form_KeyDown(int16_t &keyCode, int16_t shift) override;
    void Form_KeyPress(int16_t &keyAscii) override;
    void Form_KeyUp(int16_t &keyCode, int16_t shift) override;

private:
    std::unique_ptr<Impl> d;
};

} // namespace kforms
