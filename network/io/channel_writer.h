// NetEngine::io::ChannelWriter: the writer thread of one connection. Callers of `send` (any
// thread) put messages on a queue of 30; the thread serialises each and writes its frame (the
// 4-byte big-endian length and the body) in one send. When the thread ends for any reason (a
// failed write, a message that cannot be serialised, a stop), it ends its connection too, so
// the channel worker notices and reconnects instead of the session going silent, and it empties
// its queue: later sends are dropped, so no caller ever waits on a writer that is gone.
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
  std::mutex socketMutex_;  // the writer object's own lock for `socket`
  std::shared_ptr<TcpSocket> socket;
  std::atomic<bool> ended_{false};
};

}  // namespace NetEngine::io
