#pragma once

// Private to the data source's files: what the data source's queries read
// besides the selection's clauses.

#include "definitions/itfDefTable.h"

#include <QString>

#include <utility>

namespace datasource {

/// The query options of a data source: the level of information read, the
/// columns left out or added (system columns, data paths of other tables,
/// counts of multiple references, currency conversions, the container's
/// columns) and the hierarchical shape with its list of tables. The data
/// source's public setters decide when a change means reading the rows again.
class QueryOptions {
public:
    Kestrel_QueryOptions completeInfo() const { return m_completeInfo; }
    void setCompleteInfo(Kestrel_QueryOptions value) { m_completeInfo = value; }

    /// The system columns are left out: as asked, or forced for a selection
    /// that aggregates.
    bool excludeAllSysField() const { return m_excludeAllSysField; }
    void setExcludeAllSysField(bool value) { m_excludeAllSysField = value; }
    /// Whether the program asked for the system columns to be left out.
    bool requestedExcludeAllSysField() const { return m_requestedExcludeAllSysField; }
    /// Keeps the program's request, which holds until a selection forces more.
    void requestExcludeAllSysField(bool value) { m_requestedExcludeAllSysField = m_excludeAllSysField = value; }

    bool excludeExternalPathFields() const { return m_excludeExternalPathFields; }
    void setExcludeExternalPathFields(bool value) { m_excludeExternalPathFields = value; }
    bool excludeMultipleReferenceCountFields() const { return m_excludeMultipleReferenceCountFields; }
    void setExcludeMultipleReferenceCountFields(bool value) { m_excludeMultipleReferenceCountFields = value; }
    bool includeCurrencyConversionFields() const { return m_includeCurrencyConversionFields; }
    void setIncludeCurrencyConversionFields(bool value) { m_includeCurrencyConversionFields = value; }
    const QString &includeContainerTableFields() const { return m_includeContainerTableFields; }
    void setIncludeContainerTableFields(const QString &value) { m_includeContainerTableFields = value; }

    bool shapeHierarchy() const { return m_shapeHierarchy; }
    void setShapeHierarchy(bool value) { m_shapeHierarchy = value; }
    const QString &shapeTableList() const { return m_shapeTableList; }
    void setShapeTableList(const QString &value) { m_shapeTableList = value; }
    /// Runs `compose` with the shape list naming the alias prefix of a
    /// sub-query's tables ("PREFIX:" and the prefix, as the composer reads
    /// it), and gives the own list back however `compose` ends.
    template <class Compose>
    auto withSubQueryPrefix(const QString &prefix, Compose &&compose)
    {
        const QString own = m_shapeTableList;
        m_shapeTableList = QStringLiteral("PREFIX:") + prefix;
        try {
            auto result = std::forward<Compose>(compose)();
            m_shapeTableList = own;
            return result;
        } catch (...) {
            m_shapeTableList = own;
            throw;
        }
    }

    /// The other options read the same columns in the same shape (the level
    /// of information aside).
    bool readsAlike(const QueryOptions &other) const
    {
        return m_shapeHierarchy == other.m_shapeHierarchy && m_excludeAllSysField == other.m_excludeAllSysField
            && m_excludeMultipleReferenceCountFields == other.m_excludeMultipleReferenceCountFields
            && m_excludeExternalPathFields == other.m_excludeExternalPathFields
            && m_includeCurrencyConversionFields == other.m_includeCurrencyConversionFields
            && m_shapeTableList == other.m_shapeTableList
            && m_includeContainerTableFields == other.m_includeContainerTableFields;
    }

    // What the other roads make of the query options.

    /// The options a data source is defined with.
    void define(Kestrel_QueryOptions completeInfo, bool excludeMultipleReferenceCountFields, bool shapeHierarchy,
                const QString &shapeTableList, bool includeCurrencyConversionFields,
                const QString &includeContainerTableFields)
    {
        setCompleteInfo(completeInfo);
        setExcludeMultipleReferenceCountFields(excludeMultipleReferenceCountFields);
        setShapeHierarchy(shapeHierarchy);
        setShapeTableList(shapeTableList);
        setIncludeCurrencyConversionFields(includeCurrencyConversionFields);
        setIncludeContainerTableFields(includeContainerTableFields);
    }
    /// The container tables' fields that another data source's query includes.
    void takeContainerTableFieldsOf(const QueryOptions &other)
    {
        setIncludeContainerTableFields(other.includeContainerTableFields());
    }

private:
    Kestrel_QueryOptions m_completeInfo = oqoSimple;
    bool m_excludeAllSysField = false, m_requestedExcludeAllSysField = false;
    bool m_excludeExternalPathFields = false, m_excludeMultipleReferenceCountFields = false;
    bool m_includeCurrencyConversionFields = false, m_shapeHierarchy = false;
    QString m_includeContainerTableFields, m_shapeTableList;
};

} // namespace datasource
