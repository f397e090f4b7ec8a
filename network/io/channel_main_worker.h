// NetEngine::io::ChannelMainWorker: the thread that owns one channel's TCP connection. It
// resolves the host once, connects (rotating through the addresses, pausing delayPeriod after
// a failure), logs on, starts a ChannelWriter per connection, sends one ping, then reads and
// dispatches frames until the connection breaks, and connects again, until it is stopped or
// its error budget is spent. Requests are kept with their callbacks for the request timer.
//
// Threads: the worker's own thread (lookup, connect, logon, read, dispatch; every channel
// callback except a failed request's runs here); the writer thread; the timer thread; callers
// of send/cancel/isPending/isConneted/disconnect/stop on any thread. Locks, in nesting order:
// writerLock (send, startWriteLoop, isConneted), then requests.lock (callbacks, sent messages,
// timer buckets), then the channel's subscription lock or a wrapper's task list. `stop` and the
// timer's resend take neither writerLock nor anything before requests.lock.
//
// Choices the protocol leaves open:
// - While no connection is up (before the first one, and from the end of a read loop until the
//   next writer starts) send refuses messages with "connection is not ready, ignore." and 0;
//   nobody waits for a writer that is gone. Requests already sent stay kept: the timer resends
//   them when a connection is up again (a resend finding none counts as one anyway).
// - A logon reply length that is negative or not below RECV_BUFFER_SIZE fails the logon before
//   anything is allocated; so does a logon reply that does not parse.
// - A writer that ends while its connection is up ends that connection (ChannelWriter), so the
//   read loop breaks and the worker reconnects.
// - The writer of a connection starts before onLogon is called, so a request sent from onLogon
//   (or from Lua right after it) goes out instead of being refused.
// - The 4-byte length prefix is read patiently like the body (TCP may split it); a clean close
//   still reads 0 bytes and is logged as "failed to read package length:0".
// - The read loop receives into a buffer of its own and copies each frame out of it (every body
//   still gets one buffer of exactly its length), so a frame costs less than one receive.
//
// Test seam: delayPeriod (milliseconds) may be lowered by tests so connect retries are quick.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "network/core/engine_thread.h"
#include "network/io/callback_timer.h"
#include "network/io/channel_message.h"
#include "network/io/channel_writer.h"
#include "network/io/host_lookup.h"
#include "network/io/request_table.h"
#include "network/io/tcp_socket.h"

namespace NetEngine::io {

class TcpChannelImpl;

class ChannelMainWorker : public core::EngineThread {
 public:
  static std::atomic<int> delayPeriod;  // 3000 ms
  static constexpr int RECV_BUFFER_SIZE = 524288;

  ChannelMainWorker(TcpChannelImpl& channel, int timeout);

  // Queues a message: its index, or 0 when it gets none or no connection is up.
  int send(std::shared_ptr<session::TMessage> msg, OnResponse onResponse);
  bool cancel(int msgIdx);
  bool isPending(int msgIdx);
  bool isConneted();
  void setMaxErrCnt(int maxErrCnt) { MAX_ERR_CNT = maxErrCnt; }
  bool isEnoughError() { return errCnt >= MAX_ERR_CNT; }
  // Closes the current connection; the worker reconnects by itself.
  void disconnect();
  // Ends the worker for good.
  void stop() override;
  // The request timer's resend (called with requests.lock held): the kept message goes to the
  // current writer again.
  int resend(ChannelMessage& cMessage);

  static ILogger& logger();

  TcpChannelImpl& channel;
  std::vector<SocketAddress> addressPool;  // worker thread only
  int addressIndex = 0;                    // worker thread only
  std::recursive_mutex writerLock;
  std::atomic<bool> isConnected{false};
  int msgIndex = 1;  // guarded by writerLock
  std::atomic<std::int64_t> userId{0};
  RequestTable requests;                                          // reqCallbacks and its lock
  std::map<std::int64_t, ChannelMessage> channelMessages;         // guarded by requests.lock
  CallbackTimer callbackTimer;
  std::atomic<int> MAX_ERR_CNT{0};
  std::atomic<int> errCnt{0};

 protected:
  void run() override;

 private:
  bool lookupLoop();
  const SocketAddress& getAddress();
  bool connect();
  bool connectLoop();
  bool incErrCode();
  void resetError();
  // Sends the logon and reads the reply (handled by handleLogonReply once the writer runs).
  bool logonLoop(std::shared_ptr<session::TMessage>& reply);
  void handleLogonReply(session::TMessage& reply);
  void startWriteLoop();
  void stopWriter();
  void runReadLoop();
  void process(session::TMessage& msg);
  int initMessage(session::TMessage& msg, const OnResponse& onResponse);
  void report(const std::string& prefix);
  void closeSocket(const std::shared_ptr<TcpSocket>& target);
  // Receives until `size` bytes are in (or the peer closed, or the socket failed): the count.
  int Receive(TcpSocket& from, std::uint8_t* buffer, int offset, int size, int timeout);
  // One receive: the count, 0 when the peer closed, -1 on a failure (logged).
  int ReceiveOnce(TcpSocket& from, std::uint8_t* buffer, std::size_t size);
  class FrameInput;

  std::shared_ptr<TcpSocket> currentSocket();
  std::shared_ptr<ChannelWriter> currentWriter();

  // Leaf lock for the socket and writer handles, which stop and resend read without writerLock.
  std::mutex handles_;
  std::shared_ptr<TcpSocket> socket;      // guarded by handles_
  std::shared_ptr<ChannelWriter> writer;  // guarded by handles_ (and replaced under writerLock)
};

}  // namespace NetEngine::io
