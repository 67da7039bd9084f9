#pragma once

// The search bar that host forms place over a grid: a field of the bound
// data source, a comparison and a value, and the search, filter and order it
// runs on the data source's rows.
//
//     auto *bar = new vy::VyShortSearch(form);
//     connect(bar, &vy::VyShortSearch::OnFound, form, [=](auto &ds, bool &) { ... });
//     bar->ManageDataSource(ds);          // closed data: queries with a row limit
//     bar->setSearchFieldName(QStringLiteral("Codice"));
//     bar->setSearchValue(com::Variant(QStringLiteral("ART0001")));
//     bool next = false, query = true, quiet = false;
//     bar->ApplySearch(next, query, quiet);
//
// This is the first form of the control: it binds, searches, filters and
// orders the bound data source with the members and events its hosts use.
// The combined order dialog, the filter settings dialog and the search
// window are not available yet and say so (error 113 of the forms library).
//
// Binding a data source whose data are closed puts the bar in query mode:
// the data source's selection becomes its fixed part, searches replace the
// selection and read at most MaxElements rows (200 unless the host sets
// another after binding). An open data source puts it in seek mode: a
// search moves to the matching row among the rows read.
//
// Events with by-reference arguments are signals whose handlers, connected
// directly, may change them; `p_blnManaged` True tells the bar that the host
// did the work.

#include "util/KestrelTypes.h"

#include "com/Variant.h"

#include <QFrame>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class QComboBox;
class QLineEdit;
class clsDataSource;
class clsSearch;

namespace vy {

class VyShortSearch final : public QFrame {
    Q_OBJECT
public:
    explicit VyShortSearch(QWidget *parent = nullptr);
    ~VyShortSearch() override;

    // ---- binding
    /// Binds the bar to the data source (null unbinds) and resets its field
    /// list, search, filter and order; the argument is not changed.
    void ManageDataSource(std::shared_ptr<clsDataSource> &p_objDS);
    std::shared_ptr<clsDataSource> DataSource() const;

    // ---- the criterion
    QString SearchFieldName() const;
    /// Chooses the field (a column of the data source); an unknown name
    /// chooses nothing.
    void setSearchFieldName(const QString &value);
    /// The value typed: a text, empty when none.
    com::Variant SearchValue() const;
    void setSearchValue(const com::Variant &value);
    Kestrel_MatchCriteria SearchCompare() const;
    void setSearchCompare(Kestrel_MatchCriteria value);
    QString DefaultFieldName() const;
    /// Chooses that field at once.
    void setDefaultFieldName(const QString &value);
    bool StartSearchOnEntry() const;
    void setStartSearchOnEntry(bool value);
    bool InteractiveEnabled() const;
    void setInteractiveEnabled(bool value);
    /// The row limit of queries; 0 none.
    int32_t MaxElements() const;
    void setMaxElements(int32_t value);

    // ---- searching, filtering, ordering
    /// Searches the value: as a query (`p_blnQuerySelected`), or among the
    /// rows read from the first (or, `p_blnNext`, after the current one).
    /// True when a row was found.
    bool ApplySearch(bool &p_blnNext, bool &p_blnQuerySelected, bool &p_blnNoMessage);
    /// Filters the rows on the field and value; with `p_blnToggleClearIfEqual`
    /// the same criterion again removes it. True when applied.
    bool ApplyFilter(bool &p_blnUseSelected, bool &p_blnToggleClearIfEqual);
    /// Orders the rows by the chosen field (`p_blnUseSelected`) or by the
    /// given one. True when applied.
    bool ApplyOrder(bool &p_blnUseSelected, const com::Variant &p_strCustomOrder = com::Variant::missing());
    void ClearFilter();
    void ClearFilterField();
    void ClearOrder();
    /// The combined order dialog: not available yet.
    QString ActivateOrderComplex();
    /// The filter settings dialog: not available yet.
    bool ViewFilterSettings(const QString &p_strDefaultFields = {});

    // ---- the row limit
    /// The last query stopped at the row limit.
    bool FoundTooMuchRecords() const;
    /// Asks (unless `p_blnNoMsg`), removes the row limit and queries again;
    /// True when it did.
    bool RefreshWithoutMaxRecords(bool &p_blnNoMsg);

    /// Puts the focus into the value's text box; a hidden bar remembers to.
    void SetFocusSearch();
    /// The value's text box.
    QLineEdit *searchEditor() const;

signals:
    void OnQuery(std::shared_ptr<clsDataSource> &p_objDS, std::shared_ptr<clsSearch> &p_objSearchData,
                 bool p_blnNoMessage, bool &p_blnManaged);
    void OnFound(std::shared_ptr<clsDataSource> &p_objDS, bool &p_blnByFilter);
    void OnRequestedNotFound(std::shared_ptr<clsDataSource> &p_objDS, bool &p_blnManaged);
    void OnEndQuery(std::shared_ptr<clsDataSource> &p_objDS, std::shared_ptr<clsSearch> &p_objSearchData);
    void OnGetOrderDefault(std::shared_ptr<clsDataSource> &p_objDS, QString &p_strOrderCriteria, bool &p_blnManaged);
    void OnSetOrderDefault(std::shared_ptr<clsDataSource> &p_objDS, QString &p_strOrderCriteria, bool &p_blnManaged);

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

} // namespace vy
