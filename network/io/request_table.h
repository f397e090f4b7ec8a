// NetEngine::io::RequestTable: the callbacks of one channel's requests that wait for a Response,
// by index (the worker's reqCallbacks), and the outside wait they make while any is there. Its
// re-entrant lock also guards the worker's table of sent messages and the request timer's
// buckets; in the lock order it comes after the worker's writerLock and before a wrapper's
// task-list lock.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

#include "engine/time.h"
#include "network/io/channel_callbacks.h"

namespace NetEngine::io {

struct RequestTable {
  std::recursive_mutex lock;
  std::map<std::int64_t, OnResponse> callbacks;  // guarded by lock

  // Under lock, after each change of callbacks: while one waits for its answer the client waits
  // on the server (engine::OutsideWait), until the worker has ended.
  void track() {
    bool waited = !ended && std::any_of(callbacks.begin(), callbacks.end(),
                                        [](const auto& entry) { return static_cast<bool>(entry.second); });
    if (!waited) awaiting.reset();
    else if (!awaiting) awaiting.emplace();
  }
  // Once the worker has ended: no answer can come.
  void end() {
    std::lock_guard guard(lock);
    ended = true;
    awaiting.reset();
  }

 private:
  std::optional<engine::OutsideWait> awaiting;  // guarded by lock
  bool ended = false;                           // guarded by lock
};

}  // namespace NetEngine::io
