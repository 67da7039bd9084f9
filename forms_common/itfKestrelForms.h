#pragma once

// The forms library as the control libraries reach it: one entry object for
// the whole control library, made by the maker the forms library registers
// under "KestrelForm.clsKestrelForm" (the control libraries cannot link it),
// with exactly what the controls ask of it.
//
//     modForm::CreateFormsLibraryObject();                 // once; failures swallowed
//     if (const auto forms = modForm::FormsLibraryObject()) {
//         auto form = forms->GetDataForm(ds, hostForm, {});  // ds may come back replaced
//         const com::Variant oid = form->EditRow(ds->RowCount(false) > 1);
//     }
//
// The interfaces keep default visibility although the modules of this folder
// are hidden in each deliverable: an object made in the forms library is
// recognised as one by the control library that holds it.
//
// Errors: what the forms library raises reaches the caller unchanged.

#include "com/Variant.h"

#include <QString>

#include <cstdint>
#include <memory>

class QObject;
class QWidget;
class clsConnection;
class clsDatabase;
class clsDataSource;
class itfProgress;

namespace kforms {

/// The programmatic identifier of the forms library's entry object.
inline constexpr char kFormsLibraryProgId[] = "KestrelForm.clsKestrelForm";

/// The data-form driver of one data source, as the controls use it.
class __attribute__((visibility("default"))) itfDataFormDriver {
public:
    virtual ~itfDataFormDriver() = default;

    /// The data source the driver works on (the one handed back to the caller).
    virtual std::shared_ptr<clsDataSource> DataSource() const = 0;
    /// A new row, no initial values: the confirmed row's OID, Empty when cancelled.
    virtual com::Variant AddRow() = 0;
    /// The current row: the confirmed row's OID, Empty when cancelled.
    virtual com::Variant EditRow(bool p_blnScrollRowsEnabled) = 0;
    /// The current row for viewing: always Empty.
    virtual com::Variant ShowRow(bool p_blnScrollRowsEnabled) = 0;
    /// The row list; the chosen row's OID or Empty.
    virtual com::Variant ShowRows(int32_t p_nYPos, int32_t p_nXPos, bool p_bSelectionEnabled,
                                  const QString &p_strDescriptionColumnName, const QString &p_strCodeColumnName,
                                  bool p_blnReadOnly, const com::Variant &p_vntProposeSelectedOID) = 0;
    /// The image manager on a file or text column.
    virtual com::Variant ShowFieldImaging(const QString &p_strFieldName, bool p_blnReadOnly,
                                          const com::Variant &p_vntUseValue) = 0;
    /// The long-text editor of a column; true when a value was stored.
    virtual bool ShowTextEdit(const com::Variant &p_vntItem, int32_t p_nYPos, int32_t p_nXPos,
                              bool p_blnReadOnly) = 0;
    /// The date and time editor of a column; true when a value was stored.
    virtual bool ShowTimeSet(const com::Variant &p_vntItem, int32_t p_nYPos, int32_t p_nXPos,
                             bool p_blnReadOnly) = 0;
    /// The field selection dialog over the data source's fields, from the
    /// list given; true when confirmed, the chosen list then in `p_strSelections`.
    /// With `p_blnEnableDESC` a field may be marked descending (" DESC").
    virtual bool ShowFieldsSelection(QString &p_strSelections, const QString &p_strSelDescription,
                                     bool p_blnEnableDESC) = 0;
};

/// The forms library's entry object, as the controls use it.
class __attribute__((visibility("default"))) itfKestrelForms {
public:
    virtual ~itfKestrelForms() = default;

    /// A data-form driver for the data source, `p_objParentForm` its windows'
    /// parent; `p_objDS` becomes the data source the driver works on.
    virtual std::shared_ptr<itfDataFormDriver> GetDataForm(std::shared_ptr<clsDataSource> &p_objDS,
                                                           QWidget *p_objParentForm,
                                                           const QString &p_strSendKeysOnActivate) = 0;
    /// The two-dimensional analysis with chart; `p_objDS` may come back replaced.
    virtual void EditBiDimDataGrid(std::shared_ptr<clsDataSource> &p_objDS, QObject *p_objParentForm) = 0;
    /// The query analyzer on a selection; the composed query comes back.
    virtual QString ShowAnalyzerEx(QObject *p_objParentForm, std::shared_ptr<clsDatabase> &p_objDatabase,
                                   std::shared_ptr<clsConnection> &p_objConnection, const QString &p_strDataPath,
                                   const QString &p_strSelFields, const QString &p_strSelWhere,
                                   const QString &p_strSelOrderBy, const QString &p_strSelGroupBy,
                                   const QString &p_strSelHaving, int32_t p_nSelMax) = 0;
    /// The exception viewer on the pending error.
    virtual void ShowException(const QString &p_strCustomMessage) = 0;
    /// A long text the user reads and does not change (a report for the
    /// support), in the library's text window: read-only, centred on the
    /// screen, of no parent window; returns once it is closed.
    virtual void ShowReadOnlyText(const QString &p_strText, const QString &p_strTitle) = 0;
    /// The data save dialog on the data source's rows, modal over the parent
    /// (none: the active form), its progress reported to `p_objProgress`;
    /// returns once it is closed. The options as the dialog's own: only the
    /// formats that load back, the file chooser at once, no copy into an
    /// archive after a file.
    virtual void ShowRecordsetExportEx(const std::shared_ptr<clsDataSource> &p_objDS, QWidget *p_objParentForm,
                                       const std::shared_ptr<itfProgress> &p_objProgress, bool p_blnOnlyImportable,
                                       bool p_blnFileChooserAtOnce, bool p_blnSaveToDatabaseDisabled) = 0;
    /// The font the library's windows take.
    virtual QString DefaultFontName() const = 0;
    virtual void setDefaultFontName(const QString &value) = 0;
    /// The points the library's windows add to their designed font sizes.
    virtual float DefaultFontSize() const { return 0; }
};

} // namespace kforms

namespace modForm {

/// The control library's one forms-library object (nullptr when none was
/// made or its making failed); setting it sets it for every control.
std::shared_ptr<kforms::itfKestrelForms> &FormsLibraryObject();
/// Makes FormsLibraryObject by its programmatic identifier when it is
/// empty; any failure leaves it empty, with no message and no error.
void CreateFormsLibraryObject();
/// Shows the pending error (`com::Err()`) the forms library's way: its box
/// and, on Yes, its viewer, through the forms-library object (made first
/// when there is none yet); without the forms library the same box, the
/// details then in a plain one. The user's own cancellation (a question
/// answered No) shows nothing; `customMessage` stands for the description.
void ShowFormsError(const QString &customMessage = {});

} // namespace modForm
