/*
 * Forwards the platform calls through one table of function pointers that can be swapped as a
 * whole. Each forwarding function looks up the current table when called, so an installed table
 * takes effect from the next call on. Functions that work on an open File pass on its raw handle,
 * and write_file builds a whole write out of the table's partial ones.
 */
#include "platform/hooks.h"

#include <atomic>

#include "platform/clock.h"
#include "platform/panel_clock.h"
#include "platform/system_calls.h"
#include "platform/threads.h"
#include "platform/write_all.h"

namespace printdesk::platform {
namespace {

// Stands in the table so that pause_point can call its entry without a null check.
void no_pause(PausePoint) {}

int whole_interval(int ms) { return ms; }

// Filled by position, so the order must match the members of Hooks. close_file and rewind_file
// have the same type: swapping them would still compile.
const Hooks kSystemHooks = {
    system_calls::local_time,      system_calls::steady_us,
    system_calls::sleep_us,        system_calls::start_thread,
    system_calls::read_in,
    system_calls::open_job_source, system_calls::create_new_file,
    system_calls::read_file,       system_calls::read_file_data,
    system_calls::write_some,
    system_calls::close_file,      system_calls::identify_file,
    system_calls::rewind_file,     system_calls::cut_file,
    system_calls::replace_file,    system_calls::remove_file,
    system_calls::take_folder_claim,
    no_pause,
    nullptr,
    whole_interval,
};

// Never null, because install turns a null table into the system's, so hooks() needs no check.
std::atomic<const Hooks*> current_hooks{&kSystemHooks};

const Hooks& hooks() { return *current_hooks.load(std::memory_order_acquire); }

}  // namespace

const Hooks& system_hooks() { return kSystemHooks; }

void install(const Hooks* table) {
  // The release store pairs with the acquire load in hooks(): a thread that sees the new pointer
  // also sees what was written into the table before it was installed.
  current_hooks.store(table != nullptr ? table : &kSystemHooks, std::memory_order_release);
}

bool local_time(std::tm* out) { return hooks().local_time(out); }
long long steady_us() { return hooks().steady_us(); }
void sleep_us(long long us) { hooks().sleep_us(us); }

bool start_thread(std::function<void()> body, std::thread::id* id) {
  return hooks().start_thread(std::move(body), id);
}

SourceOpen open_job_source(const std::string& name) { return hooks().open_job_source(name); }

bool create_new_file(const std::string& name, File* file) {
  return hooks().create_new_file(name, file);
}

long long read_file(const File& file, void* buffer, std::size_t size) {
  return hooks().read_file(file.handle(), buffer, size);
}

long long read_file_data(const File& file, void* buffer, std::size_t size, long long* hole) {
  return hooks().read_file_data(file.handle(), buffer, size, hole);
}

bool write_file(const File& file, std::string_view text) {
  // Looked up once, so all the pieces of one text go through the same table.
  const Hooks& table = hooks();
  FileHandle handle = file.handle();
  return write_all(text, [&table, handle](const char* bytes, std::size_t size) {
    return table.write_some(handle, bytes, size);
  });
}

bool File::close() {
  // The handle is given up before the close is tried, so a second close or the destructor does not
  // close it again, even after a failure. An empty File never reaches the hook.
  FileHandle handle = release();
  return handle == kNoFile || hooks().close_file(handle);
}

bool identify_file(const File& file, FileIdentity* identity) {
  return hooks().identify_file(file.handle(), identity);
}

bool rewind_file(const File& file) { return hooks().rewind_file(file.handle()); }

bool cut_file(const File& file, long long size) { return hooks().cut_file(file.handle(), size); }

bool replace_file(const std::string& from, const std::string& to) {
  return hooks().replace_file(from, to);
}

bool remove_file(const std::string& name) { return hooks().remove_file(name); }

ClaimTaking take_folder_claim() { return hooks().take_folder_claim(); }

std::size_t read_in(char* buffer, std::size_t size) { return hooks().read_in(buffer, size); }

const LockPoints* lock_points() { return hooks().lock_points; }

void pause_point(PausePoint where) { hooks().pause_point(where); }

int panel_interval_ms(int ms) { return hooks().panel_interval_ms(ms); }

}  // namespace printdesk::platform
