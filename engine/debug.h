// engine::Debug: the engine's log. Any thread may log; sinks are called under one lock, in
// the order the lines were logged. Levels: plain, warning, error (exceptions log as errors,
// in their text form). Secrets are never passed here.
#pragma once

#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/format.h"
#include "engine/mutex.h"

namespace engine {

enum class LogLevel { Log, Warning, Error };

std::string_view LogLevelName(LogLevel level);

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(LogLevel level, std::string_view text) = 0;
};

// Writes "<time> <LEVEL> <text>" to standard error.
class StderrSink : public LogSink {
 public:
  void Write(LogLevel level, std::string_view text) override;
};

// Appends lines to a file, flushed per line so a crash keeps what was logged.
class FileSink : public LogSink {
 public:
  explicit FileSink(const std::string& path);
  ~FileSink() override;
  void Write(LogLevel level, std::string_view text) override;

 private:
  std::FILE* file_;
};

// Keeps every line in memory for tests to read.
class CaptureSink : public LogSink {
 public:
  struct Entry {
    LogLevel level;
    std::string text;
    bool operator==(const Entry&) const = default;
  };
  void Write(LogLevel level, std::string_view text) override;
  std::vector<Entry> entries() const;
  std::vector<std::string> texts() const;
  bool Contains(std::string_view needle) const;
  void Clear();

 private:
  mutable engine::Mutex mutex_;
  std::vector<Entry> entries_ ORB_GUARDED_BY(mutex_);
};

class Debug {
 public:
  static void Log(std::string_view text) { Write(LogLevel::Log, text); }
  static void LogWarning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void LogError(std::string_view text) { Write(LogLevel::Error, text); }
  static void LogException(const std::exception& e);

  template <typename... Args>
  static void LogFormat(std::string_view format, Args&&... args) {
    Log(Format(format, std::forward<Args>(args)...));
  }

  static void Write(LogLevel level, std::string_view text);

  // Sinks. With none added, lines go to standard error.
  static void AddSink(std::shared_ptr<LogSink> sink);
  static void RemoveSink(const std::shared_ptr<LogSink>& sink);
  static void ClearSinks();
  // Lines below this level are dropped (the CLI's --quiet).
  static void SetMinimumLevel(LogLevel level);
  // Whether a line of this level would be kept; lock-free, so callers test it before they
  // build a line.
  static bool IsEnabled(LogLevel level);
};

}  // namespace engine
