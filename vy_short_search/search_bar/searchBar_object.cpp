// The bar's late-bound face: the members of `_VyShortSearch` in slot order,
// each calling the bar, and the class identifier that makes a bar of its own.

#include "vy_short_search/VyShortSearchObject.h"

#include "vy_short_search/VyShortSearch.h"

#include "forms_common/itfKestrelForms.h"

#include "com/ComError.h"
#include "com/Dispatchable.h"

#include <QPointer>

#include <memory>

namespace vy {

namespace {

using com::Variant;

/// A library object as a late-bound value: Nothing while unset; set, it is
/// no object a script can hold.
template <class T>
Variant libraryObject(const std::shared_ptr<T> &object)
{
    // Scripts can only find out from these objects whether one is set. The raise must leave the
    // function, since no value is returned after it.
    if (!object) return Variant::nothing();
    com::raiseError(com::vbErrTypeMismatch);
}

// Each member passes its call on to a bar reached through `bar()`, turning script values into the
// bar's types on the way. A face either looks at a bar that belongs to someone else or owns one
// made for it; `m_owned` tells the two apart.
class ShortSearchFace final : public com::Dispatchable<ShortSearchFace> {
public:
    // `owned`, when given, must hold the same bar that `bar` points to: the calls go through the
    // plain pointer, while the other argument only decides who ends the bar's life. Without it the
    // bar is merely observed.
    explicit ShortSearchFace(VyShortSearch *bar, std::unique_ptr<VyShortSearch> owned = {})
        : m_bar(bar), m_owned(std::move(owned))
    {
    }
    // `release()` takes the bar from the unique_ptr first, which would otherwise delete it at once
    // and a second time from the event loop. The late deletion matters when a script drops its
    // last reference inside a handler of one of the bar's own signals.
    ~ShortSearchFace() override
    {
        // A bar made for the face goes with it, once its events are over.
        if (m_owned) m_owned.release()->deleteLater();
    }

    static const com::DispatchTable<ShortSearchFace> &dispatchTable();

    // The one way to the bar for the members below. The bar can be destroyed while a script still
    // holds the face; the QPointer is null then, and the script gets an error instead of a call on
    // a dead widget. It is const but returns a changeable bar, so const getters can use it too.
    VyShortSearch &bar() const
    {
        if (!m_bar) com::raiseError(com::vbErrObjectNotSet);
        return *m_bar;
    }

