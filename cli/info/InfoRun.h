// Runs `texconv info`: describes and checks every file, and with --compare,
// --quality or --sheet measures its levels against a reference.
#pragma once

#include "InfoSettings.h"

// The exit status: 0 when every file is sound and every step worked; 1 when
// a file is damaged, unsupported or unreadable, or a comparison or the
// sheet failed. UsageError for settings that make no sense together.
int RunInfo(const InfoSettings& settings);
