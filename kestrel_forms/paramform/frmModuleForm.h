#pragma once

// The parameter form: a window built at run time from a list of fields for
// the values a script or a report asks for. Each AddField makes a caption
// and an editor (a heading, texts, numbers, amounts, dates, times, single
// and multiple selections and their items, multi-line texts, attachments);
// ShowModuleForm lays them out, shows the window modally or modelessly and
// answers whether the user confirmed; GetValues hands back the names and
// values in pairs.
//
//     kforms::frmModuleForm form;
//     form.AddField(u"Periodo"_s, 0, false, {});
//     form.AddField(u"Dal"_s, 8, true, com::Variant(u"01-01-2025"_s));
//     QObject *none = nullptr;
//     if (form.ShowModuleForm({}, u"Stampa"_s, true, none, false, true))
//         com::Variant pairs = form.GetValues();   // {"Dal", "01-01-2025"}
//
// A caption ending in " *" marks a required field; Confirm refuses an empty
// one with "Il campo [ name ] è obbligatorio...". An attachment field takes
// a file from the file dialog, or an image from the image manager, by its
// button, F2 or a double click. A grid field (type 19, its columns types 20
// and 21) keeps its rows in a table of a temporary database, one table a
// grid; a selection column offers the values (type 22) given after it.

#include "ui/runtime/Form.h"

#include "com/Variant.h"

#include <QFont>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QLabel;
class QScrollBar;

namespace ado {
class Catalog;
class Connection;
}

namespace ui {
class ComboBox;
class CommandButton;
class DataGrid;
class TimerControl;
}

namespace kforms {

class frmModuleForm final : public ui::Form {
    Q_OBJECT
public:
    explicit frmModuleForm(QWidget *owner = nullptr);
    ~frmModuleForm() override;

    /// The attachment fields made (types 13 and 17), and the text one shows
    /// (index from 1; 0 is the template's "acboFiles").
    int16_t AttachCount() const;
    QString AttachItem(int16_t intIndex) const;
    /// Adds a field of the type (a code of the parameter types); the
    /// control made or changed for it (nothing for type 22).
    QObject *AddField(const QString &p_strFieldName, int16_t p_nType, bool p_blnRequired,
                      const com::Variant &p_vntDefaultValue);
    /// Removes the fields shown.
    void ClearFields();
    /// The names and values entered: a zero-based array of pairs, or Empty
    /// when no field has a value to give.
    com::Variant GetValues();
    /// Shows the form; True when confirmed.
    bool ShowModuleForm(const QString &p_strModuleID, const QString &p_strTitle, bool p_blnShowKeys,
                        QObject *&p_objParentForm, bool p_blnModeless, bool p_blnAutoPosition);
    /// True when every required field has a value; else the first empty one
    /// is named in a message and has the focus.
    bool ValidateFormData();
    /// The fields and their values as one text, lines separated by
    /// `sLineFeed`: headings in brackets, names padded to one width, and the
    /// fields left empty at the end under "[-- NON INSERITI --]".
    QString GetFormData(const QString &sLineFeed);

    /// A caption or grid column caption without " *" and one leading blank.
    static QString FieldNameFromCaption(const QString &caption);
    /// The temporary database file that holds the grid fields' rows.
    static QString GridDatabasePath();

    /// The editor kinds, each a control array whose element 0 is the hidden template.
    enum Kind { Heading, Label, Mask, Combo, CheckList, MultiLine, Files, Grid, KindCount };

protected:
    void Form_KeyDown(int16_t &keyCode, int16_t shift) override;
    void Form_KeyPress(int16_t &keyAscii) override;
    void Form_QueryUnload(bool &cancel, int16_t unloadMode) override;
    void Form_Unload(bool &cancel) override;

private:
    struct Field {
        int type;
        QLabel *label;
        QWidget *editor;   // nullptr for a heading
        Kind kind;
        int index;         // in its kind's array, from 1
    };

