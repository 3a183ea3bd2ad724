// Finding an entry of a folder as a hostile name, with POSIX.1-2008 calls
// only: the walk starts from a descriptor of the folder, looks at each
// name without following it (fstatat, AT_SYMLINK_NOFOLLOW) and opens the
// folders on its way from the descriptor of the one before with O_NOFOLLOW,
// so no name is ever resolved by the system where it was not looked at.
// A symbolic link is read and followed by the walk itself, at most
// kMostLinks of them; ".." goes back to the folder the walk came from and
// never above the folder it started in (a link's absolute target is
// walked from "/", and is inside only from where it reaches that folder
// itself). Nothing but folders is opened on the way; the entry found is
// only looked at, and open_looked_at opens it. No lock is needed or taken.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace printdesk::platform {

// A descriptor that closes itself with the system's own close: the walk's
// folders, and what the panel reads, are never files the printer holds.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { reset(); }

  bool valid() const { return fd_ >= 0; }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int fd_ = -1;
};

inline bool same_file(const struct stat& one, const struct stat& other) {
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// As many as Linux follows in one name; POSIX asks at least 8.
inline constexpr int kMostLinks = 40;

enum class WalkEnd {
  kFound,    // the entry is there; looked at, not opened
  kMissing,  // a name on the way is not there (a dangling link too)
  kOutside,  // the way leads out of the folder: ".." above it, or a link
             // out of it
  kChanged,  // a name on the way was given to another entry between its
             // look and its open (or read, for a link)
  kFailed,   // the system refused: errno in error (ELOOP: too many links,
             // ENOTDIR: a name on the way is no folder)
};

struct WalkFound {
  WalkEnd end = WalkEnd::kFailed;
  int error = 0;       // for kFailed
  Descriptor folder;   // for kFound: the folder that holds the entry
  std::string name;    // its name there: no '/', "." when the way ended
                       // on a folder
  struct stat look {};  // what the name was when looked at, unfollowed
};

namespace folder_walk_detail {

using Identity = std::pair<dev_t, ino_t>;

inline Identity identity_of(const struct stat& info) { return {info.st_dev, info.st_ino}; }

// Opens a folder for the walk: never a link, never blocking (should a FIFO
// have been put in the folder's place since its look, O_DIRECTORY refuses
// it either way), never a terminal to control.
inline Descriptor open_folder(int at, const char* name) {
  return Descriptor(
      ::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
}

inline WalkFound ended(WalkEnd end, int error = 0) {
  WalkFound found;
  found.end = end;
  found.error = error;
  return found;
}

inline WalkFound failed_with_errno() {
  int error = errno;
  return ended(error == ENOENT ? WalkEnd::kMissing : WalkEnd::kFailed, error);
}

// Puts the names of a link's target before those still to walk.
inline void push_target(const std::string& target, std::deque<std::string>* pending) {
  std::vector<std::string> names;
  std::string::size_type start = 0;
  while (start <= target.size()) {
    std::string::size_type slash = target.find('/', start);
    if (slash == std::string::npos) slash = target.size();
    if (slash > start) names.push_back(target.substr(start, slash - start));
    start = slash + 1;
  }
  // A target ending in '/' names a folder: its last name must be one.
  if (!target.empty() && target.back() == '/') names.push_back(".");
  pending->insert(pending->begin(), names.begin(), names.end());
}

}  // namespace folder_walk_detail

// Walks from folder_fd (a folder open for reading, not taken over) to the
// entry name, an entry name of that folder (no '/'; "." and ".." are walked
// as such).
inline WalkFound walk_in_folder(int folder_fd, const std::string& name) {
  using namespace folder_walk_detail;
  struct stat info {};
  if (::fstat(folder_fd, &info) != 0) return failed_with_errno();
  const Identity folder = identity_of(info);

  Descriptor here(::fcntl(folder_fd, F_DUPFD_CLOEXEC, 0));
  if (!here.valid()) return failed_with_errno();
  // The folders from where the walk stands back to where it is rooted:
  // the folder itself, or "/" while an absolute link's target has not yet
  // come back into the folder. Only their identities are kept (a deep
  // way would otherwise hold a descriptor a level), so going back up
  // opens ".." and checks it is the folder the walk came down from.
  std::vector<Identity> way{folder};
  bool inside = true;
  std::deque<std::string> pending{name};
  int links = 0;

  while (!pending.empty()) {
    std::string step = std::move(pending.front());
    pending.pop_front();
    if (step.empty() || step == ".") continue;
    if (step == "..") {
      if (way.size() == 1) {
        if (inside) return ended(WalkEnd::kOutside);
        continue;  // ".." of "/" is "/"
      }
      Descriptor up = open_folder(here.get(), "..");
      if (!up.valid()) return failed_with_errno();
      if (::fstat(up.get(), &info) != 0) return failed_with_errno();
      way.pop_back();
      // Not the folder it came down from: the one it stood in was moved.
      if (identity_of(info) != way.back()) return ended(WalkEnd::kChanged);
      here = std::move(up);
      continue;
    }

    struct stat look {};
    if (::fstatat(here.get(), step.c_str(), &look, AT_SYMLINK_NOFOLLOW) != 0) {
      return failed_with_errno();
    }
    if (S_ISLNK(look.st_mode)) {
      if (++links > kMostLinks) return ended(WalkEnd::kFailed, ELOOP);
      char target[PATH_MAX];
      ssize_t length = ::readlinkat(here.get(), step.c_str(), target, sizeof target);
      // EINVAL: no link by now; it was replaced since its look.
      if (length < 0 && errno == EINVAL) return ended(WalkEnd::kChanged);
      if (length < 0) return failed_with_errno();
      if (static_cast<std::size_t>(length) >= sizeof target) {
        return ended(WalkEnd::kFailed, ENAMETOOLONG);
      }
      if (length == 0) return ended(WalkEnd::kMissing, ENOENT);
      std::string text(target, static_cast<std::size_t>(length));
      push_target(text, &pending);
      if (text[0] == '/') {
        // An absolute target is walked from "/" and is inside only once
        // the walk reaches the folder itself on its way.
        here = open_folder(AT_FDCWD, "/");
        if (!here.valid() || ::fstat(here.get(), &info) != 0) return failed_with_errno();
        way.assign(1, identity_of(info));
        inside = way.front() == folder;
      }
      continue;
    }
    if (pending.empty()) {
      if (!inside) return ended(WalkEnd::kOutside);
      WalkFound found;
      found.end = WalkEnd::kFound;
      found.folder = std::move(here);
      found.name = std::move(step);
      found.look = look;
      return found;
    }
    if (!S_ISDIR(look.st_mode)) return ended(WalkEnd::kFailed, ENOTDIR);
    Descriptor next = open_folder(here.get(), step.c_str());
    if (!next.valid()) {
      // Looked at as a folder, now a link or no folder: it was replaced.
      if (errno == ELOOP || errno == EMLINK || errno == ENOTDIR) return ended(WalkEnd::kChanged);
      return failed_with_errno();
    }
    if (::fstat(next.get(), &info) != 0) return failed_with_errno();
    if (!same_file(info, look)) return ended(WalkEnd::kChanged);
    here = std::move(next);
    if (!inside && identity_of(info) == folder) {
      inside = true;
      way.assign(1, folder);
    } else {
      way.push_back(identity_of(info));
    }
  }

  // The way ended on a folder (".", "..", a target ending in '/').
  if (!inside) return ended(WalkEnd::kOutside);
  WalkFound found;
  if (::fstat(here.get(), &found.look) != 0) return failed_with_errno();
  found.end = WalkEnd::kFound;
  found.folder = std::move(here);
  found.name.assign(1, '.');
  return found;
}

// Opens for reading what the walk found, by its name in its folder: never
// a link (one put there since the look fails with ELOOP, or EMLINK on
// FreeBSD), never blocking (a FIFO put there opens at once, and the
// caller's check that the file opened is the one looked at refuses it).
// Only for a regular file looked at: a device put in its place since could
// act on being opened, and only one who may make device nodes can do that.
// The descriptor, or -1 with errno; kOpenLookedAt is how.
inline constexpr int kOpenLookedAt = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC;
inline int open_looked_at(const WalkFound& found) {
  return ::openat(found.folder.get(), found.name.c_str(), kOpenLookedAt);
}

}  // namespace printdesk::platform
