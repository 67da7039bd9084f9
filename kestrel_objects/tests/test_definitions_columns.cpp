// What a table class declares about its table and its columns: the identity
// with its defaults and presentations, and the column collection with its
// reserved names, duplicate names through the parent chain, lookups, key
// columns, groups and default levels.

#include "definitions_support.h"

#include "definitions/clsItemPresentation.h"

using com::Variant;
using kotest::libraryError;
using kotest::tableClass;
using kotest::tableOf;

TEST(DefTableIdentity, ANewIdentityHasTheDocumentedDefaultsAndSecondNames)
{
    clsDefTableIdentity identity;

    EXPECT_EQ(identity.Version(), 1.0);
    for (Kestrel_UserAccessLevel level : {identity.UALevelForEdit(), identity.UALevelForView(), identity.UALevelForAdd(),
                                          identity.UALevelForDelete()})
        EXPECT_EQ(level, krulUserMissingParam);
    EXPECT_TRUE(identity.MantainIndirectChangesNotification());
    EXPECT_FALSE(identity.TemporaryData());
    EXPECT_EQ(identity.InheritanceType(), oitLinkToParent);

    identity.setDescription(QStringLiteral("Articoli"));
    EXPECT_EQ(identity.TableDescription(), QStringLiteral("Articoli"));
    identity.setTableDescription(QStringLiteral("Merci"));
    EXPECT_EQ(identity.Description(), QStringLiteral("Merci"));
    identity.setParentObjectName(QStringLiteral("tblProdotti"));
    EXPECT_EQ(identity.ParentTableName(), QStringLiteral("tblProdotti"));
}

TEST(DefTableIdentity, LanguagesAreKeyedByTheirNumberAndTheirDescriptionDefaultsToTheName)
{
    clsDefTableIdentity identity;

    const auto english = identity.AddLanguage(ollEnglish, QStringLiteral("Items"));
    const auto italian = identity.AddLanguage(ollItalian, QStringLiteral("Articoli"), QStringLiteral("Merce in vendita"));

    EXPECT_EQ(english->Description(), QStringLiteral("Items"));
    EXPECT_EQ(italian->Description(), QStringLiteral("Merce in vendita"));
    const com::ComError twice = raisedError([&] { identity.AddLanguage(ollDefault, QStringLiteral("Altro")); });
    EXPECT_EQ(twice.number(), com::vbErrKeyExists) << "ollDefault and ollItalian share a key";
    EXPECT_EQ(italian->PresentationName(), QStringLiteral("Articoli")) << "the first presentation stays";
}

TEST(DefTableIdentity, TheFillerIsOneCharacterAndEmptyInitialValuesAreEmpty)
{
    clsDefTableIdentity identity;
    identity.setTextFillerChar(QStringLiteral("*"));

    const com::ComError error = raisedError([&] { identity.setTextFillerChar(QStringLiteral("**")); });

    EXPECT_EQ(error.number(), libraryError(krxrInvalidArgument));
    EXPECT_TRUE(error.description().startsWith(QStringLiteral("[clsDefTableIdentity] - ")));
    EXPECT_TRUE(error.description().endsWith(
        QStringLiteral("Il carattere predefinito di riempimento dei campi testo non è valido (max 1 car.)")));
    EXPECT_EQ(identity.TextFillerChar(), QStringLiteral("*")) << "the previous filler stays";
    identity.setTextFillerChar({});
    EXPECT_EQ(identity.TextFillerChar(), QString());
    identity.setInitialTextFieldsValue(Variant::null());
    EXPECT_TRUE(identity.InitialTextFieldsValue().isEmpty());
    identity.setInitialNumericFieldsValue(Variant(int16_t(0)));
    EXPECT_EQ(identity.InitialNumericFieldsValue().toLong(), 0);
}

