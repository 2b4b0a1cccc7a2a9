// A model header whose includes stay in the model, reach the engine or name
// a library: the layer check must pass each line.
#pragma once

#include <vector>
#include "lib.h"
#include "runtime/py.h"
#include <solve/engine.h>
#include "../../qd-engine/src/sym/sym.h"
