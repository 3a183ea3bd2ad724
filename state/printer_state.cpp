/*
 * Defines the printer's process-wide state and the FileWrite bracket, whose count lets a shutdown
 * wait for writes under way.
 */
#include "state/printer_state.h"

#include <climits>
#include <cmath>

namespace printdesk {

Mutex printer_state_lock;

double Real_Ink_paper[2] = {kPaperCapacity, kInkCapacity};
double* ink_paper_data = Real_Ink_paper;

int printing = 0;
int Stop_Signal = 0;

std::string username;
std::string contentname;
std::string current_username;
std::string current_contentname;

std::thread::id thread;

bool worker_running = false;
bool admission_measure_under_way = false;
int job_threads_alive = 0;
CondVar printer_idle;

bool shutting_down = false;
int file_writes_in_progress = 0;
CondVar file_writes_done;
HeadJob head_job = HeadJob::kNotStarted;
std::string head_job_output;

FileWrite::FileWrite() {
  MutexLock hold(printer_state_lock);
  // Checked in the same locked step as the count, so no write can begin unseen after the shutdown
  // mark.
  if (shutting_down) return;
  ++file_writes_in_progress;
  open_ = true;
}

FileWrite::~FileWrite() {
  if (!open_) return;
  MutexLock hold(printer_state_lock);
  end_locked();
}

void FileWrite::end_locked() {
  // Keeps the destructor from counting down again after an explicit end.
  if (!open_) return;
  open_ = false;
  if (--file_writes_in_progress == 0) file_writes_done.SignalAll();
}

int whole_units(double stock) {
  if (std::isnan(stock)) return 0;
  double whole = std::trunc(stock);
  // Limits are tested before the cast, since converting an out-of-range double is undefined; -2.9
  // gives -2.
  if (whole >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (whole <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(whole);
}

}  // namespace printdesk
