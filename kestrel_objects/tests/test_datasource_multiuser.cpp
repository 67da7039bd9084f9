// Two workstations on one row: the second process writes the row that this
// one has read; this one's next change meets the changed signature, reads
// the row again and goes on when the other workstation changed other
// columns, and is refused with the other user named when it changed the
// same column, so that nothing is overwritten unseen.

#include "multiuser_fixture.h"
#include "statement_log.h"

#include "util/modGlobal_errors.h"

#include <cmath>
#include <map>
#include <tuple>

using com::Variant;

namespace {

class DataSourceMultiUser : public kotest::ShopInUse {
protected:
    /// Mario's data source on the article `code`, locking the row it edits,
    /// and luigi logged in at another workstation with his commands on it.
    struct Editing {
        std::shared_ptr<clsDataSource> ds;
        std::unique_ptr<kotest::PeerWorkstation> luigi;
        QString lock, unlock;
    };
    Editing editing(const QString &code, const Variant &oid)
    {
        Editing e;
        e.ds = articoli->GetDataSource(mario, QStringLiteral("Codice = '") + code + QLatin1Char('\''));
        e.ds->setMultiUserDataLock(oloLockEditRow);
        EXPECT_TRUE(e.ds->RowFirst());
        e.luigi = peer(QStringLiteral("BANCO"), QStringLiteral("luigi"));
        EXPECT_EQ(e.luigi->send(QStringLiteral("login")), QStringLiteral("ok"));
        e.lock = QStringLiteral("lock ") + oid.toString();
        e.unlock = QStringLiteral("unlock ") + oid.toString();
        return e;
    }
    /// A data source of the connection standing on the article `code`.
    std::shared_ptr<clsDataSource> articleRow(const std::shared_ptr<clsConnection> &cn, const char *code)
    {
        auto ds = articoli->GetDataSource(cn, QStringLiteral("Codice = '%1'").arg(QLatin1String(code)));
        EXPECT_TRUE(ds->RowFirst()) << code;
        return ds;
    }
};

} // namespace

