#include "network/io/channel_main_worker.h"

#include <cerrno>
#include <chrono>
#include <optional>
#include <thread>
#include <utility>

#include "engine/error.h"
#include "engine/mutex.h"
#include "engine/time.h"
#include "network/bin_utils.h"
#include "network/io/exception_report.h"
#include "network/io/tcp_channel_impl.h"
#include "network/log_utils.h"
#include "network/session/message_factory.h"

namespace NetEngine::io {
namespace {

constexpr const char* kReportLength = "Socket Read Data Exception: failed to read package length, When I am ";
constexpr const char* kReportBroken = "Socket Read Data Exception: connection borken, When I am ";
constexpr const char* kReportShort = "Socket Read Data Exception: can not read enougth data, When I am ";
constexpr const char* kReportTooBig = "Socket Read Data Exception: message too big, When I am ";

// One receive takes up to this much (often several frames).
constexpr std::size_t kChunkSize = 64 * 1024;

std::string Describe(const std::exception& e) { return engine::DescribeException(e); }

// Messages the request timer watches: kept until answered, resent, failed.
bool Kept(const session::TMessage& msg) {
  return msg.msgType == session::MessageType::Request || msg.msgType == session::MessageType::RoomMsg;
}

}  // namespace

// Milliseconds between two tries, for lookups and connects alike, shared by all workers of the
// process.
std::atomic<int> ChannelMainWorker::delayPeriod{3000};

ILogger& ChannelMainWorker::logger() { return LoggerOf<ChannelMainWorker>(); }

ChannelMainWorker::ChannelMainWorker(TcpChannelImpl& channel, int timeout)
    : channel(channel), callbackTimer(requests, timeout, channel, *this), dispatch(*this), chunk_(kChunkSize) {}

std::shared_ptr<TcpSocket> ChannelMainWorker::currentSocket() {
  engine::MutexLock lock(handles_);
  return socket;
}

std::shared_ptr<ChannelWriter> ChannelMainWorker::currentWriter() {
  engine::MutexLock lock(handles_);
  return writer;
}

// ---- main loop ----

void ChannelMainWorker::run() {
  // The thread keeps its channel alive, and the timer keeps both until it has ended.
  std::shared_ptr<TcpChannelImpl> keepChannel = channel.shared_from_this();
  auto owner = std::make_shared<std::pair<std::shared_ptr<EngineThread>, std::shared_ptr<TcpChannelImpl>>>(
      shared_from_this(), keepChannel);
  logger().debug("Channel worker is running.");
  callbackTimer.start(owner);
  // From the lookup to the logon's answer the client waits on the server.
  std::optional<engine::OutsideWait> opening;
  try {
    opening.emplace();
    lookupLoop();
    while (!bStop) {
      if (!opening) opening.emplace();
      if (!connectLoop()) break;
      isConnected = true;
      std::shared_ptr<TcpSocket> s = currentSocket();
      session::FrameReader reader(RECV_BUFFER_SIZE);  // one per connection: logon, then frames
      std::shared_ptr<session::TMessage> reply;
      if (!s || !logonLoop(*s, reader, reply)) {
        isConnected = false;
        incErrCode();
        break;
      }
      resetError();
      // The writer runs before onLogon is told, so a request sent from onLogon goes out.
      startWriteLoop();
      handleLogonReply(*reply);
      opening.reset();
      channel.ping();
      runReadLoop(*s, reader);
      isConnected = false;
      stopWriter();
      if (OnClosed onClosed = channel.slot(&channel.onClosed)) {
        try {
          onClosed();
        } catch (const std::exception& e) {
          logger().error("exception:{0}", Describe(e));
        }
      }
    }
  } catch (const std::exception& e) {
    // Nothing between the steps is expected to throw; if it does, the worker still ends the
    // way every other ending goes, with onFailed.
    isConnected = false;
    logger().error("exception:{0}", Describe(e));
  }
  logger().debug("ChannelMainWorker will quit:{0}, errCnt:{1}", bStop.load(), errCnt.load());
  requests.end();  // no answer can come any more
  if (OnFailed onFailed = channel.slot(&channel.onFailed)) {
    try {
      onFailed();
    } catch (const std::exception& e) {
      logger().error("exception while call onFailed(): {0}", Describe(e));
    }
  }
  stop();
}

// Runs once per worker; later reconnections reuse the addresses found here.
bool ChannelMainWorker::lookupLoop() {
  while (!bStop) {
    try {
      addressPool = LookupHost(channel.getHost());
      return true;
    } catch (const std::exception& e) {
      logger().error("exception {0}", Describe(e));
    }
    logger().warn("Lookup address failed!");
    if (!incErrCode()) break;
    // The interrupt sent by stop ends this sleep early. pause logs it and returns, and the loop
    // condition then sees bStop.
    pause(delayPeriod);
  }
  return false;
}

const SocketAddress& ChannelMainWorker::getAddress() {
  if (addressPool.empty())
    throw engine::HostError("no address to connect to: the lookup of '" + channel.getHost() + "' gave none");
  // Each attempt moves on to the next address, reconnections included: with three addresses, index
  // 0 is followed by 1, 2 and 0 again. A host with a dead address is thus still reached through
  // another one.
  addressIndex = addressIndex + 1 < static_cast<int>(addressPool.size()) ? addressIndex + 1 : 0;
  return addressPool[static_cast<std::size_t>(addressIndex)];
}

bool ChannelMainWorker::connect() {
  try {
    const SocketAddress& address = getAddress();
    std::shared_ptr<TcpSocket> made = TcpSocket::Connect(address, channel.getPort());
    if (made->Connected()) {
      logger().debug("Connection has bee established!");
      std::shared_ptr<TcpSocket> replaced;
      {
        engine::MutexLock lock(handles_);
        replaced = std::exchange(socket, made);
      }
      if (replaced) closeSocket(replaced);
      made->SetKeepAlive();
      logger().info("Connected to {0}:{1}", channel.getHost(), channel.getPort());
      return true;
    }
    logger().info("Can not connect to {0} :{1}", channel.getHost(), channel.getPort());
    return false;
  } catch (const std::exception& e) {
    logger().error("exception {0}", Describe(e));
    return false;
  }
}

bool ChannelMainWorker::connectLoop() {
  while (!bStop) {
    if (connect()) {
      if (OnOpen onOpen = channel.slot(&channel.onOpen)) {
        try {
          onOpen(true);
        } catch (const std::exception& e) {
          logger().error("exception:{0}", Describe(e));
          incErrCode();
        }
      } else {
        logger().warn("onOpen not found, ignore.");
      }
      logger().info("connect return.");
      return true;
    }
    logger().error("Connect failed, wait for a while.");
    if (OnOpen onOpen = channel.slot(&channel.onOpen)) {
      try {
        onOpen(false);
      } catch (const std::exception& e) {
        logger().error("exception:{0}", Describe(e));
      }
    }
    if (incErrCode())
      pause(delayPeriod);
    else
      logger().debug("error count is enough!");
  }
  return false;
}

// Returns whether the caller may try again. With MAX_ERR_CNT 3, the first two errors return true
// and the third sets bStop and returns false; 0 means no limit. Only the flag is set here, not
// stop called, so the loops unwind by themselves and run still gets to onFailed.
bool ChannelMainWorker::incErrCode() {
  const int count = ++errCnt;
  if (MAX_ERR_CNT == 0) {
    logger().debug("ignore error count.");
    return true;
  }
  if (count >= MAX_ERR_CNT) {
    logger().error("too many errors:{0}, stopped！", count);
    bStop = true;
    return false;
  }
  logger().warn("error count increased to {0}", count);
  return true;
}

void ChannelMainWorker::resetError() {
  errCnt = 0;
  logger().debug("connected, reset error count.");
}

// ---- logon ----

bool ChannelMainWorker::logonLoop(TcpSocket& s, session::FrameReader& reader,
                                  std::shared_ptr<session::TMessage>& reply) {
  try {
    session::LogonRequest request;
    request.userId = 0;
    request.msgIdx = 0;
    request.payload = channel.getLogonData();
    Bytes frame;
    request.appendFrame(frame);
    // Written straight to the socket, since no writer runs until the logon has succeeded and
    // nothing else can get in front of this frame.
    s.SendAll(frame.data(), frame.size());

    Bytes replyBody;
    for (;;) {
      const session::FrameReader::Status status = reader.Next(replyBody);
      if (status == session::FrameReader::Status::Frame) break;
      // TooBig and Negative skip the receive and yield 0 too, so the single test below ends the
      // logon for a bad length as well as for an ended stream.
      const int n = status == session::FrameReader::Status::NeedMore ? ReceiveOnce(s) : 0;
      if (n == 0) {
        logonBroken(status, reader);
        return false;
      }
      reader.Feed({chunk_.data(), static_cast<std::size_t>(n)});
    }
    reply = session::MessageFactory::fromBytes(replyBody);
    userId = reply->userId;  // stamped on everything sent from here on
    return true;
  } catch (const std::exception& e) {
    logger().error("exception {0}", Describe(e));
    return false;
  }
}

void ChannelMainWorker::logonBroken(session::FrameReader::Status status, const session::FrameReader& reader) {
  // A length no reply can have (negative, or not below the limit) reads as 0 bytes of it.
  if (status == session::FrameReader::Status::NeedMore && reader.prefixBytes() < 4)
    logger().error("read package length failed for logon reply length. read:{0}", reader.prefixBytes());
  else
    logger().error("read package length failed for logon reply. read:{0},tragetLen:{1}", reader.bodyBytes(),
                   reader.length());
}

void ChannelMainWorker::handleLogonReply(session::TMessage& reply) {
  logger().debug("get logon response:{0}", reply.ToString());
  userId = reply.userId;
  Bytes data = reply.payload.value_or(Bytes{});
  channel.setLogonResponse(data);
  if (OnLogon onLogon = channel.slot(&channel.onLogon)) {
    try {
      onLogon(reply.userId, data);
    } catch (const std::exception& e) {
      logger().error("exception:{0}", Describe(e));
    }
  } else {
    logger().warn("callback not registed, ignore {0}", reply.ToString());
  }
}

// Puts the next bytes into chunk_ and returns their number; 0 tells the caller that this
// connection is over, whether the stream ended or the socket failed. The codes listed below are
// passing states, so they are retried after 30 ms. An error on a socket closed on this side is not
// logged, because stop and disconnect close it under a running read.
int ChannelMainWorker::ReceiveOnce(TcpSocket& from) {
  for (;;) {
    try {
      return from.Receive(chunk_.data(), chunk_.size());
    } catch (const SocketError& e) {
      if (e.code == EAGAIN || e.code == EWOULDBLOCK || e.code == ENOBUFS || e.code == EINPROGRESS) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        continue;
      }
      if (!from.closed()) logger().error("exception {0}", Describe(e));
      return 0;
    }
  }
}

