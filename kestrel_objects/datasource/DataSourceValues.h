#pragma once

// The third layer of the data source's public interface: the current
// row's column values read and written, looked up, typed, formatted and
// turned into criteria, its embedded files, figures over the selection and
// the data source's memos. Include clsDataSource.h.

#include "datasource/DataSourceReading.h"

namespace ado {
class Field;
using FieldPtr = std::shared_ptr<Field>;
}
class clsDefColumn;

namespace datasource {

class DataSourceValues : public DataSourceReading {
public:
    // ======== column values: reading, writing, lookup and figures ===============================

    // ---- column values: reading ----------------------------------------------
    // An item is a 1-based field position (a number or a numeric text) or a
    // name: a column, a reference (its row's default column), a reference's
    // query field, a column of a parent table, or a dotted data path through
    // references, containers and children. A name the table does not know
    // reads as Null.
    /// The presented value: custom formats decoded, Booleans as True/False,
    /// blank text of numeric columns as Null.
    com::Variant ColValue(const com::Variant &item) const;
    /// The value as first read from the database.
    com::Variant ColValueOriginal(const com::Variant &item) const;
    /// The stored forms of the two.
    com::Variant ColValueDB(const com::Variant &item) const;
    com::Variant ColValueOriginalDB(const com::Variant &item) const;
    com::Variant ColValueOriginalNum(const com::Variant &item) const;
    /// What the edit added to the number: current less original.
    com::Variant ColValueDifferentialNum(const com::Variant &item) const;
    /// The data-layer field that holds the value (of the referenced or
    /// parent row when the current row is in change); null when none.
    ado::FieldPtr GetColRecodsetField(const com::Variant &item);

    // ---- column values: writing ----------------------------------------------
    // The first write to a row starts its edit. A failed write leaves the old
    // value and cancels an edit it started; a row another workstation changed
    // since it was read is read again and the write retried.
    /// Writes the presented value (error 114, or 124 for a refusal).
    void setColValue(const com::Variant &item, const com::Variant &value);
    /// Writes a value already in stored form.
    void setColValueDB(const com::Variant &item, const com::Variant &value);
    /// The write engine; `value` may be replaced by the value NewRow was
    /// given for the column.
    void SetColValueInternal(const com::Variant &item, com::Variant &value, bool disableCustomDBEncode);

    // ---- column lookup (clsDataSource_columns.cpp) -----------------------------
    // An item is a text (a column name, a dotted data path, a table-dot-column
    // text or a query alias) or a 1-based position among the recordset's
    // fields (the data are opened for it). Failures raise 105.
    /// The definition of the column; a field no declaration knows gets one of
    /// its own, kept until the selected fields change.
    std::shared_ptr<clsDefColumn> ColField(const com::Variant &item) const;
    /// As ColField; `returnPath` receives the reference path that leads to it.
    std::shared_ptr<clsDefColumn> ColFieldEx(const com::Variant &item, QString &returnPath) const;
    /// A text unchanged; a position as its field's name.
    QString ColName(const com::Variant &item) const;
    /// The table column behind a recordset field: empty for another table's.
    QString ColNameBase(const com::Variant &item) const;
    /// The 1-based position of the field of that name (any case); 0 when none.
    int16_t ColIndex(const QString &item) const;
    int16_t ColIndexOID() const;
    int16_t ColCount() const;
    QString ColDescription(const com::Variant &item, bool shortForm = false) const;
    bool IsColumnName(const QString &name) const;
    bool IsReferenceName(const QString &name) const;
    /// The table chain declares the name (or the path ends on) a column.
    bool IsColTypeField(const com::Variant &item) const;
    /// A reference of the chain, or a reference's query field.
    bool IsColTypeReference(const com::Variant &item) const;
    bool ColReferenceExist(const com::Variant &item) const;
    /// The link column of one of the table's own single references.
    bool IsColTypeReferenceOID(const com::Variant &item) const;
    /// The description of the constant selection the value matches ("" for none).
    QString ColConstMatchValue(const com::Variant &item) const;
    /// Writes the value of the first constant selection whose description
    /// contains the text (any case); Null when none does.
    void setColConstMatchValue(const com::Variant &item, const QString &description);