TEST_P(DataSourceMultiUser, AChangeMadeElsewhereIsReadAgainOrRefusedButNeverOverwritten)
{
    addArticle(QStringLiteral("A1"), QStringLiteral("vite"));

    // Mario reads the row without locking it, as an optimistic editor does.
    auto mine = std::make_shared<clsConnection>();
    mine->ConnectEx(connectionString(), {}, {}, {}, kind(), nullptr, 0, kratMultiUser, vybDefault, oloLockNone,
                    mlmInfrastructure, {}, vybFalse);
    login(*mine, QStringLiteral("mario"), QStringLiteral("CASSA2"));
    auto ds = articoli->GetDataSource(mine, QStringLiteral("Codice = 'A1'"));
    ASSERT_TRUE(ds->RowFirst());
    EXPECT_FALSE(ds->RowSignatureChanged());

    auto luigi = peer(QStringLiteral("BANCO"), QStringLiteral("luigi"));
    ASSERT_EQ(luigi->send(QStringLiteral("login")), QStringLiteral("ok"));
    ASSERT_EQ(luigi->send(QStringLiteral("set A1 Descrizione bullone")), QStringLiteral("ok"));
    EXPECT_TRUE(ds->RowSignatureChanged()) << "the stored signature is luigi's";

    // Another column changed elsewhere: the row is read again and the write goes on.
    ds->setColValue(QStringLiteral("Prezzo"), Variant(2.5));
    EXPECT_EQ(ds->ColValue(QStringLiteral("Descrizione")).toString(), QStringLiteral("bullone"));
    ds->UpdateRow();
    EXPECT_EQ(scalar(QStringLiteral("SELECT Descrizione FROM Articoli WHERE Codice = 'A1'")).toString(),
              QStringLiteral("bullone"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Prezzo FROM Articoli WHERE Codice = 'A1'")).toDouble(), 2.5);

    // The same column changed elsewhere: refused, luigi's value stays.
    ASSERT_EQ(luigi->send(QStringLiteral("set A1 Prezzo 7")), QStringLiteral("ok"));
    try {
        ds->setColValue(QStringLiteral("Prezzo"), Variant(9.0));
        ADD_FAILURE() << "a value another workstation changed was overwritten";
    } catch (const com::ComError &e) {
        EXPECT_EQ(e.number(), modGlobal::kCancelledErrorNumber) << e.description().toStdString();
        EXPECT_TRUE(e.description().contains(QStringLiteral("Ultima modifica dell'utente [luigi]"))
                    || e.description().contains(QStringLiteral("modificati dopo l'ultima lettura")))
            << e.description().toStdString();
    }
    EXPECT_FALSE(ds->RowChanging());
    ds->UpdateRow();
    EXPECT_EQ(scalar(QStringLiteral("SELECT Prezzo FROM Articoli WHERE Codice = 'A1'")).toDouble(), 7.0);
    luigi->send(QStringLiteral("exit"));
}

TEST_P(DataSourceMultiUser, ARowInEditIsLockedAgainstTheOtherWorkstationUntilItIsWrittenOrCancelled)
{
    auto adder = articoli->GetDataSource(mario, QStringLiteral("1 = 0"));
    const Variant oid = adder->AddRow({{QStringLiteral("Codice"), Variant(QStringLiteral("B1"))}});
    auto [ds, luigi, lock, unlock] = editing(QStringLiteral("B1"), oid);
    ASSERT_FALSE(HasFailure());

    ds->setColValue(QStringLiteral("Prezzo"), Variant(3.0));
    EXPECT_TRUE(ds->RowEditing());
    const QString refused = luigi->send(lock);
    EXPECT_TRUE(refused.startsWith(QStringLiteral("error 8004007C "))) << refused.toStdString();
    EXPECT_TRUE(refused.contains(QStringLiteral("[mario]"))) << refused.toStdString();
    ds->UpdateRow();
    EXPECT_EQ(luigi->send(lock), QStringLiteral("ok")) << "the write let the row go";
    EXPECT_EQ(luigi->send(unlock), QStringLiteral("ok"));

    ds->setColValue(QStringLiteral("Prezzo"), Variant(4.0));
    EXPECT_TRUE(luigi->send(lock).startsWith(QStringLiteral("error "))) << "locked again by the next edit";
    EXPECT_TRUE(ds->CancelRow());
    EXPECT_EQ(luigi->send(lock), QStringLiteral("ok")) << "the cancel let the row go";

    // Now luigi holds it: mario's change is refused and his row stays as it was.
    try {
        ds->setColValue(QStringLiteral("Prezzo"), Variant(5.0));
        ADD_FAILURE() << "a row another workstation locked was changed";
    } catch (const com::ComError &e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("[luigi]"))) << e.description().toStdString();
    }
    EXPECT_FALSE(ds->RowEditing());
    EXPECT_EQ(ds->ColValue(QStringLiteral("Prezzo")).toDouble(), 3.0);
    luigi->send(QStringLiteral("exit"));
}

TEST_P(DataSourceMultiUser, AChangeRefusedForAnotherWorkstationNamesItsUserComputerTimeAndBothSignatures)
{
    addArticle(QStringLiteral("A2"), QStringLiteral("dado"), 10.0);
    auto mine = workstation(oloLockNone);
    login(*mine, QStringLiteral("mario"), QStringLiteral("CASSA2"));
    auto ds = articoli->GetDataSource(mine, QStringLiteral("Codice = 'A2'"));
    ASSERT_TRUE(ds->RowFirst());
    // What the till read, and the table's last change as it saw it then.
    const double read = ds->ColValue(QStringLiteral("vy_Signature")).toDouble();
    EXPECT_FALSE(ds->DataChanged(true));

    auto luigi = peer(QStringLiteral("BANCO"), QStringLiteral("luigi"));
    ASSERT_EQ(luigi->send(QStringLiteral("login")), QStringLiteral("ok"));
    ASSERT_EQ(luigi->send(QStringLiteral("set A2 Prezzo 7")), QStringLiteral("ok"));
    const double stored = scalar(QStringLiteral("SELECT vy_Signature FROM Articoli WHERE Codice = 'A2'")).toDouble();
    auto changes = table(clsDatabase::GetSysTableName_DataChanges())
                       ->GetDataSource(mine, QStringLiteral("OID_DataTable = ") + articoli->DB_OID(*mine).toString());
    ASSERT_TRUE(changes->RowFirst());
    // The day of the table's last change, the time of day of luigi's signature.
    const double changed = std::floor(changes->ColValue(QStringLiteral("DateTime")).toDate().serial)
                           + (stored - std::trunc(stored));
    const QString expected = QStringLiteral("[") + articoli->PresentationName(false)
                             + QStringLiteral("] - I dati sono stati modificati dopo l'ultima lettura\r\r"
                                              "Ultima modifica dell'utente [luigi], Computer: BANCO, Data/Ora: ")
                             + db->FormatValue(Variant(com::Date{changed}), krxdDateTime) + QStringLiteral(", Signature: ")
                             + Variant(stored).toString() + QStringLiteral(" <> ") + Variant(read).toString();

    try {
        ds->setColValue(QStringLiteral("Prezzo"), Variant(9.0));
        ADD_FAILURE() << "a price luigi changed was overwritten";
    } catch (const com::ComError &e) {
        EXPECT_TRUE(e.description().endsWith(expected))
            << e.description().toStdString() << "\n-- expected the end --\n" << expected.toStdString();
    }
    EXPECT_EQ(price(QStringLiteral("A2")), 7.0);
    luigi->send(QStringLiteral("exit"));
}

