#include "OutputOntoInput.h"

#include <sys/stat.h>

bool FindFileId(const std::string& path, FileId& id)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0) return false;
    id = {status.st_dev, status.st_ino};
    return true;
}

bool IsSameFile(const std::string& first, const std::string& second)
{
    FileId a, b;
    return FindFileId(first, a) && FindFileId(second, b) && a == b;
}

std::string OwnOutputReason(const std::string& output)
{
    return "the output " + output + " is this input itself; not converted (the file is left as it is)";
}

std::string OtherInputReason(const std::string& output)
{
    return "the output " + output + " is another input of this run; not converted (that file is left as it is)";
}
