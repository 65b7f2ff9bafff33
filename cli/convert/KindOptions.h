// Declares the options of KindSettings on `texconv convert`, and checks
// that they fit what the run does.
#pragma once

#include "CommandSet.h"
#include "KindSettings.h"

void DeclareKindOptions(CLI::App& command, KindSettings& kinds);

// UsageError when options of building are given for decoding or the other
// way round, or when they contradict each other.
void CheckKindSettings(const KindSettings& kinds, bool decoding, size_t inputCount);
