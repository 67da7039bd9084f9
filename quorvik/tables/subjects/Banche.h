#pragma once

// Bank accounts: of the business itself or of a customer, supplier or
// agent. Typing the IBAN fills the account number, ABI, CAB and CIN; the
// coordinates name the folder of the account's attached files. The account
// with every coordinate empty stands for "no bank" and is neither changed
// nor deleted. How a table class is written: see Comuni.h.

#include "quorvik/tables/common/TableRules.h"

namespace quorvik {

class Banche final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;

    void OnNewRow(clsDataSource &ds) override;
    void OnBeforeUpdateField(clsDataSource &ds, QString &column) override;
    void OnUpdateField(clsDataSource &ds, QString &column) override;
    void OnUpdateRow(clsDataSource &ds) override;
    void OnDeleteRow(clsDataSource &ds) override;
    void OnUpdatedTableStruct(clsDataSource &ds, double version, double oldVersion, bool created) override;

    /// The parts of an Italian IBAN (blanks, "-" and "." ignored, any case):
    /// the account number without its leading zeros, with the ABI, CAB and
    /// CIN; the empty text and no parts when the text is not one.
    static QString SplitIBAN(const QString &iban, QString &abi, QString &cab, QString &cin);
};

} // namespace quorvik
