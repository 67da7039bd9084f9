#pragma once

// The fields of a column declaration, shared by the files that implement
// clsDefColumn by concern.

#include "definitions/clsDefColumn.h"
#include "definitions/clsItemPresentation.h"
#include "util/lib/hearing.h"

#include <QString>

#include <memory>

class clsDefColumn::Impl {
public:
    std::weak_ptr<clsDefColumns> columns;
    /// The same collection, compared without taking a share of it.
    const clsDefColumns *collection = nullptr;
    QString name;
    int16_t groupIndex = 0;
    Kestrel_DataType declaredDataType = krxdText;
    Kestrel_DataType dataType = krxdText;
    Kestrel_DataType dataTypeDB = krxdText;
    int16_t dataSize = 0;
    int16_t dataSizeDB = 0;
    bool autoincrement = false;
    bool systemField = false;
    bool systemFieldCustom = false;
    QString customDataFormat;
    QString customDataFormatDB;
    QString customDefinition;
    QString customSegmNames;
    bool customHasNonTextSegments = false;
    /// Counted among the collection's custom columns.
    bool countedCustom = false;
    QString customLinkedFieldNames;
    Kestrel_UserAccessLevel levelForEdit = krulUserMissingParam;
    Kestrel_UserAccessLevel levelForView = krulUserMissingParam;
    Kestrel_UserAccessLevel levelForAdd = krulUserMissingParam;
    bool required = false;
    bool readOnly = false;
    bool customCalculateField = false;
    bool customDataPathField = false;
    bool customQuerySelectionField = false;
    bool customDirectRedefinitionField = false;
    QString info;
    QString constSelections;
    bool rangeConstSelections = false;
    std::shared_ptr<clsItemPresentations> languages;
    bool queryField = false;
    bool relationOID = false;
    std::weak_ptr<clsDefRelation> relation;
    int16_t progressive = 0;
    std::shared_ptr<itfDefCurrency> currencyConverted;
    /// Bumped by every setter: what was decided from the declaration
    /// holds while the count stays.
    uint32_t changes = 0;
    /// A setter changed the declaration: its count and the hearing
    /// generation (whatever was decided of any column is asked again) move on.
    void changed()
    {
        ++changes;
        kestrel::noteDefinitionsChanged();
    }
};

namespace kestrel::columns {

/// "a,b" + "c" gives "a,b,c".
inline QString appendListItem(const QString &list, const QString &item)
{
    return list.isEmpty() ? item : list + QLatin1Char(',') + item;
}

} // namespace kestrel::columns
