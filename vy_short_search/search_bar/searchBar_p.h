#pragma once

// Private to vy_short_search: the state of a search bar and the routines
// its files share. Each file holds one topic: the control and its face
// (searchBar.cpp), binding and the field list, settings, the criterion,
// the search, typing, the filter, the order and the toolbar's commands.

#include "vy_short_search/VyShortSearch.h"

#include "connection/clsConnectionEvents.h"

#include <QPointer>
#include <QStringList>

#include <memory>

class QComboBox;
class QLineEdit;
class clsConnectionEvents;
class clsDataSourceEvents;
class clsDefColumn;

namespace ui {
class ButtonMenu;
class ImageList;
class Line;
class TimerControl;
class Toolbar;
}

namespace vy {

class VyShortSearch::Impl {
public:
    explicit Impl(VyShortSearch *owner);
    ~Impl();

    /// The row limit of a bar bound in query mode.
    static constexpr int32_t kDefaultRowLimit = 200;

    // ---- the face (searchBar.cpp)
    void createChildren();
    void createToolbar();
    void prepareDisplay();
    void applyFonts();
    void resizeHandling();
    void arrangeChildControls();
    void drawBorder(bool visible);
    void enterFocus();
    void exitFocus();
    QWidget *parentForm() const;
    std::shared_ptr<ui::ButtonMenu> menuEntry(const QString &buttonKey, const QString &entryKey) const;
    void setButtonValue(const QString &key, int value);
    int buttonValue(const QString &key) const;
    /// The error display with the bar's own text ("VyShortSearch.<routine>: ...").
    void showHandlerError(const QString &text) const;
    /// An error's description in a plain box, the pointer back to default.
    void showPlainError(const QString &description) const;

    // ---- binding and the field list (searchBar_binding.cpp)
    void bind(const std::shared_ptr<clsDataSource> &ds);
    void releaseEvents();
    void fillFieldList();
    void addFieldItem(const std::shared_ptr<clsDefColumn> &column, bool force);
    void chooseDefaultField();
    void applyRowLimit(bool requery);
    void onRefreshRecordset();
    void onQuerying(bool &cancel);
    void notify(const QString &detail) const;
    /// The data source is bound and its events are heard.
    bool listening() const;

    // ---- settings (searchBar_settings.cpp)
    bool loadSettings();
    void saveSettings();
    QString settingsSection() const;

    // ---- the criterion (searchBar_criterion.cpp)
    void fillCompareTypes();
    void fieldChosen();
    void compareChosen();
    void selectField(const QString &name);
    std::shared_ptr<clsDefColumn> fieldColumn(int index) const;
    com::Variant currentValue() const;
    void assignValue(const com::Variant &value);
    void fillSelectionList(const QStringList &values, const QStringList &descriptions);
    void selectSelectionItem(const com::Variant &value);
    void selectItemByKey(QComboBox *list, int16_t keyAscii);
    void selectionClicked();
    bool selectionKeyDown(int keyCode, Qt::KeyboardModifiers modifiers);
    bool selectionKeyPress(int16_t keyAscii);
    void formatDateTimeTyping();
    static bool isKeyPressed(int virtualKey);

    // ---- the search (searchBar_search.cpp)
    bool applySearch(bool next, bool querySelected, bool noMessage);
    void doSearch(bool noMessage);
    void loadFilterCriterion();
    void setFocusSearch();
    void clearSearch();
    void refreshSearchButton(bool querySelected);

    // ---- typing (searchBar_typing.cpp)
    void textChanged();
    void textGotFocus();
    void textLostFocus();
    bool textKeyDown(int keyCode, Qt::KeyboardModifiers modifiers);
    bool textKeyPress(int16_t &keyAscii);
    void resetLastText();
    void startTimer(int interval);
    void timerTick();

    // ---- the filter (searchBar_filter.cpp)
    bool filterByQuery() const;
    bool applyFilter(bool useSelected, bool toggleClearIfEqual);
    void refreshFilterStatus();
    void clearFilter();
    void clearFilterField();
    bool viewFilterSettings(const QString &defaultFields);
    void chooseSavedFilter(const QString &key);
    void runFilterQuery(bool noMessage);

