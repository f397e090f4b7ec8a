// NetEngine::io::ChannelMessage: one message handed to a channel's send, kept (by index) until
// it is answered or fails, so the request timer can send it again. Guarded by the lock of the
// worker's reqCallbacks.
#pragma once

#include <memory>

#include "network/io/channel_callbacks.h"
#include "network/session/messages.h"

namespace NetEngine::io {

class ChannelMessage {
 public:
  // The most resends a message gets before it fails.
  static constexpr int CHANNEL_MESSAGE_RESEND_MAXTIMES = 3;

  int msgIndex = 0;  // 0 for kinds that get no index
  OnResponse reqCallback;
  std::shared_ptr<session::TMessage> message;  // serialised again on each resend
  int reconnectedTimes = 0;                    // resends so far
};

}  // namespace NetEngine::io
