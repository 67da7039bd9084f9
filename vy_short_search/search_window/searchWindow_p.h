/*
 * Declares the window that turns the fields of a table into rows of editors and the filled rows
 * back into search criteria. LoadSearchFields makes the rows anew, restores the match and range
 * states through RefreshEditorStates, and ends in ArrangeControls, which must come after them
 * because it measures and places what they left. From then on the focus drives the window:
 * ProcessFieldFocus scrolls to the active row and HighlightActiveField marks it. All parts share
 * the list of loaded controls and the lookups by key and by row number, which a reload empties
 * together.
 */
#pragma once

// The search window itself, behind vy::frmSearchForm: one row of editors per
// searchable field of a table and of its parents, made from the invisible
// template element 0 of the row arrays. A row control's Tag is its row
// label's index; the label's Tag is the row key, "|" and the physical table
// name; the table title's Tag is "Header:" and its depth.

#include "vy_short_search/search_window/searchLayout.h"
#include "vy_short_search/search_window/searchRules.h"

#include "forms_common/frmFieldHelp.h"

#include "ui/plain/ListControls.h"
#include "ui/runtime/Form.h"

#include "com/Variant.h"
#include "util/KestrelTypes.h"

#include <QPointer>
#include <QString>

#include <map>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QScrollBar;
class QVariantAnimation;
class clsConnection;
class clsDataSource;
class clsDefColumn;
class clsDefReference;
class clsSearch;
class clsTable;
namespace com {
class ComError;
}

namespace ui {
class ComboBox;
class ListBox;
class Line;
class MaskEdBox;
class MenuItem;
class MultiLineTextBox;
class StatusBar;
class TimerControl;
class VScrollBar;
template <class T>
class ControlArray;
}

namespace vy {
class ctlVyCommand;
}

namespace vy::search {

// The controls and the state of an edit are public because helpers outside the class read them
// directly: the layout's hooks use alblCtrl, m_objSearch and m_objTable. Renaming or retyping one
// of them reaches beyond the member functions.
class SearchWindow final : public ui::Form {
    Q_OBJECT
public:
    /// `productName`: where the view flags are kept in the per-user settings.
    explicit SearchWindow(const QString &productName, QWidget *owner = nullptr);
    ~SearchWindow() override;

    /// The window's one entry: edits the search in place, true when confirmed.
    bool Edit(const std::shared_ptr<clsSearch> &p_objSearch, bool p_blnInvertParent,
              const QString &p_strInitialFocusedFieldName, bool p_blnDisableSaveFunctions,
              const QString &p_strTitleDescription, const QString &p_strFixedSelections, bool p_blnSimpleMode,
              QWidget *p_objParentForm, const std::shared_ptr<clsConnection> &p_objConnection);

    // ---- what the window's parts share ------------------------------------------
    bool TestHideControl(const QString &fieldName) const;
    // The layout asks with `onlyActive` false, since it must also see rows that are hidden at the
    // moment; the search for the next focus asks with true.
    bool IsFieldControl(const QWidget *control, bool onlyActive) const;
    static bool IsCompanionControl(const QWidget *control);
    void RefreshEditorStates();
    static bool IsEmptyValue(const com::Variant &value) { return isEmptyValue(value); }
    void ConfirmAfterTab();

    // row lookups
    QString GetFieldName(const QWidget *control) const;
    // Needs no window, because the key is in the label's own Tag. ArrangeControls uses it to
    // remember the marked row.
    static QString GetLabelFieldName(const QLabel *label);
    QString GetTableName(const QWidget *control) const;
    std::shared_ptr<clsTable> GetFieldTable(const QWidget *control) const;
    QWidget *GetMatchList(const QWidget *control) const;
    // Takes any control of the row. Callers must expect null, since a row can have been made
    // without an upper editor.
    QWidget *GetUpperEditor(const QWidget *control) const;
    // Gives the value editor of a key, or null when no row has it. AddSearchField relies on the
    // null to keep one row per key.
    QWidget *GetFieldCtrl(const QString &key) const;
    // Gives 0 both for a row without a match list and for a list with no entry chosen.
    int32_t GetMatchCriteria(const QWidget *control) const;
    // Besides choosing the entry it runs the list's click handler, so the upper editor is enabled
    // or disabled to suit. A value the list doesn't offer can leave the choice as it was.
    void SetMatchCriteria(QWidget *matchList, int32_t value);
    static void SelectItemData(ui::ComboBox *list, const com::Variant &value);
    QLabel *rowLabel(const QWidget *control) const;

