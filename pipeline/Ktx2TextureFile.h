// The KTX2 reader of the texture model; kept under this name for the Python
// bindings, which include it for InflatesPlausibly.
#pragma once

#include "textures/Ktx2Texture.h"
