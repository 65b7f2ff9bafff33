// The folders below the output folder that the outputs of a tree go into.
#pragma once

#include <string>
#include <vector>

#include "OutputPlan.h"

// Makes the folder of every task's output that is not the output folder
// itself (with its missing parents). A task whose folder cannot be made
// leaves the plan and fails: one line in failures.
void MakeOutputSubfolders(const std::string& folder, OutputPlan& plan, std::vector<std::string>& failures);
