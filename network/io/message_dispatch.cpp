/*
 * Routes one parsed message by its msgType to a handler, which runs the matching callback on the
 * calling thread. Callbacks come from three places: a slot of the channel, the channel's
 * subscription map, or the worker's request table, where an answer finds its request by msgIdx.
 * Incoming requests also send an acknowledgement back through the worker. Absent payloads and
 * topics reach the callbacks as empty Bytes, and a message without a callback is logged and
 * dropped.
 */
#include "network/io/message_dispatch.h"

#include "engine/error.h"
#include "engine/mutex.h"
#include "network/bin_utils.h"
#include "network/io/channel_main_worker.h"
#include "network/io/exception_report.h"
#include "network/io/tcp_channel_impl.h"

namespace NetEngine::io {
namespace {

ILogger& logger() { return ChannelMainWorker::logger(); }

}  // namespace

void MessageDispatch::process(session::TMessage& msg) {
  using session::MessageType;
  // The level is tested first because ToString would otherwise build its text for each message
  // even with debug logging off.
  if (logger().isEnabled(LogLevel::Debug))
    logger().debug("process:{0}, length: {1}", msg.ToString(), msg.payload ? msg.payload->size() : 0);
  switch (msg.msgType) {
    case MessageType::LogoutRequest:
    case MessageType::LogoutReply:
      logger().warn("Not supported:{0}", msg.ToString());
      break;
    case MessageType::Request:
      // The static_casts check nothing at run time: msgType must match the object's real type, so
      // a new kind needs its tag and its class kept in step.
      handleRequest(static_cast<session::Request&>(msg));
      break;
    case MessageType::Response:
      handleResponse(msg);
      break;
    case MessageType::Publish:
      handlePublish(static_cast<session::Publish&>(msg));
      break;
    case MessageType::RoomMsg:
      handleRoomMsg(static_cast<session::RoomMsg&>(msg));
      break;
    case MessageType::Pong:
      handlePong(static_cast<session::Pong&>(msg));
      break;
    default:  // LogonRequest, LogonReply, Subscribe, Ping: nothing
      break;
  }
}

void MessageDispatch::handleRequest(session::Request& request) {
  TcpChannelImpl& channel = worker.channel;
  // The callback is held in a local, so the one tested is also the one called, even if another is
  // registered in between.
  if (OnRecv onRecv = channel.slot(&channel.onRecv)) {
    onRecv(request.opCode, request.payload.value_or(Bytes{}));
    // Built only after onRecv has returned, so a callback that throws leaves the request
    // unacknowledged. With NetEngineWrapper the acknowledgement means that the task was queued,
    // not that the main thread has run it.
    auto ack = std::make_shared<session::Response>();
    ack->userId = worker.userId;
    ack->msgIdx = request.msgIdx;
    // The empty OnResponse says that nobody waits for an answer to the acknowledgement.
    worker.send(ack, OnResponse());
  } else {
    logger().warn("callback not registed, ignore {0}", request.ToString());
  }
}

void MessageDispatch::handleResponse(session::TMessage& response) {
  if (response.userId != worker.userId) {
    SendExceptionReport(engine::Format("TCP Response Wrong User Exception: Msg {0} To {1}, When I am {2}.",
                                       response.msgIdx, response.userId, worker.userId.load()));
  }
  // Taken out under the table's lock, called after it is let go: a timeout of the same request
  // racing this answer finds nothing to fail.
  RequestTable::Delivery onResponse = worker.requests.answered(response.msgIdx);
  // False both for an index that is not registered and for one registered with an empty callback.
  // The Delivery lives until this method returns, so a cancel of the same index on another thread
  // waits until the callback is through.
  if (onResponse)
    onResponse(true, response.payload.value_or(Bytes{}), response.msgIdx);
  else
    logger().warn("callback not found for: {0}", response.ToString());
}

void MessageDispatch::handlePublish(session::Publish& publish) {
  TcpChannelImpl& channel = worker.channel;
  const Bytes topic = publish.topic.value_or(Bytes{});
  const std::string name = BinUtils::fromBytes(topic);
  // Held across the call because `it` points into the map; releasing it earlier would let another
  // thread erase the callback while it runs.
  engine::MutexLock lock(channel.subscribesLock);
  auto it = channel.subscribes.find(name);
  if (it != channel.subscribes.end() && it->second)
    it->second(topic, publish.message.value_or(Bytes{}));
  else
    logger().warn("Sub Callback for {0} not found!", name);
}

void MessageDispatch::handleRoomMsg(session::RoomMsg& room) {
  TcpChannelImpl& channel = worker.channel;
  OnRoomMsg onRoomMsg = channel.slot(&channel.onRoomMsg);
  if (!onRoomMsg) {
    logger().error("OnRoomMsg has not been registered!");
    return;
  }
  const Bytes message = room.message.value_or(Bytes{});
  if (logger().isEnabled(LogLevel::Debug)) logger().debug("roomid:{0}, raw:{1}", room.roomID, BinUtils::getHex(message));
  // An exception derived from std::exception costs only this message; the caller goes on to the
  // next one.
  try {
    onRoomMsg(room.roomID, room.senderID, room.receiverID, room.opCode, message);
  } catch (const std::exception& e) {
    logger().error("exception while handle OnRoomMsg:{0}", engine::DescribeException(e));
  }
}

void MessageDispatch::handlePong(session::Pong& pong) {
  TcpChannelImpl& channel = worker.channel;
  // Half the time since the pong's timestamp, taken as one way of the round trip: a stamp of 1000
  // handled at 1081 gives 81 / 2 = 40, the remainder being cut off.
  const std::int64_t latency = (BinUtils::UnixTimeNow() - pong.timestamp) / 2;
  // Stored before the callback runs, so the latency is updated even when no onPong is registered
  // or when it throws.
  channel.setLatency(latency);
  logger().debug("get pong and set latency to {0}", latency);
  if (OnPong onPong = channel.slot(&channel.onPong)) {
    try {
      onPong(pong.sequence, pong.timestamp);
    } catch (const std::exception& e) {
      logger().error("exception in {0}", engine::DescribeException(e));
    }
  } else {
    logger().debug("onPong not found, ignore.");
  }
}

}  // namespace NetEngine::io