    QWidget *newControl(Kind kind, int labelKind);
    QWidget *lastOf(Kind kind) const;
    QWidget *editorOf(const Field &f) const { return f.editor; }
    const Field *fieldOfControl(const QWidget *control) const;
    void applyDefault(const Field &f, const com::Variant &value, const QString &text);
    void addItem(const QString &text, bool selected);
    void ArrangeFields(bool showKeys);
    void ProcessFieldFocus(QWidget *editor);
    void pageFocus(int step);
    void cmdOK_Click();
    void cmdCancel_Click();
    void vsScroll_Change(int value);
    void cmdFileSel_Click();
    void tmFunc_Timer();
    void SelectAttachment();
    bool eventFilter(QObject *watched, QEvent *event) override;

    // ---- grid fields (frmModuleForm_grid.cpp)
    /// One field as AddField was given it: the type and the text.
    struct ModuleRecord {
        int fieldType;
        QString fieldDescription;
    };
    void AddGridColumn(int16_t gridIndex, const QString &text, int type, int16_t length, bool required);
    void ReleaseTempDatabase();
    void UnbindGridFields();
    /// Binds a grid to its table; the error's text when a step failed.
    QString bindGrid(ui::DataGrid *grid, int index);
    void SetGridRowOID(ui::DataGrid *grid);
    void FillGridSelectionList(int16_t gridIndex, const QString &caption, const QString &cellText);
    void connectGrid(ui::DataGrid *grid);
    void connectGridCombo();
    int gridIndexOf(const ui::DataGrid *grid) const;
    ui::DataGrid *gridOfIndex(int index) const;
    void gridGotFocus(ui::DataGrid *grid);
    void gridBeforeUpdate(ui::DataGrid *grid, int &cancel);
    void gridKeyPress(ui::DataGrid *grid, int &keyAscii);
    void gridRowColChange(ui::DataGrid *grid, const com::Variant &lastRow);
    void gridScroll(ui::DataGrid *grid);
    void cboGridCommit();
    bool gridFocusKey() const;
    /// The required check of a grid field: false after its message.
    bool validateGrid(const Field &f);
    /// The grid's rows as a text table, empty when it has none.
    QString gridTable(const Field &f, const QString &name, const QString &s);

    std::vector<ModuleRecord> m_records;       // the field list given, in its order: the module definition
    std::shared_ptr<ado::Connection> m_dbGridData;
    std::shared_ptr<ado::Catalog> m_gridCatalog;
    QString m_gridDatabasePath;                // the file m_dbGridData is
    ui::ComboBox *cboGrid = nullptr;
    int m_cboGridIndex = 0;                    // the grid and the column the combo edits
    int m_cboGridColumn = -1;
    bool m_cboCommitting = false;
    bool m_bGridRowRefused = false;
    QFont m_measureFont;                       // the font of the editor measured last

    std::vector<Field> m_fields;
    std::vector<QWidget *> m_created;          // every control AddField made, in order
    std::vector<int> m_counts = std::vector<int>(KindCount, 0);
    std::vector<QWidget *> m_templates = std::vector<QWidget *>(KindCount, nullptr);
    QWidget *m_lastControl = nullptr;
    int m_nLastSelType = 0;
    QWidget *frmClip = nullptr;
    QWidget *frmScroll = nullptr;
    QScrollBar *vsScroll = nullptr;
    ui::CommandButton *cmdOK = nullptr;
    ui::CommandButton *cmdCancel = nullptr;
    ui::CommandButton *cmdFileSel = nullptr;
    ui::TimerControl *tmFunc = nullptr;
    QPointer<ui::ComboBox> m_fileTarget;
    bool m_timerBusy = false;
    bool m_confirmed = false;
    bool m_waiting = false;
    int16_t m_editorCount = 0;
    QString m_moduleId;
};

} // namespace kforms
