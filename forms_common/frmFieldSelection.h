#pragma once

// The field selection dialog ("Selezione Campi"): the user moves the fields
// of a table or data source between the excluded and the selected list,
// orders the selected ones and may mark some as descending. The result is a
// field list: names separated by "," without blanks, a marked name followed
// by " DESC".
//
//     QString fields = QStringLiteral("Codice,Prezzo DESC");
//     kforms::frmFieldSelection dlg;            // one dialog per showing
//     if (dlg.ShowSelection(this, articoli, fields, {}, true)) use(fields);
//
// How a form is written; every window of the system copies this one:
// - The design is data: a ui::FormDesign for the window and one
//   ui::ControlDesign row per control (name, kind, place in twips, then
//   caption, font, tool tip, tab index, Default, Cancel, container, look),
//   in the .cpp; the constructor calls ui::buildForm and nothing places or
//   styles a control by hand.
// - The controls the code speaks to are members found by name
//   (ui::control<T>), kept under their design names.
// - Each event is one private function named after its control and event
//   (cmdSelect_Click), connected in the constructor; the routines callers
//   use are public and keep their design names.
// - A modal window keeps its result in members and its entry point reads
//   them once Show returns.
// - Its test opens it offscreen over a real archive and drives it with keys
//   as a person would (Tab order, access keys, Enter, Esc), checks the
//   result, checks ui::testing::layoutFaults and saves a picture with
//   ui::testing::saveWindowArtifact.

#include "ui/runtime/Form.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <variant>

class QLabel;
class clsDataSource;
class clsTable;

namespace ui {
class CheckBox;
class ListBox;
}
namespace vy {
class ctlVyCommand;
}

namespace kforms {

/// What the fields come from: a table, or a data source (one whose data are
/// closed counts as its table).
using FieldSource = std::variant<std::shared_ptr<clsTable>, std::shared_ptr<clsDataSource>>;

// One class for the whole process, defined in the shared dialogs' library
// (SharedDialogs.h), so that any deliverable's window is recognised as one.
class __attribute__((visibility("default"))) frmFieldSelection final : public ui::Form {
    Q_OBJECT
public:
    explicit frmFieldSelection(QWidget *owner = nullptr);
    ~frmFieldSelection() override;

    /// Shows the dialog modally over `parentForm` with `fieldList` as the
    /// selection; True when the user confirmed, `fieldList` then holding the
    /// result. On cancel or error the list is left as it was (an error is
    /// shown in a message box).
    bool ShowSelection(QWidget *parentForm, const FieldSource &source, QString &fieldList, const QString &description,
                       bool descendingEnabled);

    /// Places a field ("Name" or "Name DESC") at the end of `list`; returns
    /// its item number, or -1 when the field was placed already. A field the
    /// user may not see stays registered but is shown nowhere.
    int AddFieldItem(const QString &item, ui::ListBox *list);
    QString GetFieldName(int itemNumber) const;
    /// `text` with the descending mark ("  <<") added or removed.
    static QString SetDescMark(const QString &text, bool marked);
    /// Moves an item to the end of the other list, losing its mark.
    void MoveItem(ui::ListBox *from, int index, ui::ListBox *to);
    /// Moves an item of the selected list to another place.
    void MoveItemTo(int index, int newIndex);
    void UpdateCommands();

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    void fill(const QString &fieldList);
    QString shownName(const QString &name) const;
    QString result() const;

    // Events.
    void cmdInclude_Click();
    void cmdExclude_Click();
    void cmdAll_Click();
    void cmdNothing_Click();
    void cmdUp_Click();
    void cmdDown_Click();
    void chkOrderDESC_Click();
    void lstSelected_Click();
    void lstUnselected_DblClick();
    void lstSelected_DblClick();
    void cmdSelect_Click();
    void cmdCancel_Click();

    // The controls of the design that the code uses.
    QLabel *lblDescription;
    ui::ListBox *lstUnselected;
    ui::ListBox *lstSelected;
    ui::CheckBox *chkOrderDESC;
    vy::ctlVyCommand *cmdInclude, *cmdExclude, *cmdAll, *cmdNothing, *cmdUp, *cmdDown, *cmdSelect, *cmdCancel;

    std::shared_ptr<clsTable> m_table;
    std::shared_ptr<clsDataSource> m_dataSource; // null in table mode
    bool m_descending = false;
    QString m_registry;
    QStringList m_names;     // by item number
    QString m_resultList;
    bool m_confirmed = false;
};

} // namespace kforms
