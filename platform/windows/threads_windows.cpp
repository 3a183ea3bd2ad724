// Starting a detached thread on Windows: the system's own thread
// (_beginthreadex, so the C runtime knows it), its handle closed at once.
// Not std::thread's detach: MinGW-w64's POSIX threads let go of a detached
// thread's record while the thread may still be starting on it, so now and
// then, on a busy machine, a new thread runs a freed record's body, another
// thread's, or none, and a thread's id can be another's that still runs.
#include <windows.h>

#include <process.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "platform/system_calls.h"

namespace printdesk::platform::system_calls {
namespace {

struct Start {
  std::function<void()> body;
  // Set when the starter asks for the thread's id: the thread tells it
  // there, then signals, before it runs the body.
  std::thread::id* id = nullptr;
  HANDLE told = nullptr;
};

unsigned __stdcall run(void* argument) {
  std::unique_ptr<Start> start(static_cast<Start*>(argument));
  if (start->told != nullptr) {
    *start->id = std::this_thread::get_id();
    SetEvent(start->told);
  }
  start->body();
  return 0;
}

}  // namespace

bool start_thread(std::function<void()> body, std::thread::id* id) {
  auto start = std::make_unique<Start>();
  start->body = std::move(body);
  HANDLE told = nullptr;
  if (id != nullptr) {
    told = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (told == nullptr) return false;
    start->id = id;
    start->told = told;
  }
  std::uintptr_t thread = _beginthreadex(nullptr, 0, run, start.get(), 0, nullptr);
  if (thread == 0) {
    if (told != nullptr) CloseHandle(told);
    return false;
  }
  start.release();  // the thread's own now
  CloseHandle(reinterpret_cast<HANDLE>(thread));
  if (told != nullptr) {
    WaitForSingleObject(told, INFINITE);
    CloseHandle(told);
  }
  return true;
}

}  // namespace printdesk::platform::system_calls
