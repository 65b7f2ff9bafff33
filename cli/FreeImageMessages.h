// The FreeImage message callback of the texconv subcommands.
#pragma once

#include <FreeImage.h>

// A message raised while a level is rescaled is kept with that level (see
// LevelRescaler); every other one is dropped: the commands report every
// failure themselves, and images are decoded in the confined helper.
void KeepFreeImageMessage(FREE_IMAGE_FORMAT format, const char* message);
