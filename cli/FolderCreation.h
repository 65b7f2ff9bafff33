// Making a folder with its missing parents, as mkdir -p does.
#pragma once

#include <string>

// 0 when folder is a folder now (made, or there already); otherwise the
// errno of the part that failed (ENOTDIR for a part that is a file).
int CreateFolderPath(const std::string& folder);
