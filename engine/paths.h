// Where the process keeps its files: the data folder (save file, preference store, download
// cache) and the built content folder.
#pragma once
#include <string>

namespace engine::Paths {
// Default: $XDG_DATA_HOME/larkespire or ~/.local/share/larkespire.
const std::string& DataDir();
void SetDataDir(std::string dir);
// Default: "content" beside the current folder; set from --content.
const std::string& ContentDir();
void SetContentDir(std::string dir);
std::string Join(const std::string& a, const std::string& b);
}  // namespace engine::Paths
