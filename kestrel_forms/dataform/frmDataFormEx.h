#pragma once

// The extended data form: one row of any table added, edited or shown on a
// data panel (the unique-index fields apart on a second, read-only panel
// when the table's options ask for it), with confirm, apply, exit and the
// moves to the previous and next rows. The form begins a transaction on the
// row's connection only when none is open, and ends only the one it began:
// committed on confirm or apply, rolled back when the row is abandoned.
//
//     auto *form = kforms::frmDataFormEx::Create();   // one form per request
//     QWidget *parent = mainWindow;
//     com::Variant oid = form->EditRow(articoli, false, u"Prezzo"_s, true, parent, true, true);
//
// The dispatcher makes every instance through Create, so that another row
// form (a test's) can stand in its place; it opens the classic form only
// where UseExendedForms is off.
//
// Entry points: the data source and the parent window by reference, as the
// dispatcher hands them; modeless False shows the form modal, True owned by
// the parent, and wait-modeless then returns only when it closes (events go
// on meanwhile). The result is the OID of the row written on confirmation,
// Empty otherwise. They never raise: a failure is shown, the form's own
// transaction rolled back and the window unloaded.

#include "ui/runtime/Form.h"

#include "com/Variant.h"

#include <QString>

#include <functional>
#include <memory>

class clsDataSource;

namespace kforms {

class frmDataFormEx : public ui::Form {
    Q_OBJECT
public:
    using Maker = std::function<frmDataFormEx *()>;
    /// A new window; what `setMaker` put in place, if anything.
    static frmDataFormEx *Create();
    /// Whether the extended form can open rows: it can, so the dispatcher
    /// opens it wherever UseExendedForms asks for it.
    static bool Available();
    /// Replaces how windows are made (an empty maker: this class again).
    static void setMaker(Maker maker);

    explicit frmDataFormEx(QWidget *owner = nullptr);
    ~frmDataFormEx() override;

    virtual com::Variant AddRow(std::shared_ptr<clsDataSource> &p_objDS, QWidget *&p_objParentForm,
                                bool p_blnModeless, bool p_blnWaitModeless, const com::Variant &p_vntFields);
    virtual com::Variant EditRow(std::shared_ptr<clsDataSource> &p_objDS, bool p_blnInvertParent,
                                 const QString &p_strInitialFocusedFieldName, bool p_blnScrollRowsEnabled,
                                 QWidget *&p_objParentForm, bool p_blnModeless, bool p_blnWaitModeless);
    virtual com::Variant EditRowFields(std::shared_ptr<clsDataSource> &p_objDS, const QString &p_strOnlyFieldNames,
                                       const QString &p_strOnlyGroupNames, const QString &p_strExcludeFieldNames,
                                       const QString &p_strExcludeGroupNames,
                                       const QString &p_strInitialFocusedFieldName, bool p_blnScrollRowsEnabled,
                                       bool p_blnInvertParent, const QString &p_strTitleMessage,
                                       bool p_blnAllFieldsInMainGroup, QWidget *&p_objParentForm);
    virtual void ShowRow(std::shared_ptr<clsDataSource> &p_objDS, bool p_blnInvertParent,
                         bool p_blnScrollRowsEnabled, QWidget *&p_objParentForm, bool p_blnModeless,
                         bool p_blnWaitModeless);

    /// The rows of the child table, or of the table referring to the row,
    /// numbered over the whole parent chain as the related-data menu lists
    /// them; the row's references are read again afterwards.
    void ViewChildTable(int16_t p_intIndex);
    void ViewContainerRefTable(int16_t p_intIndex);

    /// The row shown; null once the form unloaded.
    std::shared_ptr<clsDataSource> DataSource() const;

    class Impl;
    /// The form's inner state, for the library's tests.
    Impl &impl() { return *d; }

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(bool &cancel, int16_t unloadMode) override;
    void Form_Unload(bool &cancel) override;
    void Form_Resize() override;
    void Form_KeyDown(int16_t &keyCode, int16_t shift) override;
    void focusInEvent(QFocusEvent *e) override;

private:
    std::unique_ptr<Impl> d;
};

} // namespace kforms