TEST_P(DataSourceMultiUser, AChangeMadeElsewhereAfterTheRowsWereReadIsToldTheFirstTimeTheDataSourceAsks)
{
    for (const bool changedElsewhere : {true, false}) {
        SCOPED_TRACE(changedElsewhere ? "luigi changed a price" : "nobody changed anything");
        const QString code = changedElsewhere ? QStringLiteral("A4") : QStringLiteral("A5");
        addArticle(code);
        auto mine = workstation(oloLockNone);
        login(*mine, QStringLiteral("mario"), QStringLiteral("CASSA2"));
        // Reading the rows is the first the till sees of the table.
        auto ds = articoli->GetDataSource(mine, QStringLiteral("Codice = '") + code + QLatin1Char('\''));
        ASSERT_TRUE(ds->RowFirst());
        auto luigi = peer(QStringLiteral("BANCO"), QStringLiteral("luigi"));
        ASSERT_EQ(luigi->send(QStringLiteral("login")), QStringLiteral("ok"));
        if (changedElsewhere) { ASSERT_EQ(luigi->send(QStringLiteral("set A4 Prezzo 7")), QStringLiteral("ok")); }
        EXPECT_EQ(ds->DataChanged(true), changedElsewhere);
        ds->RefreshIfNeeded();
        EXPECT_EQ(ds->ColValue(QStringLiteral("Prezzo")).toDouble(), changedElsewhere ? 7.0 : 1.0);
        luigi->send(QStringLiteral("exit"));
    }
}

TEST_P(DataSourceMultiUser, EachWriteOfARowLeavesASignatureTheRowNeverHadBefore)
{
    // Writes quicker than the clock's millisecond: a signature that came back
    // to an earlier one would let a workstation that read the row then
    // write over everything since.
    addArticle(QStringLiteral("A3"));
    auto mine = workstation(oloLockNone);
    login(*mine, QStringLiteral("mario"), QStringLiteral("CASSA2"));
    auto ds = articoli->GetDataSource(mine, QStringLiteral("Codice = 'A3'"));
    ASSERT_TRUE(ds->RowFirst());
    const auto signature = [&] {
        return scalar(QStringLiteral("SELECT vy_Signature FROM Articoli WHERE Codice = 'A3'")).toString();
    };
    QStringList seen{signature()};
    for (int i = 1; i <= 40; ++i) {
        ds->setColValue(QStringLiteral("Prezzo"), Variant(double(100 + i)));
        ds->UpdateRow();
        EXPECT_FALSE(seen.contains(signature())) << "write " << i << ": " << seen.join(QLatin1Char(' ')).toStdString();
        seen << signature();
    }
    EXPECT_EQ(price(QStringLiteral("A3")), 140.0);
}

