// A runtime header that reaches rooms above it in every form an include can
// take: the layer check must refuse each line.
#pragma once

#include "sym/sym.h"
#include <solve/engine.h>
#include "runtime/../solve/engine.h"
#include "../solve/engine.h"
#  include   <runtime/../sym/sym.h>
#include "../../desktop/src/app.h"
#include "lib.h"
#include "../../../../outside.h"
