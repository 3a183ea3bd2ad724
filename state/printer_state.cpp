#include "state/printer_state.h"

#include <climits>
#include <cmath>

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
int job_threads_alive = 0;
CondVar printer_idle;

bool shutting_down = false;
bool output_write_in_progress = false;
CondVar output_write_done;
HeadJob head_job = HeadJob::kNotStarted;
std::string head_job_output;

int whole_units(double stock) {
  if (std::isnan(stock)) return 0;
  double whole = std::trunc(stock);
  if (whole >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (whole <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(whole);
}