    // ---- column existence (clsDataSource_colexist.cpp) --------------------------
    // A column is there when the recordset holds it or, unless only what is
    // loaded counts (or system fields are excluded), when the table declares
    // it. Testing segments also counts a custom column whose segment columns
    // are all loaded, a path selected under its alias and a path or
    // reference whose link column is loaded. Only a field read error (128)
    // raises.
    bool ColExist(const QString &name) const;
    bool ColExistRecord(const QString &name) const;
    bool ColExistEx(const QString &name, bool useSegmentsIfCustom, std::shared_ptr<clsDefColumn> *retCol = nullptr,
                    QString *retFoundSegments = nullptr) const;
    bool ColExistRecordEx(const QString &name, bool onlyIfAlreadyLoaded, bool testSegmentsIfCustom,
                          std::shared_ptr<clsDefColumn> *retCol = nullptr, QString *retFoundSegments = nullptr) const;
    /// Closed data are not read: the selected fields tell.
    bool ColExistOID() const;
    bool ColExistOIDEx(bool onlyIfAlreadyLoaded, bool testSegmentsIfCustom,
                       std::shared_ptr<clsDefColumn> *retCol = nullptr, QString *retFoundSegments = nullptr) const;
    /// The column is custom and made of segments that the rows read all
    /// have; gives the column and the segments found ("A,B"; those found
    /// before the first missing one when False). A plain column is False.
    bool ColExistCustomSegments(const QString &name, std::shared_ptr<clsDefColumn> &column, QString &foundSegments);
    /// The recordset (opened when needed) has that field.
    bool ColExistRecordset(const QString &name);

    // ---- column values by type (clsDataSource_typedvalues.cpp) ----------------
    // Readers never raise for an empty value or one of another type: a number
    // reads as the Integer 0, a text as "", a yes/no as False, a date as the
    // Integer 0. Writers go through setColValue, which starts the edit.
    /// The number: Integer 0 when empty or not a number; Booleans as -1/0;
    /// any other number, a numeric text too, as it is.
    com::Variant ColValueNum(const com::Variant &item) const;
    /// The text; "" also for a segmented code whose segments are all blank.
    QString ColValueStr(const com::Variant &item) const;
    /// Numbers by their value, texts by their word ("SI", "VERO", "OFF" ...).
    bool ColValueBool(const com::Variant &item) const;
    /// The date part, the date and time, the time of day of a date value.
    com::Variant ColValueDate(const com::Variant &item) const;
    com::Variant ColValueDateTime(const com::Variant &item) const;
    com::Variant ColValueTime(const com::Variant &item) const;
    /// Null, Empty or a blank segmented code; the empty text is a value.
    bool ColValueIsNull(const com::Variant &item) const;
    /// Missing and Empty count as Null; two Nulls are the same.
    bool ColValueIsSame(const com::Variant &item, const com::Variant &value) const;
    /// The stored value made ready for the column: padded with the table's filler.
    com::Variant ColValueFilled(const com::Variant &item, bool onlyIfRequired = false) const;
    com::Variant ColValueFilledEx(const com::Variant &item, bool onlyIfRequired, const com::Variant &customValue,
                                  bool dbForm) const;
    void setColValueStr(const com::Variant &item, const QString &value);
    void setColValueBool(const com::Variant &item, bool value);
    /// Keeps only the time of day of the value.
    void setColValueTime(const com::Variant &item, const com::Variant &value);
    /// The number in place: plus, minus, times, divided by (by 0 raises and writes nothing).
    void setColValueAdd(const com::Variant &item, double value);
    void setColValueSub(const com::Variant &item, double value);
    void setColValueMult(const com::Variant &item, double value);
    void setColValueDiv(const com::Variant &item, double value);

