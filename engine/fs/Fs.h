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
// The whole file, or nothing when it cannot be read. A leading UTF-8 byte-order mark is dropped.
// Paths that would leave the data folder (absolute, or with a ".." part) are refused.
std::optional<std::string> ReadText(std::string_view rel);
bool Exists(std::string_view rel);
// The whole of a regular file anywhere (no data-folder rule, the byte-order mark kept); nothing
// when it is missing, a folder, or fails while being read.
std::optional<std::string> ReadFileAt(const std::string& path);
// True when `rel` names something inside the data folder: not empty, not absolute, no ".." part.
bool IsSafeRelative(std::string_view rel);

}  // namespace engine::fs