TEST(DefTableIdentity, TheTableTakesTheIdentityAndCompletesItsLevels)
{
    struct LevelCase {
        Kestrel_UserAccessLevel view, edit, add, del;
        Kestrel_UserAccessLevel wantView, wantEdit, wantAdd, wantDelete;
    };
    const Kestrel_UserAccessLevel missing = krulUserMissingParam;
    const LevelCase cases[] = {
        {missing, missing, missing, missing, krulUserGuest, krulUserDefault, krulUserDefault, krulUserDefault},
        // Add -1 is not below view -10: delete takes the edit level.
        {missing, krulUserAdmin, krulUserDownLevel1, missing, krulUserGuest, krulUserAdmin, krulUserDownLevel1,
         krulUserAdmin},
        // Add 0 is below view 1: delete takes the add level.
        {krulUserAdmin, krulUserAdmin, krulUserDefault, missing, krulUserAdmin, krulUserAdmin, krulUserDefault,
         krulUserDefault},
    };
    for (const LevelCase &c : cases) {
        const auto db = clsDatabaseInternal::Create(QStringLiteral("Prove"));
        const auto table = clsDatabaseInternal::AddTable(*db, tableClass("Merci", {}, [&c](clsDefTableIdentity &identity) {
            identity.setUALevelForView(c.view);
            identity.setUALevelForEdit(c.edit);
            identity.setUALevelForAdd(c.add);
            identity.setUALevelForDelete(c.del);
            identity.setTemporaryData(true);
            identity.setMantainIndirectChangesNotification(false);
            identity.AddLanguage(ollEnglish, QStringLiteral("Goods"));
        }));

        EXPECT_EQ(table->UALevelForView(), c.wantView);
        EXPECT_EQ(table->UALevelForEdit(), c.wantEdit);
        EXPECT_EQ(table->UALevelForAdd(), c.wantAdd);
        EXPECT_EQ(table->UALevelForDelete(), c.wantDelete);
        EXPECT_TRUE(table->TemporaryData());
        EXPECT_FALSE(table->MantainIndirectChangesNotification());
        EXPECT_EQ(table->PresentationNameByLanguage(ollEnglish), QStringLiteral("Goods"));
    }
}

// ---------------------------------------------------------------- the column collection

TEST(ColumnCollection, ReservedNamesAreForSystemTablesOnly)
{
    const char *reserved[] = {"oidCliente", "VY_Nota", "@Riga"};
    for (const char *name : reserved) {
        const auto db = clsDatabaseInternal::Create(QStringLiteral("Prove"));
        com::ComError error(0, {}, {});

        const auto table = clsDatabaseInternal::AddTable(*db, tableClass("Merci", [&](clsDefColumns &col, clsDefIndexes &, clsDefReferences &) {
            error = raisedError([&] { col.Add(QString::fromUtf8(name), krxdText, 10); });
        }));

        EXPECT_EQ(error.number(), libraryError(krxrInvalidArgument)) << name;
        EXPECT_TRUE(error.description().endsWith(QStringLiteral("Campo [") + QString::fromUtf8(name)
                                                 + QStringLiteral("], non possono essere definiti campi che iniziano "
                                                                  "con OID")))
            << error.description().toStdString();
        EXPECT_FALSE(table->Columns()->Exist(QString::fromUtf8(name))) << "nothing is added";
    }

    // The library's own tables use them: every such column is a system column.
    const auto db = clsDatabaseInternal::Create(QStringLiteral("Prove"));
    const auto lockedRows = db->Tables()->Item(Variant(clsDatabase::GetSysTableName_LockedRows()))->Columns();
    EXPECT_TRUE(lockedRows->Item(QStringLiteral("OID_LoggedUser"))->SystemField());
    EXPECT_FALSE(lockedRows->Item(QStringLiteral("RowOID"))->SystemField());
}