    // ---- converted and formatted values (clsDataSource_formatting.cpp) -------
    // An item is a name or a 1-based field position; a custom value replaces
    // the row's and the column only lends its rules.
    /// A currency value in the conversion currency; other values unchanged.
    com::Variant ConvertedColValue(const com::Variant &item, bool roundConversion = false,
                                   const com::Variant &customValue = com::Variant::missing()) const;
    /// The value as shown (or, `forQuery`, as an SQL literal of the
    /// connection's DBMS, from its stored form); an embedded file as its
    /// path under the base folder.
    QString FormattedColValue(const com::Variant &item, bool convertValue = false, bool forQuery = false,
                              const com::Variant &customValue = com::Variant::missing(),
                              bool ignoreConstSelections = false, bool includeSymbol = false) const;
    /// The stored value formatted.
    QString FormattedColValueDB(const com::Variant &item, bool forQuery = false, bool includeSymbol = false) const;
    QString ColValueForQueryDB(const com::Variant &item) const;
    QString ColValueForQuery(const com::Variant &item, bool convertValue = false,
                             const com::Variant &customValue = com::Variant::missing()) const;

    // ---- embedded files (clsDataSource_files.cpp) -----------------------------
    // A file column's value names a file under the connection's base folder,
    // an embedded-file column's under ObjectName/column name within it.
    /// The absolute path of the file the value names ("" for none; a URL as it is).
    QString ColValueFileName(const com::Variant &item) const;
    /// The path under the base folder: ObjectName/column/file for an embedded file.
    QString ColValueFileNameRelative(const com::Variant &item) const;
    /// The path without the base folder (and the column's folder when the
    /// context is an embedded-file column; null: none).
    QString GetEmbeddedFilePathRelative(const QString &absoluteFilePath,
                                        const std::shared_ptr<clsDefColumn> &columnContext) const;
    QString GetEmbeddedFilePathAbsolute(const QString &relativeFilePath,
                                        const std::shared_ptr<clsDefColumn> &columnContext) const;
    /// Embedded-file columns: the value becomes the path as given (the write
    /// takes the file in); a URL: the text; other columns: the path relative
    /// to the base folder. Nothing is written when the value stays the same.
    void setColValueFileName(const com::Variant &item, const QString &filePath);
    /// A file is found where the value points (True also when the search
    /// itself fails); False without a value.
    bool TestColFileExist(const com::Variant &item) const;
    /// Embedded-file columns: asks once, lists the column's files for deletion
    /// when the row is written, and clears the value (the empty text when the
    /// column is required). A No keeps the files and still clears the value.
    void DeleteColEmbeddedFilePath(const com::Variant &item);
    /// DeleteColEmbeddedFilePath for every embedded-file field of the data.
    void DeleteAllColEmbeddedFilePath();
    /// The file name part of `fileName` in the column's folder, whatever its type.
    QString GetEmbeddedFieldFilePath(const com::Variant &item, const QString &fileName) const;
    QString GetAbsoluteFieldFilePath(const com::Variant &item, const QString &fileName) const;
    QString GetRelativeFieldFilePath(const com::Variant &item, const QString &fileName) const;
    /// The database's application name, "|" and the connection's identity.
    QString GetConnectionAppID() const;
    /// The connection's base folder of the database's files.
    QString RelativeBaseFilePath() const;
    void setRelativeBaseFilePath(const QString &value);

