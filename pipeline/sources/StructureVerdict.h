// The outcome of checking a texture file's structure: sizes against the
// header, truncation, trailing bytes.
#pragma once

#include <string>
#include <utility>

struct StructureVerdict {
    enum class Kind {
        Sound,
        Damaged,      // the file contradicts itself or is cut
        Unsupported,  // a valid file of a kind this program does not read
    };
    Kind kind = Kind::Sound;
    std::string problem;  // what is wrong, empty when the file is sound

    static StructureVerdict Sound() { return {}; }
    static StructureVerdict Damaged(std::string problem) { return {Kind::Damaged, std::move(problem)}; }
    static StructureVerdict Unsupported(std::string problem) { return {Kind::Unsupported, std::move(problem)}; }

    bool IsSound() const { return kind == Kind::Sound; }

    // "ok", "damaged" or "unsupported"
    const char* KindName() const
    {
        return kind == Kind::Sound ? "ok" : kind == Kind::Damaged ? "damaged" : "unsupported";
    }
    // "ok", "damaged: <problem>" or "unsupported: <problem>"
    std::string Text() const { return IsSound() ? "ok" : KindName() + (": " + problem); }
};
