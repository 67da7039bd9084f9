#pragma once

// The report profile designer ("Impostazione Report"): the user chooses a
// source of data (a table, one of its multiple references, or all of them),
// then makes, changes, tries, exports, imports and deletes the report
// profiles of that source: page and row measures in millimetres, printer,
// copies, background and the script whose hooks draw each page.
//
//     QString tables = u"Articoli"_s, contexts;
//     bool withReferences = true, notes = false;
//     kforms::frmCustomReportSetting::instance().EditSetting(main, db, cn, tables, withReferences, notes,
//                                                             contexts);
//
// One window serves every call: a call while it is open keeps its lists and
// takes the new arguments. Failures of the database or of a box's number
// show the common error box and stop the action; nothing half-written.

#include "ui/runtime/Form.h"

#include <QHash>
#include <QString>

#include <memory>

class clsConnection;
class clsDatabase;
class clsDataSource;
class QLineEdit;

namespace ui {
class CheckBox;
class ComboBox;
class CommonDialog;
class MaskEdBox;
class MultiLineTextBox;

}

namespace kforms {

class frmCustomReportSetting final : public ui::Form {
    Q_OBJECT
public:
    /// The designer's one window, made on first use.
    static frmCustomReportSetting &instance();

    explicit frmCustomReportSetting(QWidget *owner = nullptr);
    ~frmCustomReportSetting() override;

    void EditSetting(QWidget *p_objParentForm, std::shared_ptr<clsDatabase> p_objDatabase,
                     std::shared_ptr<clsConnection> p_objConnection, QString &p_strOnlyTableList,
                     bool &p_blnIncludeReference, bool &p_blnRequiredNote, QString &p_strContextNameList);

    /// The default script of a new profile; with notes, the PrintNoteRow block too.
    static QString DefaultScript(bool requiredNote);

    QString GetSourceTableName() const;
    QString GetSourceReferenceName() const;
    void EnableEditControls(bool enabled);
    void LoadProfile();
    bool SaveProfile();
    void SelectReportGroup(const QString &group);
    void FindInScript(const QString &text, bool afterSelection);
    bool changed() const { return m_blnChanged; }
    /// "ds", "dsRow" or empty: the data object of the hook around the caret.
    QString GetDataObjectName() const;
    /// Types `text` at the caret in place of the selection, `backspaces`
    /// characters before the caret removed first.
    void TypeScriptText(const QString &text, int backspaces = 0);

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Resize() override;
    void Form_QueryUnload(bool &cancel, int16_t unloadMode) override;
    void Form_Unload(bool &cancel) override;
    void Form_KeyDown(int16_t &keyCode, int16_t shift) override;

private:
    void buildSources();
    void AskSaveChanges();
    bool nameChosen() const;
    std::shared_ptr<clsDataSource> queryProfiles(bool withName) const;
    void tryProfile(bool preview);
    QString proposedScriptFile() const;
    void exportScript();
    void importScript();
    void markChanged() { m_blnChanged = true; }
    class Editor;
    friend class Editor;
    // The editor is deleted where its class is complete, so that the
    // constructor's file, which unwinds it on a throw, need not know it.
    struct EditorDeleter {
        void operator()(Editor *editor) const;
    };
    void makeEditor();
    void enableMenus(bool enabled);
    std::unique_ptr<Editor, EditorDeleter> m_editor;

    void cbTableSel_Click();
    void cbReportName_Click();
    void cmdOK_Click();
    void cmdDelete_Click();
    void cmdDefault_Click();
    void cmdSelBackImage_Click();
    void cmdPrnSetting_Click();
    void cmdSearch_Click();

    std::shared_ptr<clsDatabase> m_objDatabase;
    std::shared_ptr<clsConnection> m_objConnection;
    QString m_strOnlyTableList, m_strContextNameList;
    bool m_blnIncludeReference = false, m_blnRequiredNote = false;
    bool m_blnChanged = false;
    QHash<QString, QString> m_colSources;
    QString m_strSearchText;

    ui::ComboBox *cbTableSel, *cbReportName, *cboReportGroup, *cboPrinter;
    ui::CheckBox *chkPrinterSelection, *chkHorizontal;
    ui::MaskEdBox *txtCopy, *txtBottomImageBorder, *txtColumns, *txtReportHeight, *txtReportWidth, *txtReportTop,
        *txtReportLeft, *txtReportRowsDim, *txtReportRowsTop, *txtReportRowsBottom;
    QLineEdit *txtBackImage;
    ui::MultiLineTextBox *txtVBScript;
    ui::CommonDialog *cdlg;
};

} // namespace kforms