// Inside a transaction, a row read a moment ago is still checked against
// what is stored whenever anything may have written since: a statement of
// the same till (its data sources keep each other's rows in step, a
// statement does not), or another workstation on a server that shows
// committed changes at once. Neither change is ever overwritten.
TEST_P(DataSourceMultiUser, InsideATransactionAChangeMadeSinceTheRowWasReadIsStillSeenAndNeverOverwritten)
{
    addArticle(QStringLiteral("T1"));
    addArticle(QStringLiteral("T2"));
    auto mine = workstation(oloLockNone, vybTrue);
    login(*mine, QStringLiteral("mario"), QStringLiteral("CASSA2"));
    const auto onArticle = [&](const char *code) { return articleRow(mine, code); };

    // The same till, through a statement of its own.
    mine->BeginTrans(false);
    auto first = onArticle("T1");
    mine->ExecuteQueryDirect(QStringLiteral("UPDATE Articoli SET Prezzo = 5, vy_Signature = %1 WHERE Codice = 'T1'")
                                 .arg(mine->GetCurrentSignature(), 0, 'f', 11));
    try {
        first->setColValue(QStringLiteral("Prezzo"), Variant(9.0));
        ADD_FAILURE() << "a price written since the row was read was overwritten";
    } catch (const com::ComError &e) {
        EXPECT_EQ(e.number(), modGlobal::kCancelledErrorNumber) << e.description().toStdString();
        EXPECT_TRUE(e.description().contains(QStringLiteral("Ultima modifica dell'utente [mario]")))
            << e.description().toStdString();
    }
    EXPECT_FALSE(first->RowChanging());
    mine->CommitTrans();
    EXPECT_EQ(price(QStringLiteral("T1")), 5.0);

    // Another workstation, after the row was read inside the transaction.
    mine->BeginTrans(false);
    auto read = onArticle("T2");
    if (kind() == krxtSQLite) {
        // The file's transaction holds the file from its beginning: the other
        // workstation waits for it to end (given up here at a short wait),
        // and changes the row only after it.
        kotest::PeerWorkstation luigi(kind(), connectionString() + QStringLiteral(";Busy Timeout=100"),
                                      QStringLiteral("BANCO"), QStringLiteral("luigi"));
        ASSERT_EQ(luigi.send(QStringLiteral("connect ") + QString::number(int(oloLockNone))), QStringLiteral("ok"));
        EXPECT_TRUE(luigi.send(QStringLiteral("login")).contains(QStringLiteral("database is locked")));
        read->setColValue(QStringLiteral("Prezzo"), Variant(9.0));
        read->UpdateRow();
        mine->CommitTrans();
        EXPECT_EQ(price(QStringLiteral("T2")), 9.0);
        ASSERT_EQ(luigi.send(QStringLiteral("login")), QStringLiteral("ok"));
        ASSERT_EQ(luigi.send(QStringLiteral("set T2 Prezzo 7")), QStringLiteral("ok"));
        EXPECT_EQ(price(QStringLiteral("T2")), 7.0);
        luigi.send(QStringLiteral("exit"));
        return;
    }
    auto luigi = peer(QStringLiteral("BANCO"), QStringLiteral("luigi"), oloLockNone);
    ASSERT_EQ(luigi->send(QStringLiteral("login")), QStringLiteral("ok"));
    ASSERT_EQ(luigi->send(QStringLiteral("set T2 Prezzo 7")), QStringLiteral("ok"));
    try {
        read->setColValue(QStringLiteral("Prezzo"), Variant(9.0));
        read->UpdateRow();
        ADD_FAILURE() << "a price luigi wrote was overwritten";
    } catch (const com::ComError &e) {
        // A server shows luigi's change at the first change.
        EXPECT_TRUE(e.description().contains(QStringLiteral("Ultima modifica dell'utente [luigi]")))
            << e.description().toStdString();
    }
    mine->RollbackTrans();
    EXPECT_EQ(price(QStringLiteral("T2")), 7.0);
    luigi->send(QStringLiteral("exit"));
}

