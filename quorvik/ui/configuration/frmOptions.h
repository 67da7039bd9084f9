#pragma once

// The general options ("Impostazioni"): the archive profile in use with its
// work and documents folders, the archive password, coding lengths and
// default codes, the document forms' checks, the backup menus and reminder,
// and the amount rounding. It fills its fields from the settings in memory
// and, on "&OK", puts them back and stores them; from it the price bands,
// the advanced options and the database repair are reached. A change of
// profile, of work folder or of documents folder releases the database,
// which the main window opens again, with the login, once no options window
// is open. After "&OK" m_bConfirmed is True.
//
//     quorvik::frmOptions options(mainWindow);
//     options.Show(ui::vbModal, mainWindow);
//     if (options.m_bConfirmed) reopen();

#include "ui/runtime/Form.h"

class QLineEdit;

namespace ui {
class CheckBox;
class ComboBox;
class CommandButton;
class MaskEdBox;
}
namespace vy {
class ctlVyCommand;
}

namespace quorvik {

class frmOptions final : public ui::Form {
    Q_OBJECT
public:
    explicit frmOptions(QWidget *owner = nullptr);
    ~frmOptions() override;

    /// The user confirmed the options.
    bool m_bConfirmed = false;

    /// Fills every field from the settings in memory.
    void SetParamConfiguration();
    /// "&Esci" off for the rest of the window's life: it is left through "&OK".
    void DisableCancel();

    void cmdConfirm_Click();
    void cmdCancel_Click();
    void cmdArchive_Click();
    void cmdBands_Click();
    void cmdAdvanced_Click();
    void cmdRepair_Click();

protected:
    void Form_Load() override;
    void Form_Unload(bool &cancel) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// The folder selection preset with the field's text; a folder chosen replaces it.
    void chooseFolder(QLineEdit *field);
    /// The fields put back into the settings in memory, in the window's order.
    void takeFields();

    QLineEdit *txtArchiveName, *txtRootDir, *txtDocDir, *txtPasswordDB, *txtProgrLenClienti, *txtProgrLenArticoli,
        *txtCodiceIVA, *txtTicketCopies, *txtUnitaMisura, *txtBackupDir, *txtImportoMax;
    ui::MaskEdBox *txtArrotondamento;
    ui::CheckBox *chkRequestCausale, *chkNotifyAssociazione, *chkNotifyListino, *chkMessaggioScontrino,
        *chkBackupSave, *chkBackupRestore, *chkArrotondaEccesso;
    ui::ComboBox *cboVariaPrezzo, *cboBkpSaveNotify;
    ui::CommandButton *cmdArchive, *cmdRootDir, *cmdDocDir, *cmdBackupDir;
    vy::ctlVyCommand *cmdBands, *cmdRepair, *cmdAdvanced, *cmdConfirm, *cmdCancel;
};

} // namespace quorvik
