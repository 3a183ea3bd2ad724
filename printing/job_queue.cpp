/*
 * The queue is two parallel arrays sharing one count and packed from row 0, so a push writes at
 * the count and a pop shifts the rows down.
 */
#include "printing/job_queue.h"

#include "console/output.h"

namespace printdesk {

std::string userarray[kQueueRows];
std::string contentarray[kQueueRows];
int arraysize = 0;

int push_Queue(std::string_view user, std::string_view file) {
  if (arraysize >= kQueueRows) return 0;
  userarray[arraysize] = std::string(user);
  contentarray[arraysize] = std::string(file);
  ++arraysize;
  return 1;
}

void pop_Queue() {
  // With three jobs, rows 1 and 2 move to 0 and 1.
  for (int i = 1; i < arraysize; ++i) {
    userarray[i - 1] = userarray[i];
    contentarray[i - 1] = contentarray[i];
  }
  --arraysize;
}

// For tests, which start each case afresh: the queue as at program start.
void clear_queue() REQUIRES(printer_state_lock) {
  for (int i = 0; i < kQueueRows; ++i) {
    userarray[i].clear();
    contentarray[i].clear();
  }
  arraysize = 0;
}

void write_overflow() { say_line("OverFlow!"); }

}  // namespace printdesk
