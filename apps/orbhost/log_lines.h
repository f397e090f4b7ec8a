// The engine log's lines as a run reads them back: numbered from 1 as they are written, the last
// kMaxLines kept (a test's wait_for_log, `run --until-log`). Write may be called on any thread.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "engine/debug.h"
#include "engine/mutex.h"

namespace orbhost {

// The engine log's lines, numbered from 1 as written; the last kMaxLines are kept.
class LogLines : public engine::LogSink {
 public:
  static constexpr std::size_t kMaxLines = 20000;
  struct Line {
    std::uint64_t number;
    engine::LogLevel level;
    std::string text;
  };
  void Write(engine::LogLevel level, std::string_view text) override;
  // The kept lines numbered above `after`, in order.
  std::deque<Line> Since(std::uint64_t after) const;
  std::uint64_t last() const;

 private:
  mutable engine::Mutex mutex_;
  std::deque<Line> lines_ ORB_GUARDED_BY(mutex_);
  std::uint64_t last_ ORB_GUARDED_BY(mutex_) = 0;
};

}  // namespace orbhost
