// A form header that reaches the desktop's top: the layer check must refuse
// each line.
#pragma once

#include "app.h"
#include "../app.h"
