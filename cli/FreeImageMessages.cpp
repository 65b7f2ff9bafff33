#include "FreeImageMessages.h"

#include "LevelRescaler.h"

namespace {

thread_local std::string lastMessage;

}  // namespace

void KeepFreeImageMessage(FREE_IMAGE_FORMAT format, const char* message)
{
    if (KeepRescaleMessage(format, message) || message == nullptr) return;
    try {
        lastMessage = message;
    } catch (...) {
        // Out of memory: the reason goes without FreeImage's words.
    }
}

std::string TakeFreeImageMessage()
{
    std::string message;
    message.swap(lastMessage);
    return message;
}
