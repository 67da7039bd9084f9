#include "definitions/clsDefIndexes.h"

#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexesInternal_p.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_names.h"
#include "util/modGlobal_sql.h"

#include "com/ComError.h"
#include "util/lib/hearing.h"

// ------------------------------------------------------------------ clsDefIndex

void clsDefIndex::Define(const std::shared_ptr<clsDefIndexes> &indexes, const QString &name, bool unique)
{
    kestrel::noteDefinitionsChanged();
    m_indexes = indexes;
    m_originalName = name;
    m_unique = unique;
    m_disableOIDFieldLink = true;
}

std::shared_ptr<clsDefIndexes> clsDefIndex::Indexes() const { return m_indexes.lock(); }

std::shared_ptr<clsTable> clsDefIndex::table() const
{
    const auto indexes = m_indexes.lock();
    return indexes ? indexes->Table() : nullptr;
}

std::shared_ptr<clsTable> clsDefIndex::liveTable() const
{
    auto t = table();
    if (!t) {
        modGlobal::RaiseLibraryError(this, krxrInvalidOperation,
                                     QStringLiteral("La tabella dell'indice [") + m_originalName
                                         + QStringLiteral("] non è più disponibile"));
    }
    return t;
}

void clsDefIndex::raise(const QString &detail) const
{
    modGlobal::RaiseLibraryError(this, krxrInvalidArgument, detail);
    Q_UNREACHABLE();
}

namespace {

/// A unique index the table declared; the key index the table adds itself
/// does not count, so that the answer does not depend on when it is asked.
bool hasDeclaredUniqueIndex(const clsTable &table)
{
    const auto indexes = table.Indexes();
    for (int i = 1; i <= indexes->Count(); ++i) {
        const auto index = indexes->Item(i);
        if (index->Unique() && !index->SystemIndex()) return true;
    }
    return false;
}

/// The column that holds a single reference's link in its container.
QString linkColumnName(const clsDefReference &reference)
{
    if (!reference.CustomContainerOIDName().isEmpty()) return reference.CustomContainerOIDName();
    return modGlobal::GetRefOIDColumnName(reference.Name());
}

} // namespace

std::shared_ptr<clsDefIndex> clsDefIndex::AddCol(const QString &entry)
{
    kestrel::noteDefinitionsChanged();
    const auto t = table();
    const QString tableName = t ? t->ObjectName() : QString();
    const QString tail = QStringLiteral(" nella Tabella [") + tableName + QStringLiteral("], indice [") + m_originalName
                         + QLatin1Char(']');
    QString stored = entry;
    bool reference = false;
    std::shared_ptr<clsDefReference> declared;
    if (entry == ParentMarker()) {
        const auto parent = t ? t->ParentTable() : nullptr;
        if (!parent) {
            raise(QStringLiteral("Impostazione della Parent [") + entry
                  + QStringLiteral("] non valida per la Tabella [") + tableName
                  + QStringLiteral("] nella definizione dell'indice [") + m_originalName + QLatin1Char(']'));
        }
        if (!hasDeclaredUniqueIndex(*parent) && parent->OIDColumn()->CustomField()) {
            raise(QStringLiteral("Impostazione della Parent [") + entry
                  + QStringLiteral("] non ammessa per la Tabella [") + tableName
                  + QStringLiteral("] nella definizione dell'indice [") + m_originalName
                  + QStringLiteral("], la tabella Parent [") + parent->ObjectName()
                  + QStringLiteral("] deve avere almeno un indice univoco."));
        }
        reference = true;
    } else if (t && t->References()->ExistEx(entry, declared)) {
        if (declared->MultipleElements()) {
            raise(QStringLiteral("Reference multipla [") + entry
                  + QStringLiteral("] non ammessa nella definizione dell'indice [") + m_originalName
                  + QLatin1Char(']'));
        }
        if (m_unique && !hasDeclaredUniqueIndex(*declared->ReferencedTable())) {
            raise(QStringLiteral("Reference [") + entry
                  + QStringLiteral("] non ammessa nella definizione dell'indice [") + m_originalName
                  + QStringLiteral("], la tabella referenziata [") + declared->ReferencedObjectName()
                  + QStringLiteral("] deve avere almeno un indice univoco."));
        }
        reference = true;
    } else {
        std::shared_ptr<clsDefColumn> column;
        if (!t || !t->Columns()->ExistEx(entry, false, column)) {
            raise(QStringLiteral("Colonna/Reference [") + entry + QStringLiteral("] inesistente") + tail);
        }
        if (column->CustomField()) {
            raise(QStringLiteral("Colonna/Reference personalizzata [") + entry
                  + QStringLiteral("] non valida per l'indice") + tail);
        }
        if (column->SystemField()) {
            // A link column stands for its reference, so that the index lists
            // what the table class declared.
            const auto references = t->References();
            for (int i = 1; i <= references->Count(); ++i) {
                const auto candidate = references->Item(i);
                if (candidate->MultipleElements() || linkColumnName(*candidate) != entry) continue;
                stored = entry == t->ParentOIDColumnName() ? ParentMarker() : candidate->Name();
                break;
            }
        }
    }
    if (ExistCol(stored)) {
        raise(QStringLiteral("Colonna [") + stored + QStringLiteral("] gia' definita nell'indice ") + m_originalName
              + QStringLiteral(", Tabella ") + tableName);
    }
    if (reference) m_haveReference = true;
    m_entries.append(stored);
    if (m_unique) {
        if (const auto indexes = m_indexes.lock()) clsDefIndexesInternal::AddUniqueIndexFieldsCount(*indexes, 1);
    }
    return shared_from_this();
}