// ---- writing ----

void ChannelMainWorker::startWriteLoop() {
  engine::MutexLock lock(writerLock);
  stopWriter();
  auto made = std::make_shared<ChannelWriter>(&channel);
  made->setSocket(currentSocket());
  made->start(true);
  engine::MutexLock hl(handles_);
  writer = std::move(made);
}

void ChannelMainWorker::stopWriter() {
  std::shared_ptr<ChannelWriter> previous;
  {
    engine::MutexLock lock(handles_);
    previous = std::exchange(writer, nullptr);
  }
  if (previous) previous->stop();
}

int ChannelMainWorker::send(std::shared_ptr<session::TMessage> msg, OnResponse onResponse) {
  engine::MutexLock lock(writerLock);
  std::shared_ptr<ChannelWriter> target = currentWriter();
  if (!target || target->ended()) {
    logger().warn("connection is not ready, ignore.");
    return 0;
  }
  const bool kept = Kept(*msg);
  int index;
  {
    engine::MutexLock rl(requests.lock);
    index = initMessage(*msg, onResponse);
    // Only messages the timer watches are kept: an acknowledgement carries the server's
    // index, which must not replace a request of ours kept under the same number.
    if (kept) requests.keep(index, ChannelMessage{index, std::move(onResponse), msg, 0});
  }
  if (logger().isEnabled(LogLevel::Debug)) logger().debug("prepare to send: {0}", msg->ToString());
  if (target->send(msg)) return index;
  // The writer ended on the way: refused like any send while no connection is up.
  if (kept) requests.forget(index);
  logger().warn("connection is not ready, ignore.");
  return 0;
}

