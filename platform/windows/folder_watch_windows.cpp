// Change notices of a folder on Windows (FindFirstChangeNotificationW): a
// file of it made, renamed, removed, written or grown. They do not say which
// file, so each may be about the status file, and the panel looks at it.
// The folder's identity is kept, so a folder removed and made anew under the
// name is found again (rewatch), and one that went away stops the watch.
#include <windows.h>

#include "platform/folder_watch.h"
#include "platform/paths.h"
#include "platform/windows/panel_sources_windows.h"
#include "platform/windows/text_windows.h"

namespace printdesk::platform {
namespace {

constexpr DWORD kChanges = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                           FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE;

}  // namespace

struct FolderWatch::Notices {
  std::string folder;
  bool only_look = false;
  HANDLE change = INVALID_HANDLE_VALUE;
  FolderIdentity identity;

  void stop() {
    if (change != INVALID_HANDLE_VALUE) FindCloseChangeNotification(change);
    change = INVALID_HANDLE_VALUE;
  }
  bool start() {
    stop();
    if (only_look) return false;
    PathLookup named = look_up_path(folder);
    std::wstring wide;
    if (named.kind != PathKind::kFolder || !to_wide(folder, CP_UTF8, &wide)) return false;
    change = FindFirstChangeNotificationW(wide.c_str(), FALSE, kChanges);
    identity = named.identity;
    return change != INVALID_HANDLE_VALUE;
  }
  ~Notices() { stop(); }
};

FolderWatch::FolderWatch() = default;
FolderWatch::~FolderWatch() = default;

void start_watch(FolderWatch& watch, const std::string& folder, const std::string&,
                 bool only_look) {
  watch.notices = std::make_unique<FolderWatch::Notices>();
  watch.notices->folder = folder;
  watch.notices->only_look = only_look;
  watch.notices->start();
}

bool watching(const FolderWatch& watch) {
  return watch.notices && watch.notices->change != INVALID_HANDLE_VALUE;
}

bool take_notices(FolderWatch& watch) {
  if (!watching(watch)) return false;
  if (WaitForSingleObject(watch.notices->change, 0) != WAIT_OBJECT_0) return false;
  // Armed again for the next change; failing, the folder went away.
  if (!FindNextChangeNotification(watch.notices->change)) watch.notices->stop();
  return true;
}

void check_watched_folder(FolderWatch& watch) {
  if (!watching(watch)) return;
  PathLookup named = look_up_path(watch.notices->folder);
  if (named.kind != PathKind::kFolder || !(named.identity == watch.notices->identity)) {
    watch.notices->stop();
  }
}

bool rewatch(FolderWatch& watch) {
  if (!watch.notices || watching(watch)) return false;
  return watch.notices->start();
}

HANDLE notice_handle(const FolderWatch& watch) {
  return watching(watch) ? watch.notices->change : nullptr;
}

}  // namespace printdesk::platform
