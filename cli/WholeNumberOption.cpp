/*
 * Parses plain decimal numbers within a range and builds command-line options on that parser. The
 * option's callback hands its text to ParseWholeNumber and turns a refusal into a validation
 * error, with the text WholeNumberMessage made when the option was added.
 */
#include "WholeNumberOption.h"

#include <algorithm>
#include <cctype>

namespace {

// "-m,--max-levels" as "-m/--max-levels".
std::string ShownNames(std::string names)
{
    std::replace(names.begin(), names.end(), ',', '/');
    return names;
}

// The value of a plain decimal number (digits only), false for anything
// else or for a number above `highest`.
bool ParseWhole(const std::string& text, uint32_t highest, uint32_t* value)
{
    if (text.empty() || text.size() > 20) return false;
    uint64_t number = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        number = number * 10 + static_cast<uint64_t>(c - '0');
        // Checking after each digit keeps number at or below a 32-bit limit before the next
        // multiplication by 10, so the 64-bit sum can't overflow.
        if (number > highest) return false;
    }
    *value = static_cast<uint32_t>(number);
    return true;
}

}  // namespace

bool ParseWholeNumber(const std::string& text, uint32_t lowest, uint32_t highest, uint32_t* value)
{
    // The number goes to a local first, so value keeps its old content when the text is refused.
    uint32_t number = 0;
    if (!ParseWhole(text, highest, &number) || number < lowest) return false;
    *value = number;
    return true;
}

std::string WholeNumberMessage(const std::string& names, uint32_t lowest, uint32_t highest)
{
    return ShownNames(names) + " needs a whole number from " + std::to_string(lowest) + " to " +
           std::to_string(highest);
}

CLI::Option* AddWholeNumberOption(CLI::App& command, const std::string& names, uint32_t& value, uint32_t lowest,
                                  uint32_t highest, const std::string& description)
{
    const std::string message = WholeNumberMessage(names, lowest, highest);
    // The callback holds a reference to value, which must outlive parsing; the bounds and the
    // message are copied into it.
    return command
        .add_option_function<std::string>(
            names,
            [&value, lowest, highest, message](const std::string& text) {
                if (!ParseWholeNumber(text, lowest, highest, &value)) throw CLI::ValidationError(message);
            },
            description)
        ->type_name("N");
}
