#pragma once

// The movement tables the stock figures read whose table classes the
// program does not have yet (the customer delivery notes): declared here
// with only the columns and references those queries name, so that the
// queries run over rows of each. A table the program's definition has is
// taken from it.

#include "../../../support/ProgramTables.h"

#include "quorvik/schema/db.h"

#include "database/clsDefTables.h"

#include "kestrel_objects/tests/declared_table.h"

#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefTableIdentity.h"

#include <functional>
#include <vector>

namespace qvsections {

using MakeTable = std::function<std::shared_ptr<itfDefTable>()>;

/// Movement rows of the articles (`free`: of the free articles) under a
/// document with a date.
inline MakeTable movementRows(const QString &name, bool free, std::vector<const char *> numbers)
{
    return [=] {
        return kotest::declaredTable(
            [=](clsDefTableIdentity &i) {
                i.setTableName(name);
                i.setParentTableName(free ? QStringLiteral("ArticoliLiberi") : QStringLiteral("Articoli"));
            },
            [=](clsDefColumns &col, clsDefIndexes &, clsDefReferences &) {
                for (const char *n : numbers) col.Add(QString::fromUtf8(n), krxdDouble, 0, {}, {}, krulUserMissingParam,
                                                      krulUserMissingParam, krulUserMissingParam, false);
            });
    };
}

inline MakeTable movementDocument(const char *name, const char *rows, const char *freeRows)
{
    return [=] {
        return kotest::declaredTable([=](clsDefTableIdentity &i) { i.setTableName(QString::fromUtf8(name)); },
                                     [=](clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) {
                                         col.Add(QStringLiteral("Data"), krxdDate);
                                         ref.Add(QStringLiteral("Dettagli"), QString::fromUtf8(rows), true, true);
                                         ref.Add(QStringLiteral("DettagliLiberi"), QString::fromUtf8(freeRows), true, true);
                                     });
    };
}

/// The program's definition, completed with the stand-ins of the tables it lacks.
class ProgramWithMovementTables final : public itfDefDatabase {
public:
    void Define(clsDefTables &list) override
    {
        quorvik::db().Define(list);
        const QStringList defined = qvtest::declaredTableNames(list);
        for (const MakeTable &make : standIns()) {
            const auto table = make();
            clsDefTableIdentity identity;
            table->DefineIdentity(identity);
            if (!defined.contains(identity.TableName())) list.Add(table);
        }
    }

private:
    static std::vector<MakeTable> standIns()
    {
        std::vector<MakeTable> more;
        for (bool free : {false, true})
            more.push_back(movementRows(free ? QStringLiteral("DettagliDDTClientiLib") : QStringLiteral("DettagliDDTClienti"),
                                        free, {"QuantitàTrasporto", "QuantitàScaricata", "PrezzoUnitario"}));
        more.push_back(movementDocument("TrasportiClienti", "DettagliDDTClienti", "DettagliDDTClientiLib"));
        return more;
    }
};

inline std::shared_ptr<itfDefDatabase> programWithMovementTables() { return std::make_shared<ProgramWithMovementTables>(); }

} // namespace qvsections
