// NetEngine::io::PendingCallback: a request index waiting `leftCnt` more ticks before it enters
// the request timer's buckets (requests with a longer timeout). Guarded by the timer's lock.
#pragma once

#include <cstdint>

namespace NetEngine::io {

class PendingCallback {
 public:
  PendingCallback(std::int64_t callbackID, int leftCnt) : callbackID(callbackID), leftCnt(leftCnt) {}

  // The index once the wait is over; otherwise counts one tick down and gives 0.
  std::int64_t canLoad() {
    if (leftCnt <= 0) return callbackID;
    --leftCnt;
    return 0;
  }

  std::int64_t callbackID;
  int leftCnt;
};

}  // namespace NetEngine::io