    // ---- criteria on values (clsDataSource_criteria.cpp) ----------------------
    // The condition on a column for a value (the current row's stored value
    // when missing), for the connection's DBMS or, `forADOLocal`, for Filter.
    QString ColQueryString(const com::Variant &item, bool completeName,
                           const com::Variant &customValue = com::Variant::missing(),
                           Kestrel_MatchCriteria criteria = omcMatchEqual,
                           const com::Variant &valueTo = com::Variant::missing(),
                           const QString &wildcard = QStringLiteral("%"), bool forADOLocal = false) const;
    QString ColQueryStringEx(const com::Variant &item, bool completeName, const com::Variant &customValue,
                             Kestrel_MatchCriteria criteria, const com::Variant &valueTo, const QString &wildcard,
                             bool forADOLocal, Kestrel_DatabaseType dbType) const;
    /// Equality on a text column compares with the value padded with the
    /// table's filler, unless `useOriginalValue`.
    QString ColQueryStringEx1(const com::Variant &item, bool completeName, const com::Variant &customValue,
                              Kestrel_MatchCriteria criteria, const com::Variant &valueTo, const QString &wildcard,
                              bool forADOLocal, Kestrel_DatabaseType dbType, bool useOriginalValue) const;
    /// The values taken as stored: no decoding, no filler.
    QString ColQueryStringDB(const com::Variant &item, bool completeName, const com::Variant &valueDB,
                             Kestrel_MatchCriteria criteria = omcMatchEqual,
                             const com::Variant &valueDBTo = com::Variant::missing(),
                             const QString &wildcard = QStringLiteral("%"), bool forADOLocal = false,
                             Kestrel_DatabaseType dbType = krxtMSJet) const;
    /// For the Filter of the open rows: always Jet texts.
    QString ColFilterString(const com::Variant &item, const com::Variant &customValue = com::Variant::missing(),
                            Kestrel_MatchCriteria criteria = omcMatchEqual,
                            const com::Variant &valueTo = com::Variant::missing(),
                            const QString &wildcard = QStringLiteral("*"), bool useOriginalValue = false) const;
    QString ColFilterStringEx(const com::Variant &item, const com::Variant &customValue = com::Variant::missing(),
                              Kestrel_MatchCriteria criteria = omcMatchEqual,
                              const com::Variant &valueTo = com::Variant::missing(),
                              const QString &wildcard = QStringLiteral("*"), bool useOriginalValue = false) const;
    /// The rows whose reference points at the OID (the current row's when
    /// missing); a text names the reference, a number is a field position.
    QString ColRefQueryString(const com::Variant &item, bool completeName,
                              const com::Variant &oid = com::Variant::missing(),
                              Kestrel_MatchCriteria criteria = omcMatchEqual) const;
    QString ColRefQueryStringEx(const com::Variant &item, bool completeName, const com::Variant &oid,
                                Kestrel_MatchCriteria criteria, Kestrel_DatabaseType dbType) const;
    QString ColRefFilterString(const com::Variant &item, const com::Variant &oid = com::Variant::missing(),
                               Kestrel_MatchCriteria criteria = omcMatchEqual) const;
    /// The rows whose parent (of that table; empty: the direct one) is the
    /// OID (the current row's parent when missing).
    QString ColParentQueryString(const QString &objectName, bool completeName,
                                 const com::Variant &parentOID = com::Variant::missing()) const;
    QString ColParentFilterString(const QString &objectName,
                                  const com::Variant &parentOID = com::Variant::missing()) const;

