/*
 * Turns each call into a session message and hands it to the ChannelMainWorker, which does the
 * sending; length checks come first, so an oversized opcode or topic throws before any state
 * changes. The logon data, callback slots, subscriptions, error count and latency stay here, each
 * group under its own lock. Apart from ping, no method holds one of these locks while it calls the
 * worker.
 */
#include "network/io/tcp_channel_impl.h"

#include "engine/error.h"
#include "engine/mutex.h"
#include "network/bin_utils.h"
#include "network/log_utils.h"

namespace NetEngine::io {
namespace {

ILogger& Logger() { return LoggerOf<TcpChannelImpl>(); }

// sendRoomMsg keeps the opcode length to eight bits, hence the limit: 255 bytes pass, 256 throw.
void CheckOpCode(const Bytes& opCode, const char* operation) {
  if (opCode.size() > 255)
    throw engine::HostError(engine::Format("{0}: the opcode is {1} bytes long; an opcode carries at most 255 bytes",
                                           operation, opCode.size()));
}

// 32767 is the largest std::int16_t, the type publish stores the topic length in; 32768 would
// become -32768 there.
void CheckTopic(const Bytes& topic, const char* operation) {
  if (topic.size() > 32767)
    throw engine::HostError(engine::Format("{0}: the topic is {1} bytes long; a topic carries at most 32767 bytes",
                                           operation, topic.size()));
}

}  // namespace

// The worker receives a channel still under construction: the slots and locks declared after
// mainWorker do not exist yet, so the worker's constructor must not use them.
TcpChannelImpl::TcpChannelImpl(std::string host, int port, int timeout)
    : host(std::move(host)), port(port), mainWorker(std::make_shared<ChannelMainWorker>(*this, timeout)) {}

void TcpChannelImpl::start(const Bytes& data) {
  // weak_from_this is expired as long as no shared_ptr owns the object.
  if (weak_from_this().expired())
    throw engine::HostError("TcpChannelImpl.start: the channel must be owned by a std::shared_ptr (make_shared)");
  {
    // The logon data is stored before the worker starts, so getLogonData finds it from the
    // worker's first step. The block ends the leaf lock before the worker is called.
    engine::MutexLock lock(slotLock_);
    logonData = data;
  }
  mainWorker->start(true);
}

void TcpChannelImpl::disconnect() { mainWorker->disconnect(); }
void TcpChannelImpl::stop() { mainWorker->stop(); }

int TcpChannelImpl::send(const Bytes& opCode, const Bytes& message, OnResponse onResponse) {
  CheckOpCode(opCode, "send");
  auto request = std::make_shared<session::Request>();
  request->opCode = opCode;
  request->message = message;
  return mainWorker->send(request, std::move(onResponse));
}

int TcpChannelImpl::sendRoomMsg(int roomID, int senderID, int receiverID, const std::optional<Bytes>& opCode,
                                const Bytes& message, OnResponse onResponse) {
  // A missing opcode becomes an empty one, with length 0.
  const Bytes code = opCode.value_or(Bytes{});
  CheckOpCode(code, "sendRoomMsg");
  auto room = std::make_shared<session::RoomMsg>();
  room->roomID = roomID;
  room->senderID = senderID;
  room->receiverID = receiverID;
  room->opCodeLength = static_cast<int>(code.size()) & 0xFF;
  room->opCode = code;
  room->message = message;
  return mainWorker->send(room, std::move(onResponse));
}

bool TcpChannelImpl::cancel(int msgIdx) { return mainWorker->cancel(msgIdx); }
bool TcpChannelImpl::isPending(int msgIdx) { return mainWorker->isPending(msgIdx); }

void TcpChannelImpl::subscribe(const Bytes& topic, OnSubscribe onSubscribe) {
  if (!onSubscribe) {
    Logger().warn("Subscribe handle not found!");
    return;
  }
  CheckTopic(topic, "subscribe");
  auto message = std::make_shared<session::Subscribe>();
  message->payload = topic;
  {
    // The callback is in place before the request goes out, so a message arriving right after it
    // finds its handler. Subscribing to the same topic again replaces the callback and still sends
    // a request.
    engine::MutexLock lock(subscribesLock);
    subscribes[BinUtils::fromBytes(topic)] = std::move(onSubscribe);
  }
  mainWorker->send(message, OnResponse());
}

void TcpChannelImpl::unSubscribe(const Bytes& topic) {
  CheckTopic(topic, "unSubscribe");
  auto message = std::make_shared<session::Unsubscribe>();
  message->payload = topic;
  {
    // The callback goes first, so lookups stop finding it before the server has handled the
    // request. Erasing an unknown topic does nothing, and the request is sent all the same.
    engine::MutexLock lock(subscribesLock);
    subscribes.erase(BinUtils::fromBytes(topic));
  }
  mainWorker->send(message, OnResponse());
}

void TcpChannelImpl::publish(const Bytes& topic, const Bytes& message) {
  CheckTopic(topic, "publish");
  auto publication = std::make_shared<session::Publish>();
  publication->topic = topic;
  publication->message = message;
  publication->topicLength = static_cast<std::int16_t>(topic.size());
  // The hex text would be built before debug() could test the level, so the level is tested here.
  if (Logger().isEnabled(LogLevel::Debug)) Logger().debug("publish:{0}", BinUtils::getHex(publication->toBytes()));
  mainWorker->send(publication, OnResponse());
}

void TcpChannelImpl::ping() {
  // Held across the send, so concurrent pings reach the worker in sequence order; the first one
  // carries 0.
  engine::MutexLock lock(pingLock);
  auto message = std::make_shared<session::Ping>();
  message->sequence = pingSequence++;
  message->timestamp = BinUtils::UnixTimeNow();
  mainWorker->send(message, OnResponse());
}

// The callback's type picks the overload and with it the slot; a new callback replaces the former
// one.
void TcpChannelImpl::regist(OnLogon callback) { store(&onLogon, std::move(callback)); }
void TcpChannelImpl::regist(OnOpen callback) { store(&onOpen, std::move(callback)); }
void TcpChannelImpl::regist(OnClosed callback) { store(&onClosed, std::move(callback)); }
void TcpChannelImpl::regist(OnRecv callback) { store(&onRecv, std::move(callback)); }
void TcpChannelImpl::regist(OnRoomMsg callback) { store(&onRoomMsg, std::move(callback)); }
void TcpChannelImpl::regist(OnPong callback) { store(&onPong, std::move(callback)); }
void TcpChannelImpl::regist(OnFailed callback) { store(&onFailed, std::move(callback)); }

// Changes the worker's limit only; addErrorCnt compares with the constant MAX_ERROR_CNT.
void TcpChannelImpl::setMaxErrCnt(int maxErrCnt) { mainWorker->setMaxErrCnt(maxErrCnt); }

// Returns true on every third call and starts over: false, false, true, false. getErrorCnt
// therefore sees 0 to 2.
bool TcpChannelImpl::addErrorCnt() {
  engine::MutexLock lock(errorCntLock);
  if (++errorCnt >= MAX_ERROR_CNT) {
    errorCnt = 0;
    return true;
  }
  return false;
}

int TcpChannelImpl::getErrorCnt() {
  engine::MutexLock lock(errorCntLock);
  return errorCnt;
}

// Returns a copy, so the caller needs no lock; it is empty until start has stored the data.
std::optional<Bytes> TcpChannelImpl::getLogonData() {
  engine::MutexLock lock(slotLock_);
  return logonData;
}

void TcpChannelImpl::setLogonResponse(const Bytes& rawData) {
  engine::MutexLock lock(slotLock_);
  logonResponseData = rawData;
}

std::optional<Bytes> TcpChannelImpl::getLogonResponse() {
  engine::MutexLock lock(slotLock_);
  return logonResponseData;
}

bool TcpChannelImpl::isConnect() { return mainWorker->isConneted(); }

void TcpChannelImpl::setLatency(std::int64_t value) {
  engine::MutexLock lock(latencyLock);
  latency = value;
}

std::int64_t TcpChannelImpl::getLatency() {
  engine::MutexLock lock(latencyLock);
  return latency;
}

}  // namespace NetEngine::io
