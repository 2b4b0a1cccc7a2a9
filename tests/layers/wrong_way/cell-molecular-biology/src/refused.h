// A model header that reaches the desktop in every form an include can take:
// the layer check must refuse each line.
#pragma once

#include "../../desktop/src/app.h"
#include "app.h"
#include <app.h>
#include "../../qd-engine/src/../../desktop/src/app.h"
