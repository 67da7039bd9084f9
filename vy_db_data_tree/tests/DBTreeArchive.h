#pragma once

// The structure tree's test archive, on each engine: a small shop whose
// tables show every kind of node. Subjects (Soggetti) are the parent of
// customers and suppliers; customers refer to agents, whom only
// administrators may see; subjects live in a town of a country; sales and
// documents are the containers of customers and subjects. A form holds the
// tree; what it raises is written down.
//
//   Nazioni    Codice (unique), Descrizione ("Country name" in English), Sigla (capitals)
//   Comuni     Descrizione, CAP, Nazione -> Nazioni
//   Agenti     Nome                          (viewed by administrators only)
//   Soggetti   Codice (unique), RagioneSociale ("Ragione sociale"), Città ("Comune") -> Comuni
//   Clienti    : Soggetti, Fido (currency), Costo (viewed by administrators), Agente -> Agenti
//   Fornitori  : Soggetti, Sconto (described as "Fornitori di merce")
//   Vendite    Data, Numero, Totale, Stato (a list, grouped, levels of its own), Cliente -> Clienti
//              (presented as "Vendite e ricevute")
//   Documenti  Numero, Chiave (GUID), Progressivo (big integer), Soggetto -> Soggetti,
//              Allegati ->> Fornitori (multiple)

#include "vy_db_data_tree/VyDBTree.h"

#include "kestrel_objects/tests/Engines.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsDefTables.h"
#include "database/clsKestrel.h"
#include "database/clsTables.h"
#include "database/itfDefDatabase.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefTableIdentity.h"
#include "definitions/itfDefTable.h"
#include "table/clsTable.h"

#include "ui/controls/Menus.h"
#include "ui/design/FormDesign.h"
#include "ui/controls/TreeView.h"
#include "ui/runtime/Prompts.h"
#include "ui/testing/UiTestSupport.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace dbtreetest {

using namespace Qt::StringLiterals;

