// NetEngine::io::ChannelWriter: the writer of one connection. Each message becomes one frame
// (the 4-byte big-endian length and the body). Callers of `send` (any thread) put messages on a
// queue of 30 that the writer thread drains; only that thread ever waits for the socket.
//
// When nothing is queued and no write is under way, `send` offers the frame to the socket from
// the caller's thread without waiting (it saves a thread hop per request); what the socket does
// not take at once goes to the front of the queue and the writer thread writes it. So a caller
// waits only while 30 messages wait, never for the socket itself, and frames leave in the order
// `send` was called. The write lock is only ever tried, never waited for, by callers, and nobody
// waits for queue room while holding it.
//
// When the writer ends for any reason (a failed write, a message that cannot be serialised, a
// stop), it ends its connection too, so the channel worker notices and reconnects instead of the
// session going silent, and it shuts its queue: a later `send` is refused (false), callers
// waiting for room are released with false, and every message it still held is logged as lost
// (a kept request is sent again by the request timer). Nothing handed over disappears unlogged.
// An end after `stop`, or because this side closed the socket, is orderly: its cause (the
// interrupted wait, the closed socket) is a debug line, not an error.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

#include "engine/mutex.h"
#include "network/core/blocking_queue.h"
#include "network/core/engine_thread.h"
#include "network/io/tcp_socket.h"
#include "network/session/messages.h"

namespace NetEngine::io {

class IChannel;

class ChannelWriter : public core::EngineThread {
 public:
  static constexpr int QUEUE_SIZE = 30;

  // One queued message. `started` is a frame the socket took only in part, `written` how much
  // of it; the writer thread writes the rest before anything else (null: serialise `message`).
  struct Outgoing {
    std::shared_ptr<session::TMessage> message;
    std::shared_ptr<const Bytes> started;
    std::size_t written = 0;
  };

  explicit ChannelWriter(IChannel* channel) : channel(channel) {}

  void setSocket(std::shared_ptr<TcpSocket> value);
  std::shared_ptr<TcpSocket> getSocket();
  // Hands a message over, waiting only while 30 wait; false when the writer has ended (refused).
  bool send(std::shared_ptr<session::TMessage> msg);
  // Queues a message without ever waiting (the request timer's resends); false when the queue
  // is full or the writer has ended.
  bool offer(std::shared_ptr<session::TMessage> msg);
  bool ended() const { return ended_; }

  static ILogger& logger();

  IChannel* channel;
  core::BlockingQueue<Outgoing> sendQueue{QUEUE_SIZE};

 protected:
  void run() override;

 private:
  // The writer's end: `why` logged (when given), the queue shut and what it held logged as
  // lost with `current` (the message being written) first, the connection closed, the thread
  // stopped.
  void end(const std::exception* why, const std::shared_ptr<session::TMessage>& current);
  // Encodes `msg` into `frame_` (held under the write lock), giving up storage a huge frame grew.
  const Bytes& Frame(session::TMessage& msg) ORB_REQUIRES(writeMutex_);
  static void LogLost(const session::TMessage& msg);

  engine::Mutex socketMutex_;  // the writer object's own lock for `socket`
  std::shared_ptr<TcpSocket> socket ORB_GUARDED_BY(socketMutex_);
  engine::Mutex writeMutex_;   // held while bytes go to the socket; callers only try it
  Bytes frame_ ORB_GUARDED_BY(writeMutex_);  // the frame being written, reused from one to the next
  std::atomic<bool> ended_{false};
};

}  // namespace NetEngine::io
