#pragma once
// The read-only data folder (content/): whole files as text.
#include <optional>
#include <string>
#include <string_view>

namespace engine::fs {

void SetDataRoot(std::string root);
const std::string& DataRoot();
// The data folder joined with a relative path.
std::string DataPath(std::string_view rel);
// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadText(std::string_view rel);
bool Exists(std::string_view rel);

}  // namespace engine::fs
