#pragma once

// The engines the forms library's archive tests run on.

#include "kestrel_objects/tests/Engines.h"

namespace kftest {

using kotest::EngineCase;
using kotest::engineName;
using kotest::kEngines;
using kotest::newArchive;

} // namespace kftest
