/*
 * Tidies a path as text alone: the name is split at each '/', the parts wait on a stack that ".."
 * pops, and what is left is joined again.
 */
#include "screen/folder_name.h"

#include <vector>

namespace printdesk {

std::string full_folder_name(const std::string& read_name) {
  bool rooted = !read_name.empty() && read_name[0] == '/';
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (at <= read_name.size()) {
    std::size_t end = read_name.find('/', at);
    if (end == std::string::npos) end = read_name.size();
    std::string part = read_name.substr(at, end - at);
    at = end + 1;
    if (part.empty() || part == ".") continue;
    // A ".." with nothing before it to take stays in an unrooted name: "../../a" comes out whole.
    if (part == ".." && !parts.empty() && parts.back() != "..") {
      parts.pop_back();
      continue;
    }
    // Above the root is the root.
    if (part == ".." && rooted) continue;
    parts.push_back(part);
  }
  std::string name = rooted ? "/" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i != 0) name += '/';
    name += parts[i];
  }
  // An unrooted name can cancel out: "a/.." gives ".".
  return name.empty() ? "." : name;
}

}  // namespace printdesk
