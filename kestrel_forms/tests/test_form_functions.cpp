// The program's form functions: declared by its handler into the collection
// that every entry object shares, completed and tested for access levels,
// listed per table, run, and the handler's custom commands. The default
// entry object is one per thread: each scenario that registers a handler
// runs where no entry object exists yet.

#include "kestrel_forms/entry/clsCustomizePanel.h"
#include "kestrel_forms/entry/clsDefFormFunctions.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "kestrel_forms/entry/itfFormFunctions.h"
#include "kestrel_forms/tests/DataCopySupport.h"

#include "database/clsDatabase.h"
#include "database/clsDefTables.h"
#include "database/clsKestrel.h"
#include "database/clsTables.h"
#include "database/itfDefDatabase.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefTableIdentity.h"
#include "definitions/itfDefTable.h"
#include "table/clsTable.h"

#include "vy_data_panel/ctlVyDataPanel.h"

#include "testing/ErrorNumber.h"

#include "com/ComError.h"

#include <functional>
#include <optional>
#include <thread>

namespace {

using namespace kforms;
using quorviktest::errorNumberOf;

// A catalogue: Beni has the child Prodotti, which has the child Articoli;
// Clienti stands alone.
class tblCatalogo final : public itfDefTable {
public:
    // Both names are kept as plain pointers, so they must outlive the object; the string literals
    // passed in this file do. A null parent marks a table that stands at the top.
    tblCatalogo(const char *name, const char *parent) : m_name(name), m_parent(parent) {}
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QString::fromUtf8(m_name));
        identity.setDescription(QString::fromUtf8(m_name));
        // Without a parent the setter is not called at all, so the identity keeps whatever parent
        // name it started with.
        if (m_parent) identity.setParentObjectName(QString::fromUtf8(m_parent));
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &) override
    {
        // The column is named after its table, so Articoli gets NomeArticoli and no two of these
        // tables share a column name.
        col.Add(QStringLiteral("Nome") + QString::fromUtf8(m_name), krxdText, 40);
    }

private:
    const char *m_name;
    const char *m_parent;
};

class Catalogo final : public itfDefDatabase {
public:
    // Each parent is added before the child that names it: Beni, then Prodotti, then Articoli.
    void Define(clsDefTables &tables) override
    {
        tables.Add(std::make_shared<tblCatalogo>("Beni", nullptr));
        tables.Add(std::make_shared<tblCatalogo>("Prodotti", "Beni"));
        tables.Add(std::make_shared<tblCatalogo>("Articoli", "Prodotti"));
        tables.Add(std::make_shared<tblCatalogo>("Clienti", nullptr));
    }
};

/// A handler that declares what it is told and writes down what it is asked.
class RecordingHandler final : public itfFormFunctions {
public:
    void DefineFunctions(std::shared_ptr<clsDefFormFunctions> &p_objFunctions) override
    {
        // Counted before declaring, so a declaration that raises an error is counted too.
        ++defineCalls;
        // Calling an empty std::function would throw, so a handler with nothing to declare must
        // skip this.
        if (declare) declare(*p_objFunctions);
    }
    // The data source arrives by reference: what is assigned to it here is what the caller of
    // ExecuteFunction ends up holding.
    void OnRequestFunction(std::shared_ptr<clsDefFormFunction> &p_objFunction, DataSourcePtr &p_objDS,
                           PanelPtr &) override
    {
        requested << p_objFunction->name();
        // Recorded before any replacement, so a test can tell the source that came in from the one
        // that went out.
        dataSourceSeen = p_objDS;
        if (replaceDataSource) p_objDS = *replaceDataSource;
    }
    void OnRequestCommand(QString &p_strCommandID, DataSourcePtr &p_objDS, bool &p_blnCancelDefault) override
    {
        // The command is written down before the possible error, so a failing command still
        // appears in the list.
        commands << p_strCommandID;
        // The sum lies beyond the int32_t range, and the cast turns it into the negative number
        // -2147220503. Raising here leaves the cancel flag below unassigned.
        if (failCommands) com::raiseError(int32_t(0x80040000 + 1001), QStringLiteral("Negozio"),
                                          QStringLiteral("Stampante non pronta"));
        p_blnCancelDefault = cancelCommands;
    }

