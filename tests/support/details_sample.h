// A detailed status as printdesk writes one (state/status_details_format.h),
// for the display's unit tests: a letter printing its second page of three,
// three jobs waiting (two foretold to print, one to be refused for paper),
// two jobs ended, a paper refill under way and the last message. Its
// snapshot was taken at kSampleNowMs; names can be given.
#pragma once

#include <string>

inline constexpr long long kSampleNowMs = 100000;

struct SampleNames {
  std::string head = "userA";
  std::string head_file = "letter.txt";
  std::string next = "userB";
  std::string next_file = "memo.txt";
  std::string third = "userC";
  std::string third_file = "report.txt";
};

// name as a JSON string: quotes and backslashes escaped, the rest as it is.
inline std::string json_name(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

inline std::string sample_details(const SampleNames& n = {}) {
  return std::string("{\"format\":1,\"now_ms\":100000,") +
         "\"status_file\":{\"paper\":97,\"ink\":299310,\"head_user\":" + json_name(n.head) +
         ",\"printing\":1,\"stop\":0,\"next_user\":" + json_name(n.next) +
         ",\"next_sheets\":1},"
         "\"stock\":{\"paper\":97,\"ink\":299310,\"paper_capacity\":100,\"ink_capacity\":300000},"
         "\"printing\":{\"user\":" + json_name(n.head) + ",\"file\":" + json_name(n.head_file) +
         ",\"stage\":\"printing\",\"output\":\"20261222101500.txt\",\"page\":2,\"pages\":3,"
         "\"line\":10,\"lines\":23,\"sheets_used\":1,\"ink_used\":71,"
         "\"need\":{\"sheets\":3,\"ink\":175,\"lines\":23},\"taken_ms\":99000,\"ends_ms\":101000,"
         "\"forecast\":{\"verdict\":\"prints\",\"starts_ms\":99000,\"ends_ms\":101000,"
         "\"short_sheets\":0,\"short_ink\":0}},"
         "\"queue\":["
         "{\"place\":1,\"user\":" + json_name(n.next) + ",\"file\":" + json_name(n.next_file) +
         ",\"found\":true,\"need\":{\"sheets\":1,\"ink\":21,\"lines\":3},"
         "\"forecast\":{\"verdict\":\"prints\",\"starts_ms\":101000,\"ends_ms\":101000,"
         "\"short_sheets\":0,\"short_ink\":0}},"
         "{\"place\":2,\"user\":" + json_name(n.third) + ",\"file\":" + json_name(n.third_file) +
         ",\"found\":true,\"need\":{\"sheets\":2,\"ink\":120,\"lines\":15},"
         "\"forecast\":{\"verdict\":\"prints\",\"starts_ms\":101000,\"ends_ms\":102000,"
         "\"short_sheets\":0,\"short_ink\":0}},"
         "{\"place\":3,\"user\":\"userA\",\"file\":\"big.txt\",\"found\":true,"
         "\"need\":{\"sheets\":30,\"ink\":900,\"lines\":300},"
         "\"forecast\":{\"verdict\":\"refused\",\"starts_ms\":102000,\"ends_ms\":102000,"
         "\"short_sheets\":3,\"short_ink\":0}}],"
         "\"ended\":["
         "{\"user\":\"userB\",\"file\":\"gone.txt\",\"output\":null,\"outcome\":\"file_missing\","
         "\"message\":\"Not exist File!!.\",\"taken_ms\":95000,\"ended_ms\":95000},"
         "{\"user\":\"userC\",\"file\":\"old.txt\",\"output\":\"20261222101400.txt\","
         "\"outcome\":\"printed\",\"message\":null,\"taken_ms\":89000,\"ended_ms\":90000}],"
         "\"refill\":{\"what\":\"paper\",\"asked\":25,\"added\":10,\"started_ms\":99500},"
         "\"last_message\":{\"text\":\"Not exist File!!.\",\"user\":\"userB\",\"file\":\"gone.txt\","
         "\"at_ms\":95000}}\n";
}
