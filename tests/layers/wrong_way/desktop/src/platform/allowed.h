// A platform header whose includes stay in the platform or reach the model
// and the engine: the layer check must pass each line.
#pragma once

#include "window.h"
#include "platform/window.h"
#include "lib.h"
#include "runtime/py.h"
