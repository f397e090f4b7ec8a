// NetEngine::io::MessageDispatch: what a channel worker does with each message it reads, by
// kind: the channel's callbacks (onRecv and its acknowledgement, a request's answer, a topic's
// subscription, onRoomMsg, onPong with the latency) and the warnings for kinds nobody handles.
// The worker's read loop only cuts and parses frames and hands each message to `process`.
//
// Threads: the worker thread only. A request's answer is taken out of the request table under
// its lock and delivered after the lock is let go; a subscription callback runs under the
// channel's subscription lock. Exceptions from onRecv, an answer's callback and a subscription
// callback are not caught here: they end the read loop. Those of onRoomMsg and onPong are
// logged.
#pragma once

#include "network/session/messages.h"

namespace NetEngine::io {

class ChannelMainWorker;

class MessageDispatch {
 public:
  explicit MessageDispatch(ChannelMainWorker& worker) : worker(worker) {}

  // Debug "process:{0}, length: {1}", then the kind's handler.
  void process(session::TMessage& msg);

 private:
  void handleRequest(session::Request& request);
  void handleResponse(session::TMessage& response);
  void handlePublish(session::Publish& publish);
  void handleRoomMsg(session::RoomMsg& room);
  void handlePong(session::Pong& pong);

  ChannelMainWorker& worker;
};

}  // namespace NetEngine::io
