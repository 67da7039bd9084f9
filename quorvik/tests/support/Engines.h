#pragma once

// The engines every archive test of the program runs on.

#include "kestrel_objects/tests/Engines.h"

namespace qvtest {

using kotest::EngineCase;
using kotest::engineName;
using kotest::kEngines;
using kotest::newArchive;

} // namespace qvtest
