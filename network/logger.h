// The network engine's logging interfaces. ILogger is what every logging class holds (one per
// class, from LogUtils); ILogHelper is the same shape with the logging class's type first.
// Implementations have no state that changes after construction: any thread may call them.
// Format texts use numbered placeholders ("{0}", "{1:x2}") filled by engine::Format; a format
// without placeholders is written unchanged. Exceptions given as arguments are passed in their
// text form (engine::DescribeException).
// A line whose level is filtered out costs a level test: the format forms check isEnabled before
// they build their arguments, and callers whose arguments are dear to build (hex dumps of whole
// messages) test it themselves first.
#pragma once

#include <exception>
#include <span>
#include <string_view>
#include <typeindex>

#include "engine/format.h"

namespace NetEngine {

using LogArgs = std::span<const engine::FormatArg>;

enum class LogLevel { Debug, Info, Warn, Error };

class ILogger {
 public:
  virtual ~ILogger() = default;

  // Whether a line of this level is written at all.
  virtual bool isEnabled(LogLevel level) const = 0;

  virtual void debug(const std::exception& ex) = 0;
  virtual void info(const std::exception& ex) = 0;
  virtual void warn(const std::exception& ex) = 0;
  virtual void error(const std::exception& ex) = 0;
  virtual void debug(std::string_view msg) = 0;
  virtual void info(std::string_view msg) = 0;
  virtual void warn(std::string_view msg) = 0;
  virtual void error(std::string_view msg) = 0;
  virtual void debug(std::string_view format, LogArgs args) = 0;
  virtual void info(std::string_view format, LogArgs args) = 0;
  virtual void warn(std::string_view format, LogArgs args) = 0;
  virtual void error(std::string_view format, LogArgs args) = 0;

  // The format forms with the arguments listed: logger.error("exception: {0}", text).
  template <typename... A>
    requires(sizeof...(A) > 0)
  void debug(std::string_view format, A&&... args) {
    if (!isEnabled(LogLevel::Debug)) return;
    const engine::FormatArg list[] = {engine::FormatArg(std::forward<A>(args))...};
    debug(format, LogArgs(list));
  }
  template <typename... A>
    requires(sizeof...(A) > 0)
  void info(std::string_view format, A&&... args) {
    if (!isEnabled(LogLevel::Info)) return;
    const engine::FormatArg list[] = {engine::FormatArg(std::forward<A>(args))...};
    info(format, LogArgs(list));
  }
  template <typename... A>
    requires(sizeof...(A) > 0)
  void warn(std::string_view format, A&&... args) {
    if (!isEnabled(LogLevel::Warn)) return;
    const engine::FormatArg list[] = {engine::FormatArg(std::forward<A>(args))...};
    warn(format, LogArgs(list));
  }
  template <typename... A>
    requires(sizeof...(A) > 0)
  void error(std::string_view format, A&&... args) {
    if (!isEnabled(LogLevel::Error)) return;
    const engine::FormatArg list[] = {engine::FormatArg(std::forward<A>(args))...};
    error(format, LogArgs(list));
  }
};

class ILogHelper {
 public:
  virtual ~ILogHelper() = default;

  virtual void WriteDebugLog(std::type_index type, const std::exception& ex) = 0;
  virtual void WriteInfoLog(std::type_index type, const std::exception& ex) = 0;
  virtual void WriteWarnLog(std::type_index type, const std::exception& ex) = 0;
  virtual void WriteErrorLog(std::type_index type, const std::exception& ex) = 0;
  virtual void WriteDebugLog(std::type_index type, std::string_view msg) = 0;
  virtual void WriteInfoLog(std::type_index type, std::string_view msg) = 0;
  virtual void WriteWarnLog(std::type_index type, std::string_view msg) = 0;
  virtual void WriteErrorLog(std::type_index type, std::string_view msg) = 0;
  virtual void WriteDebugLog(std::type_index type, std::string_view format, LogArgs args) = 0;
  virtual void WriteInfoLog(std::type_index type, std::string_view format, LogArgs args) = 0;
  virtual void WriteWarnLog(std::type_index type, std::string_view format, LogArgs args) = 0;
  virtual void WriteErrorLog(std::type_index type, std::string_view format, LogArgs args) = 0;
};

}  // namespace NetEngine