int ChannelMainWorker::initMessage(session::TMessage& msg, const OnResponse& onResponse) {
  switch (msg.msgType) {
    case session::MessageType::Request:
    case session::MessageType::RoomMsg: {
      msg.msgIdx = msgIndex++;
      engine::MutexLock rl(requests.lock);  // already held by send; re-entrant
      requests.expect(msg.msgIdx, onResponse);
      callbackTimer.add(msg.msgIdx);
      break;
    }
    case session::MessageType::Publish:
      logger().debug("set userid {0} to publish", userId.load());
      static_cast<session::Publish&>(msg).senderID = userId;
      break;
    case session::MessageType::Response:
      if (logger().isEnabled(LogLevel::Debug)) logger().debug("response:{0}", msg.ToString());
      break;
    default:
      msg.msgIdx = 0;
      break;
  }
  msg.userId = userId;
  return msg.msgIdx;
}

// Called by the timer's thread, hence offer, which does not wait. A skipped resend still counts as
// one of the allowed tries, because handleTimeout has already raised the count and queued the
// index for its next wait.
void ChannelMainWorker::resend(const std::shared_ptr<session::TMessage>& message) {
  std::shared_ptr<ChannelWriter> target = currentWriter();
  if (target && target->offer(message)) return;
  logger().warn("resend of {0} skipped: {1}", message->ToString(),
                target && !target->ended() ? "the writer's queue is full" : "no connection is up");
}

