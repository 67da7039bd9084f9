#pragma once

// The label profile designer ("Impostazione stampa etichette"): the user
// picks a table and one of its label profiles or types a new name, edits
// the sheet (labels per row, size, margins, module, copies, orientation),
// the printer and the script, saves, deletes, resets the script to the
// default, exports and imports the profile as a script file, previews a
// row's labels and test-prints them. Modeless; the entry object's
// LabelEditSettings opens it (frmLabelPrintSetting::EditSetting).

#include "ui/runtime/Form.h"

#include "com/Variant.h"

#include <QString>

#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class clsConnection;
class clsDatabase;
class clsDataSource;
class clsTable;

namespace ui {
class CheckBox;
class ComboBox;
class MaskEdBox;
class MultiLineTextBox;
class TimerControl;
}
namespace vy {
class ctlVyCommand;
}
namespace printing {
class PictureSurface;
}

namespace kforms {

/// The built-in script of a new profile.
QString DefaultLabelScript();

/// The values the designer shows, as its boxes hold them, and the script
/// file they travel in: ten header lines "'#Key=value" and the script, in
/// the single-byte code page with CR LF line ends.
struct LabelScriptFields {
    QString reportName, columns, labelHeight, labelWidth, labelTop, labelLeft, moduleHeight, copyNumber;
    bool horizontal = false, enableLabelAlignment = false;
    QString script;
};
QByteArray LabelScriptFileText(const LabelScriptFields &fields);
/// Applies a script file's header lines (anywhere in it) and takes the other
/// lines, each with CR LF, as the script; the name only into an empty one.
void ApplyLabelScriptFile(const QByteArray &bytes, LabelScriptFields &fields);

class frmLabelPrintSettingForm final : public ui::Form {
    Q_OBJECT
public:
    explicit frmLabelPrintSettingForm(QWidget *owner = nullptr);
    ~frmLabelPrintSettingForm() override;

    void Define(std::shared_ptr<clsDatabase> database, std::shared_ptr<clsConnection> connection,
                const QString &onlyTableList, const QString &defaultScript);
    bool SaveProfile();
    void LoadProfile();
    bool Modified() const { return m_blnModified; }
    /// The window EditSetting opened last (nullptr: none).
    static frmLabelPrintSettingForm *current();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Resize() override;
    void Form_Unload(bool &cancel) override;
    void Form_KeyDown(int16_t &keyCode, int16_t shift) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString GetSelectedTableName() const;
    void EnableControls(bool enabled);
    void AskSaveChanges();
    void cbTableSel_Click();
    void cmdOK_Click();
    void cmdDelete_Click();
    void cmdDefault_Click();
    void cmdSave_Click();
    void cmdLoad_Click();
    void cmdPrnSetting_Click();
    void cmdPreview_Click();
    void cmdTest_Click();
    void cmdCancel_Click();
    void chkAutoPreview_Click();
    void tmPreviewRefresh_Timer();
    void markModified() { m_blnModified = true; }
    // The script editor's help (frmLabelPrintSetting_assist.cpp).
    struct HelpEntry {
        QString caption, tag;
    };
    void buildAssistance();
    void popupHelp(const QString &menuName, const std::vector<HelpEntry> &entries, const QString &operation);
    void txtVBScript_Change();
    void tmFunc_Timer();
    void TypeIntoScript(const QString &text, int backspaces = 0);
    void InsertFieldExpression(const QString &fieldName);
    void UpdateLineIndicator();
    void FindInScript(const QString &text, bool fromSelection);
    void cmdSearch_Click();
    void chooseFont();
    void chooseColor();
    std::vector<HelpEntry> tableFields(bool references) const;
    std::vector<HelpEntry> fieldsOf(std::shared_ptr<clsTable> table, bool references) const;
    void typeReference(const QString &name, bool fromFieldMenu);
    QString textBeforeCaret() const;
    std::shared_ptr<clsDataSource> profiles(const QString &where) const;
    std::shared_ptr<clsDataSource> chosenRows() const;
    LabelScriptFields fields() const;
    void setFields(const LabelScriptFields &f);
    bool preview(const com::Variant &target, std::shared_ptr<clsDataSource> &rows, bool chooseRow, int columns,
                 QString &error, int32_t &line);

    std::shared_ptr<clsDatabase> m_objDatabase;
    std::shared_ptr<clsConnection> m_objConnection;
    QString m_strOnlyTableList, m_strDefaultScript;
    bool m_blnModified = false;
    std::shared_ptr<clsDataSource> m_objPreviewDS;
    com::Variant m_vntPreviewRowOID;
    bool m_blnPreviewBusy = false;
    bool m_loading = false;

    ui::ComboBox *cbTableSel = nullptr, *cbReportName = nullptr, *cboPrinter = nullptr;
    ui::CheckBox *chkPrinterSelection = nullptr, *chkHorizontal = nullptr, *chkEnableLabelAlignment = nullptr,
                 *chkAutoPreview = nullptr;
    ui::MaskEdBox *txtColumns = nullptr, *txtLabelHeight = nullptr, *txtLabelWidth = nullptr, *txtLabelTop = nullptr,
                  *txtLabelLeft = nullptr, *txtModuleHeight = nullptr, *txtCopy = nullptr;
    ui::MultiLineTextBox *txtVBScript = nullptr;
    QLabel *lblErrorMsg = nullptr;
    QWidget *picPreview = nullptr, *pnlBottom = nullptr, *previewClient = nullptr;
    vy::ctlVyCommand *cmdTest = nullptr, *cmdPreview = nullptr, *cmdLoad = nullptr, *cmdSave = nullptr,
                     *cmdDelete = nullptr, *cmdOK = nullptr, *cmdCancel = nullptr, *cmdDefault = nullptr,
                     *cmdPrnSetting = nullptr;
    ui::TimerControl *tmPreviewRefresh = nullptr;
    ui::TimerControl *tmFunc = nullptr;
    QLabel *lblLine = nullptr;
    vy::ctlVyCommand *cmdSearch = nullptr, *cmdInstruction = nullptr, *cmdField = nullptr;
    std::vector<HelpEntry> m_outputInstructions, m_dataInstructions;
    QString m_chosenTag;
    QString m_strRefTableName;   // the table whose reference menu shows
    bool m_blnTyping = false, m_blnTimerBusy = false;
    QString m_strSearchText;
    std::shared_ptr<printing::PictureSurface> m_previewPage;
};

} // namespace kforms
