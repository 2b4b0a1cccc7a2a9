// Stands for a header of solve, above the runtime.
#pragma once
