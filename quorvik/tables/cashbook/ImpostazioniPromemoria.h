#pragma once

// Reminder rules: a table of the archive and one of its date columns, an
// optional filter of its rows, a notice before the date, a recurrence and
// the text of the notification, whose markers "<%Column%>" stand for the
// row's values. The rules test the names as they are typed, keep the
// notice between one minute and thirty days, and make the reminder window
// start its checks afresh when the rule's table or date column changes.

#include "quorvik/tables/common/TableRules.h"

#include <QString>

namespace quorvik {

class ImpostazioniPromemoria final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;

    void OnNewRow(clsDataSource &ds) override;
    void OnBeforeUpdateField(clsDataSource &ds, QString &column) override;
    void OnUpdateField(clsDataSource &ds, QString &column) override;
    void OnUpdateRow(clsDataSource &ds) override;

private:
    // The table and date column as they were before the change under way.
    QString m_previousTable;
    QString m_previousDateColumn;
};

} // namespace quorvik
