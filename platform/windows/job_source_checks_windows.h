// What a job's source must be once it is open, on Windows, from what its
// handle tells (job_source_windows.cpp): a plain disk file, not a folder;
// no reparse point that names another file (a name surrogate: symbolic
// links, junctions, mount points, the Linux subsystem's links); no file
// whose data is elsewhere (offline, or fetched when opened or read, as a
// cloud file kept online only), which would wait on the network; and no
// other name (a hard link may name a file anywhere on the volume). Other
// reparse points (a cloud file kept on this disk, a deduplicated file) hold
// the file's own data here, and print.
#pragma once

#include <windows.h>

#include "platform/files.h"

// Newer than this MinGW-w64's headers (Windows 10 1709).
#ifndef FILE_ATTRIBUTE_RECALL_ON_OPEN
#define FILE_ATTRIBUTE_RECALL_ON_OPEN 0x00040000
#endif
#ifndef FILE_ATTRIBUTE_RECALL_ON_DATA_ACCESS
#define FILE_ATTRIBUTE_RECALL_ON_DATA_ACCESS 0x00400000
#endif

namespace printdesk::platform {

inline constexpr DWORD kDataElsewhere =
    FILE_ATTRIBUTE_OFFLINE | FILE_ATTRIBUTE_RECALL_ON_OPEN | FILE_ATTRIBUTE_RECALL_ON_DATA_ACCESS;

// kNone when the opened file may print; whether it lies inside the working
// folder is asked after.
inline SourceRefusal refusal_for_opened(DWORD file_type, DWORD attributes, DWORD reparse_tag,
                                        DWORD links) {
  if (file_type != FILE_TYPE_DISK || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return SourceRefusal::kNotRegular;
  }
  bool names_another =
      (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsReparseTagNameSurrogate(reparse_tag);
  if (names_another || (attributes & kDataElsewhere) != 0) return SourceRefusal::kNotRegular;
  return links > 1 ? SourceRefusal::kOtherNames : SourceRefusal::kNone;
}

}  // namespace printdesk::platform
