#pragma once
// The versions of the libraries the engine runs on, as loaded at run time where the library can
// tell (for `resort --version` and bug reports).
#include <string>
#include <utility>
#include <vector>

namespace engine {

// (library, version) in a fixed order.
std::vector<std::pair<std::string, std::string>> LibraryVersions();

}  // namespace engine
