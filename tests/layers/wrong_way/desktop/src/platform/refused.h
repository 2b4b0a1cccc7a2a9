// A platform header that reaches the desktop's folders above it in every
// form an include can take: the layer check must refuse each line.
#pragma once

#include "form/form.h"
#include <form/form.h>
#include "../form/form.h"
#include "platform/../form/form.h"
#include "app.h"
#include "../app.h"