    std::function<void(clsDefFormFunctions &)> declare;
    int defineCalls = 0;
    QStringList requested;
    QStringList commands;
    DataSourcePtr dataSourceSeen;
    // Optional rather than a bare pointer, so that leaving the source alone stays distinct from
    // replacing it with null.
    std::optional<DataSourcePtr> replaceDataSource;
    bool cancelCommands = false;
    bool failCommands = false;
};

/// Runs `scenario` where no entry object has been created yet.
void inFreshLibrary(const std::function<void()> &scenario)
{
    // A new thread has no default entry object yet, whatever earlier tests created on theirs.
    // Joining at once keeps everything the scenario captured by reference alive while it runs. An
    // exception that escapes the scenario would end the whole process instead of failing one test,
    // so scenarios must catch the errors they provoke.
    std::thread([&] {
        // A failed assertion returns from this lambda only, so the scenario is skipped while the
        // test itself goes on after the join.
        ASSERT_EQ(clsKestrelForm::Default(), nullptr);
        scenario();
    }).join();
}

class FormFunctions : public kftest::ShopTest {
protected:
    int articlesAtStart() const override { return 2; }

    std::shared_ptr<clsTable> table(const char *name) const
    {
        return catalogue->Tables()->Item(com::Variant(QString::fromUtf8(name)));
    }
    /// Five functions in an order that mixes the tables.
    void declareCatalogue(clsDefFormFunctions &fns) const
    {
        // Tests below count on this order: Listino is position 2, Estratto is 5, and 6 is out of
        // range. Reordering these lines also changes the lists of names they expect.
        fns.Add(QStringLiteral("Etichette"), table("Articoli"), QStringLiteral("Stampa etichette"));
        fns.Add(QStringLiteral("Listino"), table("Prodotti"));
        fns.Add(QStringLiteral("Inventario"), table("Beni"));
        fns.Add(QStringLiteral("Scheda"), table("Articoli"));
        fns.Add(QStringLiteral("Estratto"), table("Clienti"));
    }

    // Runs while the fixture is being constructed, so it happens once for each test and before any
    // SetUp.
    std::shared_ptr<clsDatabase> catalogue =
        clsKestrel::DefineDatabase(std::make_shared<Catalogo>(), QStringLiteral("Catalogo"));
};

constexpr auto kMissing = krulUserMissingParam;

