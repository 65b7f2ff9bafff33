// What `texconv info` was asked to do.
#pragma once

#include <string>
#include <vector>

struct InfoSettings {
    std::vector<std::string> files;
    bool json = false;          // one JSON document per file instead of text
    std::string compare;        // the reference to compare every file with; empty: none given
    bool quality = false;       // compare with the default reference (the .mbu of a .mbc pair)
    std::string sheet;          // the PNG to draw the levels into; empty: none
};
