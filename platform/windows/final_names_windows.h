// Where a file opened on Windows lies, told through its handle, for what no
// check of a handle shows by itself: whether it lies inside the working
// folder (a job's source), or is the folder's very entry of a name (a
// leftover to remove). Under Wine a Unix symbolic link is no reparse point
// and every open follows it, so only the opened file's full name tells.
// Takes no lock.
#pragma once

#include <windows.h>

#include <string>

namespace printdesk::platform {

// The working folder's full name and that of what file is open on, links
// resolved, in one form: the system's final names (by drive letter, else by
// the NT volume) or, where it gives none (Wine gives none past MAX_PATH),
// their paths within their volumes, same_volume telling whether both lie on
// one. False, with the system's last error, when neither can be had.
struct FolderAndFile {
  std::wstring folder;
  std::wstring file;
  bool same_volume = true;
};
bool folder_and_file_names(HANDLE file, FolderAndFile* names);

// Whether path names something below folder (both full names, in the same
// form): the folder's name, compared without regard to case as the system
// does, then a separator.
bool lies_inside(const std::wstring& folder, const std::wstring& path);

// Two names compared as the system compares names, without regard to case.
bool same_name(const std::wstring& a, const std::wstring& b);

}  // namespace printdesk::platform
