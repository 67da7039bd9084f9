#pragma once

// Private to the data source's values road: the members of clsDataSource that
// only the road's files call. What several roads call is in
// clsDataSourceInternal_p.h, the base of this header's class.

#include "datasource/clsDataSourceInternal_p.h"

class clsDataSourceValuesRoad final : public clsDataSourceInternal {
public:
    clsDataSourceValuesRoad() = delete;

    // ---- row and table locks (clsDataSource_locks.cpp) ----------------------------------
    /// Before a change relative to a column's present value (an amount added
    /// to a stock or a total): the row that holds the column, when its edit
    /// has not started, is locked and read again when another workstation
    /// changed it, so that the change adds to what is stored now. Answers the
    /// data source whose row it locked here, null when it locked none.
    static std::shared_ptr<DS> HoldRowForRelativeChange(DS &ds, const com::Variant &item);
    /// After the relative change: a row locked by the hold whose edit did not
    /// start (the change failed or left the value as it was) is let go.
    static void LetGoOfUnchangedHeldRow(const std::shared_ptr<DS> &held);

    // ---- column values ----------------------------------------------------------------------
    /// The column's value of the current row: by query while the data are closed.
    static com::Variant GetColValueByDef(DS &ds, const clsDefColumn &column);
    static com::Variant QueryColValueByDef(DS &ds, const clsDefColumn &column);
    /// The resolver's answer for a declared column (not a custom one) of the
    /// own recordset's current stored row, found through the names already
    /// read; false, with nothing done, for any other item or row. A caller
    /// that needs only the value passes null `customValue` and `nullState`.
    /// `original` reads the value the row was read with.
    static bool ReadStoredColumn(DS &ds, const com::Variant &item, bool dbForm, com::Variant &value,
                                 com::Variant *customValue, bool *nullState, std::shared_ptr<clsDefColumn> *column,
                                 bool original = false);
    /// A declared column's value as read becomes the one presented: its
    /// custom format, an empty text for a required text stored as Null where
    /// the DBMS keeps no empty texts, a blank number as Null, a Boolean.
    /// `customValue` and `nullState` may be null (not wanted).
    static void PresentColumnValue(DS &ds, const clsDefColumn &column, com::Variant &value, bool dbForm,
                                   com::Variant *customValue, bool *nullState);
    /// Reports a failed read of a column with the data source and column
    /// names (a cancellation as such).
    static void RaiseReadFailure(DS &ds, const QString &name, const com::ComError &e);
    /// A dotted path read on the data source it leads to.
    static com::Variant ColValuePath(DS &ds, const QString &path, bool original, bool dbForm,
                                     com::Variant &customValue, bool &nullState,
                                     std::shared_ptr<clsDefColumn> &column);
    /// A name that is neither a column nor a reference of the own table.
    static com::Variant ColValueOther(DS &ds, const QString &name, com::Variant value, bool found, bool inChange,
                                      bool original, bool dbForm, com::Variant &customValue, bool &nullState,
                                      const ado::RecordsetPtr &record);
    /// The Integer 0 for an empty value or one that is no number, Booleans
    /// as -1/0, any other number (a numeric text too) as it is.
    static com::Variant ToNumericValue(const com::Variant &value);
    /// The writers behind the typed lets (clsDataSource_typedvalues.cpp):
    /// an empty value as "", a text by its yes/no word, a date as its time.
    static void SetColValueStr(DS &ds, const com::Variant &item, const com::Variant &value);
    static void SetColValueBool(DS &ds, const com::Variant &item, const com::Variant &value);
    static void SetColValueTime(DS &ds, const com::Variant &item, const com::Variant &value);
    /// The trace line of a column read or write.
    static void TraceColumn(const DS &ds, const QString &verb, const com::Variant &item, const com::Variant &value,
                            float started);
    /// Writes a column of the own table (a null definition for the OID and
    /// link fields), with the concurrent-change retry and the failure handling.
    static void WriteColumn(DS &ds, const QString &name, const std::shared_ptr<clsDefColumn> &column,
                            com::Variant &value, bool disableCustomDBEncode);
    [[noreturn]] static void FailWrite(DS &ds, const QString &name, const std::shared_ptr<clsDefColumn> &column,
                                       const ado::FieldPtr &field, const com::Variant &oldValue,
                                       const com::Variant &newValue, const com::Variant &given, bool wasNotEditing,
                                       int32_t number, QString description);
    static void WriteCustomColumn(DS &ds, const std::shared_ptr<clsDefColumn> &column, const com::Variant &oldValue,
                                  const com::Variant &newValue, bool disableCustomDBEncode);
    /// Writes a text, padded or cut to the field with the table's filler.
    static void SetTextFieldValue(DS &ds, const ado::FieldPtr &field, const com::Variant &value);
    static void RestoreColValueOnError(DS &ds, const QString &name, const com::Variant &value, QString &description);
    static void CancelRowOnError(DS &ds, QString &description);
    /// Reads the current record again from the database.
    static bool TryRefreshRecord(DS &ds);

    // ---- custom segmented columns (clsDataSource_customfields.cpp) ---------------------------
    /// Writes the text into the column's segment columns, with the field
    /// events, and asks when the column then reads otherwise; returns what it reads.
    static QString SetCustomFieldValue(DS &ds, const std::shared_ptr<clsDefColumn> &column, const QString &requested);

    // ---- embedded files (clsDataSource_files.cpp) ------------------------------------------
    // (clsDataSource_fileStore.cpp)
    static void AddPendingFileDelete(DS &ds, const QString &absolutePath);
    /// Asks once, lists the column's files for deletion (or deletes them at
    /// once for a row that writes nothing more) and clears the value.
    static void DeleteColumnFiles(DS &ds, const std::shared_ptr<clsDefColumn> &column);
    /// Points the reference at the row of its table whose code is `code`.
    static void SetReferenceByCode(DS &ds, const QString &referenceName, const QString &code);
};
