/*
 * Keeps a bounded, numbered log behind one mutex; readers get copies, so they hold no lock while
 * using them.
 */
#include "apps/orbhost/log_lines.h"

namespace orbhost {

void LogLines::Write(engine::LogLevel level, std::string_view text) {
  engine::MutexLock lock(mutex_);
  lines_.push_back({++last_, level, std::string(text)});
  // Numbers are not reused after a drop, so a reader's `after` stays valid.
  if (lines_.size() > kMaxLines) lines_.pop_front();
}

std::deque<LogLines::Line> LogLines::Since(std::uint64_t after) const {
  engine::MutexLock lock(mutex_);
  std::deque<Line> out;
  for (const auto& line : lines_)
    if (line.number > after) out.push_back(line);
  return out;
}

std::uint64_t LogLines::last() const {
  engine::MutexLock lock(mutex_);
  return last_;
}

}  // namespace orbhost
