// Setting the parent of a row on each engine: by OID, by a data source, up
// the chain by name and by the unique values of the parent table, and the
// bad parents refused with nothing written.

#include "datasource_container_fixture.h"

#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/itfDefTable.h"
#include "util/modGlobal_errors.h"

#include <functional>
#include <optional>

using com::Variant;

namespace {

// Base the library's error numbers are counted from: an expected number below is this plus a krxr
// code, as in kErr + krxrSetDataError.
constexpr int32_t kErr = modGlobal::kErrorBase;

// Adds two helpers to the container archive: one asks the database which parent a row has, so a
// check doesn't rest on what the data source under test reports; the other packs name/value
// arguments the way the identify calls take them.
class DataSourceSetParent : public kotest::ContainerArchive {
protected:
    /// The parent OID a row holds in the database, read outside the library.
    long storedParent(const std::shared_ptr<clsTable> &table, int oid)
    {
        // The three names go in with a single arg call, which fills %1 to %3 in one pass; the OID
        // then takes the one placeholder left, %4.
        return scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4")
                          .arg(table->ParentOIDColumnName(), table->Name(), table->OIDColumnName())
                          .arg(oid))
            .toLong();
    }

    /// An array of Variants holding name/value pairs.
    static Variant pairs(std::initializer_list<Variant> items)
    {
        // Names and values alternate in one flat array, and the array is wrapped in a single
        // Variant, so a callee sees one argument however many pairs it holds.
        return Variant(com::SafeArray::fromList(std::vector<Variant>(items)));
    }
};

/// The services' class: writes down the references it is told of, with
/// the code of the element its data source stands on, and where it says so
/// the code it reads through the row.
class ServicesClass final : public itfSetData {
public:
    // Which references the class asks to be told of: no value stands for all of them, an empty
    // list for none, otherwise the names listed. The last test sets it anew for each case.
    std::optional<QStringList> heard;
    // With readsSource false the class declares that it won't look at the data source it is
    // handed, and the last test then expects a null one. throughRow makes it ask the row for the
    // element's code instead.
    bool readsSource = true, throughRow = false;
    QStringList told;
    std::optional<QStringList> HeardReferences(const clsTable &) const override { return heard; }
    bool ReadsReferencedSource() const override { return readsSource; }
    void OnUpdateReference(clsDataSource &row, std::shared_ptr<clsDataSource> &referenced, QString &reference, bool &,
                           bool &) override
    {
        // A dash stands for a null data source, which keeps "nothing was handed over" apart from
        // an element whose code is empty ("Categoria=").
        told << reference + QLatin1Char('=')
                    + (referenced ? referenced->ColValue(QStringLiteral("Codice")).toString() : QStringLiteral("-"));
        // A dotted name such as Categoria.Codice is resolved by the row itself, so the code can be
        // had even when the data source handed over is null.
        if (throughRow)
            told << reference + QStringLiteral(".Codice=")
                        + row.ColValue(reference + QStringLiteral(".Codice")).toString();
    }
};

/// The categories' class: counts the data sources made on its table.
class CategoriesClass final : public itfSetData {
public:
    // Only the answer given by HandlesSelect; it doesn't silence OnSelect. Cases of the last test
    // with false here still expect the count to rise when an element's data source is made.
    bool handlesSelect = true;
    int selected = 0;
    void OnSelect(clsDataSource &) override { ++selected; }
    bool HandlesSelect() const override { return handlesSelect; }
};

using kotest::failureOf;
using DSI = clsDataSourceInternal;

} // namespace

