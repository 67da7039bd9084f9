#include "definitions/itfDefTable.h"

// The library's own members do nothing, so that a table class implements
// only the events it uses.

itfDefTable::~itfDefTable() = default;
void itfDefTable::DefineDefaultData(std::shared_ptr<itfSetData> &) {}

itfSetData::~itfSetData() = default;
void itfSetData::OnUpdatedTableStruct(clsDataSource &, double, double, bool) {}
void itfSetData::OnNewRow(clsDataSource &) {}
