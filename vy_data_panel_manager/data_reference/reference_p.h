#pragma once

// The state of the reference box and its routines, shared by the files of
// this folder: the frame (ctlVyDataReference.cpp), the binding and the
// shown item (reference_binding.cpp), the lookup query (reference_query.cpp),
// the lookup help (reference_help.cpp) and the keys and validation
// (reference_keys.cpp).

#include "vy_data_panel_manager/ctlVyDataReference.h"
#include "vy_data_panel_manager/support/controlFrame_p.h"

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
class clsDefColumn;
class clsDefReference;

namespace com {
class ComError;
}
namespace kforms {
class frmFieldHelp;
}
namespace ui {
class ListBox;
class MSFlexGrid;
class TimerControl;
}

namespace vy {

class ctlVyCommand;

class ctlVyDataReference::Impl : public InputFrame {
public:
    explicit Impl(ctlVyDataReference *q) : q(q) {}

    ctlVyDataReference *q;
    // inner controls
    QLineEdit *txtRefContent = nullptr;
    QLineEdit *txtDetails = nullptr;
    ctlVyCommand *cmdRefSel = nullptr;
    ui::TimerControl *tmFieldHelp = nullptr;

    // frame (the rest is InputFrame's)
    bool resizing = false;

    // binding and selection
    std::shared_ptr<clsDataSource> ds;
    std::shared_ptr<clsDefReference> reference;
    std::shared_ptr<clsDataSource> selectedItem;
    com::Variant selectedOID = com::Variant::null();
    std::shared_ptr<int> containerLinks;   // the lifetime of the handlers on the container's events
    Kestrel_OptionBoolean useHelpGrid = vybDefault;
    bool ignoreMultiple = false;
    bool loaded = false;
    bool entered = false;
    bool changed = false;
    bool reloading = false;
    bool helpActivated = false;
    bool helpLocked = false;
    bool searching = false;
    bool validating = false;
    bool updating = false;
    bool sendingTabKey = false;
    bool insertTaken = false;   ///< the host took the + over: its character is not typed

    // the help while it is open
    QPointer<kforms::frmFieldHelp> helpForm;
    QPointer<ui::ListBox> helpList;
    QPointer<ui::MSFlexGrid> helpGrid;
    std::vector<QMetaObject::Connection> helpLinks;
    std::array<com::Variant, 16> rowOIDs;   ///< by list item (its ItemData) or grid row less one

    // ---- frame (ctlVyDataReference.cpp)
    void FirstInitialization();
    void ApplyFontNames();
    void ResizeHandling();
    void ArrangeControls();
    void FindDataPanelManager();
    QWidget *GetParentForm() const;
    bool isLocked() const;   ///< Locked, or an owned reference

    // ---- binding and shown item (reference_binding.cpp)
    void subscribe();
    bool PrepareBinding();
    void EnsureItemLoaded();
    void ReloadReferenceItem(const std::shared_ptr<clsDataSource> &handed, bool clear);
    void showItem();
    QString referenceText() const;   ///< GetReferenceText of the selected item with the box's flags
    QString searchText() const;      ///< the entered text of the selected item
    bool displayMode() const;
    void setSelectedOIDValue(const com::Variant &value);
    std::shared_ptr<clsDataSource> referenceRows();   ///< Q3, synchronous
    void OnBeforeUpdateReferenceComplete(std::shared_ptr<clsDataSource> &referenced, const QString &name);
    void OnUpdateReferenceComplete(std::shared_ptr<clsDataSource> &referenced, const QString &name);

    // ---- lookup query (reference_query.cpp)
    bool UsesHelpGrid() const;
    bool DescriptionOnly() const;
    static QString GetHelpItemKey(const QString &item);
    void FillHelpList(const QString &searchColumn, const QString &text, const QString &otherColumn,
                      const QString &extraCriterion, bool showAll, bool extraStage, Kestrel_MatchCriteria criterion);
    void AddHelpGridColumn(clsDefColumn &column, int index);
    int helpRowCount() const;
    double textWidth(const QString &text) const;

    // ---- lookup help (reference_help.cpp)
    void runHelpActivation(RefHelpActivation mode);
    void placeHelp();
    void holdHelp(kforms::frmFieldHelp &help, bool grid);
    void TakeHelpRow();
    void CloseHelp();
    void tmFieldHelpTick();
    void cmdRefSelClick();
    bool helpOpen() const;   ///< this box holds an open list or grid
    void helpKeyDown(int16_t &keyCode);
    void helpListKeyDown(int16_t &keyCode);
    void sendKeysToText(int16_t &keyCode);

    // ---- keys, focus and validation (reference_keys.cpp)
    void connectInput();
    bool inputEvent(QObject *watched, QEvent *event);   ///< the text boxes' focus and mouse
    void controlKeyDown(int16_t &keyCode, int16_t shift);
    void textKeyDown(int16_t &keyCode, int16_t shift);
    void MoveHelpSelection(int16_t &keyCode);
    bool ValidateContent(bool leaving);
    bool SetReferenceFromContent(const QString &text);
    void EnterFocus();
    void textGotFocus();
    void LostFocus();
};

} // namespace vy
