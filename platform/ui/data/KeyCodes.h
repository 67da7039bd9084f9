#pragma once

// The data controls take keys, shift states and mouse buttons in the old
// runtime's numbers from the forms runtime.

#include "ui/runtime/KeyCodes.h"
