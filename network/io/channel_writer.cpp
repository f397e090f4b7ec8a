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

bool ChannelWriter::send(std::shared_ptr<session::TMessage> msg) {
  if (ended_) return false;
  sendQueue.Enqueue(std::move(msg));
  return true;
}

void ChannelWriter::run() {
  try {
    for (;;) {
      std::shared_ptr<session::TMessage> msg = sendQueue.Dequeue();
      Bytes body = msg->toBytes();
      Bytes frame = BinUtils::toByteArray(static_cast<std::int32_t>(body.size()));
      frame.insert(frame.end(), body.begin(), body.end());
      std::shared_ptr<TcpSocket> target = getSocket();
      if (!target) throw engine::HostError("the writer has no socket");
      target->SendAll(frame.data(), frame.size());
      if (bStop) break;
    }
  } catch (const std::exception& e) {
    logger().error("exception {0}", engine::DescribeException(e));
  }
  ended_ = true;
  sendQueue.clear();  // wakes a producer that waits for room; later sends are dropped
  if (std::shared_ptr<TcpSocket> target = getSocket()) target->Close();
}

}  // namespace NetEngine::io
