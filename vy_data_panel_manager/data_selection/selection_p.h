#pragma once

// The state of the selection combo and its routines, shared by the files of
// this folder: the frame, binding, shown item and selected values
// (ctlVyDataSelection.cpp), the lookup help (selection_help.cpp) and the
// keys, focus and validation (selection_keys.cpp).

#include "vy_data_panel_manager/ctlVyDataSelection.h"
#include "vy_data_panel_manager/support/controlFrame_p.h"

#include "util/KestrelTypes.h"

#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <array>
#include <memory>
#include <vector>

class QEvent;
class QLineEdit;
class QObject;
class clsDataSource;

namespace kforms {
class frmFieldHelp;
}
namespace ui {
class ListBox;
class TimerControl;
}

namespace vy {

class ctlVyCommand;

class ctlVyDataSelection::Impl : public InputFrame {
public:
    explicit Impl(ctlVyDataSelection *q) : q(q) {}

    ctlVyDataSelection *q;
    QLineEdit *txtSelContent = nullptr;
    QLineEdit *txtDetails = nullptr;
    ctlVyCommand *cmdRefSel = nullptr;
    ui::TimerControl *tmFieldHelp = nullptr;

    // binding and selection
    std::shared_ptr<clsDataSource> ds;
    std::shared_ptr<int> dsLinks;   // the lifetime of the handlers on the data source's events
    QString fldCode, fldDescription, fldDefault, fldFirstDescription;
    QString useOIDField, selectionFilter;
    com::Variant selectedOID = com::Variant::null();
    std::shared_ptr<clsDataSource> selectedItem;
    QString textTag;   ///< the last text the combo has seen (the text box's Tag)
    bool loaded = false;
    bool entered = false;
    bool helpLocked = false;
    bool helpActivated = false;
    bool searching = false;
    bool validating = false;
    bool sendingTabKey = false;

    // the help while it is open
    QPointer<kforms::frmFieldHelp> helpForm;
    QPointer<ui::ListBox> helpList;
    std::vector<QMetaObject::Connection> helpLinks;
    std::array<com::Variant, 31> keys;

    bool hasFields() const { return !fldCode.isEmpty() || !fldDescription.isEmpty(); }

    // ---- frame, binding and shown item (ctlVyDataSelection.cpp)
    void FirstInitialization();
    void ApplyFontNames();
    void ResizeHandling();
    void ArrangeControls();
    void FindDataPanelManager();
    void subscribe();
    void chooseKeyColumn(const QString &given);
    void EnsureItemLoaded();
    void ReloadSelectionItem();
    void setShownText(const QString &text);
    std::shared_ptr<clsDataSource> clonedRows();
    com::Variant selectedValue(const QString &field);   ///< of the cached item's row   ///< a re-queried, synchronous clone

    // ---- lookup help (selection_help.cpp)
    void runHelpActivation(SefHelpActivation mode);
    void FillHelpList(const QString &searchColumn, const QString &text, const QString &otherColumn,
                      const QString &extraCriterion, bool showAll, bool extraStage, Kestrel_MatchCriteria criterion);
    void holdHelp(kforms::frmFieldHelp &help);
    void placeHelp();
    void TakeHelpRow();
    void CloseHelp();
    void helpKeyDown(int16_t &keyCode);
    void sendKeysToText(int16_t &keyCode);
    void tmFieldHelpTick();
    void cmdRefSelClick();

    // ---- keys, focus and validation (selection_keys.cpp)
    void connectInput();
    bool inputEvent(QObject *watched, QEvent *event);
    void controlKeyDown(int16_t &keyCode, int16_t shift);
    void textKeyDown(int16_t &keyCode, int16_t shift);
    void MoveHelpSelection(int16_t &keyCode);
    bool ValidateContent(bool leaving);
    bool SearchContent(const QString &text);
    void EnterFocus();
    void textGotFocus();
    void LostFocus();
};

} // namespace vy
