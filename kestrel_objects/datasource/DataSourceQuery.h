#pragma once

// The selection a data source is made with belongs to the database's folder,
// the lowest that hands one on (the data link, then the table); programs that
// take it from the data source's folder find it here.

#include "database/DataSourceQuery.h"
