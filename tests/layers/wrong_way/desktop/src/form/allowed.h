// A form header that reaches the platform below it: the layer check must
// pass each line.
#pragma once

#include "form.h"
#include "platform/window.h"
#include "../platform/window.h"
