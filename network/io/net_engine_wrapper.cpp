/*
 * Passes calls from the main thread to the channel and brings the channel's events back as queued
 * tasks. A registered callback goes through onMainThread, which adds a task to the shared list on
 * the network thread; getTask later moves the whole list into taken_ and hands the tasks out one
 * by one. A wrapper is known to the runner from construction, and stands in `engines` from start
 * until destruction so that shutdown can reach it.
 */
#include "network/io/net_engine_wrapper.h"

#include <algorithm>

#include "engine/debug.h"
#include "engine/mutex.h"
#include "network/bin_utils.h"
#include "network/io/unity_thread_runner.h"
#include "network/log_utils.h"

namespace NetEngine::io {
namespace {

engine::RecursiveMutex locks;
// Plain pointers that own nothing: the destructor must take its own out, or shutdown would call a
// destroyed wrapper.
std::vector<NetEngineWrapper*> engines ORB_GUARDED_BY(locks);  // started wrappers
// Removes the oldest task with this index and tells whether there was one. The caller must hold
// whatever lock guards the list.
bool RemoveTask(std::deque<UITask>& list, int msgIdx) {
  auto it = std::find_if(list.begin(), list.end(), [&](const UITask& t) { return t.msgIdx == msgIdx; });
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

}  // namespace

const Bytes NetEngineWrapper::saveOpCode{0x01};
const Bytes NetEngineWrapper::donotsaveOpCode{0x00};

ILogger& NetEngineWrapper::logger() { return LoggerOf<NetEngineWrapper>(); }

void NetEngineWrapper::TaskList::add(int msgIdx, std::function<void()> action) {
  engine::MutexLock guard(lock);
  actionList.push_back(UITask{std::move(action), msgIdx});
  // Written while the lock is still held, so the number cannot drift from the list: after two adds
  // it reads 2. The release store pairs with the acquire load in getTask.
  queued.store(static_cast<int>(actionList.size()), std::memory_order_release);
}

NetEngineWrapper::NetEngineWrapper(std::string host, int port, int timeout)
    : channel(std::make_shared<TcpChannelImpl>(std::move(host), port, timeout)) {
  // Done in the body, when the channel and the task list exist, so a registered wrapper is ready
  // for getTask.
  UnityThreadRunner::Instance()->registTaskProductor(this);
}

NetEngineWrapper::~NetEngineWrapper() {
  // Existing may give null, in which case there is nothing to unregister from.
  if (UnityThreadRunner* runner = UnityThreadRunner::Existing()) runner->unregistTaskProductor(this);
  engine::MutexLock guard(locks);
  if (started_) channel->stop();
  // Removes each entry equal to `this`, not just the first, because start adds one on every call.
  engines.erase(std::remove(engines.begin(), engines.end(), this), engines.end());
}

void NetEngineWrapper::start(const Bytes& logonData) {
  engine::MutexLock guard(locks);
  channel->start(logonData);
  // Reached only if the channel's start did not throw; a wrapper whose start failed is neither
  // stopped by the destructor nor listed for shutdown.
  started_ = true;
  engines.push_back(this);
}

// Leaves started_ and `engines` as they are, so the destructor or shutdown may stop the same
// channel again; the channel's stop has to allow for repeated calls.
void NetEngineWrapper::stop() { channel->stop(); }
void NetEngineWrapper::disconnect() { channel->disconnect(); }
void NetEngineWrapper::pause() { channel->pause(); }

int NetEngineWrapper::send(const std::string& opCode, const Bytes& message, OnResponse onResponse) {
  // The response task is filed under the msgIdx that the channel passes to the callback, which is
  // how cancel finds it later. An empty callback stays empty and queues nothing.
  return channel->send(toBytes(opCode), message, onMainThread(std::move(onResponse)));
}

void NetEngineWrapper::sendRoomMsg(int roomID, int senderID, int receiverID, bool save, const Bytes& message,
                                   OnResponse onResponse) {
  // The save flag travels as the message's one-byte opcode.
  channel->sendRoomMsg(roomID, senderID, receiverID, save ? saveOpCode : donotsaveOpCode, message,
                       onMainThread(std::move(onResponse)));
}

void NetEngineWrapper::publish(const std::string& topic, const Bytes& message) { channel->publish(toBytes(topic), message); }

void NetEngineWrapper::subscribe(const std::string& topic, OnSubscribe onSubscribe) {
  channel->subscribe(toBytes(topic), onMainThread(std::move(onSubscribe)));
}

void NetEngineWrapper::unsubscribe(const std::string& topic) { channel->unSubscribe(toBytes(topic)); }

bool NetEngineWrapper::cancel(int msgIdx) {
  // The channel is asked before the list's lock is taken. Its cancel may wait for a response being
  // delivered on a network thread, and that delivery needs this same lock to queue its task;
  // holding it here would block both. Once the channel answers false, such a result is already in
  // the list.
  const bool cancelled = channel->cancel(msgIdx);
  engine::MutexLock guard(tasks_->lock);
  if (cancelled) {
    logger().debug("{0} task has been removed in Network list", msgIdx);
  } else if (RemoveTask(taken_, msgIdx) || RemoveTask(tasks_->actionList, msgIdx)) {
    // Also runs when the task came from taken_; it then stores the unchanged size again.
    tasks_->queued.store(static_cast<int>(tasks_->actionList.size()), std::memory_order_release);
    logger().debug("found {0} task in UITask list, removed!", msgIdx);
  } else {
    logger().warn("{0} task not found in UI thread!", msgIdx);
  }
  return cancelled;
}

bool NetEngineWrapper::isPending(int msgIdx) { return channel->isPending(msgIdx); }

void NetEngineWrapper::registOnChannelLogon(OnLogon onLogon) {
  engine::Debug::Log("registOnChannelLogon:NetEngine.io.OnLogon");
  channel->regist(onMainThread(std::move(onLogon), "onLogon has been added to action queue!"));
}

void NetEngineWrapper::registOnChannelOpen(OnOpen onOpen) {
  engine::Debug::Log("registOnChannelOpen:NetEngine.io.OnOpen");
  channel->regist(onMainThread(std::move(onOpen), "OnOpen has been added to action queue!"));
}

void NetEngineWrapper::registOnChannelClosed(OnClosed onClosed) {
  channel->regist(onMainThread(std::move(onClosed)));
  // Logged once at registration, whereas a text passed to onMainThread is logged each time an
  // event is queued.
  logger().debug("OnClosed has been added to action queue!");
}

void NetEngineWrapper::registOnChannelRecv(OnRecv onRecv) {
  channel->regist(onMainThread(std::move(onRecv), "OnRecv has been added to action queue!"));
}

void NetEngineWrapper::registOnRcvRoomMsg(OnRoomMsg onRoomMsg) {
  // With no `queued` text, nothing is logged on the network thread; the lambda is the `before`
  // step and logs on the main thread just ahead of the callback.
  channel->regist(onMainThread(std::move(onRoomMsg), nullptr,
                               [](int roomID, int, int, const std::optional<Bytes>&, const Bytes& message) {
                                 logger().debug("create onRoomMsg task, roomID:{0}, length:{1}", roomID, message.size());
                               }));
}

void NetEngineWrapper::registOnFailed(OnFailed onFailed) { channel->regist(onMainThread(std::move(onFailed))); }

void NetEngineWrapper::registOnPong(OnPong onPong) { channel->regist(onMainThread(std::move(onPong))); }

bool NetEngineWrapper::isConnected() { return channel->isConnect(); }
void NetEngineWrapper::setMaxErrCnt(int maxErrCnt) { channel->setMaxErrCnt(maxErrCnt); }
bool NetEngineWrapper::addErrorCnt() { return channel->addErrorCnt(); }
int NetEngineWrapper::getErrorCnt() { return channel->getErrorCnt(); }
std::string NetEngineWrapper::getHost() { return channel->getHost(); }
int NetEngineWrapper::getPort() { return channel->getPort(); }
std::optional<std::string> NetEngineWrapper::getLogonData() { return fromBytes(channel->getLogonData()); }
std::optional<std::string> NetEngineWrapper::getLogonResponse() { return fromBytes(channel->getLogonResponse()); }
std::int64_t NetEngineWrapper::getSystemTime() { return BinUtils::UnixTimeNow(); }

void NetEngineWrapper::shutdown() {
  engine::MutexLock guard(locks);
  // The loop needs `engines` to stay unchanged, and stop does not touch it. The wrappers remain
  // listed until their destructors remove them.
  for (NetEngineWrapper* wrapper : engines) {
    wrapper->stop();
    if (UnityThreadRunner* runner = UnityThreadRunner::Existing()) runner->unregistTaskProductor(wrapper);
  }
}

// Gives the next task, or an empty function when none is left. With three tasks queued, the first
// call takes all three and returns the oldest, and the next two calls need no lock. Tasks that
// arrive meanwhile wait until taken_ is used up, which keeps the order.
std::function<void()> NetEngineWrapper::getTask() {
  if (taken_.empty()) {
    // Everything queued so far at once: one lock for many tasks.
    if (tasks_->queued.load(std::memory_order_acquire) == 0) return {};
    engine::MutexLock guard(tasks_->lock);
    // taken_ is empty here, so the swap leaves actionList empty and the 0 stored next is its true
    // size.
    taken_.swap(tasks_->actionList);
    tasks_->queued.store(0, std::memory_order_release);
    if (taken_.empty()) return {};
  }
  // Taken off the deque before it runs, so a cancel made from inside the action does not find the
  // action itself.
  std::function<void()> action = std::move(taken_.front().action);
  taken_.pop_front();
  return action;
}

// An empty action would look to getTask's caller like the end of the queue, so `action` must be
// callable.
void NetEngineWrapper::addTask(int msgIdx, std::function<void()> action) { tasks_->add(msgIdx, std::move(action)); }

Bytes NetEngineWrapper::toBytes(const std::string& text) { return BinUtils::toBytes(text); }

// Keeps absent data apart from empty data: nullopt stays nullopt, while empty Bytes give a string.
std::optional<std::string> NetEngineWrapper::fromBytes(const std::optional<Bytes>& data) {
  if (!data) return std::nullopt;
  return BinUtils::fromBytes(*data);
}

}  // namespace NetEngine::io