// Follows one service through four moves: by OID at rest, by data source at rest, by OID while in
// edit, and to the parent it already has. The database is asked after the first three, because
// when the link is written differs between them.
TEST_P(DataSourceSetParent, ARowMovesUnderAnotherParentByOIDOrDataSource)
{
    auto service = onRow(servizi, 3); // article 30
    service->setConfirmAllHierarchyModify(true);
    int told = 0;
    QString toldTable;
    // The int is never read. The pointer is what ties the connection to an owner, and elsewhere
    // its address is what disconnect takes.
    const auto listener = std::make_shared<int>(0);
    service->Events()->OnSetParent.connect(listener, [&](clsDataSource &, QString &table) {
        ++told;
        toldTable = table;
    });
    service->SetParent(Variant(int32_t(40)));
    EXPECT_FALSE(service->RowEditing(true)) << "a row at rest is written";
    EXPECT_EQ(storedParent(servizi, 3), 40);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(toldTable, QStringLiteral("Articoli"));
    // The linked parent is the data source the row keeps on its parent; after a move by OID it has
    // to stand on the new article as well, not just the link column.
    const auto linked = DSI::GetLinkedParent(*service);
    ASSERT_TRUE(linked);
    EXPECT_EQ(linked->RowOID().toLong(), 40);

    auto article = onRow(articoli, 50);
    service->SetParent(article);
    // Compares pointers: the data source passed in becomes the linked parent itself, not another
    // one opened on the same OID.
    EXPECT_EQ(DSI::GetLinkedParent(*service), article);
    EXPECT_EQ(storedParent(servizi, 3), 50);

    // A row in edit stays in edit: the new parent is written with it.
    service->setColValue(QStringLiteral("Ore"), Variant(9.0));
    service->SetParent(Variant(int32_t(60)));
    EXPECT_TRUE(service->RowEditing(true));
    // The move is pending at this point: the table still holds 50 from the step before, and 60
    // arrives with UpdateRow.
    EXPECT_EQ(storedParent(servizi, 3), 50);
    service->UpdateRow();
    EXPECT_EQ(storedParent(servizi, 3), 60);

    // The OID the row holds already, with no edit around: nothing happens.
    told = 0;
    // The count is reset first, so zero afterwards means that neither the event was raised nor an
    // edit opened for an unchanged OID.
    service->SetParent(Variant(int32_t(60)));
    EXPECT_EQ(told, 0);
    EXPECT_FALSE(service->RowEditing(true));
}

// Naming a table further up moves the row just below that table, not the row the call is made on.
// Here intervention 3 asks for article 70, and it is service 2, its parent, whose link goes from
// 20 to 70.
TEST_P(DataSourceSetParent, ANamedAncestorIsSetByTheLevelBelowIt)
{
    auto intervention = onRow(interventi, 3); // service 2, article 20
    intervention->setConfirmAllHierarchyModify(true);
    intervention->SetParent(Variant(int32_t(70)), QStringLiteral("Articoli"));
    EXPECT_EQ(storedParent(servizi, 2), 70) << "the service moved";
    EXPECT_EQ(storedParent(interventi, 3), 2) << "the intervention kept its service";
    // Read back by name from the intervention, two levels below the article, which shows that its
    // view of the chain follows the service's move.
    EXPECT_EQ(intervention->ParentRowOID(QStringLiteral("Articoli")).toLong(), 70);
}

// Two kinds of refusal are covered: parents that can't be used (no such row, null, wrong table,
// own child) and calls that name no valid parent table. Each case must raise its own number and
// text and leave service 1 under article 10, at rest.
TEST_P(DataSourceSetParent, BadParentsAreRefusedWithNothingWritten)
{
    auto service = onRow(servizi, 1); // article 10
    auto category = onRow(categorie, 1);
    auto ownIntervention = onRow(interventi, 1); // a child row of the service: a parent would close a cycle
    auto article = onRow(articoli, 1);
    struct Case {
        const char *what;
        std::function<void()> call;
        int32_t number;
        // A fragment, matched with contains, since some messages go on with more, such as the key
        // after "CHIAVE: ". A null OID prints as nothing, hence the two spaces in the second
        // case's text.
        const char *detail;
    };
    const Case cases[] = {
        {"an OID of no row", [&] { service->SetParent(Variant(int32_t(9999))); }, kErr + krxrInternalCancelException,
         "Errore in impostazione Parent con OID 9999 [Articoli] per l'elemento [Servizi], CHIAVE: "},
        {"no parent at all", [&] { service->SetParent(Variant::null()); }, kErr + krxrInternalCancelException,
         "Errore in impostazione Parent con OID  [Articoli] per l'elemento [Servizi]"},
        {"a row of another table", [&] { service->SetParent(category); }, kErr + krxrSetDataError,
         "Collegamento al DataSource Parent [Categorie] non valido"},
        {"its own child row", [&] { service->SetParent(ownIntervention); }, kErr + krxrSetDataError,
         "Collegamento al DataSource Parent [Interventi] non valido"},
        {"a table that is no parent", [&] { service->SetParent(Variant(int32_t(1)), QStringLiteral("Categorie")); },
         kErr + krxrInvalidArgument, "Tabella Parent [Categorie] non trovata, Tabella [Servizi]"},
        {"a table without parents", [&] { article->SetParent(Variant(int32_t(1))); }, kErr + krxrInvalidArgument,
         "Tabella Parent non trovata, Tabella [Articoli]"},
    };
    // The same service serves all the cases in turn, so a refusal that left an edit or a changed
    // link behind would also spoil the cases after it.
    for (const Case &c : cases) {
        const auto [number, text] = failureOf(c.call);
        EXPECT_EQ(number, c.number) << c.what << ": " << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.detail))) << c.what << ": " << text.toStdString();
        EXPECT_FALSE(service->RowEditing(true)) << c.what;
        // The link is checked twice, in the row and in the table: a refusal that undid only the
        // write would leave the row showing the bad parent.
        EXPECT_EQ(service->ColValue(servizi->ParentOIDColumnName()).toLong(), 10) << c.what;
        EXPECT_EQ(storedParent(servizi, 1), 10) << c.what;
    }
}

