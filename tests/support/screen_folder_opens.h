// Seeing from outside what a program opens in a folder, for the display's
// tests that count its looks or wait for printdesk's open of its folder.
// Only Linux tells (inotify); elsewhere opens_observable() is false and the
// tests that need it skip. Every other helper of these tests is portable.
#pragma once

#include <filesystem>

struct FolderOpens {
  int fd = -1;
  FolderOpens() = default;
  FolderOpens(const FolderOpens&) = delete;
  FolderOpens& operator=(const FolderOpens&) = delete;
  ~FolderOpens();
};

// Whether opens can be seen on this system at all.
bool opens_observable();

// Starts seeing the opens of the folder and of the files in it.
bool watch_opens(FolderOpens& opens, const std::filesystem::path& folder);

// The opens seen over the next for_ms. Each is taken as it comes: the
// system merges a notice into the one before it while that is unread, so
// ten opens of one file read at the end would count as one.
int count_opens(FolderOpens& opens, int for_ms);

// Waits for the next open; false when none came within timeout_ms.
bool wait_for_open(FolderOpens& opens, int timeout_ms);