TEST_F(FormFunctions, LevelsNotGivenAreCompletedFromTheEditLevelAndTestedAgainstTheUsersLevel)
{
    // The levels stand in the order edit, view, add, the same order in which Add takes them.
    struct Case {
        Kestrel_UserAccessLevel edit, view, add;
        Kestrel_UserAccessLevel wantEdit, wantView, wantAdd;
    };
    // A missing edit level becomes krulUserDefault first, and missing view and add levels then
    // copy the edit level. In the last row edit is krulUserDownLevel5, so the missing view becomes
    // krulUserDownLevel5 as well, while the add level given, krulUserSystem, stays as it is.
    const Case cases[] = {
        {kMissing, kMissing, kMissing, krulUserDefault, krulUserDefault, krulUserDefault},
        {krulUserAdmin, kMissing, kMissing, krulUserAdmin, krulUserAdmin, krulUserAdmin},
        {kMissing, krulUserGuest, krulUserAdmin, krulUserDefault, krulUserGuest, krulUserAdmin},
        {krulUserDownLevel5, kMissing, krulUserSystem, krulUserDownLevel5, krulUserDownLevel5, krulUserSystem},
    };
    auto fns = clsDefFormFunctions::New();
    int i = 0;
    for (const Case &c : cases) {
        const QString name = QStringLiteral("F%1").arg(++i);
        fns->Add(name, table("Articoli"), {}, {}, c.edit, c.view, c.add);
        const auto fn = fns->Item(com::Variant(name));
        EXPECT_EQ(fn->UALevelForEdit(), c.wantEdit) << name.toStdString();
        EXPECT_EQ(fn->UALevelForView(), c.wantView) << name.toStdString();
        EXPECT_EQ(fn->UALevelForAdd(), c.wantAdd) << name.toStdString();
        // Each function leads back to the very collection that holds it, not to a copy.
        EXPECT_EQ(fn->Functions(), fns);
    }

    // View -10, edit 0, add 1 against users of three levels.
    const auto fn = fns->Item(com::Variant(QStringLiteral("f3")));
    struct Level {
        Kestrel_UserAccessLevel user;
        bool view, edit, add;
    };
    // The user's level must reach the function's level: a guest at -10 meets view at -10 but not
    // edit at 0, and a default user at 0 meets edit but not add at 1. krulUserNone passes all
    // three tests.
    for (const Level l : {Level{krulUserDefault, true, true, false}, Level{krulUserGuest, true, false, false},
                          Level{krulUserNone, true, true, true}, Level{krulUserAdmin, true, true, true}}) {
        // The level is set on the database, and the function already declared follows it: access
        // is worked out at each call, not fixed when the function is added.
        catalogue->setUALevel(l.user);
        EXPECT_EQ(fn->CanUserView(), l.view) << "user level " << l.user;
        EXPECT_EQ(fn->CanUserEdit(), l.edit) << "user level " << l.user;
        EXPECT_EQ(fn->CanUserAdd(), l.add) << "user level " << l.user;
    }

    // A let stores the level as it is, without completing it.
    fn->setUALevelForView(kMissing);
    fn->setUALevelForAdd(krulUserSystem);
    EXPECT_EQ(fn->UALevelForView(), kMissing);
    // An admin falls short of krulUserSystem, so adding is refused, while the stored kMissing does
    // not keep the same user from viewing.
    catalogue->setUALevel(krulUserAdmin);
    EXPECT_FALSE(fn->CanUserAdd());
    EXPECT_TRUE(fn->CanUserView());
}

TEST_F(FormFunctions, NamesAreKeysWithoutCaseAndASecondDeclarationIsRefusedNamingIt)
{
    auto fns = clsDefFormFunctions::New();
    fns->Add(QStringLiteral("Etichette"), table("Articoli"), QStringLiteral("Stampa etichette"));
    // Caught by hand because the source and description are checked along with the number.
    try {
        fns->Add(QStringLiteral("ETICHETTE"), table("Clienti"));
        ADD_FAILURE() << "a second function of the same name was accepted";
    } catch (const com::ComError &e) {
        const com::ComError plain = com::ComError::runtime(com::vbErrKeyExists);
        EXPECT_EQ(e.number(), com::vbErrKeyExists);
        EXPECT_EQ(e.source(), plain.source());
        // The name in front is spelled as in the refused call, ETICHETTE, not as in the
        // declaration that holds the key.
        EXPECT_EQ(e.description(), QStringLiteral("[ETICHETTE], ") + plain.description());
    }
    // The refused call must neither add an entry nor overwrite the first one: the spelling,
    // description and table below are still those of the first declaration.
    ASSERT_EQ(fns->Count(), 1);
    const auto fn = fns->Item(com::Variant(QStringLiteral("etichette")));
    EXPECT_EQ(fn->name(), QStringLiteral("Etichette"));
    EXPECT_EQ(fn->Description(), QStringLiteral("Stampa etichette"));
    EXPECT_EQ(fn->Table(), table("Articoli"));
    EXPECT_EQ(fns->Item(com::Variant(int16_t(1))), fn);
    // A string in the variant is looked up as a key and a number as a position, and each kind of
    // miss has its own error number.
    EXPECT_EQ(errorNumberOf([&] { fns->Item(com::Variant(QStringLiteral("Listino"))); }),
                  com::vbErrInvalidCall);
    EXPECT_EQ(errorNumberOf([&] { fns->Item(com::Variant(int16_t(2))); }),
                  com::vbErrSubscript);

    // Declared through a handler, the refusal reaches the registration's caller.
    inFreshLibrary([&] {
        auto entry = clsKestrelForm::New();
        auto handler = std::make_shared<RecordingHandler>();
        // The second name differs from the first only in case, so the error arises inside the
        // handler, in the middle of its declaration.
        handler->declare = [&](clsDefFormFunctions &f) {
            f.Add(QStringLiteral("Scheda"), table("Articoli"));
            f.Add(QStringLiteral("scheda"), table("Articoli"));
        };
        std::shared_ptr<itfFormFunctions> registered = handler;
        try {
            entry->SetFunctions(registered);
            ADD_FAILURE() << "the registration hid the handler's error";
        } catch (const com::ComError &e) {
            EXPECT_EQ(e.number(), com::vbErrKeyExists);
            EXPECT_TRUE(e.description().startsWith(QLatin1String("[scheda], "))) << e.description().toStdString();
        }
        EXPECT_EQ(entry->GetFunctionsCount(), 1) << "what was declared before the error stays";
        entry->ClearFunctions();
        EXPECT_EQ(entry->GetFunctionsCount(), 0);
        // The handler is in place although its declaration failed, so the registration stores it
        // in spite of the error.
        EXPECT_EQ(entry->FormFunctionsInterface(), registered) << "clearing keeps the handler";
    });
}

