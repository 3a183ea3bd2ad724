#include "screen/web/board.h"

#include "platform/panel_clock.h"

namespace printdesk {

bool publish_state(WebBoard& board, const std::string& json) {
  {
    MutexLock hold(board.mutex);
    if (board.state.number > 0 && board.state.json == json) return false;
    board.state.json = json;
    ++board.state.number;
  }
  board.changed.signal_all();
  return true;
}

WebState current_state(WebBoard& board) {
  MutexLock hold(board.mutex);
  return board.state;
}

WebState next_state(WebBoard& board, std::uint64_t seen, std::chrono::milliseconds limit) {
  long long deadline_ms = platform::steady_ms() + limit.count();
  MutexLock hold(board.mutex);
  while (board.state.number <= seen && !board.state.closed) {
    long long left_ms = deadline_ms - platform::steady_ms();
    if (left_ms <= 0) break;
    board.changed.wait_for(board.mutex, std::chrono::milliseconds(left_ms));
  }
  return board.state;
}

void close_board(WebBoard& board) {
  {
    MutexLock hold(board.mutex);
    board.state.closed = true;
  }
  board.changed.signal_all();
}

}  // namespace printdesk
