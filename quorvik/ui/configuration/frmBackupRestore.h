#pragma once

// "Salva / Ripristina": what a backup or restore run transfers, the whole
// archive with its exclusions or the movements of a period with their
// options, and for a backup the program to start at the end. The choices
// are in the public members once QuerySelections answered True; some are
// remembered in the settings section "BackupRestore".
//
//     frmBackupRestore dialog;
//     if (dialog.QuerySelections(mainWindow, u"Salva dati..."_s, false)) run(dialog.m_blnAllData, ...);

#include "com/Variant.h"

#include "ui/runtime/Form.h"

class QLabel;
class QLineEdit;

namespace ui {
class CheckBox;
class CommandButton;
class OptionButton;
}

namespace quorvik {

class frmBackupRestore final : public ui::Form {
    Q_OBJECT
public:
    explicit frmBackupRestore(QWidget *owner = nullptr);
    ~frmBackupRestore() override;

    /// Shows the dialog modally over `parent` with `title` as caption; the
    /// program field is disabled with `disableExecProgram`. True when closed
    /// with "&Avvia".
    bool QuerySelections(QWidget *parent, const QString &title, bool disableExecProgram);

    bool m_blnAllData = false;
    com::Variant m_vntFromDateSel;
    com::Variant m_vntToDateSel;
    bool m_blnDelData = false;
    bool m_blnCopyRelated = false;
    bool m_blnCopy_Articoli = false;
    bool m_blnOnly_Giacenza = false;
    bool m_blnReset_Articoli = false;
    bool m_blnRemoveOnly = false;
    bool m_blnExclude_Movimenti = false;
    bool m_blnExclude_Articoli = false;
    bool m_blnConflictAutoResolution = false;
    QString m_strExecuteProgram;

    void cmdExecute_Click();
    void cmdSelFromDate_Click();
    void cmdSelToDate_Click();
    void cmdSelectProgram_Click();

protected:
    void Form_Load() override;
    void Form_KeyDown(int16_t &keyCode, int16_t shift) override;

private:
    void setTransferChoice();
    void chkRemoveOnly_Click();
    void chkArticoli_Click();
    void showDays();

    bool m_confirmed = false;
    com::Variant m_from, m_to;
    ui::OptionButton *optAllData = nullptr, *optMovData = nullptr;
    ui::CheckBox *chkExclude_Movimenti = nullptr, *chkExclude_Articoli = nullptr, *chkOnly_Giacenza = nullptr,
                 *chkReset_Articoli = nullptr, *chkCopyRelate = nullptr, *chkRemoveData = nullptr,
                 *chkArticoli = nullptr, *chkRemoveOnly = nullptr, *chkConflictAutoResolution = nullptr;
    QLineEdit *txtFromDate = nullptr, *txtToDate = nullptr, *txtExecProgram = nullptr;
    ui::CommandButton *cmdSelFromDate = nullptr, *cmdSelToDate = nullptr, *cmdSelectProgram = nullptr,
                      *cmdExecute = nullptr;
    QLabel *lblExecPrg = nullptr;
};

} // namespace quorvik
