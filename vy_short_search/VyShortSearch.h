#pragma once

// The search bar that host forms place over a grid: a field of the bound
// data source, a comparison and a value, and the search, filter and order it
// runs on the data source's rows, with a toolbar of commands and options.
//
//     auto *bar = new vy::VyShortSearch(form);
//     connect(bar, &vy::VyShortSearch::OnFound, form, [=](auto &ds, bool &) { ... }, Qt::DirectConnection);
//     bar->ManageDataSource(ds);          // closed data: queries with a row limit
//     bar->setSearchFieldName(QStringLiteral("Codice"));
//     bar->setSearchValue(com::Variant(QStringLiteral("ART0001")));
//     bool next = false, query = true, quiet = false;
//     bar->ApplySearch(next, query, quiet);
//
// Binding a data source whose data are closed puts the bar in query mode:
// the data source's selection becomes its fixed part, searches replace the
// selection and read at most MaxElements rows (200 unless the host sets
// another after binding). An open data source puts it in seek mode: a
// search moves to the matching row among the rows read, typing filters them.
//
// What the user last chose (field, comparison, order, interactive mode and
// options) is kept per host form and table in the database's default INI
// file, section "<form without frm>_<table>".
//
// Events with by-reference arguments are signals whose handlers, connected
// directly, may change them; `p_blnManaged` True tells the bar that the host
// did the work. Every reload of the bound rows is told to the database's
// notification object (action 1026) with the number of rows found.
//
// Errors: ManageDataSource raises what filling the field list raises; the
// bar's own handlers show their failures ("VyShortSearch.<routine>: ...")
// and stay usable; the filter and order operations show an error's
// description in a message box.

#include "ui/runtime/UserControl.h"

#include "util/KestrelTypes.h"

#include "com/Variant.h"

#include <QString>

#include <cstdint>
#include <memory>

class QLineEdit;
class clsDataSource;
class clsDefColumn;
class clsSearch;

namespace kforms {
class itfKestrelForms;
}

namespace vy {

/// How typing in the value box searches.
enum SearchInteractiveMode : int32_t {
    simAutomatic = 0,  ///< typing searches by itself after a pause
    simUserMode = 1,   ///< the user switched it off: Enter, F3 or the toolbar search
    simDisabled = 2,   ///< no interactive search is offered
};

class VyShortSearch final : public ui::UserControl {
    Q_OBJECT
public:
    explicit VyShortSearch(QWidget *parent = nullptr);
    ~VyShortSearch() override;

    // ---- the row limit and binding
    /// The last query stopped at the row limit.
    bool FoundTooMuchRecords() const;
    /// Asks (unless `p_blnNoMsg`), removes the row limit and queries again;
    /// True when it did.
    bool RefreshWithoutMaxRecords(bool &p_blnNoMsg);
    /// Forgets the remembered field and order, clears search and filter and
    /// returns to the default field and order; saves the settings.
    void ClearAll();
    /// The order composed in the field-selection window, applied; empty
    /// when the window was cancelled.
    QString ActivateOrderComplex();
    /// Binds the bar to the data source (null unbinds) and resets its field
    /// list, search, filter, order and row limit; the argument is not changed.
    void ManageDataSource(std::shared_ptr<clsDataSource> &p_objDS);
    std::shared_ptr<clsSearch> SearchData() const;
    std::shared_ptr<clsSearch> FilterData() const;
    std::shared_ptr<clsDataSource> DataSource() const;

    // ---- search, filter, criterion
    void ClearSearch();
    void ClearFilter();
    void ClearFilterField();
    QString SearchFieldName() const;
    /// Chooses the field by column or presentation name; a column of the
    /// open data that the list lacks is added; an unknown name chooses none.
    void setSearchFieldName(const QString &value);
    std::shared_ptr<clsDefColumn> SearchField() const;
    Kestrel_MatchCriteria SearchCompare() const;
    /// A comparison the bar does not offer chooses the first one.
    void setSearchCompare(Kestrel_MatchCriteria value);
    /// The value: a text; Null for an empty date, a Boolean list without a
    /// choice or a constant list without one; Empty without a field.
    com::Variant SearchValue() const;
    void setSearchValue(const com::Variant &value);

