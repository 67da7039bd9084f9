#pragma once

// The progress callback belongs to the connection, the lowest folder whose
// work reports to it; programs that take it from the database's folder find
// it here.

#include "connection/itfProgress.h"
