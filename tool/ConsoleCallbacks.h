// Callbacks that print to standard output while the libraries work.
#pragma once

#include <FreeImage.h>

#include <cstdint>

// FreeImage's message callback: the format's name, then the message. A
// message raised by a level rescale is kept with that level instead
// (KeepRescaleMessage) and printed when the level is taken.
void PrintFreeImageMessage(FREE_IMAGE_FORMAT format, const char* message);

// texconv's progress callback; user1 points to the current level number (an
// int). Overwrites the current console line and never cancels.
int32_t PrintProgress(float percent, uintptr_t user1, uintptr_t user2);
