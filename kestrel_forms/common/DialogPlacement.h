#pragma once

// The window lives with the modules every deliverable carries.
#include "forms_common/DialogPlacement.h"