    // ---- properties
    bool Border() const;
    void setBorder(bool value);
    SearchInteractiveMode InteractiveMode() const;
    void setInteractiveMode(SearchInteractiveMode value);
    bool InteractiveEnabled() const;
    void setInteractiveEnabled(bool value);
    bool InteractiveUseFilter() const;
    bool InteractiveUseSeek() const;

    /// Filters the rows on the bar's criterion (`p_blnUseSelected`) and the
    /// criteria kept; with `p_blnToggleClearIfEqual` the filter in force
    /// again removes it. True when rows are left.
    bool ApplyFilter(bool &p_blnUseSelected, bool &p_blnToggleClearIfEqual);
    void RefreshFilterStatus();
    void ClearOrder();
    /// Orders the rows by the chosen field (`p_blnUseSelected`, a second
    /// time descending), by the given order (a field already sorted by
    /// reverses), or by the default order (missing). Always False.
    bool ApplyOrder(bool &p_blnUseSelected, const com::Variant &p_strCustomOrder = com::Variant::missing());
    /// Puts the focus into the value editor; a hidden bar remembers to.
    void SetFocusSearch();
    /// The search window on the filter; True when the user confirmed it.
    bool ViewFilterSettings(const QString &p_strDefaultFields = {});
    /// Searches the value: as a query (`p_blnQuerySelected`), or among the
    /// rows read from the first (or, `p_blnNext`, after the current one).
    /// True when a row was found.
    bool ApplySearch(bool &p_blnNext, bool &p_blnQuerySelected, bool &p_blnNoMessage);
    /// The row limit of queries; 0 none. The binding sets it anew.
    int32_t MaxElements() const;
    void setMaxElements(int32_t value);
    /// The host's, else the remembered, else the INI file's default order.
    QString GetDefaultOrder();
    QString DefaultFieldName() const;
    /// Chooses the field again at once.
    void setDefaultFieldName(const QString &value);
    bool StartSearchOnEntry() const;
    void setStartSearchOnEntry(bool value);
    bool RapidSimpleView() const;
    void setRapidSimpleView(bool value);
    /// Font names in order of preference, separated by "," or ";".
    void setFontNames(const QString &value);
    QString FontNames() const;
    QString CurFontName() const;
    float FontSizeSpin() const;
    void setFontSizeSpin(float value);
    /// The library's one forms-library object; null makes a new one (or
    /// leaves none, silently, when the forms library is not there).
    std::shared_ptr<kforms::itfKestrelForms> KestrelForms() const;
    void setKestrelForms(const std::shared_ptr<kforms::itfKestrelForms> &value);

    /// The value's text box.
    QLineEdit *searchEditor() const;
    /// The context part of the settings section ("Main_" for frmMain).
    QString ContextName() const;

    void ReadProperties(const ui::PropertyBag &bag) override;
    void WriteProperties(ui::PropertyBag &bag) const override;

signals:
    void OnQuery(std::shared_ptr<clsDataSource> &p_objDS, std::shared_ptr<clsSearch> &p_objSearchData,
                 bool p_blnNoMessage, bool &p_blnManaged);
    void OnFilter(std::shared_ptr<clsDataSource> &p_objDS, std::shared_ptr<clsSearch> &p_objFilterData,
                  bool &p_blnManaged);
    void OnSearch(std::shared_ptr<clsDataSource> &p_objDS, const com::Variant &p_vntFieldItem,
                  Kestrel_MatchCriteria p_nCriteria, const com::Variant &p_vntFieldValue, bool p_blnNext,
                  bool &p_blnManaged);
    void OnOrder(std::shared_ptr<clsDataSource> &p_objDS, QString &p_strOrderCriteria, bool &p_blnManaged);
    void OnFound(std::shared_ptr<clsDataSource> &p_objDS, bool &p_blnByFilter);
    void OnRequestedNotFound(std::shared_ptr<clsDataSource> &p_objDS, bool &p_blnManaged);
    void OnEndQuery(std::shared_ptr<clsDataSource> &p_objDS, std::shared_ptr<clsSearch> &p_objSearchData);
    void OnGetOrderDefault(std::shared_ptr<clsDataSource> &p_objDS, QString &p_strOrderCriteria, bool &p_blnManaged);
    void OnSetOrderDefault(std::shared_ptr<clsDataSource> &p_objDS, QString &p_strOrderCriteria, bool &p_blnManaged);

protected:
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Impl;
    friend class Impl;
    std::unique_ptr<Impl> d;
};

} // namespace vy
