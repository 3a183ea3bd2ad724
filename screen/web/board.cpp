/*
 * Stores the latest state and copies it out whole under one lock, so text and number belong
 * together.
 */
#include "screen/web/board.h"

namespace printdesk {

bool publish_state(WebBoard& board, const std::string& json) {
  MutexLock hold(board.mutex);
  // Number 0 means nothing is published yet, so even an empty first text counts.
  if (board.state.number > 0 && board.state.json == json) return false;
  board.state.json = json;
  ++board.state.number;
  return true;
}

WebState current_state(WebBoard& board) {
  MutexLock hold(board.mutex);
  return board.state;
}

}  // namespace printdesk
