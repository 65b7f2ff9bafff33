// A DDS file as the input of a conversion: its level 0, decoded.
#pragma once

#include <string>

#include "SourceImage.h"

SourceImage LoadDdsSource(const std::string& path);
