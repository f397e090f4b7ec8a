// NetEngine::io::RequestTable: the callbacks of one channel's requests that wait for a Response,
// by index (the worker's reqCallbacks). Its re-entrant lock also guards the worker's table of
// sent messages and the request timer's buckets; in the lock order it comes after the worker's
// writerLock and before a wrapper's task-list lock.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>

#include "network/io/channel_callbacks.h"

namespace NetEngine::io {

struct RequestTable {
  std::recursive_mutex lock;
  std::map<std::int64_t, OnResponse> callbacks;  // guarded by lock
};

}  // namespace NetEngine::io
