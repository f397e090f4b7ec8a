/*
 * Runs other threads' work on the main thread, once per frame. Worker threads append actions to a
 * process-wide queue through Run, and Update empties that queue before it drains the registered
 * productors. Update holds the runner's lock for the whole pass, and the pause flag is looked at
 * on entry and again after each productor task. InitilizeInstance has to run on the main thread
 * first, since Run recognises that thread by the id recorded there.
 */
#include "network/io/unity_thread_runner.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <typeinfo>

#include "engine/debug.h"
#include "engine/error.h"
#include "engine/game_object.h"
#include "engine/mutex.h"
#include "engine/object.h"
#include "network/io/net_engine_wrapper.h"
#include "network/log_utils.h"

namespace {

engine::Ref<UnityThreadRunner> _instance;
// Until InitilizeInstance sets it, this is the id of no thread, so Run accepts callers from any
// thread.
std::atomic<std::thread::id> _unityThreadID{};

// Actions posted with Run: process-wide, so worker threads never touch a scene object. Never
// destroyed: background threads may still post while the process exits.
struct PostedActions {
  engine::RecursiveMutex lock;
  std::vector<std::function<void()>> _queue ORB_GUARDED_BY(lock);
};
PostedActions& Posted() {
  static PostedActions* posted = new PostedActions;
  return *posted;
}

// The text form of a productor: its class name ("NetEngine::io::NetEngineWrapper").
std::string TypeName(const TaskProductor& productor) {
  // typeid on a reference to a polymorphic class gives the object's real class, not TaskProductor.
  const char* mangled = typeid(productor).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  // When demangling fails the raw name is used. The demangled text is allocated with malloc, so it
  // is released with free, which also accepts null.
  std::string name = status == 0 && demangled ? demangled : mangled;
  std::free(demangled);
  return name;
}

}  // namespace

NetEngine::ILogger& UnityThreadRunner::logger() { return NetEngine::LoggerOf<UnityThreadRunner>(); }

UnityThreadRunner* UnityThreadRunner::Existing() { return _instance.get(); }

UnityThreadRunner* UnityThreadRunner::Instance() {
  if (UnityThreadRunner* known = _instance.get()) return known;
  if (auto* found = engine::GameObject::FindObjectOfType<UnityThreadRunner>()) {
    _instance = found;
    return found;
  }
  engine::GameObject* holder = engine::GameObject::Create("UnityThreadRunner");
  UnityThreadRunner* made = holder->AddComponent<UnityThreadRunner>();
  _instance = made;
  return made;
}

void UnityThreadRunner::InitilizeInstance() {
  Instance();
  _unityThreadID = std::this_thread::get_id();
}

// The first runner stays the known one; a later one does not replace it, though its object
// survives scene loads too.
void UnityThreadRunner::Awake() {
  if (!_instance) _instance = this;
  engine::DontDestroyOnLoad(gameObject());
}

// Productors are compared by address. Each is kept in the list once, so one unregister call is
// enough to remove it.
void UnityThreadRunner::registTaskProductor(TaskProductor* productor) {
  engine::MutexLock lock(productorsLock_);
  if (std::find(taskProductors.begin(), taskProductors.end(), productor) != taskProductors.end()) {
    logger().error("ignore duplicate task productor:{0}", TypeName(*productor));
    return;
  }
  taskProductors.push_back(productor);
}

// An unknown productor leaves the list unchanged. Erasing moves later productors down one index,
// which runProductors checks for after each task.
void UnityThreadRunner::unregistTaskProductor(TaskProductor* productor) {
  engine::MutexLock lock(productorsLock_);
  taskProductors.erase(std::remove(taskProductors.begin(), taskProductors.end(), productor), taskProductors.end());
}

void UnityThreadRunner::pauseTask() {
  engine::MutexLock lock(lock_);
  logger().info("Pause from getting tasks from productor.");
  pause = true;
}

void UnityThreadRunner::resumeTask() {
  engine::MutexLock lock(lock_);
  logger().info("Resume from getting tasks from productor.");
  pause = false;
}

// Throws before it touches the queue when called on the main thread.
void UnityThreadRunner::Run(std::function<void()> action) {
  if (std::this_thread::get_id() == _unityThreadID.load())
    throw engine::HostError("This api can not be called in unity thread");
  PostedActions& posted = Posted();
  engine::MutexLock lock(posted.lock);
  posted._queue.push_back(std::move(action));
}

void UnityThreadRunner::Update() {
  engine::MutexLock lock(lock_);
  // A pause holds back posted actions as well as productor tasks; both stay queued.
  if (pause) return;
  runQueue();
  runProductors();
}

void UnityThreadRunner::runQueue() {
  PostedActions& posted = Posted();
  // The lock is held while the actions run, so threads calling Run wait until the queue is
  // cleared. Run refuses the main thread, so an action cannot append to the vector being walked.
  engine::MutexLock lock(posted.lock);
  for (auto& action : posted._queue) {
    // Caught per action, so one failure does not keep the later actions from running.
    try {
      if (action) action();
    } catch (const std::exception& e) {
      engine::Debug::LogException(e);
    } catch (...) {
      engine::Debug::LogError("exception: unknown exception");
    }
  }
  posted._queue.clear();
}

void UnityThreadRunner::runProductors() {
  engine::MutexLock lock(productorsLock_);
  // The warning is written for counts 0 to 10, so 11 times in all, and then stays silent instead
  // of filling the log every frame.
  if (taskProductors.empty() && errorCnt <= 10) {
    logger().warn("no task productor found!");
    ++errorCnt;
  }
  // Whether each task's debug line is written, asked once a pass: the line is per task, so
  // asking per task would cost as much as running a small one.
  NetEngine::ILogger& log = logger();
  const bool debugLines = log.isEnabled(NetEngine::LogLevel::Debug);
  // By index: a task may register or unregister productors while the pass runs.
  for (std::size_t i = 0; i < taskProductors.size(); ++i) {
    TaskProductor* productor = taskProductors[i];
    // An empty function ends the loop, so tasks queued while this productor is being drained still
    // run in this pass.
    while (std::function<void()> task = productor->getTask()) {
      try {
        task();
        if (debugLines) log.debug("finish one task!");
      } catch (const std::exception& e) {
        logger().error("ignore exception while handle task:{0}", engine::DescribeException(e));
      }
      // Also reached after a task that threw, so a task that pauses and then fails still stops the
      // pass.
      if (pause) {
        logger().info("paused, return from getting task");
        return;
      }
      // The productor may be gone by now, so only its address is compared. With [A, B], a task of
      // A that unregisters A leaves B at index 0, and the loop ends without calling A again.
      if (i >= taskProductors.size() || taskProductors[i] != productor) break;  // unregistered by its task
    }
  }
}

void UnityThreadRunner::OnDestroy() {
  engine::Debug::LogError("prepare to shutdown all engines.");
  NetEngine::io::NetEngineWrapper::shutdown();
  // Destroying a second runner must not forget the known one.
  if (_instance.get() == this) _instance.reset();
}