TEST_F(FormFunctions, TheNamesOfATableAreItsOwnAndThoseOfItsDirectParentWhenSpelledExactly)
{
    inFreshLibrary([&] {
        auto entry = clsKestrelForm::New();
        auto handler = std::make_shared<RecordingHandler>();
        handler->declare = [&](clsDefFormFunctions &fns) { declareCatalogue(fns); };
        std::shared_ptr<itfFormFunctions> registered = handler;
        entry->SetFunctions(registered);

        // An empty name lists everything. A table's own functions match in any case, but its
        // parent's join them only when the name is spelled exactly: articoli gives two names,
        // Articoli three. Names come out in order of declaration, which puts the parent's Listino
        // between Etichette and Scheda. A table unknown to the catalogue gives an empty text, not
        // an error.
        const std::pair<const char *, const char *> cases[] = {
            {"", "Etichette,Listino,Inventario,Scheda,Estratto"},
            {"articoli", "Etichette,Scheda"},
            {"ARTICOLI", "Etichette,Scheda"},
            {"Articoli", "Etichette,Listino,Scheda"},  // Prodotti's direct child; Beni's is two levels down
            {"Prodotti", "Listino,Inventario"},
            {"Clienti", "Estratto"},
            {"Fornitori", ""},
        };
        for (const auto &[tableName, names] : cases)
            EXPECT_EQ(entry->GetFunctionNames(QString::fromUtf8(tableName)), QString::fromUtf8(names))
                << "table \"" << tableName << '"';
    });
}

