/*
 * Moves the process between the folder it started in and a scratch folder, using two directory
 * descriptors opened once and kept for the whole run. make_private_folder must come first: it
 * rewrites the arguments, creates the folder and opens both descriptors, and InPrivateFolder
 * aborts without them. Folder removal is reached by two routes, an exit handler on a normal exit
 * and fail on a broken check.
 */
#include "fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>


namespace fuzz {
namespace {

// Empty until mkdtemp has succeeded, which makes remove_private_folder do nothing before then.
std::string private_folder;
int private_fd = -1;
int started_fd = -1;  // the folder the fuzzer was started in

void remove_private_folder() {
  if (private_folder.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(private_folder, ignored);
}

// Aborts when the change fails, since carrying on would let an input read and write files in the
// wrong folder.
void change_folder(int fd) {
  if (fd < 0 || fchdir(fd) != 0) {
    std::perror("fchdir");
    std::abort();
  }
}

// An empty path stays empty, so a flag given no value doesn't turn into the current folder. A
// trailing slash is kept, which matters for a prefix such as "out/".
std::string absolute(const std::string& cwd, const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  return cwd + "/" + path;
}

// libFuzzer's flags that name files or folders.
bool names_a_path(const std::string& flag) {
  static const char* const kPathFlags[] = {
      "artifact_prefix", "exact_artifact_path", "dict",          "features_dir",
      "merge_control_file", "mutation_graph_file", "data_flow_trace", "seed_inputs",
      "fork_corpus_groups_file", "stop_file"};
  for (const char* path_flag : kPathFlags) {
    if (flag == path_flag) return true;
  }
  return false;
}

void make_paths_absolute(int* argc, char*** argv) {
  // Static because argv points into these two vectors after the function returns.
  static std::vector<std::string> texts;
  static std::vector<char*> pointers;
  std::string cwd = std::filesystem::current_path().string();
  bool artifacts_placed = false;
  texts.clear();
  for (int i = 0; i < *argc; ++i) {
    std::string arg = (*argv)[i];
    if (i == 0) {
      // libFuzzer wants the program's name as it was.
    } else if (arg.size() > 1 && arg[0] == '-') {
      std::size_t dash = arg[1] == '-' ? 2 : 1;
      std::size_t equals = arg.find('=');
      // An argument without '=' gets an empty flag name and passes through unchanged. In /w,
      // "-dict=a.txt" has dash 1 and equals 5, giving flag "dict" and the result "-dict=/w/a.txt".
      std::string flag = arg.substr(dash, equals == std::string::npos ? 0 : equals - dash);
      if (equals != std::string::npos && names_a_path(flag)) {
        std::string value = arg.substr(equals + 1);
        std::string fixed;
        // seed_inputs is a comma-separated list, or @file.
        std::size_t start = 0;
        // For seed_inputs "a,b" in /w, start goes 0, 2, 4 and the result is "/w/a,/w/b". With <=,
        // an empty item after a final comma is kept too.
        while (start <= value.size()) {
          std::size_t comma = flag == "seed_inputs" ? value.find(',', start) : std::string::npos;
          if (comma == std::string::npos) comma = value.size();
          std::string item = value.substr(start, comma - start);
          bool at = !item.empty() && item[0] == '@';
          // Testing start as well keeps the comma after an empty first item, when fixed is still
          // empty.
          if (!fixed.empty() || start > 0) fixed += ",";
          fixed += (at ? "@" : "") + absolute(cwd, at ? item.substr(1) : item);
          start = comma + 1;
        }
        arg = arg.substr(0, equals + 1) + fixed;
        if (flag == "artifact_prefix" || flag == "exact_artifact_path") artifacts_placed = true;
      }
    } else {
      arg = absolute(cwd, arg);
    }
    texts.push_back(arg);
  }
  // The slash is needed because libFuzzer puts the prefix directly before the file name.
  if (!artifacts_placed) texts.push_back("-artifact_prefix=" + cwd + "/");
  pointers.clear();
  // Pointers are taken once texts is complete, as a growing vector would move the strings and
  // leave earlier pointers dangling.
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  *argc = static_cast<int>(texts.size());
  *argv = pointers.data();
}

}  // namespace

void silence_stdout() {
  if (std::freopen("/dev/null", "w", stdout) == nullptr) {
    std::perror("freopen /dev/null");
    std::abort();
  }
}

std::string make_private_folder(const char* name, int* argc, char*** argv) {
  make_paths_absolute(argc, argv);
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") +
                        "/printdesk-" + name + "-XXXXXX";
  // mkdtemp replaces the X's in place, so it needs a writable, null-terminated buffer.
  std::vector<char> path(pattern.begin(), pattern.end());
  path.push_back('\0');
  if (mkdtemp(path.data()) == nullptr) {
    std::perror("private folder");
    std::abort();
  }
  private_folder = path.data();
  std::atexit(remove_private_folder);
  private_fd = open(private_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Has to run while the process is still in its starting folder.
  started_fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (private_fd < 0 || started_fd < 0) {
    std::perror("open folder");
    std::abort();
  }
  return private_folder;
}

InPrivateFolder::InPrivateFolder() { change_folder(private_fd); }

// Returns to the starting folder, not the previous one, so an inner object would end the outer
// one's stay early.
InPrivateFolder::~InPrivateFolder() { change_folder(started_fd); }

void fail(const char* file, int line, const char* condition, const std::string& detail) {
  std::fflush(stdout);
  // libFuzzer saves the input in the folder it was started in; the exit
  // handlers do not run after abort.
  if (started_fd >= 0 && fchdir(started_fd) != 0) std::perror("fchdir");
  remove_private_folder();
  std::fprintf(stderr, "\n==== invariant broken at %s:%d\n  check: %s\n  %s\n", file, line,
               condition, detail.c_str());
  std::fflush(stderr);
  std::abort();
}

std::vector<std::string> folder_names() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no set order; sorting keeps runs repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

void remove_file(const std::string& name) {
  std::error_code ignored;
  std::filesystem::remove(name, ignored);
}

std::string printable(std::string_view bytes, std::size_t limit) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
    // Unsigned, so byte 0xff prints as \xff and isn't sign-extended.
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c < 0x20 || c >= 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  // The limit counts input bytes, not escaped characters: 200 bytes at limit 160 end in "...(200
  // bytes)".
  if (bytes.size() > limit) out += "...(" + std::to_string(bytes.size()) + " bytes)";
  return out;
}

}  // namespace fuzz
