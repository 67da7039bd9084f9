#include "database/itfDataConflict.h"
#include "database/itfDefDatabase.h"

// The library's own members do nothing and answer False, so that a program
// implements only what it needs.

itfDataConflict::~itfDataConflict() = default;

bool itfDataConflict::OnConflict(clsDataSource &, clsDataSource &, Kestrel_DataConflictType) { return false; }

itfDefDatabase::~itfDefDatabase() = default;
void itfDefDatabase::Define(clsDefTables &) {}
