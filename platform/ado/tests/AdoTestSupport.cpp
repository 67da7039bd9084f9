#include "AdoTestSupport.h"

#include "ado/Recordset.h"
#include "com/TextValues.h"

namespace adotest {

using namespace ado;
using com::Variant;

RecordsetPtr fabricated(const std::vector<std::tuple<int, QString, double>> &rows, int lockType)
{
    auto rs = Recordset::create();
    rs->Fields()->Append(QStringLiteral("Id"), adInteger, 4, adFldKeyColumn);
    rs->Fields()->Append(QStringLiteral("Name"), adVarWChar, 20, adFldIsNullable);
    rs->Fields()->Append(QStringLiteral("Price"), adCurrency, 8, adFldIsNullable);
    rs->Fields()->Append(QStringLiteral("Day"), adDate, 8, adFldIsNullable);
    rs->Fields()->Append(QStringLiteral("Flag"), adBoolean, 2, adFldIsNullable);
    rs->setLockType(lockType);
    rs->Open();
    int n = 0;
    for (const auto &[id, name, price] : rows) {
        rs->AddNew();
        rs->Fields()->Item(0)->setValue(int32_t(id));
        rs->Fields()->Item(1)->setValue(name.isNull() ? Variant::null() : Variant(name));
        rs->Fields()->Item(2)->setValue(price);
        rs->Fields()->Item(3)->setValue(com::makeDate(2024, 1, 1 + n));
        rs->Fields()->Item(4)->setValue(n % 2 == 0);
        rs->Update();
        ++n;
    }
    // Rows made here are the starting point, not pending insertions.
    rs->UpdateBatch();
    rs->MoveFirst();
    return rs;
}

QStringList names(Recordset &rs, const QString &field)
{
    QStringList out;
    if (rs.RecordCount() == 0) return out;
    rs.MoveFirst();
    while (!rs.EOF_()) {
        const Variant v = rs.Fields()->Item(field)->Value();
        out << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        rs.MoveNext();
    }
    return out;
}

std::string engineName(const ::testing::TestParamInfo<EngineKind> &info)
{
    return info.param == EngineKind::SQLite ? "SQLite" : "MariaDB";
}

void EngineDatabase::createSharedTables(Connection &cn)
{
    cn.Execute(QStringLiteral("CREATE TABLE Articoli (%1, Codice VARCHAR(20) NOT NULL UNIQUE, Descrizione VARCHAR(50), "
                              "Prezzo %2, Data DATETIME, Attivo %3, Quantita INT, Note %4)")
                   .arg(identityColumn(), currencyType(), booleanType(), memoType()));
    cn.Execute(QStringLiteral("CREATE TABLE Righe (%1, OID_Articolo INT REFERENCES Articoli (OID), Qta INT)")
                   .arg(identityColumn()));
}

} // namespace adotest
