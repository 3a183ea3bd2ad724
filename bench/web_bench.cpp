#include "web_bench.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "bench_files.h"
#include "program_cost.h"
#include "support/web_client.h"

namespace {

const char kStatusName[] = "Screen_Interface.txt";

// The status file written whole, as printdesk writes it: a new file
// renamed over the old one.
void write_status(const std::string& folder, int paper) {
  std::string text = std::to_string(paper) + "\n299310\nuserA\n1\n0\nuserB\n3\n";
  std::string temporary = folder + "/.status.tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
  }
  std::filesystem::rename(temporary, folder + "/" + kStatusName);
}

// Its words go to web.txt beside the folder, where the port is read from.
Child start_server(const std::string& binary, const std::string& folder) {
  ChildLaunch launch;
  launch.args = {binary, "--web", "127.0.0.1:0", folder};
  launch.folder = folder;
  launch.in = ChildInput::kNull;
  launch.out = ChildOutput::kFile;
  launch.err = ChildOutput::kFile;
  launch.output_file = "../web.txt";
  Child child;
  child.started_ms = now_ms();
  if (!start_child_process(*child.process, launch)) child.process->pid = -1;
  return child;
}

int wait_for_port(const std::string& folder) {
  double deadline = now_ms() + 10000;
  while (now_ms() < deadline) {
    std::ifstream in(folder + "/../web.txt");
    std::stringstream text;
    text << in.rdbuf();
    int port = port_in(text.str());
    if (port > 0 && text.str().find("(Ctrl-C stops)\n") != std::string::npos) return port;
    ::usleep(5000);
  }
  return 0;
}

