// printdesk_screen --web run whole beside hostile and busy clients, all
// from 127.0.0.1: how soon /status.json is answered while connections are
// held idle and slow, how soon each of many open event streams sees a
// change, what the server's memory and CPU come to meanwhile, and what a
// request of thousands of ranges gets.
#pragma once

#include <string>

struct WebBenchSizes {
  int idle = 1000;      // connections held that send nothing
  int slow = 200;       // connections held that send a byte now and then
  int requests = 20;    // /status.json asked beside them, one after another
  int watchers = 1000;  // event streams open at once
  int changes = 5;      // changes of the file the watchers follow
};

struct WebBenchRun {
  double median_ms = 0;  // of the requests beside held connections
  double worst_ms = 0;
  int answered = 0;
  int held_dropped = 0;  // held connections the server closed meanwhile
  long held_rss_kib = 0;
  double change_median_ms = 0;  // from a change to each watcher having it, over all changes
  double change_worst_ms = 0;
  int watchers_open = 0;  // streams that opened
  int saw_every_change = 0;
  long streams_rss_kib = 0;
  double cpu_ms_per_change = 0;
  double idle_streams_cpu_ms = 0;  // over idle_seconds with the streams open
  int idle_seconds = 0;
  long long range_bytes = 0;  // the body of one request of 2700 ranges of the script
  long long script_bytes = 0;
  std::string problem;  // empty when the run went as scripted
};

WebBenchRun run_web_bench(const std::string& binary, const WebBenchSizes& sizes);