// Inside a transaction, rows read and then edited one after another (as a
// document's rows are when its charges are spread), with the library's own
// writes of other rows of the table between: the row nobody wrote since
// the read is written, the row another data source of the program wrote
// meanwhile is written over what it was told of that write, and the row a
// direct statement changed is refused.
TEST_P(DataSourceMultiUser, InsideATransactionARowChangedByAStatementSinceTheReadIsRefusedAndTheOthersWritten)
{
    for (const char *code : {"T1", "T2", "T3", "T4"}) addArticle(QString::fromLatin1(code));
    auto mine = workstation(oloLockNone, vybTrue);
    login(*mine, QStringLiteral("mario"), QStringLiteral("CASSA2"));
    const auto onArticle = [&](const char *code) { return articleRow(mine, code); };
    const auto refused = [](const std::shared_ptr<clsDataSource> &ds, const char *what) {
        try {
            ds->setColValue(QStringLiteral("Prezzo"), Variant(9.0));
            ds->UpdateRow();
            ADD_FAILURE() << what << ": a price written since the row was read was overwritten";
        } catch (const com::ComError &e) {
            EXPECT_EQ(e.number(), modGlobal::kCancelledErrorNumber) << what << ": " << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(QStringLiteral("Ultima modifica dell'utente [mario]")))
                << what << ": " << e.description().toStdString();
        }
    };

    mine->BeginTrans(false);
    auto fourth = onArticle("T4");
    fourth->setColValue(QStringLiteral("Prezzo"), Variant(4.0));
    fourth->UpdateRow();
    auto first = onArticle("T1");
    auto second = onArticle("T2");
    auto third = onArticle("T3");
    auto other = onArticle("T2");
    other->setColValue(QStringLiteral("Prezzo"), Variant(7.0));
    other->UpdateRow();

    first->setColValue(QStringLiteral("Prezzo"), Variant(9.0));
    first->UpdateRow();
    EXPECT_EQ(second->ColValueNum(QStringLiteral("Prezzo")).toDouble(), 7.0) << "told of the other's write";
    second->setColValue(QStringLiteral("Prezzo"), Variant(8.0));
    second->UpdateRow();
    mine->ExecuteQueryDirect(QStringLiteral("UPDATE Articoli SET Prezzo = 5, vy_Signature = %1 WHERE Codice = 'T3'")
                                 .arg(mine->GetCurrentSignature(), 0, 'f', 11));
    refused(third, "changed by a statement");
    mine->CommitTrans();
    EXPECT_EQ(price(QStringLiteral("T1")), 9.0);
    EXPECT_EQ(price(QStringLiteral("T2")), 8.0);
    EXPECT_EQ(price(QStringLiteral("T3")), 5.0);
    EXPECT_EQ(price(QStringLiteral("T4")), 4.0);
}

// Inside a transaction, a row its own data source wrote and read back,
// written again after the library wrote another row of its table (as a
// document's header is after each of its rows), is not asked for its
// stored signature; a statement's change of it since the read-back is
// refused, and so, after the commit, is another workstation's.
TEST_P(DataSourceMultiUser, InsideATransactionARowWrittenAndReadBackIsWrittenAgainUnaskedUnlessChangedSince)
{
    kotest::StatementLog::install();
    for (const char *code : {"T1", "T2"}) addArticle(QString::fromLatin1(code));
    auto mine = workstation(oloLockNone, vybTrue);
    login(*mine, QStringLiteral("mario"), QStringLiteral("CASSA2"));
    auto header = articoli->GetDataSource(mine, oqoComplete, false, QStringLiteral("Codice = 'T1'"));
    ASSERT_TRUE(header->RowFirst());
    auto other = articleRow(mine, "T2");
    const auto write = [](const std::shared_ptr<clsDataSource> &ds, double price) {
        ds->setColValue(QStringLiteral("Prezzo"), Variant(price));
        ds->UpdateRow();
    };
    const auto refused = [&](const char *user, const char *what) {
        try {
            write(header, 9.0);
            ADD_FAILURE() << what << ": a price written since the row was read back was overwritten";
        } catch (const com::ComError &e) {
            EXPECT_EQ(e.number(), modGlobal::kCancelledErrorNumber) << what << ": " << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(QStringLiteral("Ultima modifica dell'utente [%1]").arg(QLatin1String(user))))
                << what << ": " << e.description().toStdString();
        }
        header->CancelRowIfNeeded();
    };

    mine->BeginTrans(false);
    // Written as a document's header is at its opening and after its first row.
    write(header, 1.0);
    write(other, 1.2);
    write(header, 1.5);
    for (const double price : {2.0, 3.0}) {
        write(other, price);
        const kotest::StatementLog log(*mine, kind());
        write(header, price + 0.5);
        EXPECT_EQ(log.count({QStringLiteral("SELECT vy_Signature")}), 0) << price;
    }
    EXPECT_EQ(header->ColValueNum(QStringLiteral("Prezzo")).toDouble(), 3.5);
    write(other, 4.0);
    mine->ExecuteQueryDirect(QStringLiteral("UPDATE Articoli SET Prezzo = 5, vy_Signature = %1 WHERE Codice = 'T1'")
                                 .arg(mine->GetCurrentSignature(), 0, 'f', 11));
    refused("mario", "changed by a statement");
    mine->CommitTrans();
    EXPECT_EQ(price(QStringLiteral("T1")), 5.0);
    EXPECT_EQ(price(QStringLiteral("T2")), 4.0);

    header->Refresh();
    ASSERT_TRUE(header->RowFirst());
    write(header, 6.0);
    auto luigi = peer(QStringLiteral("BANCO"), QStringLiteral("luigi"));
    ASSERT_EQ(luigi->send(QStringLiteral("login")), QStringLiteral("ok"));
    ASSERT_EQ(luigi->send(QStringLiteral("set T1 Prezzo 7")), QStringLiteral("ok"));
    mine->BeginTrans(false);
    write(other, 8.0);
    refused("luigi", "changed by another workstation after the commit");
    mine->CommitTrans();
    EXPECT_EQ(price(QStringLiteral("T1")), 7.0);
    EXPECT_EQ(price(QStringLiteral("T2")), 8.0);
    luigi->send(QStringLiteral("exit"));
}

