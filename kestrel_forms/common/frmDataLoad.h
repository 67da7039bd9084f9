#pragma once

// The data load dialog ("Carica / Importa dati"): rows read into a data
// source from a file the data save dialog wrote in one of the four
// importable formats, or from the same table of another archive chosen by
// its connection string, which the dialog remembers for the next time.
//
//     kforms::frmDataLoad dialog;
//     dialog.ShowRecordsetImport(articoli, this, nullptr, true, false);
//
// Errors: none reach the caller. A failed import is shown and the dialog
// comes back (unless loading from an archive is off after a file).

#include "ui/runtime/Form.h"

#include <QPointer>

#include <memory>

class clsDataSource;
class itfProgress;

namespace vy {
class ctlVyCommand;
}

namespace kforms {

class frmDataLoad final : public ui::Form {
    Q_OBJECT
public:
    explicit frmDataLoad(QWidget *owner = nullptr);
    ~frmDataLoad() override;

    /// Shows the dialog modally over `parentForm` for rows to read into the
    /// data source; returns once it is unloaded. `fileChooserAtOnce` goes to
    /// the file chooser when the dialog first shows; `loadFromDatabaseDisabled`
    /// closes the dialog after a file import that did not complete, instead
    /// of showing it again.
    void ShowRecordsetImport(const std::shared_ptr<clsDataSource> &dataSource, QWidget *parentForm,
                             const std::shared_ptr<itfProgress> &progress = nullptr, bool fileChooserAtOnce = false,
                             bool loadFromDatabaseDisabled = true);
    /// Shows the dialog modally over the parent form (unless it is visible),
    /// or hides it.
    void SetDialogVisible(bool visible);

    /// The file import: the chooser, then the rows of the file.
    void ImportFromFile();
    /// The import from the archive the user chooses.
    void cmdLoadDB_Click();

    /// Where the last connection string is kept: the forms library's
    /// configuration file, this section, key "DefaultConnectionString".
    static QString RememberedConnectionSection();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool &cancel) override;

private:
    void cancelled();
    void cmdClose_Click();

    vy::ctlVyCommand *cmdLoadFile, *cmdLoadDB, *cmdClose;
    QObject *m_inet;

    std::shared_ptr<clsDataSource> m_dataSource;
    QPointer<QWidget> m_parentForm;
    std::shared_ptr<itfProgress> m_progress;
    bool m_fileChooserAtOnce = false;
    bool m_loadFromDatabaseDisabled = true;
};

} // namespace kforms
