/*
 * Creates loggers on first request and caches them, by type or by name, in one process-wide State.
 * A replaceable factory function decides the class of the per-type loggers; named ones bypass it.
 * Both caches and the factory share simpleLogLock, while the stored helper has its own logLock.
 */
#include "network/log_utils.h"

#include <map>
#include <unordered_map>

#include "engine/mutex.h"
#include "network/loggers.h"

namespace NetEngine {
namespace {

using LoggerFactory = std::shared_ptr<ILogger> (*)(std::type_index);

std::shared_ptr<ILogger> MakeSimple(std::type_index t) { return std::make_shared<SimpleLoggerImpl>(t); }
std::shared_ptr<ILogger> MakeEmpty(std::type_index t) { return std::make_shared<EmptyLoggerImpl>(t); }

// Never destroyed: background threads may still log while the process exits.
struct State {
  engine::RecursiveMutex logLock;
  std::shared_ptr<ILogHelper> _logger ORB_GUARDED_BY(logLock);
  engine::RecursiveMutex simpleLogLock;
  std::unordered_map<std::type_index, std::shared_ptr<ILogger>> _simpleLoggers ORB_GUARDED_BY(simpleLogLock);
  std::map<std::string, std::shared_ptr<ILogger>, std::less<>> _simpleStrLoggers ORB_GUARDED_BY(simpleLogLock);
  LoggerFactory _loggerType ORB_GUARDED_BY(simpleLogLock) = &MakeSimple;
};

State& S() {
  static State* state = new State;
  return *state;
}

}  // namespace

// The first request inserts a null slot, which the current factory fills. Lookup and creation
// happen under one lock, so two threads asking for the same type get the same logger.
std::shared_ptr<ILogger> LogUtils::getLogger(std::type_index t) {
  State& s = S();
  engine::MutexLock lock(s.simpleLogLock);
  auto& slot = s._simpleLoggers[t];
  if (!slot) slot = s._loggerType(t);
  return slot;
}

std::shared_ptr<ILogger> LogUtils::getLogger(const std::string& name) {
  State& s = S();
  engine::MutexLock lock(s.simpleLogLock);
  auto& slot = s._simpleStrLoggers[name];
  if (!slot) slot = std::make_shared<SimpleLoggerImpl>(name);
  return slot;
}

void LogUtils::setLoggerEmpty() {
  State& s = S();
  engine::MutexLock lock(s.simpleLogLock);
  s._loggerType = &MakeEmpty;
  // Without this, types already cached would go on getting their old loggers. Callers that hold
  // one keep it alive through their shared_ptr.
  s._simpleLoggers.clear();
}

void LogUtils::setLogger(std::shared_ptr<ILogHelper> logger) {
  State& s = S();
  engine::MutexLock lock(s.logLock);
  s._logger = std::move(logger);
}

}  // namespace NetEngine
