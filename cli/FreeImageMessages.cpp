#include "FreeImageMessages.h"

#include "LevelRescaler.h"

void KeepFreeImageMessage(FREE_IMAGE_FORMAT format, const char* message) { KeepRescaleMessage(format, message); }
