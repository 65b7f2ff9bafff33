#include "ConversionLimits.h"

std::string WholeNumberRefusal(const std::string& what, uint32_t lowest, uint32_t highest)
{
    return what + " must be a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest);
}
