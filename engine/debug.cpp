/*
 * Passes each log line to the registered sinks, or to standard error when there are none.
 * Debug::Write tests the level against an atomic minimum, then holds the one mutex in LogState
 * while it calls the sinks in the order they were added. That lock keeps the sink list from
 * changing during a write, and it also means a slow sink holds up other threads that log.
 */
#include "engine/debug.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "engine/error.h"

namespace engine {
namespace {

struct LogState {
  engine::Mutex mutex;
  std::vector<std::shared_ptr<LogSink>> sinks ORB_GUARDED_BY(mutex);
  bool defaultSink ORB_GUARDED_BY(mutex) = true;
  // Atomic and outside the mutex, so IsEnabled can read it without taking the lock.
  std::atomic<LogLevel> minimum{LogLevel::Log};
};

LogState& State() {
  static LogState* state = new LogState();  // never destroyed: threads may log during exit
  return *state;
}

std::string TimeStamp() {
  // Seconds and milliseconds both come from this one reading; two readings could fall either side
  // of a second's tick.
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  // Fills the caller's own tm, where localtime would use a buffer shared between threads.
  localtime_r(&t, &tm);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%03d", tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
  return buf;
}

}  // namespace

std::string_view LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Log: return "INFO";
    case LogLevel::Warning: return "WARN";
    case LogLevel::Error: return "ERROR";
  }
  // Reached only by a value cast from outside the enumerators.
  return "INFO";
}

void StderrSink::Write(LogLevel level, std::string_view text) {
  // The line is joined first so that text and newline go out in one fwrite.
  std::string line = TimeStamp() + " " + std::string(LogLevelName(level)) + " " + std::string(text) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

FileSink::FileSink(const std::string& path) : file_(std::fopen(path.c_str(), "a")) {
  if (!file_) throw HostError("cannot open log file '" + path + "' for appending");
}

FileSink::~FileSink() {
  if (file_) std::fclose(file_);
}

void FileSink::Write(LogLevel level, std::string_view text) {
  std::string line = TimeStamp() + " " + std::string(LogLevelName(level)) + " " + std::string(text) + "\n";
  std::fwrite(line.data(), 1, line.size(), file_);
  std::fflush(file_);
}

void CaptureSink::Write(LogLevel level, std::string_view text) {
  engine::MutexLock lock(mutex_);
  entries_.push_back({level, std::string(text)});
}

// Returns a copy, so the caller can walk it while other threads go on logging.
std::vector<CaptureSink::Entry> CaptureSink::entries() const {
  engine::MutexLock lock(mutex_);
  return entries_;
}

std::vector<std::string> CaptureSink::texts() const {
  engine::MutexLock lock(mutex_);
  std::vector<std::string> out;
  for (const auto& e : entries_) out.push_back(e.text);
  return out;
}

// An empty needle matches as soon as there is one entry.
bool CaptureSink::Contains(std::string_view needle) const {
  engine::MutexLock lock(mutex_);
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return e.text.find(needle) != std::string::npos; });
}

void CaptureSink::Clear() {
  engine::MutexLock lock(mutex_);
  entries_.clear();
}

void Debug::LogException(const std::exception& e) { Write(LogLevel::Error, DescribeException(e)); }

void Debug::Write(LogLevel level, std::string_view text) {
  // Tested before the lock, so dropped lines never wait on other threads.
  if (!IsEnabled(level)) return;
  LogState& s = State();
  engine::MutexLock lock(s.mutex);
  if (s.sinks.empty()) {
    if (s.defaultSink) StderrSink().Write(level, text);
    return;
  }
  for (auto& sink : s.sinks) sink->Write(level, text);
}

void Debug::AddSink(std::shared_ptr<LogSink> sink) {
  LogState& s = State();
  engine::MutexLock lock(s.mutex);
  s.sinks.push_back(std::move(sink));
}

void Debug::RemoveSink(const std::shared_ptr<LogSink>& sink) {
  LogState& s = State();
  engine::MutexLock lock(s.mutex);
  // Compares pointers, so a sink added twice loses both places and an unknown one changes nothing.
  s.sinks.erase(std::remove(s.sinks.begin(), s.sinks.end(), sink), s.sinks.end());
}

void Debug::ClearSinks() {
  LogState& s = State();
  engine::MutexLock lock(s.mutex);
  s.sinks.clear();
}

void Debug::SetMinimumLevel(LogLevel level) { State().minimum = level; }

// Relies on the enumerators rising in severity: with minimum Warning (1), Log (0) is dropped and
// Error (2) is kept.
bool Debug::IsEnabled(LogLevel level) { return static_cast<int>(level) >= static_cast<int>(State().minimum.load()); }

}  // namespace engine