TEST(ColumnCollection, ANameIsDeclaredOnceAlongTheParentChain)
{
    const auto parent = tableClass("Prodotti", [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) {
        col.Add(QStringLiteral("Codice"), krxdText, 10);
        ref.Add(QStringLiteral("Marca"), QStringLiteral("tblProdotti"));
    });
    struct Case {
        const char *name;
        const char *detail;
    };
    const Case cases[] = {
        {"codice", "Campo [codice] gia' definito nella tabella [tblProdotti]"},
        {"Marca", "Campo [Marca] gia' definito come Reference nella tabella [tblProdotti]"},
        {"Peso", "Campo [Peso] gia' definito nella tabella [tblRicambi]"},
    };
    for (const Case &c : cases) {
        const auto db = clsDatabaseInternal::Create(QStringLiteral("Prove"));
        clsDatabaseInternal::AddTable(*db, parent);
        com::ComError error(0, {}, {});
        const auto child = [&](clsDefColumns &col, clsDefIndexes &, clsDefReferences &) {
            col.Add(QStringLiteral("Peso"), krxdDouble);
            error = raisedError([&] { col.Add(QString::fromUtf8(c.name), krxdText, 10); });
        };

        const auto table = clsDatabaseInternal::AddTable(*db, tableClass("Ricambi", child, [](clsDefTableIdentity &identity) {
            identity.setParentObjectName(QStringLiteral("tblProdotti"));
        }));

        EXPECT_EQ(error.number(), libraryError(krxrInvalidArgument)) << c.name;
        EXPECT_TRUE(error.description().startsWith(QStringLiteral("[tblRicambi] - ")));
        EXPECT_TRUE(error.description().endsWith(QString::fromUtf8(c.detail))) << error.description().toStdString();
        EXPECT_EQ(table->Columns()->Count(), 4) << "Peso, the library's OID and vy_Signature, the parent link";
        EXPECT_TRUE(table->Columns()->Exist(QStringLiteral("OID_vyParent_Prodotti")));
    }
}

TEST(ColumnCollection, LookupsRaiseWithTheTableAndTheName)
{
    const auto db = clsDatabaseInternal::Create(QStringLiteral("Prove"));
    const auto table = clsDatabaseInternal::AddTable(*db, tableClass("Articoli", [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &) {
        col.Add(QStringLiteral("Codice"), krxdText, 10);
        col.Add(QStringLiteral("Foto"), krxdImageFileEmbedded, 0, QStringLiteral("Codice"));
    }));
    const auto columns = table->Columns();

    const com::ComError missing = raisedError([&] { columns->Item(QStringLiteral("Prezzo")); });
    const com::ComError dotted = raisedError([&] { columns->Item(QStringLiteral("Listini.Prezzo")); });
    const com::ComError position = raisedError([&] { columns->Item(99); });

    EXPECT_EQ(missing.number(), com::vbErrInvalidCall);
    EXPECT_TRUE(missing.description().startsWith(QStringLiteral("[tblArticoli.Prezzo], campo non identificato (")));
    EXPECT_TRUE(dotted.description().startsWith(QStringLiteral("[Listini.Prezzo], campo non identificato (")));
    EXPECT_EQ(position.number(), com::vbErrSubscript);
    EXPECT_EQ(columns->Item(QStringLiteral("CODICE")), columns->Item(1)) << "names compare without case";
    EXPECT_TRUE(columns->HaveEmbeddedFileCols());
    EXPECT_FALSE(columns->HaveCustomCols()) << "an embedded file's definition does not count";
    EXPECT_EQ(columns->SignatureColumn()->Name(), QStringLiteral("vy_Signature"));
}

TEST(ColumnCollection, TheKeyColumnsMustBeDeclaredWithAShortDefinition)
{
    const auto db = clsDatabaseInternal::Create(QStringLiteral("Prove"));
    QString longDefinition = QStringLiteral("Codice");
    while (longDefinition.size() <= 255) longDefinition += QStringLiteral(" & Codice");
    std::vector<com::ComError> errors;
    const auto table = clsDatabaseInternal::AddTable(*db, tableClass("Listini", [&](clsDefColumns &col, clsDefIndexes &, clsDefReferences &) {
        col.Add(QStringLiteral("Codice"), krxdText, 10);
        col.Add(QStringLiteral("Lungo"), krxdText, 0, longDefinition);
        errors.push_back(raisedError([&] { col.setCustomOIDColumnName(QStringLiteral("Manca")); }));
        errors.push_back(raisedError([&] { col.setCustomParentOIDColumnName(QStringLiteral("Lungo")); }));
        EXPECT_EQ(col.OIDColumnName(), QStringLiteral("OID")) << "nothing set so far";
        col.setCustomOIDColumnName(QStringLiteral("Codice"));
    }));

    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].number(), libraryError(krxrInvalidArgument));
    EXPECT_TRUE(errors[0].description().endsWith(
        QStringLiteral("Il Campo [Manca] da impostare come OID non è stato definito nella tabella [tblListini]")));
    EXPECT_EQ(errors[1].number(), libraryError(krxrInvalidOperation));
    EXPECT_TRUE(errors[1].description().endsWith(
        QStringLiteral("Il Campo [Lungo] da impostare come Parent OID contiene una definizione troppo lunga (max 255)")));
    EXPECT_EQ(table->OIDColumnName(), QStringLiteral("Codice"));
    EXPECT_FALSE(table->Columns()->Exist(QStringLiteral("OID"))) << "a table keyed by its own column gets no OID";
}

