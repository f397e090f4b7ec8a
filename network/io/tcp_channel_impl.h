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
#include <mutex>
#include <optional>
#include <string>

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

  // A copy of a callback slot, taken under the slot lock (worker side).
  template <typename F>
  F slot(const F& field) {
    std::lock_guard lock(slotLock_);
    return field;
  }

  const std::string host;
  const int port;
  std::shared_ptr<ChannelMainWorker> mainWorker;
  OnOpen onOpen;        // slots: guarded by slotLock_
  OnClosed onClosed;
  OnRecv onRecv;
  OnLogon onLogon;
  OnRoomMsg onRoomMsg;
  OnPong onPong;
  OnFailed onFailed;
  std::recursive_mutex subscribesLock;
  std::map<std::string, OnSubscribe> subscribes;  // topic text -> callback; guarded by subscribesLock

 private:
  template <typename F>
  void store(F& field, F value) {
    std::lock_guard lock(slotLock_);
    field = std::move(value);
  }

  std::mutex slotLock_;  // leaf lock: slots, logonData, logonResponseData
  std::optional<Bytes> logonData;
  std::optional<Bytes> logonResponseData;
  std::mutex errorCntLock;
  int errorCnt = 0;  // guarded by errorCntLock
  std::mutex latencyLock;
  std::int64_t latency = 0;  // guarded by latencyLock
  std::recursive_mutex pingLock;
  std::int64_t pingSequence = 0;  // guarded by pingLock
};

}  // namespace NetEngine::io