    // construction, layout, focus
    void LoadSearchFields(const std::shared_ptr<clsTable> &table, const std::shared_ptr<clsDataSource> &source,
                          bool invert);
    // With `placeCommands` false the band's buttons are not placed, don't follow the rows in the
    // tab order, and the line above them is hidden. The three flags are kept for the next call.
    void ArrangeControls(bool placeCommands, bool aggregate, bool essential);
    bool ProcessFieldFocus();
    void HighlightActiveField();
    // Gives false when no later row can take the focus, which then stays where it is.
    bool FocusNextField(bool validStop);
    void FocusField(const QString &key);
    bool ValidTabStopField(const QString &) const { return true; }
    void ResetMatchCriteria(QWidget *matchList);
    // With `upper` true the target is still the row's value editor or key; the method finds the
    // upper editor from it, and does nothing when the row has none.
    void SetEditorValue(QWidget *target, const com::Variant &value, bool upper = false);
    void SetEditorValue(const QString &key, const com::Variant &value, bool upper = false);
    // Gives null for no choice, for the blank entry of a Boolean list and for a number that can't
    // be read. Otherwise the result has the type of the row's column, or the integer of the chosen
    // list entry.
    com::Variant GetEditorValue(const QWidget *target, bool upper = false) const;
    com::Variant GetEditorValue(const QString &key, bool upper = false) const;

    // criteria, clearing, profiles, tools
    void CollectCriteria(clsSearch &target);
    void ClearFieldValues();
    void LoadFieldValues();
    void FillProfileList();
    void LoadProfileByName();
    void ShowFieldFunctions(const QString &key);
    void AutoSeparateDateTime(QLineEdit *editor);
    void SelectByTypedChar(ui::ComboBox *list, int16_t keyAscii);
    void OpenHelpList();
    void ShowHelpList(int mode, QWidget *editor);
    void CloseHelpList();
    int32_t FillHelpList(const clsDefReference &reference, const QString &column, const QString &typed,
                         const QString &secondColumn, bool onDemand);
    void RunDeferredCommand();

    /// The rows' current scroll offset in twips.
    double scrollOffset() const;
    /// The row controls and headings in their load order.
    const std::vector<QPointer<QWidget>> &rowControls() const { return m_loaded; }
    // Follows the list widget by itself: m_lstFieldHelp is a QPointer and becomes null when Qt
    // destroys the widget.
    bool helpListShown() const { return m_lstFieldHelp != nullptr; }
    kforms::frmFieldHelp *helpWindow() const { return m_frmFieldHelp; }

    // ---- controls (design names) --------------------------------------------------
    QWidget *frmClip = nullptr;
    // Carries the rows and is moved upward behind frmClip, which stays in place and shows a part
    // of it.
    QWidget *frmScroll = nullptr;
    ui::VScrollBar *vsScroll = nullptr;
    vy::ctlVyCommand *cmdOk = nullptr;
    vy::ctlVyCommand *cmdCancel = nullptr;
    vy::ctlVyCommand *cmdClear = nullptr;
    vy::ctlVyCommand *cmdSaveProfile = nullptr;
    vy::ctlVyCommand *cmdDeleteProfile = nullptr;
    vy::ctlVyCommand *cmdFieldsSelection = nullptr;
    vy::ctlVyCommand *cmdTools = nullptr;
    vy::ctlVyCommand *cmdFunc = nullptr;
    ui::ComboBox *cboSelProfile = nullptr;
    QLabel *lblFieldSel = nullptr;
    // One sign for the whole window, moved beside the caption of the active row and hidden when
    // there is none.
    QLabel *lblFieldSign = nullptr;
    ui::Line *lnButtons = nullptr;
    ui::StatusBar *sbMsg = nullptr;
    ui::TimerControl *tmFunc = nullptr;
    ui::TimerControl *tmFieldHelp = nullptr;

