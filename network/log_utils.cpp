/*
 * Hands out shared loggers from two caches, one keyed by type and one by name, both guarded by
 * simpleLogLock. A miss builds the logger under that lock, so two threads asking at once get the
 * same object. The per-type factory can be switched to silent loggers, while named ones do not
 * consult it.
 */
#include "network/log_utils.h"

#include <map>
#include <unordered_map>

#include "network/loggers.h"

namespace NetEngine {
namespace {

using LoggerFactory = std::shared_ptr<ILogger> (*)(std::type_index);

std::shared_ptr<ILogger> MakeSimple(std::type_index t) { return std::make_shared<SimpleLoggerImpl>(t); }
std::shared_ptr<ILogger> MakeEmpty(std::type_index t) { return std::make_shared<EmptyLoggerImpl>(t); }

// Never destroyed: background threads may still log while the process exits.
struct State {
  std::recursive_mutex logLock;
  std::shared_ptr<ILogHelper> _logger;
  std::recursive_mutex simpleLogLock;
  std::unordered_map<std::type_index, std::shared_ptr<ILogger>> _simpleLoggers;
  std::map<std::string, std::shared_ptr<ILogger>, std::less<>> _simpleStrLoggers;
  LoggerFactory _loggerType = &MakeSimple;
};

State& S() {
  static State* state = new State;
  return *state;
}

}  // namespace

std::shared_ptr<ILogger> LogUtils::getLogger(std::type_index t) {
  State& s = S();
  std::lock_guard lock(s.simpleLogLock);
  auto& slot = s._simpleLoggers[t];
  // operator[] has already inserted a null entry; if the factory throws, the entry stays null and
  // the next call tries again.
  if (!slot) slot = s._loggerType(t);
  return slot;
}

std::shared_ptr<ILogger> LogUtils::getLogger(const std::string& name) {
  State& s = S();
  std::lock_guard lock(s.simpleLogLock);
  auto& slot = s._simpleStrLoggers[name];
  if (!slot) slot = std::make_shared<SimpleLoggerImpl>(name);
  return slot;
}

void LogUtils::setLoggerEmpty() {
  State& s = S();
  std::lock_guard lock(s.simpleLogLock);
  s._loggerType = &MakeEmpty;
  // Dropping the cache makes the next lookup of a known type use the new factory; holders keep
  // their old loggers alive through their own shared_ptr.
  s._simpleLoggers.clear();
}

void LogUtils::setLogger(std::shared_ptr<ILogHelper> logger) {
  State& s = S();
  std::lock_guard lock(s.logLock);
  s._logger = std::move(logger);
}

}  // namespace NetEngine
