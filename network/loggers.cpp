#include "network/loggers.h"

#include "engine/debug.h"
#include "engine/error.h"

namespace NetEngine {
namespace {

using engine::LogLevel;

void WriteException(LogLevel level, const std::exception& ex) {
  engine::Debug::Write(level, "Error" + engine::DescribeException(ex));
}

void WriteFormat(LogLevel level, std::string_view format, LogArgs args) {
  engine::Debug::Write(level, engine::FormatArgs(format, args.data(), args.size()));
}

}  // namespace

void SimpleLoggerImpl::debug(const std::exception& ex) { WriteException(LogLevel::Log, ex); }
void SimpleLoggerImpl::info(const std::exception& ex) { WriteException(LogLevel::Log, ex); }
void SimpleLoggerImpl::warn(const std::exception& ex) { WriteException(LogLevel::Warning, ex); }
void SimpleLoggerImpl::error(const std::exception& ex) { WriteException(LogLevel::Error, ex); }
void SimpleLoggerImpl::debug(std::string_view msg) { engine::Debug::Write(LogLevel::Log, msg); }
void SimpleLoggerImpl::info(std::string_view msg) { engine::Debug::Write(LogLevel::Log, msg); }
void SimpleLoggerImpl::warn(std::string_view msg) { engine::Debug::Write(LogLevel::Warning, msg); }
void SimpleLoggerImpl::error(std::string_view msg) { engine::Debug::Write(LogLevel::Error, msg); }
void SimpleLoggerImpl::debug(std::string_view format, LogArgs args) { WriteFormat(LogLevel::Log, format, args); }
void SimpleLoggerImpl::info(std::string_view format, LogArgs args) { WriteFormat(LogLevel::Log, format, args); }
void SimpleLoggerImpl::warn(std::string_view format, LogArgs args) { WriteFormat(LogLevel::Warning, format, args); }
void SimpleLoggerImpl::error(std::string_view format, LogArgs args) { WriteFormat(LogLevel::Error, format, args); }

}  // namespace NetEngine