/// A table declared by a function: its identity and its structure.
class tblDeclared final : public itfDefTable {
public:
    using Identity = std::function<void(clsDefTableIdentity &)>;
    using Structure = std::function<void(clsDefColumns &, clsDefIndexes &, clsDefReferences &)>;
    tblDeclared(Identity identity, Structure structure)
        : m_identity(std::move(identity)), m_structure(std::move(structure))
    {
    }
    void DefineIdentity(clsDefTableIdentity &identity) override { m_identity(identity); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override
    {
        m_structure(col, inx, ref);
    }

private:
    Identity m_identity;
    Structure m_structure;
};

/// A column anybody may leave empty.
inline std::shared_ptr<clsDefColumn> optional(clsDefColumns &col, const char *name, Kestrel_DataType type,
                                              int16_t size = 0)
{
    constexpr auto level = krulUserMissingParam;
    return col.Add(QString::fromUtf8(name), type, size, {}, {}, level, level, level, false);
}

inline std::shared_ptr<clsDefReference> reference(clsDefReferences &ref, const char *name, const char *target,
                                                  bool multiple = false)
{
    constexpr auto level = krulUserMissingParam;
    return ref.Add(QString::fromUtf8(name), QString::fromUtf8(target), multiple, false, {}, {}, level, level, level,
                   {}, vybDefault, 0);
}

class ShopDefinition final : public itfDefDatabase {
public:
    void Define(clsDefTables &tables) override
    {
        const auto table = [&](const char *name, const char *parent, const char *description,
                               tblDeclared::Structure structure, Kestrel_UserAccessLevel view = krulUserMissingParam,
                               const char *presentation = nullptr) {
            tables.Add(std::make_shared<tblDeclared>(
                [=](clsDefTableIdentity &identity) {
                    identity.setTableName(QString::fromUtf8(name));
                    if (parent) identity.setParentTableName(QString::fromUtf8(parent));
                    if (description) identity.setDescription(QString::fromUtf8(description));
                    if (view != krulUserMissingParam) identity.setUALevelForView(view);
                    if (presentation) identity.AddLanguage(ollItalian, QString::fromUtf8(presentation), QString::fromUtf8(description));
                },
                std::move(structure)));
        };
        table("Nazioni", nullptr, "Nazioni del mondo", [](auto &col, auto &inx, auto &) {
            optional(col, "Codice", krxdText, 3);
            optional(col, "Descrizione", krxdText, 60)->AddLanguage(ollEnglish, u"Country name"_s, u"In English"_s);
            optional(col, "Sigla", krxdUCaseText, 2);
            inx.Add(u"Codice"_s, true);
        });
        table("Comuni", nullptr, "Comuni / Città", [](auto &col, auto &, auto &ref) {
            optional(col, "Descrizione", krxdText, 60);
            optional(col, "CAP", krxdText, 5);
            reference(ref, "Nazione", "Nazioni");
        });
        table(
            "Agenti", nullptr, "Agenti di vendita", [](auto &col, auto &, auto &) { optional(col, "Nome", krxdText, 40); },
            krulUserAdmin);
        table("Soggetti", nullptr, "Soggetti", [](auto &col, auto &inx, auto &ref) {
            optional(col, "Codice", krxdText, 16);
            optional(col, "RagioneSociale", krxdText, 80)->AddLanguage(ollItalian, u"Ragione sociale"_s);
            reference(ref, "Città", "Comuni")->AddLanguage(ollItalian, u"Comune"_s);
            inx.Add(u"Codice"_s, true);
        });
        table("Clienti", "Soggetti", "Clienti", [](auto &col, auto &, auto &ref) {
            optional(col, "Fido", krxdCurrency);
            col.Add(u"Costo"_s, krxdDouble, 0, {}, {}, krulUserAdmin, krulUserAdmin, krulUserAdmin, false);
            reference(ref, "Agente", "Agenti");
        });
        table("Fornitori", "Soggetti", "Fornitori di merce",
              [](auto &col, auto &, auto &) { optional(col, "Sconto", krxdDouble); });
        table(
            "Vendite", nullptr, "Vendite al banco",
            [](auto &col, auto &, auto &ref) {
                optional(col, "Data", krxdDate);
                optional(col, "Numero", krxdInteger);
                optional(col, "Totale", krxdCurrency);
                col.Add(u"Stato"_s, krxdInteger, 0, {}, u"0"_s, krulUserAdmin, krulUserDefault, krulUserNone, true,
                        u"Stato della vendita"_s, u"0|Aperta|1|Chiusa"_s, u"Info"_s);
                reference(ref, "Cliente", "Clienti");
            },
            krulUserMissingParam, "Vendite e ricevute");
        table("Documenti", nullptr, "Documenti", [](auto &col, auto &, auto &ref) {
            optional(col, "Numero", krxdInteger);
            optional(col, "Chiave", krxdGUID);
            optional(col, "Progressivo", krxdBigInt);
            reference(ref, "Soggetto", "Soggetti");
            reference(ref, "Allegati", "Fornitori", true);
        });
    }
};

/// What the tree raised, one line each.
struct TreeEvents {
    QStringList log;
};

/// The archive of one engine and a tree on a form, with the tests' prompts
/// and pop-up menus while the fixture lives.
class DBTreeArchive : public ::testing::TestWithParam<kotest::EngineCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        const QString cs = kotest::newArchive(GetParam().kind, folder.filePath(u"negozio.sqlite"_s), server);
        cn = std::make_shared<clsConnection>();
        cn->ConnectEx(cs, {}, {}, {}, GetParam().kind);
        db = clsKestrel::DefineDatabase(std::make_shared<ShopDefinition>(), u"Negozio"_s);
        db->DB_CheckUpdate(*cn);
        db->setUALevel(krulUserDefault);
        prompts = std::make_shared<ui::RecordingPrompts>();
        ui::setPrompts(prompts);
        popups = std::make_shared<ui::RecordingPopups>();
        ui::setPopupPresenter(popups);
        form.setObjectName(u"frmHost"_s);
        form.resize(320, 600);
        tree = new vy::VyDBTree(&form);
        tree->setGeometry(0, 0, 287, 571);
        listen(*tree, events);
    }
    void TearDown() override
    {
        ui::setPopupPresenter(nullptr);
        ui::setPrompts(nullptr);
    }

    static void listen(vy::VyDBTree &t, TreeEvents &into)
    {
        QObject::connect(&t, &vy::VyDBTree::OnClick, &t, [&into](const QString &p) { into.log << u"OnClick "_s + p; });
        QObject::connect(&t, &vy::VyDBTree::OnDblClick, &t,
                         [&into](const QString &p) { into.log << u"OnDblClick "_s + p; });
        QObject::connect(&t, &vy::VyDBTree::OnClickTable, &t,
                         [&into](const QString &p) { into.log << u"OnClickTable "_s + p; });
        QObject::connect(&t, &vy::VyDBTree::OnSelectTable, &t, [&into](std::shared_ptr<clsTable> &root) {
            into.log << u"OnSelectTable "_s + (root ? root->ObjectName() : u"-"_s);
        });
        QObject::connect(&t, &vy::VyDBTree::OnSelectField, &t,
                         [&into](std::shared_ptr<clsTable> &root, std::shared_ptr<clsTable> &field,
                                 std::shared_ptr<clsDefReference> &ref, std::shared_ptr<clsDefColumn> &col) {
                             into.log << u"OnSelectField %1 %2 %3 %4"_s.arg(
                                 root ? root->ObjectName() : u"-"_s, field ? field->ObjectName() : u"-"_s,
                                 ref ? ref->Name() : u"-"_s, col ? col->Name() : u"-"_s);
                         });
    }

    std::shared_ptr<clsTable> table(const char *name) const
    {
        return db->Tables()->Item(com::Variant(QString::fromUtf8(name)));
    }
    ui::TreeView *treeView() const { return ui::control<ui::TreeView>(tree, "tvColumns"); }
    /// The nodes under `parent` (null: the top level), "key | text" each.
    QStringList level(const ui::NodePtr &parent = nullptr) const
    {
        QStringList out;
        const ui::Nodes &nodes = treeView()->Nodes();
        for (int i = 1; i <= nodes.Count(); ++i) {
            const ui::NodePtr n = nodes.Item(com::Variant(int32_t(i)));
            if (n->Parent() != parent) continue;
            out << n->Key() + u" | "_s + n->Text();
        }
        return out;
    }
    ui::NodePtr node(const QString &key) const { return treeView()->Nodes().find(com::Variant(key)); }
    /// The messages shown, in order.
    QStringList messages() const
    {
        QStringList out;
        for (const auto &m : prompts->msgBoxes()) out << m.prompt;
        return out;
    }

    QTemporaryDir folder;
    std::unique_ptr<quorvik::testing::ScopedMariaDbDatabase> server;
    std::shared_ptr<clsConnection> cn;
    std::shared_ptr<clsDatabase> db;
    std::shared_ptr<ui::RecordingPrompts> prompts;
    std::shared_ptr<ui::RecordingPopups> popups;
    QWidget form;
    vy::VyDBTree *tree = nullptr;
    TreeEvents events;
};

} // namespace dbtreetest
