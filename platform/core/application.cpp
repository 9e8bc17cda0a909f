/*
 * Holds a run flag and two folder paths for the whole process. The path getters return references
 * to the stored values, so a later set shows through them.
 */
#include "platform/core/application.h"

#include <utility>

namespace skewer::Application {
namespace {
bool developmentRun = false;
std::filesystem::path& Folder() {
    // Built on the first call, so static initialisers elsewhere can use it too.
    static std::filesystem::path folder = ".";
    return folder;
}
std::filesystem::path& Fonts() {
    static std::filesystem::path folder;
    return folder;
}
}  // namespace

bool isDevelopmentRun() {
    return developmentRun;
}
void SetDevelopmentRun(bool on) {
    developmentRun = on;
}
const std::filesystem::path& dataFolder() {
    return Folder();
}
void SetDataFolder(std::filesystem::path folder) {
    Folder() = std::move(folder);
}
const std::filesystem::path& fontFolder() {
    return Fonts();
}
void SetFontFolder(std::filesystem::path folder) {
    Fonts() = std::move(folder);
}

}  // namespace skewer::Application
