// An option that takes a whole number in a range. Anything else (a sign, a
// fraction, letters, a number out of range) is a usage error that says what
// the option needs: "-m/--max-levels needs a whole number from 1 to 16".
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <string>

// True when text is a plain decimal number from lowest to highest.
bool ParseWholeNumber(const std::string& text, uint32_t lowest, uint32_t highest, uint32_t* value);

// "-m/--max-levels needs a whole number from 1 to 16" for names "-m,--max-levels".
std::string WholeNumberMessage(const std::string& names, uint32_t lowest, uint32_t highest);

// names as for CLI::App::add_option ("-m,--max-levels").
CLI::Option* AddWholeNumberOption(CLI::App& command, const std::string& names, uint32_t& value, uint32_t lowest,
                                  uint32_t highest, const std::string& description);