long rss_kib(const Child& child) {
  std::ifstream status("/proc/" + std::to_string(child.process->pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Reads every stream until each has marker or timeout_ms passes; the
// milliseconds from started to each one's having it (-1: never).
std::vector<double> times_to(std::vector<std::unique_ptr<EventStream>>& streams,
                             const std::string& marker, double started, int timeout_ms) {
  std::vector<double> took(streams.size(), -1);
  std::vector<pollfd> wanted;
  std::vector<std::size_t> which;
  for (std::size_t i = 0; i < streams.size(); ++i) {
    if (streams[i]->text.find(marker, streams[i]->seen) != std::string::npos) {
      took[i] = now_ms() - started;
      continue;
    }
    wanted.push_back(pollfd{streams[i]->fd, POLLIN, 0});
    which.push_back(i);
  }
  double deadline = started + timeout_ms;
  std::size_t left = wanted.size();
  char buffer[65536];
  while (left > 0 && now_ms() < deadline) {
    if (::poll(wanted.data(), wanted.size(), static_cast<int>(deadline - now_ms())) <= 0) continue;
    for (std::size_t k = 0; k < wanted.size(); ++k) {
      if (wanted[k].fd < 0 || wanted[k].revents == 0) continue;
      EventStream& stream = *streams[which[k]];
      ssize_t got = ::read(stream.fd, buffer, sizeof buffer);
      if (got > 0) stream.text.append(buffer, static_cast<std::size_t>(got));
      std::size_t found = stream.text.find(marker, stream.seen);
      if (found != std::string::npos || got <= 0) {
        if (found != std::string::npos) {
          took[which[k]] = now_ms() - started;
          stream.seen = found + marker.size();
        }
        wanted[k].fd = -1;
        --left;
      }
    }
  }
  return took;
}

void held_connections(WebBenchRun& run, int port, const WebBenchSizes& sizes, const Child& server) {
  HeldConnections idle;
  HeldConnections slow;
  if (!hold_connections(idle, port, sizes.idle) || !hold_connections(slow, port, sizes.slow)) {
    run.problem = "could not hold the connections";
    return;
  }
  const std::string head = "GET /status.json HTTP/1.1\r\nX-Slow: ";
  std::vector<double> took;
  for (int i = 0; i < sizes.requests; ++i) {
    send_byte_each(slow, head, static_cast<std::size_t>(i));
    double asked = now_ms();
    HttpAnswer answer = ask(port, get_request("/status.json"));
    took.push_back(now_ms() - asked);
    if (answer.status == 200) ++run.answered;
  }
  run.median_ms = median(took);
  run.worst_ms = *std::max_element(took.begin(), took.end());
  run.held_rss_kib = rss_kib(server);
  for (std::size_t i = 0; i < idle.fds.size(); ++i) {
    if (closed_by_server(idle, i, 1)) ++run.held_dropped;
  }
  for (std::size_t i = 0; i < slow.fds.size(); ++i) {
    if (closed_by_server(slow, i, 1)) ++run.held_dropped;
  }
}

void watchers(WebBenchRun& run, int port, const WebBenchSizes& sizes, const Child& server,
              const std::string& folder) {
  std::vector<std::unique_ptr<EventStream>> streams;
  for (int i = 0; i < sizes.watchers; ++i) {
    auto stream = std::make_unique<EventStream>();
    if (!open_events(*stream, port)) break;
    streams.push_back(std::move(stream));
  }
  std::vector<double> opened = times_to(streams, "\"paper\":97,", now_ms(), 10000);
  run.watchers_open = static_cast<int>(
      std::count_if(opened.begin(), opened.end(), [](double ms) { return ms >= 0; }));
  run.streams_rss_kib = rss_kib(server);

  std::vector<double> all;
  std::vector<int> saw(streams.size(), 0);
  double cpu_before = running_cpu_ms(server);
  for (int change = 0; change < sizes.changes; ++change) {
    int paper = 50 + change;
    double started = now_ms();
    write_status(folder, paper);
    std::vector<double> took =
        times_to(streams, "\"paper\":" + std::to_string(paper) + ",", started, 5000);
    for (std::size_t i = 0; i < took.size(); ++i) {
      if (took[i] >= 0) {
        ++saw[i];
        all.push_back(took[i]);
      }
    }
  }
  run.cpu_ms_per_change = (running_cpu_ms(server) - cpu_before) / std::max(1, sizes.changes);
  run.saw_every_change = static_cast<int>(
      std::count(saw.begin(), saw.end(), sizes.changes));
  run.change_median_ms = median(all);
  run.change_worst_ms = all.empty() ? -1 : *std::max_element(all.begin(), all.end());

  // Quiet streams: only the alive events, every 5 s.
  double idle_before = running_cpu_ms(server);
  ::sleep(static_cast<unsigned>(run.idle_seconds));
  run.idle_streams_cpu_ms = running_cpu_ms(server) - idle_before;
}

void ranges(WebBenchRun& run, int port) {
  std::string asked = "bytes=0-";
  for (int i = 1; i < 2700; ++i) asked += ",0-";
  HttpAnswer plain = ask(port, get_request("/page.js"));
  HttpAnswer ranged = ask(port, "GET /page.js HTTP/1.1\r\nHost: 127.0.0.1\r\nRange: " + asked +
                                    "\r\n\r\n");
  run.script_bytes = static_cast<long long>(plain.body.size());
  run.range_bytes = static_cast<long long>(ranged.body.size());
}

}  // namespace

WebBenchRun run_web_bench(const std::string& binary, const WebBenchSizes& sizes) {
  WebBenchRun run;
  run.idle_seconds = sizes.watchers >= 1000 ? 6 : 1;
  signal(SIGPIPE, SIG_IGN);
  raise_own_descriptor_limit();
  std::string folder = bench_folder() + "/web-desk";
  std::filesystem::create_directories(folder);
  write_status(folder, 97);
  Child server = start_server(binary, folder);
  int port = wait_for_port(folder);
  if (port == 0) {
    run.problem = "the server did not start";
  } else {
    held_connections(run, port, sizes, server);
    watchers(run, port, sizes, server, folder);
    ranges(run, port);
  }
  ::kill(server.process->pid, SIGTERM);
  ChildCost cost = wait_child(server, 5000);
  if (run.problem.empty() && cost.exit_status != 0) run.problem = "the server did not end with 0";
  std::filesystem::remove_all(folder);
  std::filesystem::remove(bench_folder() + "/web.txt");
  return run;
}
