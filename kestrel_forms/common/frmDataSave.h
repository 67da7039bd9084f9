#pragma once

// The data save dialog ("Salva / Esporta dati"): a data source's rows
// written into a file in one of the library's export formats, or copied row
// by row into another archive chosen by its connection string. Rows that
// clash with rows of that archive are settled by the user in the conflict
// window.
//
//     kforms::frmDataSave dialog;
//     dialog.ShowRecordsetExport(articoli, this);      // the file chooser at once
//
// Errors: none reach the caller. A failed export or copy is shown and the
// dialog comes back (unless saving to an archive is off after a file).

#include "ui/runtime/Form.h"

#include <QPointer>

#include <memory>

class clsDataSource;
class itfProgress;

namespace vy {
class ctlVyCommand;
}

namespace kforms {

class frmDataSave final : public ui::Form {
    Q_OBJECT
public:
    explicit frmDataSave(QWidget *owner = nullptr);
    ~frmDataSave() override;

    /// ShowRecordsetExportEx with every format, the file chooser at once and
    /// saving to an archive allowed.
    void ShowRecordsetExport(const std::shared_ptr<clsDataSource> &dataSource, QWidget *parentForm,
                             const std::shared_ptr<itfProgress> &progress = nullptr);
    /// Shows the dialog modally over `parentForm` for the data source's rows;
    /// returns once it is unloaded. `onlyImportable` offers the four formats
    /// the data load dialog reads back (and, for a data source without its
    /// system fields, turns saving to an archive off); `fileChooserAtOnce`
    /// goes to the file chooser when the dialog first shows;
    /// `saveToDatabaseDisabled` closes the dialog after a file export that
    /// did not complete, instead of showing it again.
    void ShowRecordsetExportEx(const std::shared_ptr<clsDataSource> &dataSource, QWidget *parentForm,
                               const std::shared_ptr<itfProgress> &progress = nullptr, bool onlyImportable = false,
                               bool fileChooserAtOnce = false, bool saveToDatabaseDisabled = true);
    /// Shows the dialog modally over the parent form (unless it is visible),
    /// or hides it.
    void SetDialogVisible(bool visible);

    /// The file export: the chooser, then the export of a copy of the rows.
    void ExportToFile();
    /// The copy into the archive the user chooses.
    void cmdSaveDB_Click();
    /// How the copy settles a row that clashes: in the conflict window.
    bool itfDataConflict_OnConflict(clsDataSource &source, clsDataSource &destination);

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool &cancel) override;

private:
    void cancelled();
    void cmdClose_Click();

    vy::ctlVyCommand *cmdSaveFile, *cmdSaveDB, *cmdClose;
    QObject *m_inet;

    std::shared_ptr<clsDataSource> m_dataSource;
    QPointer<QWidget> m_parentForm;
    std::shared_ptr<itfProgress> m_progress;
    bool m_onlyImportable = false;
    bool m_fileChooserAtOnce = false;
    bool m_saveToDatabaseDisabled = true;
};

} // namespace kforms
