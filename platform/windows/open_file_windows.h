// What a FileHandle is on Windows: the address of the seam's record of an
// open file, which holds the system's HANDLE and, for a job's source, what
// reading it as text carries from one read to the next (files.h: "A job's
// source reads with its line ends as \n"). Only the seam's Windows files
// look inside.
#pragma once

#include <windows.h>

#include "platform/files.h"

namespace printdesk::platform {

struct OpenFile {
  HANDLE handle = INVALID_HANDLE_VALUE;
  // A job's source: each CR LF is read as one "\n", a lone CR stays.
  bool job_text = false;
  // A byte read from the file but not yet handed out: a CR at the end of
  // one read, which may pair with an LF at the start of the next.
  bool has_carried = false;
  char carried = 0;
};

inline OpenFile& open_file_of(FileHandle file) { return *reinterpret_cast<OpenFile*>(file); }

// The HANDLE as the seam's file; it closes through the seam.
inline File adopt_handle(HANDLE handle, bool job_text) {
  OpenFile* record = new OpenFile;
  record->handle = handle;
  record->job_text = job_text;
  return File(reinterpret_cast<FileHandle>(record));
}

}  // namespace printdesk::platform
