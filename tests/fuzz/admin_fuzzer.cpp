// Fuzzes the administrator's command language: the input is split into lines
// on '\n' and each line goes to Admin_Control, with a freshly seeded user
// table, on the fake clock. After every line the user table and the stock
// are checked against a small reference model of the commands, and the
// bounds of both are checked on their own.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "admin/admin_control.h"
#include "admin/user_table.h"
#include "fuzz_support.h"
#include "state/printer.h"
#include "support/fake_platform.h"

using namespace printdesk;

namespace {

// Enough for the table to fill up (3 seeded users, 97 more) and then some.
constexpr int kMostLines = 128;
constexpr std::size_t kLongestCommand = 19;
constexpr std::size_t kAmountDigits = 4;

struct Model {
  std::vector<std::string> users;
  double stock[2] = {0, 0};  // paper, ink
  double refilled[2] = {0, 0};
};

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// A refill asks for a whole number from 0 to 2^31 - 1, read as atof reads,
// and is carried out only if it fits in the capacity.
void model_refill(Model& model, std::string_view line, std::size_t prefix, int index) {
  if (line.size() > prefix + kAmountDigits) return;
  std::string amount_text(line.substr(prefix));
  double amount = std::strtod(amount_text.c_str(), nullptr);
  if (!std::isfinite(amount) || amount < 0.0 || std::trunc(amount) != amount ||
      amount >= 2147483648.0) {
    return;
  }
  double capacity = index == 0 ? kPaperCapacity : kInkCapacity;
  if (model.stock[index] + amount > capacity) return;
  model.stock[index] += amount;
  model.refilled[index] += amount;
}

// Returns what Admin_Control is to return for the line.
int model_line(Model& model, std::string_view line) {
  std::size_t nul = line.find('\0');
  if (nul != std::string_view::npos) line = line.substr(0, nul);
  if (line.size() > kLongestCommand) return 1;
  if (line == "Admin Show UserList") return 1;
  if (starts_with(line, "Admin Del ")) {
    std::string_view name = line.substr(10);
    for (auto it = model.users.begin(); it != model.users.end(); ++it) {
      if (*it == name) {
        model.users.erase(it);
        break;
      }
    }
  } else if (starts_with(line, "Admin Reg ")) {
    std::string_view name = line.substr(10);
    bool present = false;
    for (const std::string& user : model.users) present = present || user == name;
    if (!present && model.users.size() < static_cast<std::size_t>(kMaxUsers)) {
      model.users.emplace_back(name);
    }
  } else if (starts_with(line, "Admin A4 ")) {
    model_refill(model, line, 9, 0);
  } else if (starts_with(line, "Admin ink ")) {
    model_refill(model, line, 10, 1);
  } else if (line == "5") {
    return 0;
  }
  return 1;
}

std::string describe_users(const UserSlots& slots, int count) {
  std::string text;
  for (int i = 0; i < count && i < kMaxUsers; ++i) {
    text += "[" + fuzz::printable(slots[static_cast<std::size_t>(i)], 20) + "]";
  }
  return text;
}

// The stock each input starts with: full, as after a reset, for a quarter
// of the inputs, else picked from the input's bytes so refills can fit.
void pick_stock(const std::uint8_t* data, std::size_t size, double* stock) {
  std::uint32_t hash = 2166136261u;
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
  if (hash % 4 == 0) return;
  stock[0] = static_cast<double>(hash % 101);
  stock[1] = static_cast<double>((hash / 101) % 300001);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::silence_stdout();
  fuzz::make_private_folder("admin", argc, argv);
  fake::install();
  fake::set_thread_mode(fake::ThreadMode::kInline);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::InPrivateFolder here;
  fake::set_time(fake::kStartTime);
  fake::clear_sleeps();
  Printer printer;
  fake::watch_lock(&printer.lock);
  pick_stock(data, size, printer.Real_Ink_paper);

  UserSlots& slots = printer.users.slots;
  int& count = printer.users.count;
  seed_users(printer.users);
  Model model;
  model.users = {"userA", "userB", "userC"};
  model.stock[0] = printer.Real_Ink_paper[0];
  model.stock[1] = printer.Real_Ink_paper[1];

  std::string_view input(reinterpret_cast<const char*>(data), size);
  int lines = 0;
  std::size_t start = 0;
  while (start < input.size() && lines < kMostLines) {
    std::size_t end = input.find('\n', start);
    if (end == std::string_view::npos) end = input.size();
    std::string_view line = input.substr(start, end - start);
    start = end + 1;
    ++lines;

    int expected = model_line(model, line);
    int got = Admin_Control(printer, line);
    std::string where = "after line " + std::to_string(lines) + " \"" +
                        fuzz::printable(line, 40) + "\": ";

    FUZZ_CHECK(got == expected, where + "returned " + std::to_string(got) + ", expected " +
                                    std::to_string(expected));
    FUZZ_CHECK(count >= 0 && count <= kMaxUsers, where + "count " + std::to_string(count));
    for (int i = 0; i < count; ++i) {
      for (int j = i + 1; j < count; ++j) {
        FUZZ_CHECK(slots[static_cast<std::size_t>(i)] != slots[static_cast<std::size_t>(j)],
                   where + "name \"" + fuzz::printable(slots[static_cast<std::size_t>(i)]) +
                       "\" in slots " + std::to_string(i) + " and " + std::to_string(j));
      }
    }
    bool same_users = static_cast<std::size_t>(count) == model.users.size();
    for (int i = 0; same_users && i < count; ++i) {
      same_users = slots[static_cast<std::size_t>(i)] == model.users[static_cast<std::size_t>(i)];
    }
    FUZZ_CHECK(same_users, where + "users " + describe_users(slots, count) + ", expected " +
                               [&] {
                                 std::string text;
                                 for (const auto& user : model.users) {
                                   text += "[" + fuzz::printable(user, 20) + "]";
                                 }
                                 return text;
                               }());
    double paper = printer.Real_Ink_paper[0];
    double ink = printer.Real_Ink_paper[1];
    FUZZ_CHECK(paper >= 0 && paper <= kPaperCapacity, where + "paper " + std::to_string(paper));
    FUZZ_CHECK(ink >= 0 && ink <= kInkCapacity, where + "ink " + std::to_string(ink));
    FUZZ_CHECK(paper == model.stock[0] && ink == model.stock[1],
               where + "stock " + std::to_string(paper) + " / " + std::to_string(ink) +
                   ", expected " + std::to_string(model.stock[0]) + " / " +
                   std::to_string(model.stock[1]));
  }

  // A refill runs at 10 sheets or 100 ink units a fake second, and never
  // pauses holding the printer-state lock.
  long long slept = 0;
  for (int ms : fake::sleeps()) slept += ms;
  long long paced = static_cast<long long>(model.refilled[0]) * 100 +
                    static_cast<long long>(model.refilled[1]) * 10;
  FUZZ_CHECK(slept == paced, "refills slept " + std::to_string(slept) + " ms for " +
                                 std::to_string(model.refilled[0]) + " sheets and " +
                                 std::to_string(model.refilled[1]) + " ink units");
  FUZZ_CHECK(fake::calls_under_lock() == 0,
             std::to_string(fake::calls_under_lock()) + " sleeps holding the lock");
  return 0;
}
