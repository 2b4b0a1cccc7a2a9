// Stands for a header of the symbolic algebra, above the runtime.
#pragma once