    ui::MenuItem *mnuTools = nullptr;
    ui::MenuItem *mnuPrintForm = nullptr;
    ui::MenuItem *mnuAggregate = nullptr;
    ui::MenuItem *mnuEssential = nullptr;
    ui::MenuItem *mnuSearchString = nullptr;
    ui::MenuItem *mnuSearchNumber = nullptr;
    ui::MenuItem *mnuSearchCurrency = nullptr;
    ui::MenuItem *mnuSearchDateTime = nullptr;
    ui::MenuItem *mnuFieldsSelection = nullptr;
    ui::MenuItem *mnuCurrencyFunc = nullptr;
    ui::MenuItem *mnuCalcUtility = nullptr;
    ui::MenuItem *mnuReadCalcUtility = nullptr;
    ui::MenuItem *mnuCurrencyConvert = nullptr;
    ui::MenuItem *mnuCurrencySetFrom = nullptr;

    // The index in this array is the row number. The other arrays count for themselves, so the
    // editor of row 7 may well be atxtString element 3; the way from a control to its row is its
    // Tag, not its index.
    ui::ControlArray<QLabel> *alblCtrl = nullptr;
    ui::ControlArray<QLineEdit> *atxtString = nullptr;
    ui::ControlArray<ui::MultiLineTextBox> *atxtMultiLine = nullptr;
    ui::ControlArray<ui::MultiLineTextBox> *atxtBlobText = nullptr;
    ui::ControlArray<ui::MaskEdBox> *amskCustom = nullptr;
    ui::ControlArray<QLineEdit> *atxtDateTime = nullptr;
    // Serves Boolean columns and columns with a constant list alike. Code that reads an entry must
    // ask the column's type first, since -2 means no value just for a Boolean.
    ui::ControlArray<ui::ComboBox> *acboSelection = nullptr;
    ui::ControlArray<ui::ComboBox> *alstMatchCriteria = nullptr;
    ui::ControlArray<ui::MaskEdBox> *amskCustomTo = nullptr;
    ui::ControlArray<QLineEdit> *atxtDateTimeTo = nullptr;
    ui::ControlArray<ui::ComboBox> *acboSelectionTo = nullptr;
    ui::ControlArray<QLabel> *alblTableDescription = nullptr;

    // ---- state of one Edit ---------------------------------------------------------
    std::shared_ptr<clsSearch> m_objSearch;
    std::shared_ptr<clsTable> m_objTable;
    std::shared_ptr<clsConnection> m_objConnection;
    bool m_blnConfirmed = false;
    QString m_strFixedSelections;
    QString m_strDefaultSelections;
    // Combined with m_strFixedSelections into the list of fields that come first. When that list
    // is empty, the order comes from the table's indexes.
    QString m_strSelectedNames;
    QString m_strTitle;
    QString m_strInitialFocusedFieldName;
    // In simple mode a match list is made only for fields already in the search, and it is
    // disabled, so the user can change the values but not how they are compared.
    bool m_blnSimpleMode = false;
    bool m_blnInvertParent = false;
    bool m_blnSaveFunctions = true;
    // This flag and the two after it hold the arguments of the last ArrangeControls call, which
    // FocusField passes on again.
    bool m_blnAggregateView = false;
    bool m_blnEssentialView = false;
    bool m_blnPlaceCommands = true;
    // Used together with the bar's value to get an offset in twips. Each layout sets it anew, so
    // an offset worked out before a layout must not be used after it.
    float m_sngScrollScale = 1.0f;
    // A reload unloads the labels, the marked one included. The QPointer then becomes null, and
    // the next layout or mark doesn't touch a destroyed label.
    QPointer<QLabel> m_objHighlightedLabel;
    std::map<QString, QPointer<QWidget>> m_colFieldCtrls; // upper-case key
    QString m_strLastDateTime;
    bool m_blnHelpReturn = false;
    bool m_blnRunnerBusy = false;
    /// A row refused its text since Enter's Tab: the confirmation it
    /// prepared is not run.
    bool m_rowRefused = false;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool &cancel) override;
    void Form_KeyDown(int16_t &keyCode, int16_t shift) override;
    void Form_KeyPress(int16_t &keyAscii) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Its body is in searchWindow_rows.cpp. Another source file can use it for just the types
    // instantiated there explicitly, which at present is QLabel.
    template <class T>
    T *loadElement(ui::ControlArray<T> &array);
    void buildMenus();
    bool essentialField(const QString &fieldName) const;
    void showLoadError(const com::ComError &error);
    void applyLibraryFont();
    QLabel *loadTitle(const std::shared_ptr<clsTable> &table, int depth);
    // The key is taken by value because an empty one is replaced by the column's own name.
    void AddSearchField(const std::shared_ptr<clsDefColumn> &column, const std::shared_ptr<clsDefReference> &reference,
                        QString key);
    // One reference can become two rows, its description and its code. A dotted `listedPath` gives
    // its leading part to the keys of both.
    void AddSearchReference(const std::shared_ptr<clsDefReference> &reference, const QString &listedPath);
    void AddMatchCriteria(QLabel *label, const std::shared_ptr<clsDefColumn> &column,
                          const std::shared_ptr<clsDefReference> &reference, const RowEditors &editors);
    void FillMatchCriteria(ui::ComboBox *list, bool text, bool fromTo);
    void FillConstSelection(ui::ComboBox *list, const QStringList &values, const QStringList &descriptions);
    void wireRowControl(QWidget *control);
    bool numericTagged(const QWidget *w) const;
    std::shared_ptr<clsDefColumn> rowColumn(const QWidget *control) const;
    QWidget *activeRowControl() const;
    void movePage(bool down);
    void glideTo(double target);
    void setUpperEditorState(QWidget *upper, bool enabled);