    // The members, in slot order.
    bool FoundTooMuchRecords() const { return bar().FoundTooMuchRecords(); }
    bool RefreshWithoutMaxRecords(Variant &noMsg)
    {
        // An omitted argument counts as False. The result sits in a named local so that it can be
        // passed where a changeable bool is wanted; the script's own Variant is not written to.
        bool b = !noMsg.isMissing() && noMsg.toBool();
        return bar().RefreshWithoutMaxRecords(b);
    }
    void ClearAll() { bar().ClearAll(); }
    QString ActivateOrderComplex() { return bar().ActivateOrderComplex(); }
    void ManageDataSource(Variant &ds)
    {
        // Only Nothing gets through: a value that is no object is refused, and so is an object
        // that is set, because no script value can stand for a data source. What reaches the bar
        // is therefore an empty pointer, in a local since the bar's parameter may need an lvalue.
        if (!ds.isObject() || ds.rawObject()) com::raiseError(com::vbErrTypeMismatch);
        std::shared_ptr<clsDataSource> none;
        bar().ManageDataSource(none);
    }
    Variant SearchData() const { return libraryObject(bar().SearchData()); }
    Variant FilterData() const { return libraryObject(bar().FilterData()); }
    Variant DataSource() const { return libraryObject(bar().DataSource()); }
    void ClearSearch() { bar().ClearSearch(); }
    void ClearFilter() { bar().ClearFilter(); }
    void ClearFilterField() { bar().ClearFilterField(); }
    QString SearchFieldName() const { return bar().SearchFieldName(); }
    void setSearchFieldName(const QString &v) { bar().setSearchFieldName(v); }
    Variant SearchField() const { return libraryObject(bar().SearchField()); }
    int32_t SearchCompare() const { return bar().SearchCompare(); }
    void setSearchCompare(int32_t v) { bar().setSearchCompare(Kestrel_MatchCriteria(v)); }
    Variant SearchValue() const { return bar().SearchValue(); }
    void setSearchValue(const Variant &v) { bar().setSearchValue(v); }
    bool Border() const { return bar().Border(); }
    void setBorder(bool v) { bar().setBorder(v); }
    int32_t InteractiveMode() const { return bar().InteractiveMode(); }
    void setInteractiveMode(int32_t v)
    {
        // Both ends of the range are allowed. The check comes before the cast, so the bar never
        // receives a number from here that is outside the enumerators `simAutomatic` to
        // `simDisabled`.
        if (v < simAutomatic || v > simDisabled) com::raiseError(com::vbErrInvalidCall);
        bar().setInteractiveMode(SearchInteractiveMode(v));
    }
    bool InteractiveEnabled() const { return bar().InteractiveEnabled(); }
    void setInteractiveEnabled(bool v) { bar().setInteractiveEnabled(v); }
    bool InteractiveUseFilter() const { return bar().InteractiveUseFilter(); }
    bool InteractiveUseSeek() const { return bar().InteractiveUseSeek(); }
    bool ApplyFilter(Variant &useSelected, Variant &toggle)
    {
        bool a = flag(useSelected), b = flag(toggle);
        return bar().ApplyFilter(a, b);
    }
    void RefreshFilterStatus() { bar().RefreshFilterStatus(); }
    void ClearOrder() { bar().ClearOrder(); }
    bool ApplyOrder(Variant &useSelected, Variant &customOrder)
    {
        // `customOrder` is handed over unconverted because the bar tells an omitted argument from
        // an empty one: omitted means the default order, while Null or an empty string means no
        // order. Turning it into a string here would lose that difference.
        bool a = flag(useSelected);
        return bar().ApplyOrder(a, customOrder);
    }
    void SetFocusSearch() { bar().SetFocusSearch(); }
    bool ViewFilterSettings(std::optional<QString> defaultFields)
    {
        // An omitted list of fields and an empty one are the same to the bar.
        return bar().ViewFilterSettings(defaultFields.value_or(QString()));
    }
    bool ApplySearch(Variant &next, Variant &query, Variant &noMessage)
    {
        // The bar takes its three flags by reference, hence the locals. Omitted arguments are
        // False, so a bare `ApplySearch` is a first search, by seek, that may show messages.
        bool a = flag(next), b = flag(query), c = flag(noMessage);
        return bar().ApplySearch(a, b, c);
    }
    int32_t MaxElements() const { return bar().MaxElements(); }
    void setMaxElements(int32_t v) { bar().setMaxElements(v); }
    QString GetDefaultOrder() { return bar().GetDefaultOrder(); }
    QString DefaultFieldName() const { return bar().DefaultFieldName(); }
    void setDefaultFieldName(const QString &v) { bar().setDefaultFieldName(v); }
    bool StartSearchOnEntry() const { return bar().StartSearchOnEntry(); }
    void setStartSearchOnEntry(bool v) { bar().setStartSearchOnEntry(v); }
    bool RapidSimpleView() const { return bar().RapidSimpleView(); }
    void setRapidSimpleView(bool v) { bar().setRapidSimpleView(v); }
    void setFontNames(const QString &v) { bar().setFontNames(v); }
    QString FontNames() const { return bar().FontNames(); }
    QString CurFontName() const { return bar().CurFontName(); }
    float FontSizeSpin() const { return bar().FontSizeSpin(); }
    void setFontSizeSpin(float v) { bar().setFontSizeSpin(v); }
    com::DispatchPtr KestrelForms() const
    {
        // The cast gives an empty pointer both when no library is set and when the library object
        // has no late-bound interface.
        return std::dynamic_pointer_cast<com::IDispatchable>(bar().KestrelForms());
    }
    void setKestrelForms(const com::DispatchPtr &forms)
    {
        // The cast yields an empty pointer for Nothing and for a foreign object alike. Testing
        // `forms` as well separates them: Nothing is passed on to the bar, a foreign object is an
        // error and leaves the bar untouched.
        const auto library = std::dynamic_pointer_cast<kforms::itfKestrelForms>(forms);
        if (forms && !library) com::raiseError(com::vbErrTypeMismatch);
        bar().setKestrelForms(library);
    }

private:
    // Reads an optional script flag: omitted and nullish values are False, and the order of the
    // tests keeps them from reaching `toBool()`.
    static bool flag(const Variant &v) { return !v.isMissing() && !v.isNullish() && v.toBool(); }

