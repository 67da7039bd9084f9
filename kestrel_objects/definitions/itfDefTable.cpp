/*
 * Supplies the inert defaults of the two interfaces: the events return without touching their
 * arguments, while the questions about what a class handles get the widest answer. The two kinds
 * work together. A class that overrides an event and none of the questions is still treated as one
 * that may act on everything, so narrowing an answer is a promise about its handlers.
 */
#include "definitions/itfDefTable.h"

// The library's own members do nothing, so that a table class implements
// only the events it uses.

itfDefTable::~itfDefTable() = default;
void itfDefTable::DefineIdentity(clsDefTableIdentity &) {}
void itfDefTable::DefineStructure(clsDefColumns &, clsDefIndexes &, clsDefReferences &) {}
// The reference stays as it came, so an empty one remains empty and names no receiver of data
// events.
void itfDefTable::DefineDefaultData(std::shared_ptr<itfSetData> &) {}

itfSetData::~itfSetData() = default;
void itfSetData::OnUpdatedTableStruct(clsDataSource &, double, double, bool) {}
void itfSetData::OnNewRow(clsDataSource &) {}
void itfSetData::OnUpdateRow(clsDataSource &) {}
void itfSetData::OnDeleteRow(clsDataSource &) {}
void itfSetData::OnUpdateField(clsDataSource &, QString &) {}
void itfSetData::OnBeforeUpdateField(clsDataSource &, QString &) {}
// No value differs from an empty list: the first means that any column may matter, the second
// would claim that none does.
std::optional<QStringList> itfSetData::HeardColumns(const clsTable &) const { return std::nullopt; }
void itfSetData::OnUpdateReference(clsDataSource &, std::shared_ptr<clsDataSource> &, QString &, bool &, bool &) {}
void itfSetData::OnBeforeUpdateReference(clsDataSource &, std::shared_ptr<clsDataSource> &, QString &, bool &, bool &)
{
}
void itfSetData::OnSelectParent(clsDataSource &, std::shared_ptr<clsDataSource> &) {}
void itfSetData::OnSelect(clsDataSource &) {}
void itfSetData::OnMove(clsDataSource &) {}
void itfSetData::OnSelectReference(clsDataSource &, std::shared_ptr<clsDataSource> &, QString &) {}
void itfSetData::OnNewReference(clsDataSource &, std::shared_ptr<clsDataSource> &, QString &) {}
void itfSetData::OnSetParent(clsDataSource &, QString &) {}
bool itfSetData::HandlesReferenceUpdates() const { return true; }
std::optional<QStringList> itfSetData::HeardReferences(const clsTable &) const { return std::nullopt; }
bool itfSetData::ReadsReferencedSource() const { return true; }
bool itfSetData::HandlesSelect() const { return true; }
