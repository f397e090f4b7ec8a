// The channel's event callbacks (Lua registers them, through NetEngineWrapper). Any of them may
// be unset; an unset one is simply not called. Channel threads call them: the worker thread for
// every event, the request timer's thread for a failed request.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "network/bytes.h"

namespace NetEngine::io {

// After every connect attempt: true when the TCP connection is made (before the logon).
using OnOpen = std::function<void(bool result)>;
// The logon reply was read: the assigned user id and the logon response data.
using OnLogon = std::function<void(std::int64_t userId, const Bytes& rawData)>;
// The server sent a Request: its opcode (none when empty) and its whole payload.
using OnRecv = std::function<void(const std::optional<Bytes>& opCode, const Bytes& messages)>;
// A request's answer (true, payload, index), or its failure after the resends (false, none, index).
using OnResponse = std::function<void(bool done, const std::optional<Bytes>& rawData, int msgIdx)>;
// A publication on a subscribed topic: the topic bytes and the message bytes.
using OnSubscribe = std::function<void(const Bytes& topic, const Bytes& rawData)>;
using OnRoomMsg = std::function<void(int roomID, int senderID, int receiverID, const std::optional<Bytes>& opCode,
                                     const Bytes& message)>;
using OnPong = std::function<void(std::int64_t sequence, std::int64_t timestamp)>;
// An established connection ended; a reconnection follows unless the worker is stopping.
// (OnClosed and OnFailed are distinct types so that IChannel::regist can tell them apart:
// channel.regist(OnClosed([] { ... })).)
struct OnClosed : std::function<void()> {
  using std::function<void()>::function;
};
// The worker ended for good; called exactly once.
struct OnFailed : std::function<void()> {
  using std::function<void()>::function;
};

}  // namespace NetEngine::io
