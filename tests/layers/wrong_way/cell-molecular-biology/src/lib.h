// Stands for a header of the model, above the engine.
#pragma once
