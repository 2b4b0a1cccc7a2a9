// A runtime header whose includes all stay in the runtime or name a
// library: the layer check must pass each line.
#pragma once

#include <vector>
#include <unicode/uchar.h>
#include "runtime/py.h"
#include <runtime/py.h>
#include "py.h"
#include "../runtime/py.h"
#include "sym/../runtime/py.h"