    // events
    void cmdOk_Click();
    void cmdCancel_Click();
    void cmdClear_Click();
    void cmdTools_Click();
    void cboSelProfile_Click();
    void cmdSaveProfile_Click();
    void cmdDeleteProfile_Click();
    void tmFieldHelp_Timer();
    void vsScroll_Change();
    void onFocusChanged(QWidget *old, QWidget *now);
    void rowGotFocus(QWidget *control);
    void rowLostFocus(QWidget *control);
    void alstMatchCriteria_Click(ui::ComboBox *list);
    void maskKeyDown(ui::MaskEdBox *box, int &keyCode, int shift);
    void maskKeyPress(ui::MaskEdBox *box, int &keyAscii);
    void maskValidationError(ui::MaskEdBox *box, const QString &text);
    void textKeyDown(QWidget *editor, int16_t &keyCode, int16_t shift);
    void longTextKeyDown(ui::MultiLineTextBox *editor, int16_t &keyCode, int16_t shift);
    void dateTimeKeyDown(QLineEdit *editor, int16_t &keyCode, int16_t shift);
    void dateTimeValidate(QLineEdit *editor, bool &cancel);
    void numberValidate(ui::MaskEdBox *box, bool &cancel);
    void dateTimeLostFocus(QLineEdit *editor);
    void selectionKeyDown(ui::ComboBox *list, int16_t &keyCode);
    void helpList_DblClick();
    void helpList_KeyDown(int16_t &keyCode, int16_t shift);
    void PickHelpValue(QWidget *editor, const com::Variant &oid);

    // tools
    void mnuAggregate_Click();
    void mnuEssential_Click();
    void searchKind_Click(ui::MenuItem *item);
    void mnuFieldsSelection_Click();
    void mnuPrintForm_Click();
    void mnuCurrencyConvert_Click();
    void mnuCurrencySetFrom_Click();
    void showDateTimeSetting(QLineEdit *editor);

    QString m_productName;
    // Holds captions, titles, editors and companions, in the order they were made. Layout and
    // focus moves both depend on that order. The control arrays own the widgets; this list only
    // watches them, hence the QPointer and the null tests in the loops.
    std::vector<QPointer<QWidget>> m_loaded;
    // A row's companions by its row number, as its Tag names it.
    std::map<int, QPointer<QWidget>> m_rowMatch;
    // Has an entry just for rows with an upper editor, filled while the row is made and emptied by
    // the next load.
    std::map<int, QPointer<QWidget>> m_rowUpper;
    QPointer<kforms::frmFieldHelp> m_frmFieldHelp;
    QPointer<ui::ListBox> m_lstFieldHelp;
    QPointer<QWidget> m_objHelpEditor;
    com::Variant m_avntHelpOID[16];
    // Must be stopped before the rows are moved directly, as vsScroll_Change and ArrangeControls
    // do, or it would move them again.
    QVariantAnimation *m_glide = nullptr;
    bool m_inEdit = false;
};

} // namespace vy::search
