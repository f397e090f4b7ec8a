// NetEngine::io::NetEngineWrapper: the network engine as Lua sees it, one per session
// connection, over a TcpChannelImpl. Every callback given to it is wrapped: when the channel
// fires it on a network thread, the wrapper only queues a task (with the captured arguments) on
// its task list; UnityThreadRunner runs the tasks on the main thread, once per frame, in the
// order the channel produced them. Text (opcodes, topics, logon data) crosses as ISO-8859-1
// bytes, so Lua byte strings pass unchanged.
//
// Threads: constructed, called and destroyed on the main thread (the constructor registers it
// with the runner). Network threads touch only the task list, under its own lock (the innermost
// of every lock order). Ownership: the task list is shared with the channel's callbacks, so a
// late event never touches a destroyed wrapper. Destroying a started wrapper stops its channel
// (nobody could reach that session any more) and removes it from the runner and `engines`.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/mutex.h"
#include "network/io/tcp_channel_impl.h"
#include "network/io/task_productor.h"
#include "network/logger.h"

namespace NetEngine::io {

class NetEngineWrapper : public TaskProductor {
 public:
  // Creates the channel and registers with UnityThreadRunner::Instance(). Nothing connects yet.
  NetEngineWrapper(std::string host, int port, int timeout);
  ~NetEngineWrapper() override;
  NetEngineWrapper(const NetEngineWrapper&) = delete;
  NetEngineWrapper& operator=(const NetEngineWrapper&) = delete;

  void start(const Bytes& logonData);
  void stop();
  void disconnect();
  void pause();
  // The request index, or 0 when no connection is up (the callback is then never called).
  int send(const std::string& opCode, const Bytes& message, OnResponse onResponse);
  // The index reaches Lua only as the callback's msgIdx.
  void sendRoomMsg(int roomID, int senderID, int receiverID, bool save, const Bytes& message, OnResponse onResponse);
  void publish(const std::string& topic, const Bytes& message);
  void subscribe(const std::string& topic, OnSubscribe onSubscribe);
  void unsubscribe(const std::string& topic);
  // Forgets a pending request; a result already queued is removed too (and false returned).
  bool cancel(int msgIdx);
  bool isPending(int msgIdx);
  void registOnChannelLogon(OnLogon onLogon);
  void registOnChannelOpen(OnOpen onOpen);
  void registOnChannelClosed(OnClosed onClosed);
  void registOnChannelRecv(OnRecv onRecv);
  void registOnRcvRoomMsg(OnRoomMsg onRoomMsg);
  void registOnFailed(OnFailed onFailed);
  void registOnPong(OnPong onPong);
  bool isConnected();
  void setMaxErrCnt(int maxErrCnt);
  bool addErrorCnt();
  int getErrorCnt();
  std::string getHost();
  int getPort();
  std::optional<std::string> getLogonData();
  std::optional<std::string> getLogonResponse();
  static std::int64_t getSystemTime();
  // Stops every started wrapper and unregisters it from the runner.
  static void shutdown();

  std::function<void()> getTask() override;
  void addTask(int msgIdx, std::function<void()> action);
  static Bytes toBytes(const std::string& text);
  static std::optional<std::string> fromBytes(const std::optional<Bytes>& data);

  static ILogger& logger();

  static const Bytes saveOpCode;       // 01
  static const Bytes donotsaveOpCode;  // 00

  std::shared_ptr<TcpChannelImpl> channel;

  // The tasks waiting for the main thread, oldest first.
  struct TaskList {
    engine::RecursiveMutex lock;
    std::deque<UITask> actionList ORB_GUARDED_BY(lock);
    // actionList's size, so the pump skips the lock when empty; stored (not counted) under lock.
    std::atomic<int> queued{0};
    void add(int msgIdx, std::function<void()> action);
  };

 private:
  // The one shape of every callback given to the wrapper: the returned callback (empty for an
  // empty one), called on a network thread, only queues a task holding copies of its arguments
  // (under the request index for an OnResponse, else 0) and logs `queued` (debug) when given;
  // the task, on the main thread, runs `before` with the arguments (when given), then the
  // callback. A callback without arguments is queued as itself each time.
  template <typename Callback, typename Before = std::nullptr_t>
  Callback onMainThread(Callback callback, const char* queued = nullptr, Before before = nullptr) {
    if (!callback) return {};
    if constexpr (std::is_same_v<Callback, std::function<void()>>) {
      return Callback([tasks = tasks_, callback = std::move(callback), queued] {
        tasks->add(0, callback);
        if (queued) logger().debug(queued);
      });
    } else {
      return Callback([tasks = tasks_, callback = std::move(callback), queued, before](const auto&... args) {
        int msgIdx = 0;
        if constexpr (std::is_same_v<Callback, OnResponse>) msgIdx = std::get<2>(std::forward_as_tuple(args...));
        tasks->add(msgIdx, [callback, before, ... copied = std::decay_t<decltype(args)>(args)] {
          if constexpr (!std::is_null_pointer_v<Before>) before(copied...);
          else (void)before;
          callback(copied...);
        });
        if (queued) logger().debug(queued);
      });
    }
  }

  std::shared_ptr<TaskList> tasks_ = std::make_shared<TaskList>();
  // Main thread only: tasks getTask took from the list in one go, older than any still there;
  // handed out first (and searched by cancel).
  std::deque<UITask> taken_;
  bool started_ = false;
};

}  // namespace NetEngine::io
