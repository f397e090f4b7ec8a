/*
 * Sends log lines to the engine's log. The public methods pick an engine level and pass the line
 * to one of three helpers, for exceptions, plain text and formats. Each helper asks the engine
 * whether the level is on before it builds any text.
 */
#include "network/loggers.h"

#include "engine/debug.h"
#include "engine/error.h"

namespace NetEngine {
namespace {

using Engine = engine::LogLevel;

// Debug and Info share one engine level, so they can only be switched on or off together. The
// return after the switch covers a value outside the enum.
constexpr Engine EngineLevel(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
    case LogLevel::Info: return Engine::Log;
    case LogLevel::Warn: return Engine::Warning;
    case LogLevel::Error: return Engine::Error;
  }
  return Engine::Log;
}

// Each write tests the level first, so a filtered line is neither formatted nor locked for.
void WriteException(Engine level, const std::exception& ex) {
  if (engine::Debug::IsEnabled(level)) engine::Debug::Write(level, "Error" + engine::DescribeException(ex));
}

// The text is not treated as a format, so "{0}" in it is written as it stands.
void WriteText(Engine level, std::string_view msg) {
  if (engine::Debug::IsEnabled(level)) engine::Debug::Write(level, msg);
}

void WriteFormat(Engine level, std::string_view format, LogArgs args) {
  if (engine::Debug::IsEnabled(level)) engine::Debug::Write(level, engine::FormatArgs(format, args.data(), args.size()));
}

}  // namespace

// Uses the same mapping as the methods below, which name their engine levels directly; change both
// together, or the early test in ILogger's templates would drop or admit the wrong lines.
bool SimpleLoggerImpl::isEnabled(LogLevel level) const { return engine::Debug::IsEnabled(EngineLevel(level)); }

void SimpleLoggerImpl::debug(const std::exception& ex) { WriteException(Engine::Log, ex); }
void SimpleLoggerImpl::info(const std::exception& ex) { WriteException(Engine::Log, ex); }
void SimpleLoggerImpl::warn(const std::exception& ex) { WriteException(Engine::Warning, ex); }
void SimpleLoggerImpl::error(const std::exception& ex) { WriteException(Engine::Error, ex); }
void SimpleLoggerImpl::debug(std::string_view msg) { WriteText(Engine::Log, msg); }
void SimpleLoggerImpl::info(std::string_view msg) { WriteText(Engine::Log, msg); }
void SimpleLoggerImpl::warn(std::string_view msg) { WriteText(Engine::Warning, msg); }
void SimpleLoggerImpl::error(std::string_view msg) { WriteText(Engine::Error, msg); }
// ILogger's templates have tested the level before they get here, but callers that pass a LogArgs
// directly have not, so the helper's own test is needed.
void SimpleLoggerImpl::debug(std::string_view format, LogArgs args) { WriteFormat(Engine::Log, format, args); }
void SimpleLoggerImpl::info(std::string_view format, LogArgs args) { WriteFormat(Engine::Log, format, args); }
void SimpleLoggerImpl::warn(std::string_view format, LogArgs args) { WriteFormat(Engine::Warning, format, args); }
void SimpleLoggerImpl::error(std::string_view format, LogArgs args) { WriteFormat(Engine::Error, format, args); }

}  // namespace NetEngine
