// The logger implementations: SimpleLoggerImpl writes to the engine's log (engine::Debug) at
// the matching level (debug and info as plain lines); EmptyLoggerImpl and DummyLogger discard
// everything. Neither the name nor the type of a SimpleLoggerImpl appears in what it writes.
// Any thread.
#pragma once

#include <string>
#include <typeindex>

#include "network/logger.h"

namespace NetEngine {

class SimpleLoggerImpl : public ILogger {
 public:
  explicit SimpleLoggerImpl(std::type_index t) : t(t) {}
  explicit SimpleLoggerImpl(std::string name) : name(std::move(name)) {}

  // As the engine's log filters: debug and info are its plain level.
  bool isEnabled(LogLevel level) const override;

  // An exception is written as "Error" directly followed by its text form.
  void debug(const std::exception& ex) override;
  void info(const std::exception& ex) override;
  void warn(const std::exception& ex) override;
  void error(const std::exception& ex) override;
  void debug(std::string_view msg) override;
  void info(std::string_view msg) override;
  void warn(std::string_view msg) override;
  void error(std::string_view msg) override;
  void debug(std::string_view format, LogArgs args) override;
  void info(std::string_view format, LogArgs args) override;
  void warn(std::string_view format, LogArgs args) override;
  void error(std::string_view format, LogArgs args) override;
  using ILogger::debug;
  using ILogger::error;
  using ILogger::info;
  using ILogger::warn;

  const std::string name;
  const std::type_index t = typeid(void);
};

class EmptyLoggerImpl : public ILogger {
 public:
  explicit EmptyLoggerImpl(std::type_index) {}

  bool isEnabled(LogLevel) const override { return false; }

  void debug(const std::exception&) override {}
  void info(const std::exception&) override {}
  void warn(const std::exception&) override {}
  void error(const std::exception&) override {}
  void debug(std::string_view) override {}
  void info(std::string_view) override {}
  void warn(std::string_view) override {}
  void error(std::string_view) override {}
  void debug(std::string_view, LogArgs) override {}
  void info(std::string_view, LogArgs) override {}
  void warn(std::string_view, LogArgs) override {}
  void error(std::string_view, LogArgs) override {}
  using ILogger::debug;
  using ILogger::error;
  using ILogger::info;
  using ILogger::warn;
};

class DummyLogger : public ILogHelper {
 public:
  void WriteDebugLog(std::type_index, const std::exception&) override {}
  void WriteInfoLog(std::type_index, const std::exception&) override {}
  void WriteWarnLog(std::type_index, const std::exception&) override {}
  void WriteErrorLog(std::type_index, const std::exception&) override {}
  void WriteDebugLog(std::type_index, std::string_view) override {}
  void WriteInfoLog(std::type_index, std::string_view) override {}
  void WriteWarnLog(std::type_index, std::string_view) override {}
  void WriteErrorLog(std::type_index, std::string_view) override {}
  void WriteDebugLog(std::type_index, std::string_view, LogArgs) override {}
  void WriteInfoLog(std::type_index, std::string_view, LogArgs) override {}
  void WriteWarnLog(std::type_index, std::string_view, LogArgs) override {}
  void WriteErrorLog(std::type_index, std::string_view, LogArgs) override {}
};

}  // namespace NetEngine