std::shared_ptr<clsDefIndex> clsDefIndex::AddRef(const QString &reference) { return AddCol(reference); }
std::shared_ptr<clsDefIndex> clsDefIndex::AddParent() { return AddCol(ParentMarker()); }
int16_t clsDefIndex::ColCount() const { return int16_t(m_entries.size()); }

bool clsDefIndex::isReferenceEntry(const QString &entry) const
{
    if (entry == ParentMarker()) return true;
    const auto t = table();
    return t && t->References()->Exist(entry);
}

bool clsDefIndex::ExistCol(const QString &name) const
{
    const bool linkName =
        name.compare(QLatin1String("OID"), Qt::CaseInsensitive) != 0 && modGlobal::IsSystemFieldName(name);
    const auto t = table();
    for (const QString &entry : m_entries) {
        QString compared = entry;
        if (linkName && t) {
            if (entry == ParentMarker()) {
                compared = t->ParentOIDColumnName();
            } else {
                std::shared_ptr<clsDefReference> reference;
                if (t->References()->ExistEx(entry, reference) && !reference->MultipleElements())
                    compared = linkColumnName(*reference);
            }
        }
        if (compared.compare(name, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

QString clsDefIndex::entryAt(int position) const
{
    if (position < 1 || position > m_entries.size()) com::raiseError(com::vbErrSubscript);
    return m_entries[position - 1];
}

QString clsDefIndex::entryOf(const QString &item, bool asReference) const
{
    for (const QString &entry : m_entries) {
        if (entry.compare(item, Qt::CaseInsensitive) == 0) return entry;
    }
    const auto t = table();
    raise((asReference ? QStringLiteral("Reference [") : QStringLiteral("Campo [")) + item
          + (asReference ? QStringLiteral("] non definita") : QStringLiteral("] non definito"))
          + QStringLiteral(" nell'indice ") + m_originalName + QStringLiteral(", Tabella ")
          + (t ? t->ObjectName() : QString()));
}

std::shared_ptr<clsDefColumn> clsDefIndex::ColItem(int position) const { return ColItem(entryAt(position)); }

std::shared_ptr<clsDefColumn> clsDefIndex::ColItem(const QString &item) const
{
    const QString entry = entryOf(item, false);
    const auto t = liveTable();
    if (isReferenceEntry(entry)) {
        const auto reference = RefItem(entry);
        if (reference->MultipleElements()) return nullptr;
        return t->Columns()->SearchInTableChain(linkColumnName(*reference));
    }
    return t->Columns()->Item(entry);
}

std::shared_ptr<clsDefReference> clsDefIndex::RefItem(int position) const { return RefItem(entryAt(position)); }

std::shared_ptr<clsDefReference> clsDefIndex::RefItem(const QString &item) const
{
    const QString entry = entryOf(item, true);
    const auto t = liveTable();
    if (!isReferenceEntry(entry)) {
        raise(QStringLiteral("Reference [") + item + QStringLiteral("] non definita nell'indice ") + m_originalName
              + QStringLiteral(", Tabella ") + t->ObjectName());
    }
    if (entry == ParentMarker()) return t->References()->Item(t->ParentReferenceName());
    return t->References()->Item(entry);
}

bool clsDefIndex::IsReference(int position) const { return isReferenceEntry(entryAt(position)); }
bool clsDefIndex::IsReference(const QString &item) const { return isReferenceEntry(entryOf(item, false)); }
bool clsDefIndex::IsParentReference(int position) const { return entryAt(position) == ParentMarker(); }
bool clsDefIndex::IsParentReference(const QString &item) const { return entryOf(item, false) == ParentMarker(); }

QString clsDefIndex::Name() const
{
    if (m_entries.size() == 1 && m_entries[0].compare(m_originalName, Qt::CaseInsensitive) == 0) {
        const auto t = table();
        return modGlobal::CompressName(t ? t->Name() : QString()) + m_originalName;
    }
    return m_originalName;
}

QString clsDefIndex::OriginalName() const { return m_originalName; }
bool clsDefIndex::Unique() const { return m_unique; }
bool clsDefIndex::Primary() const { return m_primary; }
bool clsDefIndex::SystemIndex() const { return m_systemIndex; }
bool clsDefIndex::HaveReference() const { return m_haveReference; }
bool clsDefIndex::DisableDBValidation() const { return m_disableDBValidation; }
bool clsDefIndex::DisableOIDFieldLink() const { return m_disableOIDFieldLink; }
void clsDefIndex::SetPrimary(bool on) { kestrel::setDeclared(m_primary, on); }

void clsDefIndex::SetSystemIndex(bool on)
{
    kestrel::noteDefinitionsChanged();
    m_systemIndex = on;
    if (on) m_disableOIDFieldLink = true;
}

void clsDefIndex::SetDisableDBValidation(bool on) { kestrel::setDeclared(m_disableDBValidation, on); }
void clsDefIndex::SetDisableOIDFieldLink(bool on) { kestrel::setDeclared(m_disableOIDFieldLink, on); }

QString clsDefIndex::GetFields(bool completeName) const
{
    QStringList fields;
    for (int i = 1; i <= m_entries.size(); ++i) {
        const auto column = ColItem(i);
        if (!column) continue;
        fields.append(completeName ? column->CompleteObjectName() : column->Name());
    }
    return fields.join(QLatin1Char(','));
}

QStringList clsDefIndex::PhysicalColumns() const
{
    QStringList columns;
    for (int i = 1; i <= m_entries.size(); ++i) {
        const auto column = ColItem(i);
        columns.append(column ? column->Name() : m_entries[i - 1]);
    }
    return columns;
}

QString clsDefIndex::GetFieldsExtendRelate(const QString &prefix) const
{
    return composeFieldsExtendRelate(false, prefix, {}, krxtMSJet, false);
}

QString clsDefIndex::GetFieldsExtendRelateEx(const QString &prefix, Kestrel_DatabaseType dbType) const
{
    return composeFieldsExtendRelate(false, prefix, {}, dbType, false);
}

QString clsDefIndex::GetFieldsExtendRelateEx1(bool disableAsRename, const QString &prefix, Kestrel_DatabaseType dbType,
                                              bool forADOLocal) const
{
    return composeFieldsExtendRelate(disableAsRename, prefix, {}, dbType, forADOLocal);
}

QString clsDefIndex::composeFieldsExtendRelate(bool disableAsRename, const QString &prefix, const QString &pathPrefix,
                                               Kestrel_DatabaseType dbType, bool forADOLocal) const
{
    const auto t = liveTable();
    QStringList pieces;
    for (const QString &entry : m_entries) {
        if (entry == ParentMarker()) {
            const auto unique = t->ParentTable()->Indexes()->GetFirstUniqueIndex();
            if (unique)
                pieces.append(
                    unique->composeFieldsExtendRelate(disableAsRename, prefix, pathPrefix, dbType, forADOLocal));
            continue;
        }
        if (isReferenceEntry(entry)) {
            const auto reference = t->References()->Item(entry);
            const auto unique = reference->ReferencedTable()->Indexes()->GetFirstUniqueIndex();
            const QString path =
                pathPrefix.isEmpty() ? reference->Name() : pathPrefix + QLatin1Char('.') + reference->Name();
            if (unique)
                pieces.append(unique->composeFieldsExtendRelate(disableAsRename, prefix + reference->Name(), path,
                                                                dbType, forADOLocal));
            continue;
        }
        const auto column = t->Columns()->Item(entry);
        const QString qualified =
            (pathPrefix.isEmpty() ? QString() : pathPrefix + QLatin1Char('.')) + column->CompleteObjectName();
        if (forADOLocal) {
            pieces.append(prefix.isEmpty() ? column->Name() : QStringLiteral("vy_") + prefix + column->Name());
        } else if (prefix.isEmpty() || disableAsRename) {
            pieces.append(qualified);
        } else {
            QString alias = QStringLiteral("vy_") + prefix + column->Name();
            QString opening, closing;
            if (modGlobal::GetNameDelimiters(dbType, opening, closing))
                alias = modGlobal::DelimitName(alias, opening, closing);
            pieces.append(qualified + modGlobal::GetAliasKeyword(dbType) + alias);
        }
    }
    return pieces.join(QLatin1Char(','));
}

// ------------------------------------------------------------------ clsDefIndexes

std::shared_ptr<clsDefIndex> clsDefIndexes::Add(const QString &columnNames, bool unique, QString &indexName)
{
    kestrel::noteDefinitionsChanged();
    const QStringList pieces = columnNames.isEmpty() ? QStringList() : columnNames.split(QLatin1Char(','));
    if (indexName.isEmpty()) {
        const auto table = Table();
        indexName = modGlobal::GetIndexName(table ? table->Name() : QString(),
                                            QString(columnNames).replace(QLatin1Char(','), QLatin1Char('_')));
    }
    // A second index of the same name is refused before any entry is counted.
    if (m_items.Exists(indexName)) com::raiseError(com::vbErrKeyExists);
    auto index = std::make_shared<clsDefIndex>();
    clsDefIndexInternal::Define(*index, shared_from_this(), indexName, unique);
    const int16_t fieldsBefore = m_uniqueIndexFieldsCount;
    try {
        for (const QString &piece : pieces) index->AddCol(piece);
    } catch (...) {
        m_uniqueIndexFieldsCount = fieldsBefore;
        throw;
    }
    m_items.Add(index->OriginalName(), index);
    if (unique) ++m_uniqueIndexCount;
    return index;
}

std::shared_ptr<clsDefIndex> clsDefIndexes::Add(const QString &columnNames, bool unique, const QString &indexName)
{
    kestrel::noteDefinitionsChanged();
    QString name = indexName;
    return Add(columnNames, unique, name);
}

int16_t clsDefIndexes::Count() const { return int16_t(m_items.Count()); }

std::shared_ptr<clsDefIndex> clsDefIndexes::Item(int position) const { return m_items.Item(position); }

std::shared_ptr<clsDefIndex> clsDefIndexes::Item(const QString &name) const
{
    for (int i = 1; i <= m_items.Count(); ++i) {
        const auto &index = m_items.Item(i);
        if (index->Name().compare(name, Qt::CaseInsensitive) == 0
            || index->OriginalName().compare(name, Qt::CaseInsensitive) == 0)
            return index;
    }
    return m_items.Item(name);
}

bool clsDefIndexes::Exist(const QString &name) const
{
    for (int i = 1; i <= m_items.Count(); ++i) {
        const auto &index = m_items.Item(i);
        if (index->Name().compare(name, Qt::CaseInsensitive) == 0
            || index->OriginalName().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString clsDefIndexes::GetOIDIndexName() const
{
    if (m_oidIndexName.isEmpty()) {
        const auto table = Table();
        m_oidIndexName = modGlobal::GetIndexName(table ? table->Name() : QString(), QStringLiteral("OID"));
    }
    return m_oidIndexName;
}

std::shared_ptr<clsDefIndex> clsDefIndexes::GetOIDIndex() const { return m_items.Find(GetOIDIndexName()); }

std::shared_ptr<clsDefIndex> clsDefIndexes::GetFirstUniqueIndex() const
{
    for (int i = 1; i <= m_items.Count(); ++i) {
        const auto &index = m_items.Item(i);
        if (index->Unique() && !index->SystemIndex()) return index;
    }
    return GetOIDIndex();
}

QString clsDefIndexes::checkedList(const QString &value, const char *property, bool allowTrailingComma,
                                   bool numericOnly) const
{
    if (value.isEmpty()) return {};
    const auto table = Table();
    const QString tableName = table ? table->ObjectName() : QString();
    const QString subject = QString::fromLatin1(property);
    QStringList elements = value.split(QLatin1Char(','));
    for (QString &element : elements) element = element.trimmed();
    for (qsizetype i = 0; i < elements.size(); ++i) {
        const QString &element = elements[i];
        if (allowTrailingComma && i == elements.size() - 1 && element.isEmpty()) continue;
        if (table && table->ColExist(element)) {
            if (!numericOnly) continue;
            const auto column = table->ColField(element, false);
            if (column && column->NumericFieldType(false)) continue;
            modGlobal::RaiseLibraryError(
                subject, krxrInvalidArgument,
                QStringLiteral("La colonna [") + element
                    + QStringLiteral("] nella definizione dei campi con sommatoria della Tabella [") + tableName
                    + QStringLiteral("] non è di tipo numerico"));
        }
        QString detail;
        if (numericOnly) {
            detail = QStringLiteral("Colonna [") + element
                     + QStringLiteral("] non valida nella definizione dei campi con sommatoria nella Tabella [")
                     + tableName + QLatin1Char(']');
        } else {
            detail = QStringLiteral("Colonna/Reference [") + element + QStringLiteral("] inesistente nella Tabella [")
                     + tableName + QStringLiteral("], nella definizione della sequenza di ");
            if (subject == QLatin1String("PresentationSequence"))
                detail += QStringLiteral("presentazione");
            else if (subject == QLatin1String("SelectionSequence"))
                detail += QStringLiteral("selezione");
            else
                detail += QStringLiteral("presentazione dei campi di intestazione nei gruppi");
        }
        modGlobal::RaiseLibraryError(subject, krxrInvalidArgument, detail);
    }
    return elements.join(QLatin1Char(','));
}

void clsDefIndexes::setSelectionSequence(const QString &value)
{
    kestrel::setDeclared(m_selectionSequence, checkedList(value, "SelectionSequence", false, false));
}

void clsDefIndexes::setPresentationSequence(const QString &value)
{
    kestrel::setDeclared(m_presentationSequence, checkedList(value, "PresentationSequence", true, false));
}

void clsDefIndexes::setPresentationGroupHeadSequence(const QString &value)
{
    kestrel::setDeclared(m_presentationGroupHeadSequence,
                         checkedList(value, "PresentationGroupHeadSequence", false, false));
}

void clsDefIndexes::setSummaryFieldNames(const QString &value)
{
    kestrel::setDeclared(m_summaryFieldNames, checkedList(value, "SummaryFieldNames", false, true));
}

// ------------------------------------------------------------------ declarations changed

void clsDefIndexes::setDefaultDateField(const QString &value) { kestrel::setDeclared(m_defaultDateField, value); }
void clsDefIndexes::setDefaultSearchFieldName(const QString &value)
{
    kestrel::setDeclared(m_defaultSearchFieldName, value);
}
void clsDefIndexes::setDisableDBIndexesIntegrity(bool value) { kestrel::setDeclared(m_disableIntegrity, value); }
void clsDefIndexes::SetTable(const std::shared_ptr<clsTable> &table) { kestrel::setDeclared(m_table, table); }
void clsDefIndexes::SetOIDIndexName(const QString &name) { kestrel::setDeclared(m_oidIndexName, name); }
