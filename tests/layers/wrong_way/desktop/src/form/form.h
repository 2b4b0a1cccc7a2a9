// Stands for a header of the desktop's form, above the platform.
#pragma once