TEST_F(FormFunctions, AHandlerRegisteredOnAnyEntryObjectIsTheDefaultsAndRunsTheFunctions)
{
    inFreshLibrary([&] {
        auto first = clsKestrelForm::New();
        auto second = clsKestrelForm::New();
        auto handler = std::make_shared<RecordingHandler>();
        handler->declare = [&](clsDefFormFunctions &fns) { declareCatalogue(fns); };
        std::shared_ptr<itfFormFunctions> registered = handler;

        // Registered on the second object on purpose: the checks on the first one show that
        // handler and list are shared.
        second->SetFunctions(registered);

        EXPECT_EQ(registered, handler);
        EXPECT_EQ(first->FormFunctionsInterface(), registered);
        EXPECT_EQ(handler->defineCalls, 1) << "the default shares the collection: it has the handler already";
        EXPECT_EQ(first->GetFunctionsCount(), 5) << "one shared list, emptied before each declaration";
        EXPECT_EQ(second->GetFunction(com::Variant(QStringLiteral("LISTINO")))->Table(), table("Prodotti"));

        // Running: the handler gets the function and the caller's data source
        // and may give the caller another one.
        auto rows = rowsOf(source->connection);
        auto other = rowsOf(source->connection);
        // A copy of the pointer, so that rows still names the original source after the call has
        // changed ds.
        auto ds = rows;
        handler->replaceDataSource = other;
        // Asked for in lower case, yet the handler receives the declared function, whose name is
        // Scheda.
        second->ExecuteFunction(com::Variant(QStringLiteral("scheda")), ds);
        EXPECT_EQ(handler->requested, QStringList{QStringLiteral("Scheda")});
        EXPECT_EQ(handler->dataSourceSeen, rows);
        EXPECT_EQ(ds, other);
        EXPECT_EQ(errorNumberOf([&] { second->ExecuteFunction(com::Variant(QStringLiteral("Ordini")), ds); }),
                  com::vbErrInvalidCall);
        // Five functions are declared, so 6 is the first position past the end.
        EXPECT_EQ(errorNumberOf([&] { second->ExecuteFunction(com::Variant(int16_t(6)), ds); }),
                  com::vbErrSubscript);
        EXPECT_EQ(handler->requested.size(), 1) << "no handler is called for a function that is not there";
        auto another = std::make_shared<RecordingHandler>();
        // The handler passed here serves this one call; the registered one must see nothing of it,
        // so its own list stays at one entry.
        first->ExecuteFunction(com::Variant(int16_t(2)), ds, nullptr, another);
        EXPECT_EQ(another->requested, QStringList{QStringLiteral("Listino")}) << "the handler given runs it";
        EXPECT_EQ(handler->requested.size(), 1);

        // Registering none empties the list and keeps the handler for commands.
        std::shared_ptr<itfFormFunctions> none;
        first->SetFunctions(none);
        // Emptied through the first object and seen through the second, since the list is shared.
        EXPECT_EQ(second->GetFunctionsCount(), 0);
        EXPECT_EQ(second->GetFunctionNames(), QString());
        QString command = QStringLiteral("STAMPA_DDT");
        // True means the handler did not cancel the command.
        EXPECT_TRUE(second->ExecuteCustomCommand(command, ds));
        handler->cancelCommands = true;
        EXPECT_FALSE(second->ExecuteCustomCommand(command)) << "the handler cancelled it";
        // The cancel flag is still set, but the handler raises before it gets that far, so this
        // false comes from the error.
        handler->failCommands = true;
        EXPECT_FALSE(second->ExecuteCustomCommand(command)) << "an error is shown, never raised";
        // All three calls reached the handler, the cancelled and the failing one included.
        EXPECT_EQ(handler->commands, QStringList(3, QStringLiteral("STAMPA_DDT")));
        // Only the error puts up a message; cancelling is silent. The assertion stops the scenario
        // here if there is no message to index.
        ASSERT_EQ(prompts->msgBoxes().size(), 1u);
        EXPECT_TRUE(prompts->msgBoxes()[0].prompt.contains(QLatin1String("Stampante non pronta")))
            << prompts->msgBoxes()[0].prompt.toStdString();
    });
}

TEST_F(FormFunctions, WithoutAHandlerCommandsAreToldAndFunctionsDoNothing)
{
    inFreshLibrary([&] {
        auto entry = clsKestrelForm::New();
        QString command = QStringLiteral("ANTEPRIMA_FE");
        auto ds = rowsOf(source->connection);
        const auto before = ds;

        EXPECT_FALSE(entry->ExecuteCustomCommand(command, ds));
        // With no handler this returns quietly although no such function is declared; with one
        // registered, an unknown name raises vbErrInvalidCall.
        entry->ExecuteFunction(com::Variant(QStringLiteral("Etichette")), ds);

        // The single message belongs to the command, which shows that the function call told the
        // user nothing.
        ASSERT_EQ(prompts->msgBoxes().size(), 1u);
        EXPECT_EQ(prompts->msgBoxes()[0].prompt, QStringLiteral("Nessun gestore definito per il comando [ANTEPRIMA_FE]"));
        EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbOKOnly);
        EXPECT_EQ(ds, before);
        EXPECT_EQ(entry->FormFunctionsInterface(), nullptr);
        EXPECT_EQ(entry->GetFunctionNames(QStringLiteral("Articoli")), QString());
    });
}

