// The claim on a folder, on Windows, is a named kernel object (a mutex)
// whose name comes from the folder's identity: its volume's serial number
// and its file ID, as a flock on POSIX goes with the folder's inode, so a
// folder reached by another name (a junction, a subst drive, another case,
// its short name) has the same claim. The system destroys the object with
// its last handle, so the claim ends when printdesk ends, however it ends
// (TerminateProcess included), and no file is left in the folder. It lives
// in the Global namespace, so a display in another session of the machine
// sees it too. It is of this machine only: a printdesk on another computer
// printing into a shared folder does not claim it here.
//
// printdesk creates the object and keeps its handle; a display asks by
// opening it (never creating it) for a moment.
#pragma once

#include <windows.h>

#include <string>

namespace printdesk::platform {

// Opens a folder for asking its identity; INVALID_HANDLE_VALUE (GetLastError)
// when it cannot be.
HANDLE open_folder_for_identity(const wchar_t* folder);

// The claim's object name for the open folder; false (GetLastError) when
// its identity cannot be had.
bool claim_object_name(HANDLE folder, std::wstring* name);

}  // namespace printdesk::platform
