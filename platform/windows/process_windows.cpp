// The process on Windows. Its end signals are the console's control events
// (console_events_windows.h). The system runs the handler on a thread of its
// own; it hands the event to the watch thread, which calls on_signal, and
// waits there: for closing the console, logging off and shutting down, the
// process would end as soon as the handler returned. Ctrl-C that the
// process was started with ignored (a new process group, or a parent's
// SetConsoleCtrlHandler(NULL, TRUE)) never reaches the handler, so it stays
// ignored.
#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>

#include <atomic>
#include <cstdlib>

#include "platform/process.h"
#include "platform/threads.h"
#include "platform/windows/console_events_windows.h"

namespace printdesk::platform {
namespace {

std::atomic<int> arrived_signal{0};
HANDLE signal_arrived = nullptr;

BOOL WINAPI on_console_event(DWORD event) {
  int number = end_signal_of_console_event(event);
  if (number == 0) return FALSE;
  int none = 0;
  arrived_signal.compare_exchange_strong(none, number);  // the first one counts
  SetEvent(signal_arrived);
  // The watch thread ends the process.
  Sleep(INFINITE);
  return TRUE;
}

// A handle that is none, or names nothing open (a stream its starter
// closed, as Wine hands down a closed descriptor), is missing.
bool usable(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
  SetLastError(NO_ERROR);
  return GetFileType(handle) != FILE_TYPE_UNKNOWN || GetLastError() == NO_ERROR;
}

void use_null_device_if_missing(DWORD which, DWORD access) {
  if (usable(GetStdHandle(which))) return;
  HANDLE null = CreateFileW(L"NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (null != INVALID_HANDLE_VALUE) SetStdHandle(which, null);
}

// Stops every other thread of the process where it is, so that none is
// still running when the process ends: under Wine each thread still running
// as TerminateProcess ends them may be the last to go, and give the process
// the status it was ended with, 0, in place of the one asked for.
void suspend_other_threads() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return;
  const DWORD process = GetCurrentProcessId();
  const DWORD self = GetCurrentThreadId();
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID != process || entry.th32ThreadID == self) continue;
    HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID);
    if (thread == nullptr) continue;
    SuspendThread(thread);
    CloseHandle(thread);
  }
  CloseHandle(snapshot);
}

}  // namespace

void prepare_standard_streams() {
  use_null_device_if_missing(STD_INPUT_HANDLE, GENERIC_READ);
  use_null_device_if_missing(STD_OUTPUT_HANDLE, GENERIC_WRITE);
  use_null_device_if_missing(STD_ERROR_HANDLE, GENERIC_WRITE);
  // No dialog box ever waits for a person: not for a drive that is not
  // ready, nor for a crash (which ends the process at once, dropping its
  // folder claim). A write to a pipe whose reader went away already fails
  // on Windows, where there is no SIGPIPE.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
}

long process_id() { return static_cast<long>(GetCurrentProcessId()); }

bool process_runs(long long id) {
  if (id <= 0 || id > 0xFFFFFFFFLL) return false;
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(id));
  // Another user's process may not be opened, but it is there.
  if (process == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
  bool runs = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return runs;
}

// ExitProcess, where std::_Exit ends, first ends the other threads and then
// runs the libraries' detach code on this one: a thread ended while it held
// the heap's or the loader's lock leaves that code waiting for good (seen
// under Wine, which then kills the process and its status is lost).
// TerminateProcess runs no such code.
void end_process(int status) {
  // One end: a second caller (the report's timer beside the report written)
  // waits for the first's.
  static std::atomic_flag ending = ATOMIC_FLAG_INIT;
  if (ending.test_and_set()) Sleep(INFINITE);
  suspend_other_threads();
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
  std::_Exit(status);  // not reached
}

bool watch_end_signals(std::function<void(int number)> on_signal) {
  signal_arrived = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (signal_arrived == nullptr) return false;
  bool started = start_thread(
      [on_signal = std::move(on_signal)] {
        if (WaitForSingleObject(signal_arrived, INFINITE) == WAIT_OBJECT_0) {
          on_signal(arrived_signal.load());
        }
      },
      nullptr);
  if (!started) return false;
  return SetConsoleCtrlHandler(on_console_event, TRUE) != 0;
}

}  // namespace printdesk::platform
