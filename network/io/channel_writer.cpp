#include "network/io/channel_writer.h"

#include "engine/error.h"
#include "network/bin_utils.h"
#include "network/log_utils.h"

namespace NetEngine::io {

ILogger& ChannelWriter::logger() { return LoggerOf<ChannelWriter>(); }

void ChannelWriter::setSocket(std::shared_ptr<TcpSocket> value) {
  std::lock_guard lock(socketMutex_);
  socket = std::move(value);
}

std::shared_ptr<TcpSocket> ChannelWriter::getSocket() {
  std::lock_guard lock(socketMutex_);
  return socket;
}

Bytes ChannelWriter::Frame(session::TMessage& msg) {
  Bytes body = msg.toBytes();
  Bytes frame = BinUtils::toByteArray(static_cast<std::int32_t>(body.size()));
  frame.insert(frame.end(), body.begin(), body.end());
  return frame;
}

bool ChannelWriter::send(std::shared_ptr<session::TMessage> msg) {
  if (ended_) return false;
  std::unique_lock write(writeMutex_, std::try_to_lock);
  if (write.owns_lock() && sendQueue.size() == 0) {
    std::shared_ptr<TcpSocket> target = getSocket();
    if (target) {
      try {
        Bytes frame = Frame(*msg);
        std::size_t sent = target->TrySend(frame.data(), frame.size());
        if (sent == frame.size()) return true;
        if (sent > 0) {
          target->SendAll(frame.data() + sent, frame.size() - sent);  // the rest of a started frame
          return true;
        }
      } catch (const std::exception& e) {
        write.unlock();
        end(e);
        return false;
      }
    }
    // The socket takes nothing now: the writer thread waits for it. The queue was empty, so
    // this never waits, and holding writeMutex_ keeps the frames in order.
    sendQueue.Enqueue(std::move(msg));
    return true;
  }
  if (write.owns_lock()) write.unlock();
  sendQueue.Enqueue(std::move(msg));
  return true;
}

void ChannelWriter::run() {
  try {
    for (;;) {
      sendQueue.Peek();  // waits while the queue is empty
      std::lock_guard write(writeMutex_);
      std::shared_ptr<session::TMessage> msg = sendQueue.Remove();
      Bytes frame = Frame(*msg);
      std::shared_ptr<TcpSocket> target = getSocket();
      if (!target) throw engine::HostError("the writer has no socket");
      target->SendAll(frame.data(), frame.size());
      if (bStop) break;
    }
  } catch (const std::exception& e) {
    end(e);
    return;
  }
  ended_ = true;
  sendQueue.clear();
  if (std::shared_ptr<TcpSocket> target = getSocket()) target->Close();
}

void ChannelWriter::end(const std::exception& why) {
  if (ended_.exchange(true)) return;
  logger().error("exception {0}", engine::DescribeException(why));
  sendQueue.clear();  // wakes a producer that waits for room; later sends are dropped
  if (std::shared_ptr<TcpSocket> target = getSocket()) target->Close();
  stop();
}

}  // namespace NetEngine::io
