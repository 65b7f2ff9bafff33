// The outcome of checking a texture file's structure: sizes against the
// header, truncation, trailing bytes.
#pragma once

#include <string>
#include <utility>

struct StructureVerdict {
    bool damaged = false;
    std::string problem;  // what is wrong, empty when the file is sound

    static StructureVerdict Sound() { return {}; }
    static StructureVerdict Damaged(std::string problem) { return {true, std::move(problem)}; }

    // "ok" or "damaged: <problem>"
    std::string Text() const { return damaged ? "damaged: " + problem : "ok"; }
};