    // Does not keep the bar alive; it turns null by itself when the bar is destroyed.
    QPointer<VyShortSearch> m_bar;
    // Empty for a face over an existing bar. The destructor empties it before this member is
    // destroyed.
    std::unique_ptr<VyShortSearch> m_owned;
};

const com::DispatchTable<ShortSearchFace> &ShortSearchFace::dispatchTable()
{
    using F = ShortSearchFace;
    // Built once, on first use, and shared by all faces. The chain follows the slot order, so a
    // new member has to be placed with that in mind. A property given only a getter has no setter
    // to offer, and the help strings refer to their members by the names registered above them.
    static const auto t =
        com::DispatchTable<F>("VyShortSearch")
            .property("FoundTooMuchRecords", &F::FoundTooMuchRecords)
            .method("RefreshWithoutMaxRecords", &F::RefreshWithoutMaxRecords)
            .method("ClearAll", &F::ClearAll)
            .method("ActivateOrderComplex", &F::ActivateOrderComplex)
            .method("ManageDataSource", &F::ManageDataSource)
            .property("SearchData", &F::SearchData)
            .property("FilterData", &F::FilterData)
            .property("DataSource", &F::DataSource)
            .method("ClearSearch", &F::ClearSearch)
            .method("ClearFilter", &F::ClearFilter)
            .method("ClearFilterField", &F::ClearFilterField)
            .property("SearchFieldName", &F::SearchFieldName, &F::setSearchFieldName)
            .property("SearchField", &F::SearchField)
            .property("SearchCompare", &F::SearchCompare, &F::setSearchCompare)
            .property("SearchValue", &F::SearchValue, &F::setSearchValue)
            .property("Border", &F::Border, &F::setBorder)
            .property("InteractiveMode", &F::InteractiveMode, &F::setInteractiveMode)
            .property("InteractiveEnabled", &F::InteractiveEnabled, &F::setInteractiveEnabled)
            .property("InteractiveUseFilter", &F::InteractiveUseFilter)
            .property("InteractiveUseSeek", &F::InteractiveUseSeek)
            .method("ApplyFilter", &F::ApplyFilter)
            .method("RefreshFilterStatus", &F::RefreshFilterStatus)
            .method("ClearOrder", &F::ClearOrder)
            .method("ApplyOrder", &F::ApplyOrder)
            .method("SetFocusSearch", &F::SetFocusSearch)
            .method("ViewFilterSettings", &F::ViewFilterSettings)
            .method("ApplySearch", &F::ApplySearch)
            .property("MaxElements", &F::MaxElements, &F::setMaxElements)
            .method("GetDefaultOrder", &F::GetDefaultOrder)
            .property("DefaultFieldName", &F::DefaultFieldName, &F::setDefaultFieldName)
            .property("StartSearchOnEntry", &F::StartSearchOnEntry, &F::setStartSearchOnEntry)
            .property("RapidSimpleView", &F::RapidSimpleView, &F::setRapidSimpleView)
            .property("FontNames", &F::FontNames, &F::setFontNames)
            .property("CurFontName", &F::CurFontName)
            .property("FontSizeSpin", &F::FontSizeSpin, &F::setFontSizeSpin)
            .objectProperty("KestrelForms", &F::KestrelForms, &F::setKestrelForms)
            .helpString("Border", QStringLiteral("Attiva la visualizzazione del bordo"))
            .helpString("InteractiveMode", QStringLiteral("Modalità di attivazione della ricerca interattiva"))
            .helpString("InteractiveEnabled", QStringLiteral("Attiva / Disattiva la ricerca interattiva"))
            .helpString("StartSearchOnEntry",
                        QStringLiteral("Riporta/Imposta lo stato di attivazione della ricerca in entrata.\n"
                                       " N.B.: questa impostazione è attiva in entrata ma può essere configurata "
                                       "anche dall'utente per ogni contesto di dati.\n"))
            .helpString("RapidSimpleView",
                        QStringLiteral("Riporta/Imposta l'esito rapido mediante una vista semplificata dei dati"));
    return t;
}

// The factory is registered while the program's static objects are initialised; the constant
// exists only to run the lambda then.
const bool kRegistered = [] {
    com::registerFactory(QString::fromLatin1(kShortSearchProgId), [] {
        auto bar = std::make_unique<VyShortSearch>();
        // The plain pointer and the moved owner name the same bar, as the constructor requires;
        // the face ends it later.
        VyShortSearch *shown = bar.get();
        return com::DispatchPtr(std::make_shared<ShortSearchFace>(shown, std::move(bar)));
    });
    return true;
}();

} // namespace

// The bar stays with its owner and outlives the face if need be. Two calls give two separate faces
// over the same bar.
com::DispatchPtr ShortSearchObject(VyShortSearch *bar) { return std::make_shared<ShortSearchFace>(bar); }

} // namespace vy
