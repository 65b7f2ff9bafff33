#include "OutputSubfolders.h"

#include <cstring>
#include <map>

#include "FolderCreation.h"

void MakeOutputSubfolders(const std::string& folder, OutputPlan& plan, std::vector<std::string>& failures)
{
    const size_t top = folder.back() == '/' ? folder.size() : folder.size() + 1;
    std::map<std::string, int> made;  // each folder's result, made once
    std::vector<FileTask> kept;
    for (FileTask& task : plan.tasks) {
        const size_t slash = task.output.rfind('/');
        if (slash == std::string::npos || slash < top) {
            kept.push_back(std::move(task));
            continue;
        }
        const std::string subfolder = task.output.substr(0, slash);
        auto result = made.find(subfolder);
        if (result == made.end()) result = made.emplace(subfolder, CreateFolderPath(subfolder)).first;
        if (result->second == 0) {
            kept.push_back(std::move(task));
        } else {
            failures.push_back("texconv: " + task.input + ": cannot create folder " + subfolder + ": " +
                               std::strerror(result->second));
        }
    }
    plan.tasks = std::move(kept);
}
