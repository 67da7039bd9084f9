#include "definitions/itfDefTable.h"

// The library's own members do nothing, so that a table class implements
// only the events it uses.

itfDefTable::~itfDefTable() = default;
void itfDefTable::DefineDefaultData(std::shared_ptr<itfSetData> &) {}

itfSetData::~itfSetData() = default;
void itfSetData::OnUpdatedTableStruct(clsDataSource &, double, double, bool) {}
void itfSetData::OnNewRow(clsDataSource &) {}
void itfSetData::OnUpdateRow(clsDataSource &) {}
void itfSetData::OnDeleteRow(clsDataSource &) {}
void itfSetData::OnUpdateField(clsDataSource &, const QString &) {}
void itfSetData::OnBeforeUpdateField(clsDataSource &, const QString &) {}
void itfSetData::OnUpdateReference(clsDataSource &, clsDataSource &, const QString &, bool, bool) {}
void itfSetData::OnBeforeUpdateReference(clsDataSource &, clsDataSource &, const QString &, bool, bool) {}
void itfSetData::OnSelectParent(clsDataSource &, clsDataSource &) {}
void itfSetData::OnSelect(clsDataSource &) {}
void itfSetData::OnMove(clsDataSource &) {}
void itfSetData::OnSelectReference(clsDataSource &, clsDataSource &, const QString &) {}
void itfSetData::OnNewReference(clsDataSource &, clsDataSource &, const QString &) {}
void itfSetData::OnSetParent(clsDataSource &, const QString &) {}