TEST(ColumnCollection, GroupsAndDefaultLevelsHoldForTheColumnsDeclaredAfterThem)
{
    const auto db = clsDatabaseInternal::Create(QStringLiteral("Prove"));
    const auto table = clsDatabaseInternal::AddTable(*db, tableClass(
        "Clienti",
        [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &) {
            col.Add(QStringLiteral("Codice"), krxdText, 10);
            col.SetGroupName(QStringLiteral("Indirizzo")).SetUALevelForEdit(krulUserAdmin);
            col.Add(QStringLiteral("Via"), krxdText, 40);
            col.Add(QStringLiteral("Note"), krxdText, 40, {}, {}, krulUserSystem, krulUserMissingParam,
                    krulUserMissingParam, true, {}, {}, QStringLiteral("Altro"));
            col.ResetGroupName().SetUALevelForEdit(krulUserMissingParam);
            col.Add(QStringLiteral("Fido"), krxdCurrency);
        },
        [](clsDefTableIdentity &identity) {
            identity.setUALevelForEdit(krulUserAdmin);
            identity.setUALevelForAdd(Kestrel_UserAccessLevel(5));
        }));
    const auto columns = table->Columns();

    struct Expected {
        const char *column;
        const char *group;
        Kestrel_UserAccessLevel edit, add;
        int progressive;
    };
    // A column's add level follows its edit level only while the table adds
    // and edits at one level; here the table's add level (5) stands.
    const Expected expected[] = {
        {"Codice", "", krulUserAdmin, Kestrel_UserAccessLevel(5), 1},
        {"Via", "Indirizzo", krulUserAdmin, Kestrel_UserAccessLevel(5), 2},
        {"Note", "Altro", krulUserSystem, Kestrel_UserAccessLevel(5), 3},
        {"Fido", "", krulUserAdmin, Kestrel_UserAccessLevel(5), 4},
    };
    for (const Expected &e : expected) {
        const auto column = columns->Item(QString::fromUtf8(e.column));
        EXPECT_EQ(column->GroupName(), QString::fromUtf8(e.group)) << e.column;
        EXPECT_EQ(column->UALevelForEdit(), e.edit) << e.column;
        EXPECT_EQ(column->UALevelForAdd(), e.add) << e.column;
        EXPECT_EQ(column->Progressive(), e.progressive) << e.column;
    }
    EXPECT_EQ(columns->ProgressiveCount(), 6) << "with the library's OID and vy_Signature after them";
}

TEST(ColumnCollection, DefinitionsWaitWhileTheyAreNotAppliedAutomatically)
{
    const auto db = clsDatabaseInternal::Create(QStringLiteral("Prove"));
    const auto table = clsDatabaseInternal::AddTable(*db, tableClass("Clienti", {}));
    const auto columns = table->Columns();
    columns->setAutoApplyDefinitions(false);
    const auto sigla = columns->Add(QStringLiteral("Sigla"), krxdText, 0, QStringLiteral("Nome & Cognome"));
    columns->Add(QStringLiteral("Nome"), krxdText, 20);
    columns->Add(QStringLiteral("Cognome"), krxdText, 20);

    EXPECT_TRUE(sigla->CustomQuerySelectionField()) << "a stored definition reads as a query selection";
    EXPECT_TRUE(sigla->ReadOnly());

    columns->setAutoApplyDefinitions(false);
    EXPECT_TRUE(sigla->CustomQuerySelectionField()) << "writing False again changes nothing";
    columns->setAutoApplyDefinitions(true);

    EXPECT_FALSE(sigla->CustomQuerySelectionField());
    EXPECT_FALSE(sigla->ReadOnly());
    EXPECT_EQ(sigla->CustomSegmNames(), QStringLiteral("Nome,Cognome"));
    EXPECT_EQ(sigla->DataSizeDB(), 40);
    EXPECT_EQ(columns->CustomFieldCount(), 1);
}