    // ---- the order (searchBar_order.cpp)
    QString getDefaultOrder();
    bool applyOrder(bool useSelected, const com::Variant &customOrder);
    QString activateOrderComplex();
    void setDefaultOrder();
    void cancelOrder();
    bool chooseOrder(QString &order, const QString &start);

    // ---- the toolbar (searchBar_commands.cpp)
    void buttonClick(const QString &key);
    void menuClick(const QString &key);
    void refreshSearchMenu();
    void switchInteractive();
    void setRowLimit();
    void filterButton();
    void orderButton();
    void askAllRows();

    // ---- clearing (searchBar_binding.cpp)
    void clearAll();

    VyShortSearch *q;
    // child controls
    QComboBox *cboFieldSelection = nullptr;
    QLineEdit *txtSearch = nullptr;
    QComboBox *cboSelection = nullptr;
    QComboBox *cboCompareType = nullptr;
    ui::Toolbar *tbFunc = nullptr;
    ui::ImageList *imgFunc1 = nullptr;
    ui::TimerControl *tmInteractive = nullptr;
    ui::Line *lnLeft = nullptr;
    ui::Line *lnTop = nullptr;
    ui::Line *lnRight = nullptr;
    ui::Line *lnBottom = nullptr;

    // binding (the members of the bar's state, as the binding treats them)
    std::shared_ptr<clsDataSource> m_objDataSource;
    std::shared_ptr<clsSearch> m_objSearchData;
    std::shared_ptr<clsSearch> m_objFilterData;
    std::shared_ptr<clsConnectionEvents> m_objCnnEvents;
    std::shared_ptr<clsDataSourceEvents> m_objDSEvents;
    QStringList m_colFieldNames;
    QString m_strDefaultFieldName;
    QString m_strCandidateField;
    QString m_strSelLastField;
    int32_t m_lngSelLastCompareType = omcStrMatchInternal;
    QString m_strSelLastOrder;
    bool m_blnQueryMode = false;
    int32_t m_lngMaxElements = 0;
    SearchInteractiveMode m_lngInteractiveMode = simAutomatic;
    bool m_blnInteractiveEnabled = false;
    bool m_blnInteractiveUseFilter = false;
    bool m_blnInteractiveUseSeek = false;
    bool m_blnStartSearchOnEntry = false;
    bool m_blnRapidSimpleView = false;
    bool m_blnFieldListFilled = false;
    bool m_blnQuerying = false;
    bool m_blnLoadingCriterion = false;
    bool m_blnSettingsChanged = false;
    bool m_blnOrderChanged = false;
    bool m_blnValueSetByCode = false;
    QString m_strINIFile;
    QString m_strContextName;

    // appearance, focus and typing
    bool m_blnBorder = false;
    QString m_strFontNames;
    QString m_strCurFontName;
    float m_sngFontSizeSpin = 0;
    bool m_blnShown = false;
    bool m_blnHasFocus = false;
    bool m_blnFocusPending = false;
    bool m_blnFieldChanging = false;
    int32_t m_intValueEditor = 0;
    QString m_strLastText;
    int16_t m_intLastSelStart = 0;
    int16_t m_intLastSelLength = 0;
    QString m_strPreviousDateText;
    bool m_blnSettingValue = false;

    /// Hears the connection's OnQuerying while the bar is bound.
    class QueryListener;
    std::shared_ptr<QueryListener> m_queryListener;
    /// Owner of the data source's event handlers: they end with it.
    std::shared_ptr<int> m_dsLink;
};

/// The control's product name, the source of its errors.
QString productName();
/// The font name a search bar of this library chose last from its FontNames.
QString &libraryFontName();
/// The forms library's error display for the pending error (com::Err), with
/// `text` standing for its description; a plain box without the library.
void showFormsError(const QString &text);

} // namespace vy
