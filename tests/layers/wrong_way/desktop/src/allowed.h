// A desktop header that includes the model and the engine: the layer check
// must pass each line.
#pragma once

#include "app.h"
#include "lib.h"
#include "runtime/py.h"
