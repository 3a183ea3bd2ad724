// The seam's table of the calls tests replace: the clocks, the sleep, the
// thread start, every file operation, the folder claim and the pause points.
// The product installs nothing and runs on system_hooks(); tests install a
// fake (tests/support/fake_platform.h) that runs the printer on a fake clock
// and injects faults.
#pragma once

#include <cstddef>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/files.h"
#include "platform/folder_claim.h"
#include "platform/pause_point.h"

namespace printdesk::platform {

struct Hooks {
  bool (*local_time)(std::tm* out);
  long long (*steady_us)();
  void (*sleep_us)(long long us);
  bool (*start_thread)(std::function<void()> body, std::thread::id* id);
  SourceOpen (*open_job_source)(const std::string& name);
  bool (*create_new_file)(const std::string& name, File* file);
  long long (*read_file)(FileHandle file, void* buffer, std::size_t size);
  long long (*read_file_data)(FileHandle file, void* buffer, std::size_t size, long long* hole);
  bool (*write_file)(FileHandle file, std::string_view text);
  bool (*close_file)(FileHandle file);
  bool (*identify_file)(FileHandle file, FileIdentity* identity);
  bool (*rewind_file)(FileHandle file);
  bool (*cut_file)(FileHandle file, long long size);
  bool (*replace_file)(const std::string& from, const std::string& to);
  bool (*remove_file)(const std::string& name);
  ClaimResult (*try_claim_working_folder)();
  void (*pause_point)(PausePoint where);
  // The display's (printdesk_screen's): how long it waits out an interval
  // of ms milliseconds (platform/panel_clock.h); the system's is ms itself.
  int (*panel_interval_ms)(int ms);
};

// The machine's own calls.
const Hooks& system_hooks();
// Replaces the seam; nullptr restores the system's own. The table must
// outlive every call made through it. Install before starting threads.
void install(const Hooks* hooks);

}  // namespace printdesk::platform
