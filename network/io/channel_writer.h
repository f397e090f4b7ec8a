// NetEngine::io::ChannelWriter: the writer of one connection. Each message becomes one frame
// (the 4-byte big-endian length and the body) written in one send. Callers of `send` (any
// thread) put messages on a queue of 30 that the writer thread drains; when nothing is queued
// and no write is under way, the frame leaves at once from the caller's thread instead, without
// waiting (whatever the socket does not take now goes through the queue, in order), which saves
// a thread hop per request. Frames leave in the order `send` was called.
// When the writer ends for any reason (a failed write, a message that cannot be serialised, a
// stop), it ends its connection too, so the channel worker notices and reconnects instead of the
// session going silent, and it empties its queue: later sends are dropped, so no caller ever
// waits on a writer that is gone.
#pragma once

#include <memory>
#include <mutex>

#include "network/core/engine_thread.h"
#include "network/io/tcp_socket.h"
#include "network/session/messages.h"
#include "network/utils/blocking_queue.h"

namespace NetEngine::io {

class IChannel;

class ChannelWriter : public core::EngineThread {
 public:
  static constexpr int QUEUE_SIZE = 30;

  explicit ChannelWriter(IChannel* channel) : channel(channel) {}

  void setSocket(std::shared_ptr<TcpSocket> value);
  std::shared_ptr<TcpSocket> getSocket();
  // Queues a message, waiting while 30 wait; dropped (false) once the writer has ended.
  bool send(std::shared_ptr<session::TMessage> msg);
  bool ended() const { return ended_; }

  static ILogger& logger();

  IChannel* channel;
  utils::BlockingQueue<std::shared_ptr<session::TMessage>> sendQueue{QUEUE_SIZE};

 protected:
  void run() override;

 private:
  // The writer's end: logged, the queue emptied, the connection closed, the thread stopped.
  void end(const std::exception& why);
  static Bytes Frame(session::TMessage& msg);

  std::mutex socketMutex_;  // the writer object's own lock for `socket`
  std::shared_ptr<TcpSocket> socket;
  std::mutex writeMutex_;   // held while a frame is written and while the queue is tested
  std::atomic<bool> ended_{false};
};

}  // namespace NetEngine::io