bool ChannelMainWorker::cancel(int msgIdx) {
  if (requests.cancel(msgIdx)) {
    logger().debug("cancel {0} done!", msgIdx);
    return true;
  }
  logger().debug("cancel {0} failed!", msgIdx);
  return false;
}

bool ChannelMainWorker::isPending(int msgIdx) { return requests.isPending(msgIdx); }

// isConnected is atomic; writerLock is not taken, because a send may hold it while it waits for
// room in the writer's queue, and this is asked from the main thread.
bool ChannelMainWorker::isConneted() { return isConnected; }

// ---- reading ----

void ChannelMainWorker::report(const std::string& prefix) {
  SendExceptionReport(prefix + std::to_string(userId.load()) + ".");
}

void ChannelMainWorker::runReadLoop(TcpSocket& s, session::FrameReader& reader) {
  Bytes body;
  try {
    while (!bStop) {
      const session::FrameReader::Status status = reader.Next(body);
      if (status == session::FrameReader::Status::Frame) {
        std::shared_ptr<session::TMessage> message = session::MessageFactory::fromBytes(body);
        dispatch.process(*message);
        continue;
      }
      const int n = status == session::FrameReader::Status::NeedMore ? ReceiveOnce(s) : 0;
      if (n == 0) {
        readBroken(status, reader, s);
        break;
      }
      reader.Feed({chunk_.data(), static_cast<std::size_t>(n)});
    }
  } catch (const std::exception& e) {
    logger().error("exception:{0}", Describe(e));
  }
  logger().warn("Reading loop is broken!");
}

void ChannelMainWorker::readBroken(session::FrameReader::Status status, const session::FrameReader& reader,
                                   const TcpSocket& from) {
  using Status = session::FrameReader::Status;
  if (status == Status::TooBig) {
    logger().error("message too big, length:{0}", reader.length());
    // The length bytes are dumped as toIntValue leaves them: reversed on a little-endian host.
    Bytes dumped = reader.prefix();
    BinUtils::toIntValue(dumped);
    logger().error("{0}", BinUtils::getHex(dumped));
    report(kReportTooBig);
    return;
  }
  if (status == Status::Negative)
    throw engine::HostError(engine::Format("frame length {0} is negative", reader.length()));
  // The stream ended where the reader stands.
  if (from.closed()) {
    // Closed by stop or disconnect: the host ended the connection on purpose, not a failure.
    if (bStop || hungUp_.load() == &from) {
      logger().debug("the connection was closed on this side");
      return;
    }
    // Closed by a writer that failed (which logged why).
    throw engine::HostError("the connection was closed on this side");
  }
  if (reader.prefixBytes() < 4) {
    logger().error("failed to read package length:{0}", reader.prefixBytes());
    report(kReportLength);
    return;
  }
  logger().error("connection borken, break!");
  report(kReportBroken);
  logger().error("can not read enougth data, connection failed!");
  report(kReportShort);
}

// ---- closing ----

void ChannelMainWorker::closeSocket(const std::shared_ptr<TcpSocket>& target) {
  try {
    target->Close();
  } catch (const std::exception& e) {
    logger().error("exception while close socket:{0}", Describe(e));
  }
}

void ChannelMainWorker::disconnect() {
  if (std::shared_ptr<TcpSocket> s = currentSocket()) {
    hungUp_ = s.get();
    closeSocket(s);
  }
}

void ChannelMainWorker::stop() {
  EngineThread::stop();
  callbackTimer.stop();
  // The socket first: a read or a write blocked on it (a stalled server) fails now, so nothing
  // below waits for it, and the lock of the request table is taken last.
  if (std::shared_ptr<TcpSocket> s = currentSocket()) closeSocket(s);
  stopWriter();
  requests.forgetMessages();
}

}  // namespace NetEngine::io
