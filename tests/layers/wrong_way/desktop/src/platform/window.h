// Stands for a header of the desktop's platform, its lowest folder.
#pragma once
