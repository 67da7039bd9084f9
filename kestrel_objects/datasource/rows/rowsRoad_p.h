#pragma once

// Private to the data source's rows road: the members of clsDataSource that
// only the road's files call. What several roads call is in
// clsDataSourceInternal_p.h, the base of this header's class.

#include "datasource/clsDataSourceInternal_p.h"

class clsDataSourceRowsRoad final : public clsDataSourceInternal {
public:
    clsDataSourceRowsRoad() = delete;

    // ---- row and table locks (clsDataSource_locks.cpp) ----------------------------------
    static void LockRowTake(DS &ds, const com::Variant &oid);
    static void LockRowRelease(DS &ds, const com::Variant &oid);
    /// The DBMS's own lock of the current row, where the dialect has one.
    static void LockRowNative(DS &ds);
    /// Locks the row unless this data source, its connection or its owner
    /// container already holds it.
    static void LockRowIfNeededEx(DS &ds, const com::Variant &oid);
    /// Drops the pending changes of the current record (and its parent's)
    /// without any event, before a delete.
    static void CancelPendingBatch(DS &ds);
    /// The physical write of the pending row: the cursor, or an INSERT or
    /// UPDATE of its own; a new row's key is read back. `adding`: whether
    /// the row is a new one. True when the key the record sink read from the
    /// row the cursor stored is kept, and nobody heard of the row since.
    /// `storedByParent`: the parent's part of a shared row was just written
    /// with that signature (a new row of this part then updates that row).
    static bool WriteRowInternal(DS &ds, bool adding, const com::Variant &storedByParent = {});
    /// After a statement wrote the row: the record, disconnected, takes the
    /// row as written and the new key. True when the row was read again.
    static bool CompleteWrittenRow(DS &ds, const ado::RecordsetPtr &record, const com::Variant &newOID, bool adding,
                                   modGlobal::ErrorInfo &failure);
    /// Undoes what a failed update left: the lock, a row already inserted,
    /// the edit of a row already written; adds its own failure to `description`.
    static void RecoverFailedUpdate(DS &ds, QString &description, bool wasAdding, bool inAfterUpdate);
    /// The INSERT the write engine runs for a new row by statement: as
    /// GetQueryInsertString, with a key the program gave the row written as
    /// the cursor writes it. Parameters go to `cmd`, made on the first one.
    static QString RowInsertStatement(DS &ds, ado::CommandPtr &cmd);

    // ---- row validation (clsDataSource_validation.cpp) ------------------------------------
    /// One column, reference or field path: Null (150), outside the
    /// constant selections (151, `message` from the column), too few
    /// elements (125) or an empty single reference (150), with a message.
    static Kestrel_ErrorCode ValidateRequiredValue(DS &ds, const QString &item, QString &message);

    // ---- row editing state -----------------------------------------------------------------
    static void setRowValidating(DS &ds, bool value);

    // ---- row signatures -------------------------------------------------------------------
    /// RefreshRowSignature; `addingInOwnRows`: the caller found the row
    /// being added in the data source's own rows.
    static void RefreshRowSignatureOf(DS &ds, bool forceSign, bool addingInOwnRows);
    /// The stored signature differs from the one read (a difference that is
    /// only this data source's new stamp does not count); `text` tells both.
    static bool TestRowSignature(DS &ds, QString &text, double &stored);
    /// Raises the concurrent-change error (126): who changed the row and
    /// when, and `signatureText`; without anyone or any change of the table
    /// to name, only when `evenUnnamed`.
    static void ReportRowChangedByOthers(DS &ds, const QString &signatureText, double stored, bool evenUnnamed);
    /// What an UPDATE of an edited row adds to its criteria so that it finds
    /// the row only with the signature it was read with; empty for a table
    /// or a selection without signatures.
    /// `storedByParent`, when given: what the write of the parent's part of
    /// a row shared with it (SharesRowWith) left stored, instead of what the
    /// row was read with.
    static QString SignatureWriteGuard(DS &ds, const ado::RecordsetPtr &record,
                                       const com::Variant &storedByParent = {});
    /// A child that extends its parent: its row and its linked parent's are
    /// one physical row, with one signature.
    static bool SharesRowWith(const DS &child, const DS &parent);
    /// The signature a write of the row finds it by: `storedByParent` when
    /// given, else the one read.
    static com::Variant SignatureAsRead(DS &ds, const ado::RecordsetPtr &record,
                                        const com::Variant &storedByParent = {});
    /// For a row shared with the linked parent: the signature the parent's
    /// part left stored, when this part is to be written into it (a new
    /// part, or one read as the row the parent's last write replaced);
    /// Empty otherwise.
    static com::Variant SignatureStoredByParent(DS &ds, DS &parent, bool adding);
    /// The row's own new stamp is made to differ from the one the parent's
    /// part was just written with, so that the second write can be told apart.
    static void SignApartFrom(DS &ds, const com::Variant &storedByParent);
    /// The row, not written, shares the parent's row that was: it takes the
    /// parent's signature when it read what that write replaced.
    static void SettleSharedRow(DS &ds);
    /// After a write of the shared row: the linked parents that share it
    /// and read what the write replaced take the signature written.
    static void SettleSharedParents(DS &ds);
    /// Before the parent's part of a shared row is written: the two parts
    /// must have been read as one row; this part read before a change made
    /// elsewhere is refused (126).
    static void RefuseSharedRowReadApart(DS &ds, DS &parent);
    /// The write of an edited row found its row no more as it was read:
    /// raises 126 naming the other workstation, or 113 for a row gone.
    static void RefuseWriteOverChange(DS &ds);

    // ---- linked data sources ---------------------------------------------------------------
    /// Collects the correlated rows of the current row and asks once; a
    /// failure (a refusal among them) lets everything collected go again.
    /// `collected` grows by the child rows this call collected itself.
    static void StartDataHierarchyIntegrity(DS &ds, std::shared_ptr<clsIntegrityInfo> &counts, int16_t &collected);
    /// The summary question, once per check.
    static void NotifyHierarchyIntegrityInfo(DS &ds);
};
