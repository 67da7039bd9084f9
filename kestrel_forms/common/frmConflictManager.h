#pragma once

// The conflict window ("Gestione conflitti"): a row copied into another
// archive clashes with rows already there. The user associates the copied
// row with one of them (the destination then stands on that row) or edits
// the destination row in a data form until it no longer clashes.
//
//     kforms::frmConflictManager window;
//     bool forAll = false;
//     if (window.ShowSelection(origin, clashing, destination, forAll, this)) carryOn(forAll);
//
// AnswerConflict is the conflict answer of a copy's dialog: it finds the
// rows that clash with the destination row and opens the window on them.
//
// Errors: none leave the window. A failed button is shown and the window
// stays open; a failed answer is shown and answers False.

#include "ui/runtime/Form.h"

#include "com/Variant.h"

#include <memory>

class QLabel;
class clsDataSource;

namespace ui {
class CheckBox;
class DataGrid;
class OptionButton;
}
namespace vy {
class ctlVyCommand;
}

namespace kforms {

class frmConflictManager final : public ui::Form {
    Q_OBJECT
public:
    explicit frmConflictManager(QWidget *owner = nullptr);
    ~frmConflictManager() override;

    /// Shows the window modally over `parentForm`. True when the user
    /// resolved the conflict; `useForAll` then holds the check box's state.
    /// On cancel False, `useForAll` left as it was.
    bool ShowSelection(const std::shared_ptr<clsDataSource> &originRows,
                       const std::shared_ptr<clsDataSource> &conflictRows,
                       const std::shared_ptr<clsDataSource> &destination, bool &useForAll, QWidget *parentForm);

    /// The answer of a copy to the conflict of `destination`'s row with rows
    /// of its table: the rows sharing one of its unique keys, the one with
    /// the source's description proposed where the destination's container
    /// has one, in the window. False when unresolved or when it failed.
    static bool AnswerConflict(clsDataSource &source, clsDataSource &destination, QWidget *parentForm);

protected:
    void Form_Load() override;

private:
    // Events.
    void optSelect_Click();
    void optChange_Click();
    void dgOrigin_DblClick();
    void dgSelections_DblClick();
    void cmdChangeData_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

    void associate();

    // The controls of the design that the code uses.
    QLabel *lblTableDescription;
    ui::DataGrid *dgOrigin, *dgSelections;
    ui::OptionButton *optSelect, *optChange;
    ui::CheckBox *chkAllSameConflit;
    vy::ctlVyCommand *cmdChangeData, *cmdOk, *cmdCancel;

    std::shared_ptr<clsDataSource> m_origin;
    std::shared_ptr<clsDataSource> m_conflicts;
    std::shared_ptr<clsDataSource> m_destination;
    com::Variant m_editedRow;
    bool m_resolved = false;
};

} // namespace kforms
