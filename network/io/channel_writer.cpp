#include "network/io/channel_writer.h"

#include "engine/error.h"
#include "engine/mutex.h"
#include "network/log_utils.h"

namespace NetEngine::io {

ILogger& ChannelWriter::logger() { return LoggerOf<ChannelWriter>(); }

void ChannelWriter::setSocket(std::shared_ptr<TcpSocket> value) {
  engine::MutexLock lock(socketMutex_);
  socket = std::move(value);
}

std::shared_ptr<TcpSocket> ChannelWriter::getSocket() {
  engine::MutexLock lock(socketMutex_);
  return socket;
}

const Bytes& ChannelWriter::Frame(session::TMessage& msg) {
  constexpr std::size_t kKeptCapacity = 1 << 20;
  if (frame_.capacity() > kKeptCapacity) Bytes().swap(frame_);
  frame_.clear();
  msg.appendFrame(frame_);
  return frame_;
}

void ChannelWriter::LogLost(const session::TMessage& msg) {
  // A kept request is still sent again by the request timer while the channel runs.
  logger().warn("{0} was not written: its connection ended first", msg.ToString());
}

bool ChannelWriter::send(std::shared_ptr<session::TMessage> msg) {
  if (ended_) return false;
  engine::UniqueLock write(writeMutex_, std::defer_lock);
  if (write.try_lock()) {
    if (sendQueue.size() == 0) {
      std::size_t written = 0;
      try {
        const Bytes& frame = Frame(*msg);
        if (std::shared_ptr<TcpSocket> target = getSocket()) written = target->TrySend(frame.data(), frame.size());
      } catch (const std::exception& e) {
        write.unlock();
        end(&e, msg);
        return false;
      }
      if (written == frame_.size()) return true;
      // The socket is full: the writer thread writes the rest, ahead of what was queued meanwhile.
      return sendQueue.PushFront(Outgoing{std::move(msg), std::make_shared<const Bytes>(frame_), written});
    }
    write.unlock();
  }
  return sendQueue.Enqueue(Outgoing{std::move(msg), nullptr, 0});
}

bool ChannelWriter::offer(std::shared_ptr<session::TMessage> msg) {
  if (ended_) return false;
  return sendQueue.TryEnqueue(Outgoing{std::move(msg), nullptr, 0});
}

void ChannelWriter::run() {
  std::shared_ptr<session::TMessage> current;
  try {
    for (;;) {
      sendQueue.Peek();  // waits while the queue is empty
      engine::MutexLock write(writeMutex_);
      Outgoing next = sendQueue.Remove();
      current = next.message;
      const Bytes& frame = next.started ? *next.started : Frame(*next.message);
      std::shared_ptr<TcpSocket> target = getSocket();
      if (!target) throw engine::HostError("the writer has no socket");
      target->SendAll(frame.data() + next.written, frame.size() - next.written);
      current.reset();
      if (bStop) break;
    }
  } catch (const std::exception& e) {
    end(&e, current);
    return;
  }
  end(nullptr, nullptr);
}

void ChannelWriter::end(const std::exception* why, const std::shared_ptr<session::TMessage>& current) {
  if (ended_.exchange(true)) return;
  std::shared_ptr<TcpSocket> target = getSocket();
  // Stopped, or its socket closed by this side (the worker's stop or disconnect): an orderly
  // end, not a failure, whatever the interrupted wait or the closed socket threw.
  const bool orderly = bStop || (target && target->closed());
  if (why && orderly)
    logger().debug("the writer stopped: {0}", engine::DescribeException(*why));
  else if (why)
    logger().error("exception {0}", engine::DescribeException(*why));
  if (current) LogLost(*current);
  for (const Outgoing& left : sendQueue.Shut()) LogLost(*left.message);
  if (target) target->Close();
  stop();
}

}  // namespace NetEngine::io
