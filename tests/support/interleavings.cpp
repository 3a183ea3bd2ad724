#include "support/interleavings.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

#include "support/fake_platform.h"

namespace interleavings {
namespace {

using printdesk::CondVar;
using printdesk::Mutex;
using printdesk::platform::PausePoint;

// More points than any run of the printer's threads needs: beyond it a run
// is taken to spin.
constexpr long long kMostPointsPerRun = 200000;

struct Thread {
  std::function<void()> body;
  std::thread::id system;
  std::condition_variable turn;     // its turn came, or the run was given up
  bool ended = false;
  const Mutex* wants = nullptr;     // waits to take it
  const CondVar* waits_on = nullptr;
  bool timed = false;
  bool signalled = false;           // how its last wait ended
};

// A choice among two or more threads that could go on.
struct Step {
  std::vector<int> enabled;  // in thread order
  int current;               // the thread at the point (-1: none yet)
  bool current_enabled;
  bool sleeping;             // the current thread sleeps: a switch is free
  int chosen;
  int preemptions_before;
};

// System threads kept from run to run: a scheduled thread runs on one, so a
// schedule costs no thread creation.
struct PoolThread {
  std::thread system;
  int assigned = -1;  // the scheduled thread it is to run
  bool closing = false;
  std::condition_variable assignment;
};

struct Scheduler {
  std::mutex lock;
  std::condition_variable ended;  // the run's threads all ended
  std::vector<std::unique_ptr<PoolThread>> pool;
  const Run* run = nullptr;
  Options options;
  std::vector<std::unique_ptr<Thread>> threads;
  std::map<const Mutex*, int> owners;
  int running = -1;
  bool finished = false;  // every thread ended
  long long schedules = 0;
  long long points = 0;
  std::vector<int> prefix;
  std::vector<Step> steps;
  int preemptions = 0;
};

Scheduler scheduler;
thread_local int me = -1;

int owner_of(const Mutex* mutex) {
  auto found = scheduler.owners.find(mutex);
  return found == scheduler.owners.end() ? -1 : found->second;
}

bool can_go_on(const Thread& thread) {
  if (thread.ended || thread.waits_on != nullptr) return false;
  return thread.wants == nullptr || owner_of(thread.wants) == -1;
}

bool all_ended() {
  return std::all_of(scheduler.threads.begin(), scheduler.threads.end(),
                     [](const std::unique_ptr<Thread>& t) { return t->ended; });
}

std::string describe(const std::vector<Step>& steps) {
  std::ostringstream text;
  for (const Step& step : steps) text << step.chosen;
  return text.str();
}

// A run that cannot end (a deadlock, a thread that spins) or that does not
// replay: its threads cannot be let go or trusted, so the test ends here.
[[noreturn]] void give_up(const std::string& why) {
  std::fprintf(stderr, "interleavings: %s, in schedule %lld (choices %s)\n", why.c_str(),
               scheduler.schedules + 1, describe(scheduler.steps).c_str());
  std::abort();
}

// Picks who goes on after a point of thread `from`; under scheduler.lock.
// A thread that sleeps lets the others go: switching away from it is no
// preemption.
void pick_next(int from, bool sleeping = false) {
  if (++scheduler.points > kMostPointsPerRun) {
    give_up("a run went beyond " + std::to_string(kMostPointsPerRun) + " points");
  }
  std::vector<int> enabled;
  for (int i = 0; i < static_cast<int>(scheduler.threads.size()); ++i) {
    if (can_go_on(*scheduler.threads[i])) enabled.push_back(i);
  }
  if (enabled.empty()) {
    // A timed wait runs out only when nothing else can go on.
    for (int i = 0; i < static_cast<int>(scheduler.threads.size()); ++i) {
      Thread& thread = *scheduler.threads[i];
      if (thread.waits_on != nullptr && thread.timed) {
        thread.waits_on = nullptr;
        thread.signalled = false;
        enabled.push_back(i);
        break;
      }
    }
  }
  if (enabled.empty()) {
    if (all_ended()) {
      scheduler.running = -1;
      scheduler.finished = true;
      scheduler.ended.notify_all();
    } else {
      give_up("deadlock: no thread can go on");
    }
    return;
  }
  bool current_enabled = std::find(enabled.begin(), enabled.end(), from) != enabled.end();
  int preferred = current_enabled ? from : enabled.front();
  int chosen = preferred;
  if (enabled.size() > 1) {
    std::size_t at = scheduler.steps.size();
    if (at < scheduler.prefix.size()) {
      chosen = scheduler.prefix[at];
      if (std::find(enabled.begin(), enabled.end(), chosen) == enabled.end()) {
        give_up("the run did not replay its schedule: the threads are not deterministic");
      }
    }
    scheduler.steps.push_back(
        Step{enabled, from, current_enabled, sleeping, chosen, scheduler.preemptions});
    if (current_enabled && !sleeping && chosen != from) ++scheduler.preemptions;
  }
  scheduler.running = chosen;
  // Only a thread that is to go on is woken; the one at the point goes on
  // without a switch when it is chosen again.
  if (chosen != from) scheduler.threads[chosen]->turn.notify_one();
}

void wait_for_turn(std::unique_lock<std::mutex>& held, int thread) {
  scheduler.threads[thread]->turn.wait(
      held, [thread] { return scheduler.running == thread; });
}

void observe(const Point& point) {
  if (scheduler.run->observe) scheduler.run->observe(point);
}

bool scheduled_mutex(const Mutex& mutex) { return &mutex == scheduler.options.scheduled_mutex; }

void on_locking(const Mutex& mutex) {
  if (me < 0) return;
  std::unique_lock<std::mutex> held(scheduler.lock);
  Thread& thread = *scheduler.threads[me];
  bool point = scheduled_mutex(mutex);
  if (point) observe(Point{PointKind::kLocking, me, {}});
  thread.wants = &mutex;
  if (point || owner_of(&mutex) != -1) {
    pick_next(me);
    wait_for_turn(held, me);
  }
  thread.wants = nullptr;
  scheduler.owners[&mutex] = me;
  if (point) observe(Point{PointKind::kLocked, me, {}});
}

void on_unlocked(const Mutex& mutex) {
  if (me < 0) return;
  std::unique_lock<std::mutex> held(scheduler.lock);
  scheduler.owners[&mutex] = -1;
  if (!scheduled_mutex(mutex)) return;
  observe(Point{PointKind::kUnlocked, me, {}});
  pick_next(me);
  wait_for_turn(held, me);
}

void on_wait_begins(const CondVar& cond, bool timed) {
  if (me < 0) return;
  std::lock_guard<std::mutex> held(scheduler.lock);
  Thread& thread = *scheduler.threads[me];
  thread.waits_on = &cond;
  thread.timed = timed;
  thread.signalled = false;
}

bool on_wait_ends(const CondVar&) {
  if (me < 0) return true;
  std::unique_lock<std::mutex> held(scheduler.lock);
  Thread& thread = *scheduler.threads[me];
  if (thread.waits_on != nullptr) {
    pick_next(me);
    wait_for_turn(held, me);
  }
  thread.waits_on = nullptr;
  return thread.signalled;
}

void on_signalled(const CondVar& cond) {
  if (me < 0) return;
  std::lock_guard<std::mutex> held(scheduler.lock);
  for (auto& thread : scheduler.threads) {
    if (thread->waits_on == &cond) {
      thread->waits_on = nullptr;
      thread->signalled = true;
    }
  }
}

const printdesk::platform::LockPoints kPoints = {on_locking, on_unlocked, on_wait_begins,
                                                 on_wait_ends, on_signalled};

void on_pause(PausePoint where) {
  if (me < 0) return;
  std::unique_lock<std::mutex> held(scheduler.lock);
  observe(Point{PointKind::kPause, me, where});
  pick_next(me);
  wait_for_turn(held, me);
}

void on_sleep(int) {
  if (me < 0) return;
  std::unique_lock<std::mutex> held(scheduler.lock);
  observe(Point{PointKind::kSleep, me, {}});
  pick_next(me, true);
  wait_for_turn(held, me);
}

// Runs scheduled thread `index` on the calling pool thread; under
// scheduler.lock, which it lets go while the body runs.
void run_scheduled(std::unique_lock<std::mutex>& held, int index) {
  me = index;
  wait_for_turn(held, index);
  Thread* thread = scheduler.threads[index].get();
  held.unlock();
  thread->body();
  held.lock();
  thread->ended = true;
  pick_next(index);
  me = -1;
}

void pool_main(PoolThread* self) {
  std::unique_lock<std::mutex> held(scheduler.lock);
  for (;;) {
    self->assignment.wait(held, [self] { return self->assigned >= 0 || self->closing; });
    if (self->assigned < 0) return;
    run_scheduled(held, self->assigned);
    self->assigned = -1;
    scheduler.ended.notify_all();
  }
}

// Under scheduler.lock: a pool thread with nothing to run, made if need be.
PoolThread* idle_pool_thread() {
  for (auto& pooled : scheduler.pool) {
    if (pooled->assigned < 0) return pooled.get();
  }
  scheduler.pool.push_back(std::make_unique<PoolThread>());
  PoolThread* pooled = scheduler.pool.back().get();
  pooled->system = std::thread(pool_main, pooled);
  return pooled;
}

// Under scheduler.lock.
int add_thread(std::function<void()> body) {
  int index = static_cast<int>(scheduler.threads.size());
  auto thread = std::make_unique<Thread>();
  thread->body = std::move(body);
  PoolThread* pooled = idle_pool_thread();
  pooled->assigned = index;
  thread->system = pooled->system.get_id();
  scheduler.threads.push_back(std::move(thread));
  pooled->assignment.notify_one();
  return index;
}

void close_pool() {
  {
    std::lock_guard<std::mutex> held(scheduler.lock);
    for (auto& pooled : scheduler.pool) {
      pooled->closing = true;
      pooled->assignment.notify_one();
    }
  }
  for (auto& pooled : scheduler.pool) pooled->system.join();
  scheduler.pool.clear();
}

// The fake platform's thread start while exploring.
bool start_scheduled_thread(std::function<void()> body, std::thread::id* id) {
  std::lock_guard<std::mutex> held(scheduler.lock);
  int index = add_thread(std::move(body));
  if (id != nullptr) *id = scheduler.threads[index]->system;
  return true;
}

// The choices of the next schedule in depth-first order; false when every
// schedule within the bound has run.
bool next_prefix(std::vector<int>* prefix) {
  const std::vector<Step>& steps = scheduler.steps;
  for (int k = static_cast<int>(steps.size()) - 1; k >= 0; --k) {
    const Step& step = steps[k];
    int preferred = step.current_enabled ? step.current : step.enabled.front();
    std::vector<int> order{preferred};
    for (int t : step.enabled) {
      if (t != preferred) order.push_back(t);
    }
    auto at = std::find(order.begin(), order.end(), step.chosen);
    for (++at; at != order.end(); ++at) {
      int cost = step.current_enabled && !step.sleeping && *at != step.current ? 1 : 0;
      if (step.preemptions_before + cost > scheduler.options.preemption_bound) continue;
      prefix->clear();
      for (int i = 0; i < k; ++i) prefix->push_back(steps[i].chosen);
      prefix->push_back(*at);
      return true;
    }
  }
  return false;
}

// One schedule: the prefix's choices, then the default.
void run_once(const Run& run) {
  run.reset();
  std::unique_lock<std::mutex> held(scheduler.lock);
  scheduler.threads.clear();
  scheduler.owners.clear();
  scheduler.steps.clear();
  scheduler.preemptions = 0;
  scheduler.points = 0;
  scheduler.finished = false;
  for (const auto& body : run.threads) add_thread(body);
  pick_next(-1);
  // Each pool thread is free again once its thread has ended.
  scheduler.ended.wait(held, [] {
    if (!scheduler.finished) return false;
    return std::all_of(scheduler.pool.begin(), scheduler.pool.end(),
                       [](const std::unique_ptr<PoolThread>& p) { return p->assigned < 0; });
  });
  scheduler.threads.clear();
}

}  // namespace

Result explore(const Run& run, const Options& options) {
  Result result;
  scheduler.run = &run;
  scheduler.options = options;
  scheduler.schedules = 0;
  scheduler.prefix.clear();
  fake::set_thread_starter(start_scheduled_thread);
  fake::on_pause(on_pause);
  fake::on_sleep(on_sleep);
  fake::set_lock_points(&kPoints);
  for (;;) {
    run_once(run);
    result.schedules = ++scheduler.schedules;
    std::string failure = run.check();
    if (!failure.empty()) {
      result.failure = failure;
      result.schedule = describe(scheduler.steps);
      break;
    }
    if (!next_prefix(&scheduler.prefix)) {
      result.exhausted = true;
      break;
    }
  }
  fake::set_lock_points(nullptr);
  close_pool();
  fake::on_pause(nullptr);
  fake::on_sleep(nullptr);
  fake::set_thread_starter(nullptr);
  scheduler.run = nullptr;
  return result;
}

}  // namespace interleavings