// SetUniqueParentIdentify looks in the name/value pairs for a parent link or for a complete unique
// key of the parent table, and moves the row when that gives another parent. Its result says
// whether the row moved, so finding the present parent returns false just as finding none does.
TEST_P(DataSourceSetParent, TheParentIsFoundByTheUniqueValuesOfItsTable)
{
    // The name of the reference to the parent, used here as the pair's name; the test of new rows
    // below passes the link by its OID column name as well.
    const QString link = servizi->ParentReferenceName();
    struct Case {
        const char *what;
        Variant pairs;
        bool result;
        long parent;
    };
    // The switch accepts "si" for any parent table, or a comma-separated list of table names
    // compared without regard to case: "Ordini,articoli" covers Articoli. It stops the search by
    // unique values, not an explicit link. The last case wraps the whole pairs array in another
    // array, as a caller passing on its own arguments would, and the inner pairs are still found.
    const Case cases[] = {
        {"a unique code", pairs({Variant(QStringLiteral("Codice")), Variant(QStringLiteral("A030"))}), true, 30},
        {"the explicit link wins",
         pairs({Variant(link), Variant(int32_t(40)), Variant(QStringLiteral("Codice")), Variant(QStringLiteral("A030"))}),
         true, 40},
        {"a blank link counts as none",
         pairs({Variant(link), Variant(QString()), Variant(QStringLiteral("Codice")), Variant(QStringLiteral("A050"))}),
         true, 50},
        {"switched off, the link still applies",
         pairs({Variant(QStringLiteral("@DisableParentIdentify@")), Variant(QStringLiteral("si")), Variant(link),
                Variant(int32_t(60)), Variant(QStringLiteral("Codice")), Variant(QStringLiteral("A030"))}),
         true, 60},
        {"switched off for the parent table by name",
         pairs({Variant(QStringLiteral("@DisableParentIdentify@")), Variant(QStringLiteral("Ordini,articoli")),
                Variant(QStringLiteral("Codice")), Variant(QStringLiteral("A030"))}),
         false, 10},
        {"the present parent's values", pairs({Variant(QStringLiteral("Codice")), Variant(QStringLiteral("A010"))}),
         false, 10},
        {"a code of no row", pairs({Variant(QStringLiteral("Codice")), Variant(QStringLiteral("Z999"))}), false, 10},
        {"forwarded whole as the only item",
         Variant(com::SafeArray::fromList(
             {pairs({Variant(QStringLiteral("Codice")), Variant(QStringLiteral("A070"))})})),
         true, 70},
    };
    for (const Case &c : cases) {
        auto service = onRow(servizi, 1); // article 10
        service->setConfirmAllHierarchyModify(true);
        // The row is at rest, so a move is in the table as soon as the call returns; no UpdateRow
        // comes between this and the next check.
        EXPECT_EQ(service->SetUniqueParentIdentify(false, true, c.pairs), c.result) << c.what;
        EXPECT_EQ(storedParent(servizi, 1), c.parent) << c.what;
        // Puts service 1 back under article 10. The cases share one database, and those that
        // expect 10 would fail after a move that was left standing.
        if (c.parent != 10) service->SetParent(Variant(int32_t(10)));
    }
    // Where SetParent raises an error for a table without parents, this call just returns false.
    EXPECT_FALSE(onRow(articoli, 10)->SetUniqueParentIdentify(false, true,
                                                              pairs({Variant(QStringLiteral("Codice")),
                                                                     Variant(QStringLiteral("A030"))})))
        << "a table without parent";
}

