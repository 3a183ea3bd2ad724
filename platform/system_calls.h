// The machine's own side of each hooked call, as each platform family's
// files implement it; hooks.cpp puts them in the system table. Only the
// seam's own files include this.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/files.h"
#include "platform/folder_claim.h"

namespace printdesk::platform::system_calls {

bool local_time(std::tm* out);
long long steady_us();
void sleep_us(long long us);
bool start_thread(std::function<void()> body, std::thread::id* id);
std::size_t read_in(char* buffer, std::size_t size);
SourceOpen open_job_source(const std::string& name);
bool create_new_file(const std::string& name, File* file);
long long read_file(FileHandle file, void* buffer, std::size_t size);
long long read_file_data(FileHandle file, void* buffer, std::size_t size, long long* hole);
long long write_some(FileHandle file, const char* bytes, std::size_t size);
bool close_file(FileHandle file);
bool identify_file(FileHandle file, FileIdentity* identity);
bool rewind_file(FileHandle file);
bool cut_file(FileHandle file, long long size);
bool replace_file(const std::string& from, const std::string& to);
bool remove_file(const std::string& name);
ClaimTaking take_folder_claim();

}  // namespace printdesk::platform::system_calls
