// A runtime header that includes the symbolic algebra above it: the layer
// check must refuse it.
#pragma once

#include "runtime/py.h"
#include "sym/sym.h"
