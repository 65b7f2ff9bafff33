// `texconv info`: what a texture file holds, whether it is sound, and how
// close its levels are to a reference.
#pragma once

#include "CommandSet.h"

void RegisterInfoCommand(CommandSet& commands);
