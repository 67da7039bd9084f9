#pragma once

// The summary window ("Griglia Valori / Grafico"): the rows of a data source
// summed over two axes in the two-dimensional data control, with an
// optional chart in the grid's place and named profiles of the choices.
// The user chooses what runs along X, what along Y and which numeric column
// fills the cells, and applies the choice ("Aggiorna [F3]"); a choice that
// is no column of the table (an expression, a list) is composed into a copy
// of the data source's selection, two columns without a unique index are
// grouped and summed by the database.
//
//     kforms::frmBiDimGridAndGraph window;                 // one window per opening
//     window.ShowGrid(this, sales, true);                  // modal, read-only
//
// Profiles live in the per-user settings store, under the database's
// application name (or "_DEFAULT"), in the section "BDimGridAndGraph_" and
// the table's object name (the default profile), followed by the profile's
// name for the others; the window opens on the profile saved last.
//
// Errors: the window shows its own (through the forms library's error box)
// and stays usable; ShowGrid raises only what showing a window raises.

#include "ui/runtime/Form.h"

#include <QString>

#include <memory>

class clsDataSource;

namespace kforms {

class frmBiDimGridAndGraph final : public ui::Form {
    Q_OBJECT
public:
    explicit frmBiDimGridAndGraph(QWidget *owner = nullptr);
    ~frmBiDimGridAndGraph() override;

    /// Shows the window modal over the parent on the data source's rows.
    void ShowGrid(QWidget *p_objParentForm, std::shared_ptr<clsDataSource> &p_objDS, bool p_blnReadOnly);
    /// Shows the window modal over the parent on the profile of that name
    /// (empty: the one saved last) of the data source given first through
    /// setBaseDataSource. In selection mode profiles are chosen, never made
    /// or deleted, and the protected profile is not listed.
    void SelectProfile(QWidget *p_frmParent, const QString &p_strProfileName, bool p_blnOnlySelection,
                       const QString &p_strLockProfile);
    /// The data source a window opened through SelectProfile works on.
    void setBaseDataSource(const std::shared_ptr<clsDataSource> &ds, bool readOnly);

    /// The apply step: the choices checked and handed to the grid (rebuilt
    /// when `force` or when it holds no data), then the chart when asked.
    void ApplySettings(bool force);
    /// The choices as names: a column's or reference's name, else the
    /// chooser's free text.
    QString GetXFieldName() const;
    QString GetYFieldName() const;
    QString GetValueFieldName() const;
    void SelectXField(const QString &name);
    void SelectYField(const QString &name);
    void SelectValueField(const QString &name);
    /// Makes the chart-type entry (1 to 12) current.
    void SetGraphType(int16_t entry);

protected:
    void Form_Load() override;
    void Form_Resize() override;
    void Form_Unload(bool &cancel) override;
    void Form_KeyDown(int16_t &keyCode, int16_t shift) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public:
    class Impl;

private:
    std::unique_ptr<Impl> d;
};

} // namespace kforms
