#pragma once

// The query analyzer ("Kestrel Data Analizer"): a maintenance window over a
// database and its connection. The user picks a table in the structure
// tree, puts together the parts of a query (fields, condition, order,
// grouping, group condition, row limit) by hand or through the field and
// search dialogs, sees the SELECT the object library composes for that
// table on that connection, edits it and runs it, or runs a command (ALTER,
// CREATE, DELETE, DROP, INSERT, UPDATE). The rows found show in a grid,
// from which a row is opened or added through the data forms.
//
//     kforms::frmDataAnalyzer analyzer;                  // one window per opening
//     QString path = "Articoli", fields, where, order, group, having;
//     int32_t max = 200;
//     QString last = analyzer.ShowAnalyzer(this, db, cn, path, fields, where, order, group, having, max);
//
// While the window is open the connection runs its SELECTs asynchronously
// (QueryModeAsync): the window goes on answering, shows a waiting picture
// and the time passed, and Esc offers to stop the query; closing puts the
// connection's mode back. A window cannot close while its query runs: it
// asks whether to stop it and stays open.
//
// Errors: ShowAnalyzer raises what setting the tree's data path raises
// (80040000 hex + 500 from "VyDBDataTree"), with the connection's mode put
// back; everything else the window shows itself.

#include "ui/runtime/Form.h"

#include <QString>

#include <cstdint>
#include <memory>

class QWidget;
class clsConnection;
class clsDatabase;

namespace kforms {

class frmDataAnalyzer final : public ui::Form {
    Q_OBJECT
public:
    explicit frmDataAnalyzer(QWidget *owner = nullptr);
    ~frmDataAnalyzer() override;

    /// Opens the analyzer modal on the parts of a query and returns, once it
    /// is closed, the last SELECT that ran from it (empty when none did);
    /// the parts receive what the window held when it closed. A maximum
    /// other than 0 turns the limit on with it, 0 turns it off, none
    /// (nullptr) leaves the limit of 50; it receives the closing limit, 0
    /// when the limit was off or not a number.
    QString ShowAnalyzer(QWidget *p_objParentForm, std::shared_ptr<clsDatabase> &p_objDatabase,
                         std::shared_ptr<clsConnection> &p_objConnection, QString &p_strDataPath,
                         QString &p_strSelFields, QString &p_strSelWhere, QString &p_strSelOrderBy,
                         QString &p_strSelGroupBy, QString &p_strSelHaving, int32_t *p_strSelMax = nullptr);

protected:
    void Form_Load() override;
    void Form_Resize() override;
    void Form_QueryUnload(bool &cancel, int16_t unloadMode) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public:
    class Impl;

private:
    std::unique_ptr<Impl> d;
};

} // namespace kforms
