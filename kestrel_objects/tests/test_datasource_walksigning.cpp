// A new row told of its parent row's references, one after the other, on
// each engine: the signature it holds when each is told, and when the walk
// is over, as whatever a class does between them leaves it.

#include "datasource_fixture.h"

#include "definitions/itfDefTable.h"

#include <functional>

using com::Variant;

namespace {

/// Models: three references to the categories, told in this order.
class tblModelli final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Modelli"));
        identity.setDescription(QStringLiteral("Modelli"));
        identity.setVersion(1);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) override
    {
        col.Add(QStringLiteral("Nome"), krxdText, 20);
        ref.Add(QStringLiteral("Linea"), QStringLiteral("Categorie"));
        ref.Add(QStringLiteral("Gruppo"), QStringLiteral("Categorie"));
        ref.Add(QStringLiteral("Famiglia"), QStringLiteral("Categorie"));
    }
};

/// Variants: rows of a model, which they inherit.
class tblVarianti final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Varianti"));
        identity.setDescription(QStringLiteral("Varianti"));
        identity.setParentTableName(QStringLiteral("Modelli"));
        identity.setVersion(1);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Taglia"), krxdText, 10);
    }
};

/// The variants' class: hears the middle reference alone, and there does
/// what the case asks with the row's signature as it finds it.
class VariantsClass final : public itfSetData {
public:
    std::function<void(clsDataSource &row)> act;
    std::optional<QStringList> HeardReferences(const clsTable &) const override
    {
        return QStringList{QStringLiteral("Gruppo")};
    }
    bool ReadsReferencedSource() const override { return false; }
    void OnUpdateReference(clsDataSource &row, std::shared_ptr<clsDataSource> &, QString &, bool &, bool &) override
    {
        if (act) act(row);
    }
};

class WalkSigning : public kotest::DataSourceArchive {
protected:
    void addTables() override
    {
        modelli = clsDatabaseInternal::AddTable(*db, std::make_shared<tblModelli>());
        varianti = clsDatabaseInternal::AddTable(*db, std::make_shared<tblVarianti>());
    }

    void SetUp() override
    {
        DataSourceArchive::SetUp();
        if (HasFatalFailure()) return;
        varianti->setDataNotificationObject(rules);
        admin->execute(QStringLiteral("INSERT INTO Modelli (Nome, %1, %2, %3) VALUES ('M1', 1, 2, 3)")
                           .arg(modelli->ReferenceOIDColumnName(QStringLiteral("Linea")),
                                modelli->ReferenceOIDColumnName(QStringLiteral("Gruppo")),
                                modelli->ReferenceOIDColumnName(QStringLiteral("Famiglia"))));
        model = scalar(QStringLiteral("SELECT %1 FROM Modelli").arg(modelli->OIDColumnName())).toLong();
    }

    double signatureOf(clsDataSource &row) { return row.ColValue(varianti->SignatureColumnName(false)).toDouble(); }

    std::shared_ptr<VariantsClass> rules = std::make_shared<VariantsClass>();
    std::shared_ptr<clsTable> modelli, varianti;
    long model = 0;
};

} // namespace

TEST_P(WalkSigning, ANewRowIsSignedAgainAfterAnythingChangedItBetweenTwoReferencesItIsToldOf)
{
    // The class acts when the middle reference is told; the last one comes
    // after it. Signatures only grow within a run, so a stamp later than the
    // one the class found was given after it acted.
    struct Case {
        const char *what;
        std::function<void(clsDataSource &row)> change;
        bool signedAfter; // signed again after the class acted
    };
    const std::vector<Case> cases{
        {"the class writes the signature",
         [&](clsDataSource &row) {
             Variant odd(0.25);
             row.SetColValueInternal(Variant(varianti->SignatureColumnName(false)), odd, true);
         },
         true},
        {"the class writes a column of the row",
         [](clsDataSource &row) { row.setColValue(QStringLiteral("Taglia"), Variant(QStringLiteral("XL"))); }, true},
        {"the class writes a column of the row with its events off",
         [](clsDataSource &row) {
             row.Events()->setDisableEvents(true);
             row.setColValue(QStringLiteral("Taglia"), Variant(QStringLiteral("XS")));
             row.Events()->setDisableEvents(false);
         },
         true},
        {"the class only reads", [](clsDataSource &row) { (void)row.ColValue(QStringLiteral("Nome")); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const double before = cn->GetCurrentSignature();
        double found = 0;
        rules->act = [&](clsDataSource &row) {
            found = signatureOf(row);
            c.change(row);
        };
        auto variant = source(varianti, varianti->OIDColumnName() + QStringLiteral(" = 0"));
        variant->NewRow({{varianti->ParentOIDColumnName(), Variant(int32_t(model))}});
        rules->act = nullptr;
        EXPECT_GT(found, before) << "the row is signed when the class is told";
        const double after = signatureOf(*variant);
        EXPECT_NE(after, 0.25);
        if (c.signedAfter) EXPECT_GT(after, found);
        else EXPECT_GE(after, found);
        // The write signs the row as it goes in, whatever the walk left.
        variant->setColValue(QStringLiteral("Taglia"), Variant(QStringLiteral("M")));
        const Variant oid = variant->UpdateRow();
        const double stored = scalar(QStringLiteral("SELECT %1 FROM Varianti WHERE %2 = %3")
                                         .arg(varianti->SignatureColumnName(false), varianti->OIDColumnName(),
                                              oid.toString()))
                                  .toDouble();
        EXPECT_GE(stored, after);
        EXPECT_NEAR(stored, signatureOf(*variant), 1e-9);
    }
}

TEST_P(WalkSigning, EveryReferenceToldSignsTheRowAgainWhereAListenerHearsItsSignatureWritten)
{
    // A listener of the row's columns hears the signature written as each
    // reference is told, after the class as before it.
    int heard = 0, heardWhenToldOfGroup = -1;
    const QString signature = varianti->SignatureColumnName(false);
    rules->act = [&](clsDataSource &) { heardWhenToldOfGroup = heard; };
    auto variant = source(varianti, varianti->OIDColumnName() + QStringLiteral(" = 0"));
    const auto listener = std::make_shared<int>(0);
    variant->Events()->OnUpdateField.connect(listener, [&](clsDataSource &, QString &column) {
        if (column.compare(signature, Qt::CaseInsensitive) == 0) ++heard;
    });
    variant->NewRow({{varianti->ParentOIDColumnName(), Variant(int32_t(model))}});
    rules->act = nullptr;
    variant->Events()->OnUpdateField.disconnect(listener.get());
    // Linea and Gruppo before the class, Famiglia after it.
    EXPECT_GE(heardWhenToldOfGroup, 2);
    EXPECT_EQ(heard - heardWhenToldOfGroup, 1);
    variant->CancelRow();
}

INSTANTIATE_TEST_SUITE_P(Engines, WalkSigning, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
