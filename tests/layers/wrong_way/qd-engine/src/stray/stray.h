// A header in a folder of the engine that is no layer: the check must name
// the folder, which would otherwise escape it.
#pragma once
