// `texconv convert`: images into DDS textures, DDS textures into images.
#pragma once

#include "CommandSet.h"

void RegisterConvertCommand(CommandSet& commands);