// The signature asked of the database is the edited row's own: its
// neighbours' changed elsewhere leave it unchanged, its own is seen at once,
// and a row deleted elsewhere has none, so that its write is refused as gone
// rather than as changed by somebody.
TEST_P(DataSourceMultiUser, TheStoredSignatureAskedIsTheRowsOwnNotANeighboursAndNoneOnceDeletedElsewhere)
{
    const QStringList codes{QStringLiteral("C1"), QStringLiteral("C2"), QStringLiteral("C3"), QStringLiteral("C4")};
    for (const QString &code : codes) addArticle(code);
    auto mine = workstation(oloLockNone);
    login(*mine, QStringLiteral("mario"), QStringLiteral("CASSA2"));
    std::map<QString, std::shared_ptr<clsDataSource>> read;
    for (const QString &code : codes) {
        read[code] = articoli->GetDataSource(mine, QStringLiteral("Codice = '") + code + QLatin1Char('\''));
        ASSERT_TRUE(read[code]->RowFirst()) << code.toStdString();
    }
    const auto signElsewhere = [&](const QString &code, const QString &signature) {
        admin->execute(QStringLiteral("UPDATE Articoli SET vy_Signature = ") + signature
                       + QStringLiteral(" WHERE Codice = '") + code + QLatin1Char('\''));
    };

    signElsewhere(QStringLiteral("C1"), QStringLiteral("1.5"));
    signElsewhere(QStringLiteral("C3"), QStringLiteral("2.5"));
    EXPECT_TRUE(read[QStringLiteral("C1")]->RowSignatureChanged());
    EXPECT_FALSE(read[QStringLiteral("C2")]->RowSignatureChanged()) << "a neighbour's signature was read";
    EXPECT_TRUE(read[QStringLiteral("C3")]->RowSignatureChanged());
    signElsewhere(QStringLiteral("C2"), QStringLiteral("3.5"));
    EXPECT_TRUE(read[QStringLiteral("C2")]->RowSignatureChanged()) << "the signature read was an earlier one";

    admin->execute(QStringLiteral("DELETE FROM Articoli WHERE Codice = 'C4'"));
    auto &gone = *read[QStringLiteral("C4")];
    EXPECT_FALSE(gone.RowSignatureChanged()) << "a deleted row is compared with what the cursor holds";
    try {
        gone.setColValue(QStringLiteral("Prezzo"), Variant(9.0));
        gone.UpdateRow();
        ADD_FAILURE() << "a row deleted elsewhere was written";
    } catch (const com::ComError &e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("non sono più disponibili"))) << e.description().toStdString();
    }
}

