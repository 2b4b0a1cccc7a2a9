// A desktop header that includes its own folders, the model and the engine:
// the layer check must pass each line.
#pragma once

#include "app.h"
#include "form/form.h"
#include "platform/window.h"
#include "lib.h"
#include "runtime/py.h"
