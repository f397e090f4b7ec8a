// NetEngine::io::TcpChannelImpl: the one IChannel, a thin thread-safe front over its
// ChannelMainWorker: the server's address, logon data and response, the callback slots, the
// topic subscriptions, the user's error counter and the ping latency; it builds the outgoing
// messages and hands them to the worker.
//
// Ownership: always owned by a std::shared_ptr (make_shared); `start` fails otherwise. The
// worker's threads keep the channel alive while they run. A channel runs once: after `stop`, or
// after its worker gave up, its owner creates a new one.
// Threads: any thread may call it. Callback slots are replaced and read under a leaf lock; the
// worker reads a slot when its event happens (`slot`). Bad input from the caller (an opcode over
// 255 bytes, a topic over 32767 bytes) fails with a HostError before anything is sent.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/mutex.h"
#include "network/io/channel_main_worker.h"
#include "network/io/i_channel.h"

namespace NetEngine::io {

class TcpChannelImpl : public IChannel, public std::enable_shared_from_this<TcpChannelImpl> {
 public:
  static constexpr int MAX_ERROR_CNT = 3;

  // `timeout`: the request timeout in seconds (the timer's MAX_WAIT_SECOND, process-wide).
  TcpChannelImpl(std::string host, int port, int timeout);

  void start(const Bytes& logonData) override;
  void disconnect() override;
  void stop() override;
  void pause() override {}
  int send(const Bytes& opCode, const Bytes& message, OnResponse onResponse) override;
  bool cancel(int msgIdx) override;
  bool isPending(int msgIdx) override;
  void unSubscribe(const Bytes& topic) override;
  void subscribe(const Bytes& topic, OnSubscribe onSubscribe) override;
  void publish(const Bytes& topic, const Bytes& message) override;
  int sendRoomMsg(int roomID, int senderID, int receiverID, const std::optional<Bytes>& opCode, const Bytes& message,
                  OnResponse onResponse) override;
  void ping() override;
  void regist(OnLogon callback) override;
  void regist(OnOpen callback) override;
  void regist(OnClosed callback) override;
  void regist(OnRecv callback) override;
  void regist(OnRoomMsg callback) override;
  void regist(OnPong callback) override;
  void regist(OnFailed callback) override;
  void setMaxErrCnt(int maxErrCnt) override;
  bool addErrorCnt() override;
  int getErrorCnt() override;
  std::optional<Bytes> getLogonData() override;
  void setLogonResponse(const Bytes& rawData) override;
  std::optional<Bytes> getLogonResponse() override;
  std::string getHost() override { return host; }
  int getPort() override { return port; }
  bool isConnect() override;
  void setLatency(std::int64_t value);
  std::int64_t getLatency();

  // A copy of a callback slot, taken under the slot lock (worker side). By address: the
  // analysis refuses a reference to a guarded member made without its lock.
  template <typename F>
  F slot(const F* field) {
    engine::MutexLock lock(slotLock_);
    return *field;
  }

  const std::string host;
  const int port;
  std::shared_ptr<ChannelMainWorker> mainWorker;
  // The callback slots.
  OnOpen onOpen ORB_GUARDED_BY(slotLock_);
  OnClosed onClosed ORB_GUARDED_BY(slotLock_);
  OnRecv onRecv ORB_GUARDED_BY(slotLock_);
  OnLogon onLogon ORB_GUARDED_BY(slotLock_);
  OnRoomMsg onRoomMsg ORB_GUARDED_BY(slotLock_);
  OnPong onPong ORB_GUARDED_BY(slotLock_);
  OnFailed onFailed ORB_GUARDED_BY(slotLock_);
  engine::RecursiveMutex subscribesLock;
  std::map<std::string, OnSubscribe> subscribes ORB_GUARDED_BY(subscribesLock);  // topic text -> callback
 private:
  template <typename F>
  void store(F* field, F value) {
    engine::MutexLock lock(slotLock_);
    *field = std::move(value);
  }

  engine::Mutex slotLock_;  // leaf lock
  std::optional<Bytes> logonData ORB_GUARDED_BY(slotLock_);
  std::optional<Bytes> logonResponseData ORB_GUARDED_BY(slotLock_);
  engine::Mutex errorCntLock;
  int errorCnt ORB_GUARDED_BY(errorCntLock) = 0;
  engine::Mutex latencyLock;
  std::int64_t latency ORB_GUARDED_BY(latencyLock) = 0;
  engine::RecursiveMutex pingLock;
  std::int64_t pingSequence ORB_GUARDED_BY(pingLock) = 0;
};

}  // namespace NetEngine::io
