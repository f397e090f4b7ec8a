// NetEngine::LogUtils: the process-wide logger factory. Every logging class asks once for the
// logger of its own type (LOGGER_OF below) and keeps it for the rest of the process. Loggers
// log from the start; setLoggerEmpty makes loggers handed out afterwards silent (those already
// handed out keep writing). Any thread: lookups and the switch hold simpleLogLock.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <typeindex>

#include "network/logger.h"

namespace NetEngine {

class LogUtils {
 public:
  // The cached logger of `t`, else a new one of the current logger class, cached.
  static std::shared_ptr<ILogger> getLogger(std::type_index t);
  // The cached logger of `name`, else a new SimpleLoggerImpl, cached (whatever the switch says).
  static std::shared_ptr<ILogger> getLogger(const std::string& name);
  // New per-type loggers are EmptyLoggerImpl from now on; the per-type cache is emptied.
  static void setLoggerEmpty();
  // Stores a log helper. No logger routes its output through it.
  static void setLogger(std::shared_ptr<ILogHelper> logger);
};

// The one static logger of a class, obtained the first time the class logs:
//   static ILogger& logger() { return NetEngine::LoggerOf<EngineThread>(); }
template <typename T>
ILogger& LoggerOf() {
  static const std::shared_ptr<ILogger> logger = LogUtils::getLogger(std::type_index(typeid(T)));
  return *logger;
}

}  // namespace NetEngine