// A new service first gets a new article of its own. Once that article is given a code already in
// use, the final identification has to link the service to the stored article and drop the new
// one, or writing the service would bring in a second A030.
TEST_P(DataSourceSetParent, ANewParentRepeatingAnExistingKeyGivesWayToIt)
{
    // The condition matches no row, so the data source starts empty and NewRow has nothing else to
    // stand on.
    auto services = source(servizi, servizi->OIDColumnName() + QStringLiteral(" = 0"));
    services->setConfirmAllHierarchyModify(true);
    services->NewRow();
    const auto parent = services->GetParent();
    ASSERT_TRUE(parent->RowAdding()) << "a row without parent gets a new parent row";
    parent->setColValue(QStringLiteral("Codice"), Variant(QStringLiteral("A030")));
    // No pairs are passed: the values to search by are those typed into the new parent row, here
    // just the code A030.
    EXPECT_TRUE(services->SetUniqueParentIdentifyFinal());
    EXPECT_EQ(services->ColValue(servizi->ParentOIDColumnName()).toLong(), 30);
    EXPECT_FALSE(parent->RowAdding()) << "the parent row that was new is dropped";
    services->setColValue(QStringLiteral("Ore"), Variant(42.0));
    const Variant oid = services->UpdateRow();
    EXPECT_EQ(storedParent(servizi, int(oid.toLong())), 30);
    EXPECT_EQ(articlesWhere(QStringLiteral("Codice = 'A030'")), 1) << "no second article with the code";

    // GetUniqueParent is the lookup alone: it returns a data source on the article found, and null
    // when the values don't fill a unique index. A price is given in the second call, and that
    // identifies no article.
    const auto found = services->GetUniqueParent(false, Variant(com::SafeArray::fromList(
                                                            {Variant(QStringLiteral("Codice")), Variant(QStringLiteral("A120"))})));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->RowOID().toLong(), 120);
    EXPECT_FALSE(services->GetUniqueParent(false, Variant(com::SafeArray::fromList(
                                                      {Variant(QStringLiteral("Prezzo")), Variant(3.0)}))))
        << "no unique index is complete";
}

// The identification runs inside NewRow, from the values passed to it. An article's code given to
// a service is taken as a way to find the article; if none is found, or the search is switched
// off, the service gets a new parent row.
TEST_P(DataSourceSetParent, ANewRowGoesUnderTheParentItsValuesIdentify)
{
    const QString link = servizi->ParentOIDColumnName();
    // Builds the values of a new service: hours of 3 come first, then the pairs of the case. Names
    // are copied into QStrings during the call, which matters because some callers pass
    // constData() of a temporary byte array that is gone afterwards.
    const auto service = [&](std::initializer_list<std::pair<const char *, Variant>> pairs) {
        clsDataSource::FieldValues values{{QStringLiteral("Ore"), Variant(3.0)}};
        for (const auto &[name, value] : pairs) values.emplace_back(QString::fromLatin1(name), value);
        return values;
    };
    struct Case {
        const char *what;
        clsDataSource::FieldValues values;
        long parent; // 0: a new parent row
    };
    // A parent can be given by OID, by the text "OID:60", or by a data source standing on the
    // article; a code is the indirect way. Switching off for Ordini has no effect here, since the
    // parent table is Articoli.
    const Case cases[] = {
        {"an existing article's code", service({{"Codice", Variant(QStringLiteral("A030"))}}),
         30},
        {"identification switched off",
         service({{"Codice", Variant(QStringLiteral("A030"))}, {"@DisableParentIdentify@", Variant(QStringLiteral("si"))}}),
         0},
        {"switched off for another table only",
         service({{"Codice", Variant(QStringLiteral("A030"))}, {"@DisableParentIdentify@", Variant(QStringLiteral("Ordini"))}}),
         30},
        {"a code of no article", service({{"Codice", Variant(QStringLiteral("Z999"))}}), 0},
        {"an explicit link", service({{link.toLatin1().constData(), Variant(int32_t(40))}}), 40},
        {"an explicit link as an element text", service({{link.toLatin1().constData(), Variant(QStringLiteral("OID:60"))}}),
         60},
        {"the parent reference given the article's rows",
         service({{servizi->ParentReferenceName().toLatin1().constData(), clsDataSource::PairValue(onRow(articoli, 80))}}),
         80},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto ds = source(servizi, servizi->OIDColumnName() + QStringLiteral(" = 0"));
        ds->setConfirmAllHierarchyModify(true);
        ds->NewRow(c.values);
        const auto parent = ds->GetParent();
        // With an expected parent of 0 nothing is written: the test only looks at the parent row
        // being added, and the cancel at the end drops it.
        if (c.parent == 0) {
            EXPECT_TRUE(parent->RowAdding()) << "a parent row of its own";
        } else {
            EXPECT_FALSE(parent->RowAdding());
            EXPECT_EQ(ds->ColValue(link).toLong(), c.parent);
            const Variant oid = ds->UpdateRow();
            EXPECT_EQ(storedParent(servizi, int(oid.toLong())), c.parent);
            EXPECT_EQ(articlesWhere(QStringLiteral("Codice = 'A030'")), 1) << "no second article with the code";
        }
        // Reached both with a row still being added and with one already written, so CancelRow has
        // to be harmless on a row at rest.
        ds->CancelRow();
    }

    // Values given to a stored row move it too.
    auto first = onRow(servizi, 1); // article 10
    first->setConfirmAllHierarchyModify(true);
    // The code A050 belongs to another article, so it moves service 1 from 10 to 50. Writing it
    // into the present parent would rename article 10 and leave A050 twice.
    first->SetValues(service({{"Codice", Variant(QStringLiteral("A050"))}}));
    // Identification may already have written the move; only what is still pending needs
    // UpdateRow.
    if (first->RowChanging()) first->UpdateRow();
    EXPECT_EQ(storedParent(servizi, 1), 50);
    EXPECT_EQ(articlesWhere(QStringLiteral("Codice = 'A010'")), 1) << "the old article keeps its code";

    // A copy keeps its row's article, or starts an article of its own when asked not to look.
    auto copy = onRow(servizi, 2); // article 20
    copy->setConfirmAllHierarchyModify(true);
    copy->CopyNewRow();
    EXPECT_FALSE(copy->GetParent()->RowAdding());
    const Variant copied = copy->UpdateRow();
    EXPECT_EQ(storedParent(servizi, int(copied.toLong())), 20);
    EXPECT_EQ(articlesWhere(QStringLiteral("Codice = 'A020'")), 1);
    // The second argument switches the identification off for this copy. Its values would
    // otherwise lead back to an existing article, as they did for the first copy.
    copy->CopyNewRow({}, QStringLiteral("TRUE"));
    EXPECT_TRUE(copy->GetParent()->RowAdding());
    copy->CancelRow();
}

