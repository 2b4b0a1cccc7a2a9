// Stands for a header of the desktop, above the model.
#pragma once
