// The KTX2 reader of the texture model and the rules of KTX2 reads, under the
// name the Python bindings include.
#pragma once

#include "textures/Ktx2ReadRules.h"
#include "textures/Ktx2Texture.h"