// A change relative to the stored value that fails before it changes
// anything (a division by zero) or leaves the value as it was lets the row
// go for the other workstation; one that changes it holds the row until it
// is written.
TEST_P(DataSourceMultiUser, ARelativeChangeThatFailsLeavesTheRowFreeForTheOtherWorkstation)
{
    auto adder = articoli->GetDataSource(mario, QStringLiteral("1 = 0"));
    const Variant oid = adder->AddRow({{QStringLiteral("Codice"), Variant(QStringLiteral("B2"))},
                                       {QStringLiteral("Prezzo"), Variant(4.0)}});
    auto [ds, luigi, lock, unlock] = editing(QStringLiteral("B2"), oid);
    ASSERT_FALSE(HasFailure());

    for (const bool failing : {true, false}) {
        SCOPED_TRACE(failing ? "divided by zero" : "added nothing");
        if (failing) EXPECT_THROW(ds->setColValueDiv(QStringLiteral("Prezzo"), 0), com::ComError);
        else ds->setColValueAdd(QStringLiteral("Prezzo"), 0);
        EXPECT_FALSE(ds->RowEditing());
        EXPECT_FALSE(ds->LockedRowByThis());
        EXPECT_EQ(luigi->send(lock), QStringLiteral("ok")) << "a change that changed nothing still holds the row";
        EXPECT_EQ(luigi->send(unlock), QStringLiteral("ok"));
    }

    ds->setColValueAdd(QStringLiteral("Prezzo"), 1.5);
    EXPECT_TRUE(luigi->send(lock).startsWith(QStringLiteral("error "))) << "held while in edit";
    ds->UpdateRow();
    EXPECT_EQ(price(QStringLiteral("B2")), 5.5);
    EXPECT_EQ(luigi->send(lock), QStringLiteral("ok")) << "the write let the row go";
    luigi->send(QStringLiteral("exit"));
}

// A service's row in change adds to its article's price: a price the
// other workstation wrote before the add, or between two changes of the
// row, is added to and never written over.
TEST_P(DataSourceMultiUser, AnAddThroughAServicesRowAddsToThePriceTheOtherWorkstationLeft)
{
    const Variant article = addArticle(QStringLiteral("S1"), {}, 4.0);
    auto servizi = table(QStringLiteral("Servizi"));
    servizi->GetDataSource(mario, QStringLiteral("1 = 0"))
        ->AddRow({{servizi->ParentOIDColumnName(), article}, {QStringLiteral("Ore"), Variant(1.0)}});
    auto service = servizi->GetDataSource(mario, servizi->ParentOIDColumnName() + QStringLiteral(" = ") + article.toString());
    service->setMultiUserDataLock(oloLockEditRow);
    ASSERT_TRUE(service->RowFirst());
    EXPECT_EQ(service->ColValueNum(QStringLiteral("Prezzo")).toDouble(), 4.0);
    auto luigi = peer(QStringLiteral("BANCO"), QStringLiteral("luigi"));
    ASSERT_EQ(luigi->send(QStringLiteral("login")), QStringLiteral("ok"));
    const QString lock = QStringLiteral("lock ") + article.toString();
    const QString unlock = QStringLiteral("unlock ") + article.toString();

    for (const auto &[elsewhere, hours, expected] : {std::tuple{"7", 2.0, 10.0}, std::tuple{"20", 3.0, 23.0}}) {
        SCOPED_TRACE(elsewhere);
        service->setColValue(QStringLiteral("Ore"), Variant(hours));
        ASSERT_TRUE(service->RowEditing());
        ASSERT_EQ(luigi->send(QStringLiteral("set S1 Prezzo ") + QString::fromLatin1(elsewhere)), QStringLiteral("ok"));
        service->setColValueAdd(QStringLiteral("Prezzo"), 1.5);
        EXPECT_TRUE(luigi->send(lock).startsWith(QStringLiteral("error "))) << "the article is held from the add on";
        service->setColValueAdd(QStringLiteral("Prezzo"), 1.5);
        service->UpdateRow();
        EXPECT_EQ(price(QStringLiteral("S1")), expected);
        EXPECT_EQ(luigi->send(lock), QStringLiteral("ok")) << "the write let the article go";
        EXPECT_EQ(luigi->send(unlock), QStringLiteral("ok"));
    }
    luigi->send(QStringLiteral("exit"));
}

INSTANTIATE_TEST_SUITE_P(Engines, DataSourceMultiUser, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
