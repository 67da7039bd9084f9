#pragma once

// The panel manager: the one control of a host form that carries out the
// requests of its data panels and data controls (a row's data form, a row
// list, a field's editor) through the forms library, with the host form as
// the windows' parent. It shows nothing at run time and keeps itself at
// 32 x 32 pixels.
//
//     auto *manager = new vy::ctlVyDataPnlManager(form);   // one per form
//     com::Variant oid;
//     bool managed = false;
//     manager->RequestDataForm(ds, vy::kraRowEdit, {}, -1, -1, oid, managed);
//     if (managed && !oid.isEmpty()) ...                   // the confirmed row
//
// The data controls find it among their form's controls (FindDataPanelManager).
// Its preferred fonts: the first installed one of FontNames becomes the forms
// library's default font name.
//
// Errors: none is handled here. Without a forms library (none registered,
// or its making failed) a request raises 91 (object not set); an error
// leaves the managed flag as the caller passed it.

#include "ui/runtime/UserControl.h"

#include "com/Variant.h"

#include <QString>

#include <cstdint>
#include <memory>

class clsDataSource;

namespace vy {

/// What a data form is asked to do with a row (the object library's values).
enum Kestrel_DataAction : int32_t {
    kraRowAdd = 0,
    kraRowEdit = 1,
    kraRowShow = 2,
};

class ctlVyDataPnlManager : public ui::UserControl {
    Q_OBJECT
public:
    explicit ctlVyDataPnlManager(QWidget *parent = nullptr);
    ~ctlVyDataPnlManager() override;

    /// Adds, edits or shows the data source's row in a data form; the row
    /// list scrolls when the data source holds more than one row. The OID
    /// of the confirmed row comes back (Empty when cancelled, and always
    /// for a shown row); `p_objDS` becomes the form's data source.
    void RequestDataForm(std::shared_ptr<clsDataSource> &p_objDS, int32_t p_Action,
                         const QString &p_strSendKeysOnActivate, int32_t p_nYPos, int32_t p_nXPos,
                         com::Variant &p_vntRowOID, bool &p_blnManaged);
    /// The row list of the data source, proposing the row `p_vntSelectedRowOID`
    /// holds; the OID of the row picked and confirmed comes back, else Empty.
    void RequestDataRows(std::shared_ptr<clsDataSource> &p_objDS, const QString &p_strSendKeysOnActivate,
                         int32_t p_nYPos, int32_t p_nXPos, bool p_bSelectionEnabled,
                         const QString &p_strDescriptionColumnName, const QString &p_strCodeColumnName,
                         bool p_blnReadOnly, com::Variant &p_vntSelectedRowOID, bool &p_blnManaged);
    /// The editor that suits the column's data type (image manager for
    /// texts and files, text editor for long texts and blobs, date and time
    /// editor for dates and times); other types leave the request unmanaged.
    void RequestDataFieldManager(std::shared_ptr<clsDataSource> &p_objDS, const com::Variant &p_vntItem,
                                 const com::Variant &p_vntValue, int32_t p_nYPos, int32_t p_nXPos,
                                 bool p_blnReadOnly, bool &p_blnManaged);

    /// Preferred font names separated by ";" or ","; setting them resolves
    /// the font at once.
    void setFontNames(const QString &value);
    QString FontNames() const;
    /// The first installed font of FontNames, spelt as installed; empty when none.
    QString CurFontName() const;

    void ReadProperties(const ui::PropertyBag &bag) override;
    void WriteProperties(ui::PropertyBag &bag) const override;

private:
    void FirstInitialization();
    void ResolveFontName();
    class Impl;
    std::unique_ptr<Impl> d;
};

/// The first installed font among `fontNames` (separated by ";" or ",",
/// names not trimmed), compared whole and without regard to case, spelt
/// as installed; empty when none.
QString FirstInstalledFont(const QString &fontNames);

} // namespace vy
