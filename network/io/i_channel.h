// NetEngine::io::IChannel: the network engine's view of one session connection (its one
// implementation is TcpChannelImpl). Any thread may call it; the callbacks registered here are
// called on the channel's own threads (see channel_callbacks.h).
#pragma once

#include <optional>
#include <string>

#include "network/bytes.h"
#include "network/io/channel_callbacks.h"

namespace NetEngine::io {

class IChannel {
 public:
  virtual ~IChannel() = default;

  virtual void start(const Bytes& logonData) = 0;
  virtual void disconnect() = 0;
  virtual void stop() = 0;
  virtual void pause() = 0;
  virtual int send(const Bytes& opCode, const Bytes& message, OnResponse onResponse) = 0;
  virtual bool cancel(int msgIdx) = 0;
  virtual bool isPending(int msgIdx) = 0;
  virtual void unSubscribe(const Bytes& topic) = 0;
  virtual void subscribe(const Bytes& topic, OnSubscribe onSubscribe) = 0;
  virtual void publish(const Bytes& topic, const Bytes& message) = 0;
  virtual int sendRoomMsg(int roomID, int senderID, int receiverID, const std::optional<Bytes>& opCode,
                          const Bytes& message, OnResponse onResponse) = 0;
  virtual void ping() = 0;
  virtual void regist(OnLogon callback) = 0;
  virtual void regist(OnOpen callback) = 0;
  virtual void regist(OnClosed callback) = 0;
  virtual void regist(OnRecv callback) = 0;
  virtual void regist(OnRoomMsg callback) = 0;
  virtual void regist(OnPong callback) = 0;
  virtual void regist(OnFailed callback) = 0;
  virtual void setMaxErrCnt(int maxErrCnt) = 0;
  virtual bool addErrorCnt() = 0;
  virtual int getErrorCnt() = 0;
  virtual std::optional<Bytes> getLogonData() = 0;
  virtual void setLogonResponse(const Bytes& rawData) = 0;
  virtual std::optional<Bytes> getLogonResponse() = 0;
  virtual std::string getHost() = 0;
  virtual int getPort() = 0;
  virtual bool isConnect() = 0;
};

}  // namespace NetEngine::io
