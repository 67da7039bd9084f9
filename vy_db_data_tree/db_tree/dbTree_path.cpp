// Data paths resolved element by element: the table, then the references,
// containers (two elements: the container table and its reference) and
// children followed, ending at a column or a reference. Each step finds the
// node whose key is the path so far and builds the level under it the
// first time a path passes through it.

#include "vy_db_data_tree/db_tree/dbTree_p.h"

#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"

#include "ui/runtime/Prompts.h"

#include "com/ComError.h"

#include <QLineEdit>
#include <QStringList>

namespace vy {

namespace {

/// "Campo <Xyz> non valido o non abilitato per la tabella <Clienti>" and its two siblings.
void tellMissing(const char *kind, const QString &name, const clsTable &table)
{
    ui::prompts().msgBox(QString::fromLatin1(kind) + QStringLiteral(" <") + name
                             + QStringLiteral("> non valido o non abilitato per la tabella <") + table.ObjectName()
                             + QLatin1Char('>'),
                         ui::vbOKOnly | ui::vbExclamation, {});
}

} // namespace

void VyDBTree::Impl::SelectDataPath(const QString &path)
{
    const QStringList elements = path.isEmpty() ? QStringList() : path.split(QLatin1Char('.'));
    dataPath.clear();
    txtDataPath->setText(QString());
    tvColumns->setVisible(false);
    rootTable.reset();
    fieldTable.reset();
    reference.reset();
    column.reset();

    std::shared_ptr<clsTable> current;
    ui::NodePtr parentNode;
    ui::NodePtr lastFound;
    const auto append = [this](const QString &element) {
        if (!dataPath.isEmpty()) dataPath += QLatin1Char('.');
        dataPath += element;
    };
    // The node of the path so far; none ends the resolution with a message.
    const auto lookUp = [&](const char *kind, const QString &name) {
        lastFound = tvColumns->Nodes().find(com::Variant(dataPath));
        if (!lastFound) tellMissing(kind, name, *current);
        return lastFound;
    };

    try {
        for (qsizetype i = 0; i < elements.size(); ++i) {
            QString element = elements[i];
            append(element);
            bool buildLevel = false;
            if (!current) {
                if (!database) com::raiseError(com::vbErrObjectNotSet);
                current = database->Tables()->Item(com::Variant(element));
                rootTable = current;
                // Another table than the one chosen is chosen now, which
                // resolves its name and builds its first level.
                q->setTableName(current->ObjectName());
                buildLevel = tvColumns->Nodes().Count() == 0;
            } else {
                std::shared_ptr<clsDefReference> container = current->ContainerReferenced(com::Variant(element), false);
                QString containerName = element;
                if (container && i + 1 < elements.size()) {
                    containerName = element + QLatin1Char('.') + elements[i + 1];
                    container = current->ContainerReferenced(com::Variant(containerName), false);
                    element = elements[++i];
                    append(element);
                    reference = container;
                }
                if (container) {
                    const ui::NodePtr node = lookUp("Container", containerName);
                    if (!node) break;
                    parentNode = node;
                    fieldTable = container->ContainerTable();
                    current = fieldTable;
                    buildLevel = node->Children() == 0;
                } else if (current->HaveChild(element, false)) {
                    fieldTable = current->Child(com::Variant(element));
                    const ui::NodePtr node = lookUp("Child", element);
                    if (!node) break;
                    parentNode = node;
                    current = fieldTable;
                    buildLevel = node->Children() == 0;
                } else {
                    const ui::NodePtr node = lookUp("Campo", element);
                    if (!node) break;
                    parentNode = node;
                    const std::shared_ptr<clsTable> holder = current->SearchRefInTableChain(element);
                    if (!holder) {
                        // A column ends the path: what follows it is dropped.
                        fieldTable = current->SearchColInTableChain(element, false);
                        if (!fieldTable) com::raiseError(com::vbErrObjectNotSet);
                        column = fieldTable->Columns()->Item(element);
                        break;
                    }
                    fieldTable = holder;
                    reference = holder->References()->Item(element);
                    current = current->ref(com::Variant(element))->ReferencedTable();
                    if (!current) com::raiseError(com::vbErrObjectNotSet);
                    buildLevel = node->Children() == 0;
                }
            }
            if (buildLevel) PopulateNode(parentNode, current);
        }
    } catch (const com::ComError &e) {
        tvColumns->setVisible(true);
        raiseTreeError(QStringLiteral("Errore in impostazione del percorso dati (") + e.description()
                       + QLatin1Char(')'));
    }

    if (lastFound) {
        tvColumns->setSelectedItem(lastFound);
        lastFound->setExpanded(true);
        lastFound->EnsureVisible();
    }
    if (txtDataPath->text() != dataPath) q->PropertyChanged(QStringLiteral("DataPath"));
    txtDataPath->setText(dataPath);
    tvColumns->setVisible(true);
}

} // namespace vy