// Assigning the link column goes through the same steps as SetParent: the event is raised once, a
// row at rest is written immediately, and the linked parent follows. An assignment that only
// stored the number would leave the linked parent on article 30.
TEST_P(DataSourceSetParent, WritingTheParentLinkColumnSetsTheParent)
{
    auto service = onRow(servizi, 3); // article 30
    service->setConfirmAllHierarchyModify(true);
    int told = 0;
    const auto listener = std::make_shared<int>(0);
    service->Events()->OnSetParent.connect(listener, [&](clsDataSource &, QString &) { ++told; });
    service->setColValue(servizi->ParentOIDColumnName(), Variant(int32_t(40)));
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(service->RowEditing(true)) << "a row at rest is written, as SetParent writes it";
    EXPECT_EQ(storedParent(servizi, 3), 40);
    ASSERT_TRUE(DSI::GetLinkedParent(*service));
    EXPECT_EQ(DSI::GetLinkedParent(*service)->RowOID().toLong(), 40);

    // A link to no row is refused as SetParent refuses it, nothing written.
    const auto [number, text] =
        failureOf([&] { service->setColValue(servizi->ParentOIDColumnName(), Variant(int32_t(9999))); });
    // The same number as the "an OID of no row" case of SetParent above.
    EXPECT_EQ(number, kErr + krxrInternalCancelException) << text.toStdString();
    EXPECT_FALSE(service->RowEditing(true));
    EXPECT_EQ(storedParent(servizi, 3), 40);
}

