// The files the printer reads and writes, at the level it needs them: a job's
// source opened only as a regular file of the working folder, files created
// anew (outputs, status temporaries), whole writes, the identity that tells
// whether a file changed, cutting a file back, putting one file in the place
// of another, and removing one. Every call goes through the seam's hooks
// (platform/hooks.h), so another table can fail any of them. None may be
// called holding the printer's lock.
//
// Failures are told the POSIX way on every platform: false or -1, with the
// cause in errno (ENOENT, EEXIST, EACCES, EMFILE, ENOSPC, EIO, ...).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace printdesk::platform {

// A descriptor on POSIX, a handle on Windows.
using FileHandle = std::intptr_t;
inline constexpr FileHandle kNoFile = -1;

// An open file that closes itself, through the seam.
class File {
 public:
  File() = default;
  explicit File(FileHandle handle) : handle_(handle) {}
  File(File&& other) noexcept : handle_(other.release()) {}
  File& operator=(File&& other) noexcept {
    if (this != &other) {
      close();
      handle_ = other.release();
    }
    return *this;
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() { close(); }

  bool valid() const { return handle_ != kNoFile; }
  FileHandle handle() const { return handle_; }
  // Closes now. False (errno set) when the close failed, which may mean
  // that written data did not reach the disk; true when there was nothing.
  bool close();

 private:
  FileHandle release() {
    FileHandle handle = handle_;
    handle_ = kNoFile;
    return handle;
  }
  FileHandle handle_ = kNoFile;
};

// What tells one state of a file from another: which file it is (device and
// inode, or their equivalent), its size and its modification time.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  long long size = 0;
  long long modified_ns = 0;  // as fine as the platform keeps it

  bool operator==(const FileIdentity& other) const = default;
};

// Why a job's source did not open.
enum class SourceRefusal {
  kNone,         // it opened
  kMissing,      // no entry of that name
  kNotInFolder,  // a path, not a name of the folder, or a link out of it
  kNotRegular,   // a folder, FIFO, device, socket or a dangling link
  kOtherNames,   // the file has more names (hard links) than this one
  kFailed,       // the system refused (errno in SourceOpen::error)
};

struct SourceOpen {
  File file;
  SourceRefusal refusal = SourceRefusal::kFailed;
  int error = 0;  // for kFailed
};

// Opens the named entry of the working folder for reading when it is a
// regular file reached inside that folder: a link within the folder is
// followed, a link out of it is not, and nothing is ever opened that could
// block or act on being opened (a FIFO, a device).
SourceOpen open_job_source(const std::string& name);

// Creates name for writing, never opening or replacing an entry that is
// there (a file, a link, a FIFO): false with EEXIST when the name is taken.
bool create_new_file(const std::string& name, File* file);

// Up to size bytes from the current position: the count, 0 at the end, -1
// on an error (interrupted reads are retried).
long long read_file(const File& file, void* buffer, std::size_t size);
// The same, but a hole of a sparse file at the current position (bytes that
// read as NULs and take no room on the disk) is passed over first and its
// length told in *hole, so what reading costs is what the file holds. Where
// the platform cannot tell holes, *hole is 0 and this is read_file.
long long read_file_data(const File& file, void* buffer, std::size_t size, long long* hole);
// All of text at the current position: a write that puts only part of it
// (a disk filling up, a file-size limit) is followed by one for the rest.
// False when a write failed or put nothing; the bytes written before it
// stay in the file.
bool write_file(const File& file, std::string_view text);
// The identity of an open file; false when it cannot be had.
bool identify_file(const File& file, FileIdentity* identity);
// Back to the first byte, for reading the file again.
bool rewind_file(const File& file);
// Cuts the file to its first size bytes.
bool cut_file(const File& file, long long size);
// Puts the file named from in the place of the one named to, in one step:
// a reader finds the old file or the new one, never a part of either. An
// entry at to is replaced, never written through. Where a reader that holds
// the file at to keeps it from being replaced (Windows), false with EBUSY at
// once: it can be replaced once the reader lets go.
bool replace_file(const std::string& from, const std::string& to);
bool remove_file(const std::string& name);

// The system's words for an errno value.
std::string error_text(int error);

// How a line ends in the text files the printer writes: "\n" on POSIX,
// "\r\n" on Windows. A job's source reads with its line ends as "\n".
std::string_view line_end();

}  // namespace printdesk::platform
