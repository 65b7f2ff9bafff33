// Runs `texconv convert` on its parsed settings; gives the exit status.
#pragma once

#include "ConvertSettings.h"

int RunConvert(const ConvertSettings& settings);
