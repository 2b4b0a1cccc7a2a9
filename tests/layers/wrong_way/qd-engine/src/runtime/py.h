// Stands for the runtime header the fixtures include.
#pragma once