    // ---- figures over the selection (clsDataSource_aggregates.cpp) -------------
    // Computed by the database from the selection, or over the rows read when
    // they hold what a query cannot reproduce (a local filter, a grouping).
    /// The aggregate (Empty without rows read; 0 for no row by query), or
    /// its display text; `excludeCurrent` leaves the current row out.
    com::Variant CalculateColValue(const QString &item, Kestrel_QueryCalcFunction func, bool excludeCurrent = false,
                                   bool formatted = false);
    /// The aggregate of each item, each as CalculateColValue answers it
    /// (unformatted): the table's own columns in one query, which reads the
    /// selection once. Where `rowDecimals` gives an item 0 to 4 decimals,
    /// each row's amount counts as a figure of that many decimals reads it
    /// (half away from zero): a total of the amounts as shown.
    std::vector<com::Variant> CalculateColValues(const QStringList &items, Kestrel_QueryCalcFunction func,
                                                 const std::vector<int> &rowDecimals = {});
    /// The aggregate as a number: 0 when empty or no number.
    double CalculateColValueNum(const QString &item, Kestrel_QueryCalcFunction func, bool excludeCurrent = false,
                                bool formatted = false);
    /// The aggregate's text read as a number (no number raises).
    double CalculateColValueStr(const QString &item, Kestrel_QueryCalcFunction func, bool excludeCurrent = false,
                                bool formatted = false);
    /// The rows of the selection; Empty when the count reports no row.
    com::Variant CalculateRowCount();
    /// The highest number plus one; for a text column of `stringLength`
    /// characters only texts of that length that read as numbers count, and
    /// the result is padded with zeros (error 500 when none can be found).
    com::Variant CalculateColNextProgressive(const QString &item, int16_t stringLength, const QString &where = {});
    /// The next code after the longest numeric codes, keeping their suffix
    /// (12B after 11B); "" when the codes have no numeric head.
    QString CalculateColNextCode(const QString &item, const QString &where = {});

    // ---- custom segmented columns (clsDataSource_customfields.cpp) ------------
    // A definition joins segments with "&" or "||" (or "+", "/", "-", "*" for
    // a sum): columns or data paths, MID(column,start[,length]),
    // FORMAT(column,x), 'literals' and numbers. A bad definition raises 105.
    /// The definition composed from the current row's values.
    QString GetValueByDefinition(const QString &definition, bool spaceEmptyValue) const;
    /// The same from the values as read when `originalValue`.
    QString GetValueByDefinitionEx(const QString &definition, bool spaceEmptyValue, bool originalValue) const;
    /// Splits the value along the definition into the current row's segment
    /// columns; returns the parts joined, literals included.
    QString SetValueByDefinition(const QString &definition, const QString &value, bool spaceEmptyValue);
    /// Splits the value (Null or Empty: "") without touching the row; each
    /// name of `segmentFields` that is a segment's column (any case) gets
    /// that segment's part at its position in `segmentValues`.
    QString GetFieldValuesByDefinition(const QString &definition, const com::Variant &useValue, bool spaceEmptyValue,
                                       const QStringList &segmentFields, QStringList &segmentValues) const;
    /// Writes the text decoded through the column's storage format; returns "".
    QString SetValueByFormat(const com::Variant &item, const QString &formattedValue);

    // ---- memos and application messages (clsDataSource_memos.cpp) -------------
    // Working values kept with the data source under a text key (any case),
    // in the order stored; a number reads the memo at that 1-based position.
    // A memo stored under a text key while the data stand on a row reaches
    // every data source of the table on the same connection and row. The
    // four views share one store and differ in what a missing memo reads as.
    /// Empty when missing.
    com::Variant MemoVars(const com::Variant &item) const;
    void setMemoVars(const com::Variant &item, const com::Variant &value);
    /// 0 when missing; a stored value comes back as it is.
    com::Variant MemoNums(const com::Variant &item) const;
    void setMemoNums(const com::Variant &item, const com::Variant &value);
    /// "" when missing; a stored value comes back as it is.
    com::Variant MemoStrs(const com::Variant &item) const;
    void setMemoStrs(const com::Variant &item, const com::Variant &value);
    /// The object stored; Nothing when missing or a plain value.
    com::Variant MemoObjs(const com::Variant &item) const;
    void setMemoObjs(const com::Variant &item, const com::Variant &object);
    int16_t MemoVarsCount() const;
    /// Forgets every memo.
    void MemoResetVars();
    /// A message shared by every workstation of the application, kept by the
    /// connection under the database's application name and the identifier.
    void SetAppMessage(const QString &id, const QString &message, bool append);
    com::Variant GetAppMessage(const QString &id, bool clearAfterRead);

protected:
    DataSourceValues() = default;
    ~DataSourceValues() = default;
};

} // namespace datasource
