#include "OutputWriting.h"

#include <cstring>

#include "InputFailure.h"

namespace {

const char kProgramName[] = "texconv";

// The output file's message without the program name it starts with.
std::string WithoutProgramName(const std::string& message)
{
    const std::string prefix = std::string(kProgramName) + ": ";
    return message.compare(0, prefix.size(), prefix) == 0 ? message.substr(prefix.size()) : message;
}

}  // namespace

void WriteOutputFile(const std::string& path, const std::function<void(OutputFile&)>& write)
{
    try {
        OutputFile file(kProgramName, path);
        write(file);
        file.Close();
        file.Commit();
    } catch (const OutputOpenError& error) {
        throw InputFailure("cannot create " + path + ": " + std::strerror(error.error));
    } catch (const FatalError& error) {
        throw InputFailure(WithoutProgramName(error.what()));
    }
}