/// A panel that writes down the fields it is given.
class RecordingPanel final : public vy::ctlVyDataPanel {
public:
    // Replaces the panel's own method without calling it, so no real field is created and only the
    // name is kept.
    bool AddField(const QString &p_strFieldName, float, float, bool) override
    {
        fields << p_strFieldName;
        return true;
    }
    QStringList fields;
};

/// Builds the prices group itself and leaves the rest out.
class PanelBuilder final : public itfFormFunctions {
public:
    void OnBuildDataPanel(DataSourcePtr &p_objDS, const PanelPtr &p_objDataPanel, const QString &p_strGroupName,
                          QString &p_strExcludeFields, bool &p_blnCompleted) override
    {
        // Raised before anything is recorded or changed, so a failing call leaves the group list,
        // the panel and the excluded fields as they were.
        if (fail) com::raiseError(int32_t(0x80040000 + 1002), QStringLiteral("Negozio"), QStringLiteral("Gruppo rotto"));
        groups << p_strGroupName;
        dataSourceSeen = p_objDS;
        p_objDataPanel->AddField(QStringLiteral("Prezzo"));
        // Appends to the caller's list with its own comma: Note becomes Note,Prezzo. Excluding the
        // field tells the caller that it has been dealt with here.
        p_strExcludeFields += QStringLiteral(",Prezzo");
        // Only the group PREZZI is reported as complete; for any other name the flag is set to
        // false.
        p_blnCompleted = p_strGroupName == QLatin1String("PREZZI");
    }
    QStringList groups;
    DataSourcePtr dataSourceSeen;
    bool fail = false;
};

TEST_F(FormFunctions, TheHandlerBuildsAPanelsGroupThroughAWrapperAndWithoutOneNothingChanges)
{
    RecordingPanel panel;  // a widget: made on the user interface's thread
    inFreshLibrary([&] {
        auto entry = clsKestrelForm::New();
        auto ds = rowsOf(source->connection);
        QString exclude = QStringLiteral("Note");
        bool ignoreDefault = false;

        // Called before a handler is registered, to set the baseline: the same arguments must come
        // back untouched.
        entry->CustomizeDataPanel(ds, &panel, QStringLiteral("PREZZI"), exclude, ignoreDefault);
        EXPECT_EQ(exclude, QStringLiteral("Note")) << "no handler: nothing changes";
        EXPECT_FALSE(ignoreDefault);
        EXPECT_TRUE(panel.fields.isEmpty());

        auto builder = std::make_shared<PanelBuilder>();
        std::shared_ptr<itfFormFunctions> registered = builder;
        entry->SetFunctions(registered);
        entry->CustomizeDataPanel(ds, &panel, QStringLiteral("PREZZI"), exclude, ignoreDefault);
        EXPECT_EQ(builder->groups, QStringList{QStringLiteral("PREZZI")});
        EXPECT_EQ(builder->dataSourceSeen, ds);
        EXPECT_EQ(panel.fields, QStringList{QStringLiteral("Prezzo")}) << "added to the panel through the wrapper";
        EXPECT_EQ(exclude, QStringLiteral("Note,Prezzo"));
        // The handler's completed flag comes back to the caller as ignoreDefault.
        EXPECT_TRUE(ignoreDefault);

        builder->fail = true;
        // Unlike a custom command, whose error ends up in a message box, an error while building a
        // panel is raised to the caller.
        EXPECT_EQ(errorNumberOf([&] {
                      entry->CustomizeDataPanel(ds, &panel, QStringLiteral("ALTRO"), exclude, ignoreDefault);
                  }),
                  int32_t(0x80040000 + 1002))
            << "the handler's error reaches the caller";
    });
}

} // namespace
