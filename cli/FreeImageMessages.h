// The FreeImage message callback of the texconv subcommands.
#pragma once

#include <FreeImage.h>

#include <string>

// A message raised while a level is rescaled is kept with that level (see
// LevelRescaler); of every other one the last of each thread is kept for
// TakeFreeImageMessage: the commands report every failure themselves, and
// images are decoded in the confined helper.
void KeepFreeImageMessage(FREE_IMAGE_FORMAT format, const char* message);

// The last message FreeImage raised on this thread outside a rescale since
// the last call, for the reason of a failed call (empty when none).
std::string TakeFreeImageMessage();