// When a row gets a new parent, OnUpdateField is raised for the inherited columns whose value
// changes, with the row already showing the new value. The test collects these events for a new
// row, for a row two levels down and for a stored row, each with and without a listener that
// disturbs the parent data source.
TEST_P(DataSourceSetParent, TheRowHearsEachInheritedValueThatItsNewParentRowChanges)
{
    // Articles 30 and 37 share their quantity (2).
    const auto listener = std::make_shared<int>(0);
    // The inherited columns a row is told of, in the order told.
    const auto heard = [&](const std::shared_ptr<clsDataSource> &ds, bool moveParentOff, const std::function<void()> &act) {
        // The list is filled by a lambda holding it by reference, so the connection has to be cut
        // before this function returns; a later event, such as one from CancelRow, would write to
        // a list that no longer exists.
        QStringList names;
        bool moved = false;
        ds->Events()->OnUpdateField.connect(listener, [&](clsDataSource &row, QString &column) {
            std::shared_ptr<clsDefColumn> declared;
            if (!articoli->Columns()->ExistEx(column, false, declared) && !servizi->Columns()->ExistEx(column, false, declared))
                return;
            // System columns are left out, which keeps OIDs and the like from appearing in the
            // expected lists.
            if (declared->SystemField()) return;
            // The value is read through the row at the moment of the event, so the list shows what
            // a listener would see then, not what the row settles on later.
            names << column + QLatin1Char('=') + row.ColValue(column).toString();
            // The parent data source is moved off its row under the walk.
            if (moveParentOff && !moved) {
                // Set before the move, so that an event raised by the move itself can't start a
                // second one.
                moved = true;
                // RowLast and then RowNext leave the parent data source past its last row, with no
                // current row to read from.
                if (const auto parent = DSI::GetLinkedParent(row)) parent->RowLast(), parent->RowNext();
            }
        });
        act();
        ds->Events()->OnUpdateField.disconnect(listener.get());
        return names;
    };
    const QStringList article70{QStringLiteral("Codice=A070"), QStringLiteral("Descrizione=Articolo 231"),
                                QStringLiteral("Prezzo=70"), QStringLiteral("Quantita=0")};
    // Both passes expect the same lists: what the row is told must not depend on where the parent
    // data source stands while the columns are gone through.
    for (const bool moveParentOff : {false, true}) {
        SCOPED_TRACE(moveParentOff ? "the parent moved off its row by a listener" : "the listener only reads");
        // A new service under article 70 hears every column of the article.
        auto service = source(servizi, servizi->OIDColumnName() + QStringLiteral(" = 0"));
        EXPECT_EQ(heard(service, moveParentOff,
                        [&] { service->NewRow({{servizi->ParentOIDColumnName(), Variant(int32_t(70))}}); }),
                  article70);
        // Read after the events are over: with the parent moved off its row, the new service must
        // still show article 70's code.
        EXPECT_EQ(service->ColValue(QStringLiteral("Codice")).toString(), QStringLiteral("A070"));
        service->CancelRow();

        // A new intervention of service 7 hears its service's hours and its article's columns.
        auto intervention = source(interventi, interventi->OIDColumnName() + QStringLiteral(" = 0"));
        // The nearer level comes first: the service's own column, Ore, then the columns the
        // service itself inherits from its article, in the order of the list above.
        EXPECT_EQ(heard(intervention, moveParentOff,
                        [&] { intervention->NewRow({{interventi->ParentOIDColumnName(), Variant(int32_t(7))}}); }),
                  QStringList{QStringLiteral("Ore=7")} + article70);
        intervention->CancelRow();

        // A stored service moved from article 30 to 37 hears what differs: not the quantity.
        auto moving = onRow(servizi, 3);
        moving->setConfirmAllHierarchyModify(true);
        // From 30 to 37 the code, description and price change, while the quantity is 2 on both
        // sides and so is not told.
        EXPECT_EQ(heard(moving, moveParentOff, [&] { moving->SetParent(Variant(int32_t(37))); }),
                  (QStringList{QStringLiteral("Codice=A037"), QStringLiteral("Descrizione=Articolo 264"),
                               QStringLiteral("Prezzo=37")}));
        EXPECT_EQ(storedParent(servizi, 3), 37);
        // Back to article 30 for the second pass, which would otherwise move the service to the
        // parent it already has and hear nothing.
        moving->SetParent(Variant(int32_t(30)));
    }
}

