#pragma once

// Enumerations of the data access objects with the values the original
// component gives them, so that numbers stored or compared by the library
// keep their meaning.

#include "engine/Engine.h"

#include <cstdint>

namespace ado {

using DataTypeEnum = engine::AdoType;
using engine::adBigInt;
using engine::adBinary;
using engine::adBoolean;
using engine::adBSTR;
using engine::adChar;
using engine::adCurrency;
using engine::adDate;
using engine::adDBDate;
using engine::adDBTime;
using engine::adDBTimeStamp;
using engine::adDecimal;
using engine::adDouble;
using engine::adEmpty;
using engine::adError;
using engine::adFileTime;
using engine::adGUID;
using engine::adInteger;
using engine::adIUnknown;
using engine::adLongVarBinary;
using engine::adLongVarChar;
using engine::adLongVarWChar;
using engine::adNumeric;
using engine::adSingle;
using engine::adSmallInt;
using engine::adTinyInt;
using engine::adUnsignedBigInt;
using engine::adUnsignedInt;
using engine::adUnsignedSmallInt;
using engine::adUnsignedTinyInt;
using engine::adUserDefined;
using engine::adVarBinary;
using engine::adVarChar;
using engine::adVariant;
using engine::adVarNumeric;
using engine::adVarWChar;
using engine::adWChar;

enum CursorTypeEnum : int {
    adOpenUnspecified = -1,
    adOpenForwardOnly = 0,
    adOpenKeyset = 1,
    adOpenDynamic = 2,
    adOpenStatic = 3,
};

enum LockTypeEnum : int {
    adLockUnspecified = -1,
    adLockReadOnly = 1,
    adLockPessimistic = 2,
    adLockOptimistic = 3,
    adLockBatchOptimistic = 4,
};

enum CursorLocationEnum : int {
    adUseNone = 1,
    adUseServer = 2,
    adUseClient = 3,
};

enum ObjectStateEnum : int {
    adStateClosed = 0,
    adStateOpen = 1,
    adStateConnecting = 2,
    adStateExecuting = 4,
    adStateFetching = 8,
};

enum EditModeEnum : int {
    adEditNone = 0,
    adEditInProgress = 1,
    adEditAdd = 2,
    adEditDelete = 4,
};

enum RecordStatusEnum : int32_t {
    adRecOK = 0,
    adRecNew = 0x1,
    adRecModified = 0x2,
    adRecDeleted = 0x4,
    adRecUnmodified = 0x8,
    adRecInvalid = 0x10,
    adRecMultipleChanges = 0x40,
    adRecPendingChanges = 0x80,
    adRecCanceled = 0x100,
    adRecCantRelease = 0x400,
    adRecConcurrencyViolation = 0x800,
    adRecIntegrityViolation = 0x1000,
    adRecMaxChangesExceeded = 0x2000,
    adRecObjectOpen = 0x4000,
    adRecOutOfMemory = 0x8000,
    adRecPermissionDenied = 0x10000,
    adRecSchemaViolation = 0x20000,
    adRecDBDeleted = 0x40000,
};

enum EventReasonEnum : int {
    adRsnAddNew = 1,
    adRsnDelete = 2,
    adRsnUpdate = 3,
    adRsnUndoUpdate = 4,
    adRsnUndoAddNew = 5,
    adRsnUndoDelete = 6,
    adRsnRequery = 7,
    adRsnResynch = 8,
    adRsnClose = 9,
    adRsnMove = 10,
    adRsnFirstChange = 11,
    adRsnMoveFirst = 12,
    adRsnMoveNext = 13,
    adRsnMovePrevious = 14,
    adRsnMoveLast = 15,
};

enum EventStatusEnum : int {
    adStatusOK = 1,
    adStatusErrorsOccurred = 2,
    adStatusCantDeny = 3,
    adStatusCancel = 4,
    adStatusUnwantedEvent = 5,
};

enum FilterGroupEnum : int {
    adFilterNone = 0,
    adFilterPendingRecords = 1,
    adFilterAffectedRecords = 2,
    adFilterFetchedRecords = 3,
    adFilterConflictingRecords = 5,
};

enum SearchDirectionEnum : int {
    adSearchBackward = -1,
    adSearchForward = 1,
};

enum AffectEnum : int {
    adAffectCurrent = 1,
    adAffectGroup = 2,
    adAffectAll = 3,
    adAffectAllChapters = 4,
};

enum ResyncEnum : int {
    adResyncUnderlyingValues = 1,
    adResyncAllValues = 2,
};

enum PersistFormatEnum : int {
    adPersistADTG = 0,
    adPersistXML = 1,
};

/// Not ADO's: what an XML save does with a control character that XML 1.0
/// has no form for. A save that is read back (a recordset's own copy) must
/// refuse it rather than lose it; an export for other readers may drop it.
enum class XmlControlCharacters { Refuse, Drop };

enum BookmarkEnum : int {
    adBookmarkCurrent = 0,
    adBookmarkFirst = 1,
    adBookmarkLast = 2,
};

enum PositionEnum : int {
    adPosUnknown = -1,
    adPosBOF = -2,
    adPosEOF = -3,
};

enum CompareEnum : int {
    adCompareLessThan = 0,
    adCompareEqual = 1,
    adCompareGreaterThan = 2,
    adCompareNotEqual = 3,
    adCompareNotComparable = 4,
};

enum CommandTypeEnum : int {
    adCmdUnspecified = -1,
    adCmdUnknown = 8,
    adCmdText = 1,
    adCmdTable = 2,
    adCmdStoredProc = 4,
    adCmdFile = 256,
    adCmdTableDirect = 512,
};

enum ExecuteOptionEnum : int {
    adOptionUnspecified = -1,
    adAsyncExecute = 0x10,
    adAsyncFetch = 0x20,
    adAsyncFetchNonBlocking = 0x40,
    adExecuteNoRecords = 0x80,
    adExecuteStream = 0x400,
    adExecuteRecord = 0x800,
};

enum CursorOptionEnum : int32_t {
    adHoldRecords = 0x100,
    adMovePrevious = 0x200,
    adAddNew = 0x1000400,
    adDelete = 0x1000800,
    adUpdate = 0x1008000,
    adBookmark = 0x2000,
    adApproxPosition = 0x4000,
    adUpdateBatch = 0x10000,
    adResync = 0x20000,
    adNotify = 0x40000,
    adFind = 0x80000,
    adSeek = 0x400000,
    adIndex = 0x800000,
};

enum FieldAttributeEnum : int32_t {
    adFldUnspecified = -1,
    adFldMayDefer = 0x2,
    adFldUpdatable = 0x4,
    adFldUnknownUpdatable = 0x8,
    adFldFixed = 0x10,
    adFldIsNullable = 0x20,
    adFldMayBeNull = 0x40,
    adFldLong = 0x80,
    adFldRowID = 0x100,
    adFldRowVersion = 0x200,
    adFldCacheDeferred = 0x1000,
    adFldIsChapter = 0x2000,
    adFldNegativeScale = 0x4000,
    adFldKeyColumn = 0x8000,
    adFldIsRowURL = 0x10000,
    adFldIsDefaultStream = 0x20000,
    adFldIsCollection = 0x40000,
};

enum FieldStatusEnum : int32_t {
    adFieldOK = 0,
    adFieldCantConvertValue = 2,
    adFieldIsNull = 3,
    adFieldTruncated = 4,
    adFieldSignMismatch = 5,
    adFieldDataOverflow = 6,
    adFieldCantCreate = 7,
    adFieldUnavailable = 8,
    adFieldPermissionDenied = 9,
    adFieldIntegrityViolation = 10,
    adFieldSchemaViolation = 11,
    adFieldBadStatus = 12,
    adFieldDefault = 13,
    adFieldIgnore = 15,
    adFieldDoesNotExist = 16,
    adFieldPendingInsert = 0x10000,
    adFieldPendingDelete = 0x20000,
    adFieldPendingChange = 0x40000,
    adFieldPendingUnknown = 0x80000,
    adFieldPendingUnknownDelete = 0x100000,
};

enum StringFormatEnum : int {
    adClipString = 2,
};

enum SchemaEnum : int {
    adSchemaColumns = 4,
    adSchemaIndexes = 12,
    adSchemaTables = 20,
    adSchemaForeignKeys = 27,
};

enum ConnectModeEnum : int {
    adModeUnknown = 0,
    adModeRead = 1,
    adModeWrite = 2,
    adModeReadWrite = 3,
    adModeShareDenyRead = 4,
    adModeShareDenyWrite = 8,
    adModeShareExclusive = 12,
    adModeShareDenyNone = 16,
};

enum ParameterDirectionEnum : int {
    adParamUnknown = 0,
    adParamInput = 1,
    adParamOutput = 2,
    adParamInputOutput = 3,
    adParamReturnValue = 4,
};

enum UpdateCriteriaEnum : int {
    adCriteriaKey = 0,
    adCriteriaAllCols = 1,
    adCriteriaUpdCols = 2,
    adCriteriaTimeStamp = 3,
};

enum StreamTypeEnum : int {
    adTypeBinary = 1,
    adTypeText = 2,
};

enum SaveOptionsEnum : int {
    adSaveCreateNotExist = 1,
    adSaveCreateOverWrite = 2,
};

enum StreamReadEnum : int {
    adReadAll = -1,
    adReadLine = -2,
};

enum StreamWriteEnum : int {
    adWriteChar = 0,
    adWriteLine = 1,
};

enum LineSeparatorEnum : int {
    adCR = 13,
    adCRLF = -1,
    adLF = 10,
};

enum IsolationLevelEnum : int32_t {
    adXactUnspecified = -1,
    adXactChaos = 0x10,
    adXactReadUncommitted = 0x100,
    adXactCursorStability = 0x1000,
    adXactRepeatableRead = 0x10000,
    adXactSerializable = 0x100000,
};

// Catalog (ADOX) values.

enum KeyTypeEnum : int {
    adKeyPrimary = 1,
    adKeyForeign = 2,
    adKeyUnique = 3,
};

enum RuleEnum : int {
    adRINone = 0,
    adRICascade = 1,
    adRISetNull = 2,
    adRISetDefault = 3,
};

enum ColumnAttributesEnum : int {
    adColFixed = 1,
    adColNullable = 2,
};

enum AllowNullsEnum : int {
    adIndexNullsAllow = 0,
    adIndexNullsDisallow = 1,
    adIndexNullsIgnore = 2,
    adIndexNullsIgnoreAny = 4,
};

enum SortOrderEnum : int {
    adSortAscending = 1,
    adSortDescending = 2,
};

/// Error numbers the data access objects raise (HRESULTs as signed values).
namespace AdoErrors {
using namespace engine::EngineErrors;
constexpr int32_t kInvalidArgument = int32_t(0x800A0BB9);      // 3001
constexpr int32_t kNoCurrentRecord = int32_t(0x800A0BCD);      // 3021
constexpr int32_t kIllegalOperation = int32_t(0x800A0C93);     // 3219
constexpr int32_t kFeatureNotAvailable = int32_t(0x800A0CB3);  // 3251
constexpr int32_t kItemNotFound = int32_t(0x800A0CC1);         // 3265
constexpr int32_t kDataConversion = int32_t(0x800A0D5D);       // 3421
constexpr int32_t kObjectClosed = int32_t(0x800A0E78);         // 3704
constexpr int32_t kObjectOpen = int32_t(0x800A0E79);           // 3705
constexpr int32_t kInvalidConnection = int32_t(0x800A0E7D);    // 3709
constexpr int32_t kStillExecuting = int32_t(0x800A0E7F);       // 3711
constexpr int32_t kOperationCancelled = int32_t(0x800A0E80);   // 3712: a Complete event after a Will event canceled
constexpr int32_t kNotExecuting = int32_t(0x800A0E83);         // 3715
constexpr int32_t kMultipleStep = int32_t(0x80040E21);         // a field value was refused
constexpr int32_t kRowDeleted = int32_t(0x80040E23);           // the row was deleted
constexpr int32_t kFileExists = int32_t(0x80030050);           // Save onto an existing file
constexpr int32_t kBadPersistedData = int32_t(0x80004005);     // a persisted recordset that cannot be read
constexpr int32_t kTransactionActive = int32_t(0x8004D013);    // BeginTrans inside a transaction
constexpr int32_t kNoTransaction = int32_t(0x8004D00E);        // CommitTrans or RollbackTrans outside one
} // namespace AdoErrors

} // namespace ado
