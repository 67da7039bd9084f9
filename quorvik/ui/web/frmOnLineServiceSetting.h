#pragma once

// "Configurazione Servizi On Line": the on-line services of each table
// (rows of TabServiziInLinea). The user picks a source table, picks or
// types a service's name, edits its script, tries it on the table's rows in
// the viewer, saves or deletes it, and exports or imports it as a file.
//
//     frmOnLineServiceSetting::instance().EditSetting(main, program().database, program().connection, {});
//
// One window serves the program: a call while it is open takes the new
// arguments and brings it forward. Failures of the database, of the test
// and of the files show their text and leave the window as it was.

#include "ui/runtime/Form.h"

#include <QHash>
#include <QString>

#include <memory>

class clsConnection;
class clsDatabase;
class clsDataSource;
class clsTable;
class QAction;
class QMenu;

namespace ui {
class ComboBox;
class CommonDialog;
class MultiLineTextBox;
class OptionButton;
} // namespace ui

namespace quorvik {

class frmOnLineServiceSetting final : public ::ui::Form {
    Q_OBJECT
public:
    static frmOnLineServiceSetting &instance();

    explicit frmOnLineServiceSetting(QWidget *owner = nullptr);
    ~frmOnLineServiceSetting() override;

    /// Shows the window modeless over `owner` and returns at once; an empty
    /// list offers every table the user may see.
    void EditSetting(QWidget *owner, std::shared_ptr<clsDatabase> database, std::shared_ptr<clsConnection> connection,
                     const QString &onlyTableList);

    /// The script of a new service.
    static QString DefaultScript();

    void LoadService();
    void EnableEditing(bool enabled);
    QString GetSelectedTableName() const;
    std::shared_ptr<clsTable> GetSelectedTable() const;
    bool modified() const { return m_modified; }

    void cmdOK_Click();
    void cmdDelete_Click();
    void cmdDefault_Click();
    void cmdTest_Click();
    void cmdLoad_Click();
    void cmdSave_Click();
    void cmdCancel_Click();
    void cmdSearch_Click();

    // The script box's help (frmOnLineServiceSetting_assist.cpp): the caret's
    // line, the search, and the members offered after "objWebPage." and
    // "objDS." (or '").') as the user types.
    void UpdateLineIndicator();
    void FindScriptText(const QString &text, bool fromSelection);
    void PopupAssistMenu(QMenu *menu);
    void InsertMenuItemText();
    static QString DataObjectName() { return QStringLiteral("objDS"); }
    QMenu *mnuOutputInstructions = nullptr;
    QMenu *mnuDataInstructions = nullptr;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Resize() override;
    void Form_Unload(bool &cancel) override;

private:
    void cbTableSel_Click();
    bool namePicked() const;
    void buildAssistMenus();
    void scriptChanged();
    void menuItemChosen(QAction *item);
    bool eventFilter(QObject *watched, QEvent *e) override;
    std::shared_ptr<clsDataSource> profiles(bool withName) const;
    QString proposedFile(const QString &name) const;

    std::shared_ptr<clsDatabase> m_database;
    std::shared_ptr<clsConnection> m_connection;
    QString m_onlyTables;
    QHash<QString, QString> m_tables;
    bool m_modified = false;
    bool m_loading = false;
    bool m_nameTyped = false;
    QString m_searchText;
    QAction *m_chosenItem = nullptr;
    bool m_inserting = false;

    ::ui::ComboBox *cbTableSel = nullptr, *cbServiceName = nullptr, *cbServiceType = nullptr;
    ::ui::OptionButton *optScrollData = nullptr, *optUniqueExec = nullptr;
    ::ui::MultiLineTextBox *txtVBScript = nullptr;
    ::ui::CommonDialog *cdlg = nullptr;
};

} // namespace quorvik