// Shows that inherited values aren't copied in advance: the listener changes the parent row during
// the first event, and the events that follow must carry the changed values.
TEST_P(DataSourceSetParent, EachInheritedValueIsReadAsTheParentRowHoldsItWhenItsTurnComes)
{
    // What a listener of the first inherited column told does to the parent
    // row is seen by the reads of the columns after it (the parent's write
    // is told to the row at once, as the row follows its parent).
    struct Case {
        const char *what;
        std::function<void(clsDataSource &parent)> act;
        QStringList heard;
    };
    const QString code = QStringLiteral("Codice=A070"), description = QStringLiteral("Descrizione=Articolo 231");
    // A write to the parent raises an event of its own inside the first one, so the written column
    // is heard twice. With the price set to 99 the order is Codice, Prezzo=99 from the write,
    // Descrizione, Prezzo=99 on its own turn, Quantita. Refresh adds no event, so that list equals
    // the plain one.
    const std::vector<Case> cases{
        {"the listener only reads", [](clsDataSource &) {},
         {code, description, QStringLiteral("Prezzo=70"), QStringLiteral("Quantita=0")}},
        {"the listener writes a later column of the parent row",
         [](clsDataSource &parent) { parent.setColValue(QStringLiteral("Prezzo"), Variant(99.0)); },
         {code, QStringLiteral("Prezzo=99"), description, QStringLiteral("Prezzo=99"), QStringLiteral("Quantita=0")}},
        {"the listener blanks a later column of the parent row",
         [](clsDataSource &parent) { parent.setColValue(QStringLiteral("Descrizione"), Variant(QString())); },
         {code, QStringLiteral("Descrizione="), QStringLiteral("Descrizione="), QStringLiteral("Prezzo=70"),
          QStringLiteral("Quantita=0")}},
        {"the listener reads the parent rows again", [](clsDataSource &parent) { parent.Refresh(); },
         {code, description, QStringLiteral("Prezzo=70"), QStringLiteral("Quantita=0")}},
    };
    const auto listener = std::make_shared<int>(0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto service = source(servizi, servizi->OIDColumnName() + QStringLiteral(" = 0"));
        QStringList names;
        service->Events()->OnUpdateField.connect(listener, [&](clsDataSource &row, QString &column) {
            std::shared_ptr<clsDefColumn> declared;
            // Keeps the article's own columns only, so the service's link and hours stay out of
            // the list.
            if (!articoli->Columns()->ExistEx(column, false, declared) || declared->SystemField()) return;
            names << column + QLatin1Char('=') + row.ColValue(column).toString();
            // True for the first event alone. The entry is added before the action runs, so the
            // nested event caused by a write finds two entries and doesn't write again.
            if (names.size() == 1)
                if (const auto parent = DSI::GetLinkedParent(row)) c.act(*parent);
        });
        service->NewRow({{servizi->ParentOIDColumnName(), Variant(int32_t(70))}});
        service->Events()->OnUpdateField.disconnect(listener.get());
        EXPECT_EQ(names, c.heard);
        service->CancelRow();
        // Drops whatever the listener left pending in the parent row; the next case expects
        // article 70 with its original price and description.
        if (const auto parent = DSI::GetLinkedParent(*service)) parent->CancelRow();
    }
}

