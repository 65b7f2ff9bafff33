// Images as inspected files: loaded as `texconv convert` loads them
// (the confined decoder), described, and rescaled into reference levels the
// way `texconv convert` (or mipbake) made a texture's smaller levels.
#pragma once

#include <memory>
#include <string>

#include "LevelFiltering.h"
#include "QualityReport.h"
#include "TextureInput.h"

// Throws std::runtime_error when the image cannot be loaded.
std::unique_ptr<TextureInput> OpenImageInput(const std::string& path);

// Reference levels from the image at path: level 0 as loaded, the others
// rescaled from it with the filtering given; `how` says where the filtering
// came from, for the report. Throws std::runtime_error when the image
// cannot be loaded.
std::unique_ptr<ReferenceLevels> OpenImageReference(const std::string& path, const LevelFiltering& filtering,
                                                    const std::string& how);