// Making a data source on the referenced element costs work, so the row does it only when someone
// may use it. The test swaps in classes that record what they are told, and counts the data
// sources made on the categories to see whether the element's was among them.
TEST_P(DataSourceSetParent, AnInheritedReferenceIsToldWithItsElementWhereverAnyoneMaySeeIt)
{
    // A new service under an article is told of the article's category:
    // with a data source on it for whoever may look at one (a listener, a
    // class that names the reference and looks at what it is handed, a
    // class of the categories acting on what is made on them), without one
    // where nobody would. Articles 70 and 71 have categories of their own:
    // what is told or read under the second is never the first's.
    const auto categoryOf = [&](int article) {
        // Reads the category's code by joining the tables directly, outside the library, so the
        // lookup adds nothing to the count of data sources made.
        return scalar(QStringLiteral("SELECT c.Codice FROM Categorie c JOIN %1 a ON a.%2 = c.%3 WHERE a.%4 = %5")
                          .arg(articoli->Name(), articoli->ReferenceOIDColumnName(QStringLiteral("Categoria")),
                               categorie->OIDColumnName(), articoli->OIDColumnName())
                          .arg(article))
            .toString();
    };
    ASSERT_FALSE(categoryOf(70).isEmpty());
    // Without two different categories, an element left over from article 70 would pass unnoticed
    // under article 71.
    ASSERT_NE(categoryOf(70), categoryOf(71));
    const auto services = std::make_shared<ServicesClass>();
    const auto categories = std::make_shared<CategoriesClass>();
    // The tables' present classes are kept to be put back at the end. Checks made after the swap
    // should stay EXPECT: a failing ASSERT would return and leave the recording classes in place.
    const auto servicesBefore = servizi->DataNotificationObject();
    const auto categoriesBefore = categorie->DataNotificationObject();
    servizi->setDataNotificationObject(services);
    categorie->setDataNotificationObject(categories);
    struct Case {
        const char *what;
        std::optional<QStringList> heard;
        // The three answers of the recording classes, then whether a listener is connected to the
        // row's own event.
        bool readsSource, throughRow, handlesSelect, listening;
        QStringList toldToClass, toldToListener; // %1: the article's category
        bool elementMade;
    };
    const QString told = QStringLiteral("Categoria=%1");
    // "nobody" first: the data sources made on the categories without the element's.
    const std::vector<Case> cases{
        {"nobody", QStringList(), true, false, false, false, {}, {}, false},
        {"a class hearing every reference", std::nullopt, true, false, false, false, {told}, {}, true},
        {"a class naming the reference", QStringList{QStringLiteral("Categoria")}, true, false, false, false, {told},
         {}, true},
        {"a class naming the reference that never looks at what it is handed",
         QStringList{QStringLiteral("Categoria")}, false, false, false, false, {QStringLiteral("Categoria=-")}, {},
         false},
        {"a class that reads the element through the row instead",
         QStringList{QStringLiteral("Categoria")}, false, true, false, false,
         {QStringLiteral("Categoria=-"), QStringLiteral("Categoria.Codice=%1")}, {}, true},
        {"a listener beside a class that never looks", std::nullopt, false, false, false, true,
         {QStringLiteral("Categoria=%1")}, {told}, true},
        {"a class of the categories acting on their data sources", QStringList(), true, false, true, false, {}, {},
         true},
    };
    const auto listener = std::make_shared<int>(0);
    // How many data sources a new service makes on the categories when nobody looks at the
    // element. It is measured by the first case under article 70; later cases expect that number,
    // or one more where the element's is made.
    int selectedWithoutElement = 0;
    // Puts the category's code into the entries that have a placeholder. The others are passed
    // over, because arg on a text without one prints a warning.
    const auto with = [](const QStringList &list, const QString &code) {
        QStringList out;
        for (const QString &item : list) out << (item.contains(QLatin1String("%1")) ? item.arg(code) : item);
        return out;
    };
    for (const Case &c : cases) {
        // Article 71 follows 70 with the same settings, so anything kept from the first would show
        // up as the wrong code.
        for (const int article : {70, 71}) {
            SCOPED_TRACE(std::string(c.what) + ", article " + std::to_string(article));
            services->heard = c.heard;
            services->readsSource = c.readsSource;
            services->throughRow = c.throughRow;
            services->told.clear();
            categories->handlesSelect = c.handlesSelect;
            categories->selected = 0;
            // Set again after its answers have changed and before the data source is made, so the
            // new service meets the class as this case describes it.
            servizi->setDataNotificationObject(services);
            auto service = source(servizi, servizi->OIDColumnName() + QStringLiteral(" = 0"));
            QStringList heardByListener;
            if (c.listening)
                service->Events()->OnUpdateReference.connect(
                    listener, [&](clsDataSource &, std::shared_ptr<clsDataSource> &referenced, QString &reference,
                                  bool &, bool &) {
                        if (reference != u"Categoria") return;
                        heardByListener << reference + QLatin1Char('=')
                                               + (referenced ? referenced->ColValue(QStringLiteral("Codice")).toString()
                                                             : QStringLiteral("-"));
                    });
            service->NewRow({{servizi->ParentOIDColumnName(), Variant(int32_t(article))}});
            const QString code = categoryOf(article);
            // The filter keeps any entry containing the name, so both "Categoria=-" and
            // "Categoria.Codice=" are compared, in the order told.
            EXPECT_EQ(services->told.filter(QStringLiteral("Categoria")), with(c.toldToClass, code));
            EXPECT_EQ(heardByListener, with(c.toldToListener, code));
            // The row has to inherit the category's OID in each case, even where no data source on
            // the category was made and nobody was told.
            EXPECT_EQ(service->ColReferenceOID(QStringLiteral("Categoria")).toString(),
                      scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4")
                                 .arg(articoli->ReferenceOIDColumnName(QStringLiteral("Categoria")), articoli->Name(),
                                      articoli->OIDColumnName())
                                 .arg(article))
                          .toString());
            // The element's data source is made, and told to the categories' class, only where anyone may see it.
            if (c.elementMade) EXPECT_EQ(categories->selected, selectedWithoutElement + 1);
            else if (article == 70) selectedWithoutElement = categories->selected;
            else EXPECT_EQ(categories->selected, selectedWithoutElement);
            // Runs in cases that connected no listener too. It comes before CancelRow because the
            // lambda writes to a list local to this pass.
            service->Events()->OnUpdateReference.disconnect(listener.get());
            service->CancelRow();
            if (const auto parent = DSI::GetLinkedParent(*service)) parent->CancelRow();
        }
    }
    servizi->setDataNotificationObject(servicesBefore);
    categorie->setDataNotificationObject(categoriesBefore);
}

// Runs each test of the fixture once for each entry of kEngines, with the engine's name in the
// test name.
INSTANTIATE_TEST_SUITE_P(Engines, DataSourceSetParent, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
