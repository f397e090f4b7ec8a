// NetEngine::io::ChannelMainWorker: the thread that owns one channel's TCP connection. It
// resolves the host once, connects (rotating through the addresses, pausing delayPeriod after
// a failure), logs on, starts a ChannelWriter per connection, sends one ping, then reads and
// dispatches frames until the connection breaks, and connects again, until it is stopped or
// its error budget is spent. Requests are kept with their callbacks in a RequestTable for the
// request timer; what each message read does, by kind, is MessageDispatch's.
//
// Threads: the worker's own thread (lookup, connect, logon, read, dispatch; every channel
// callback except a failed request's runs here); the writer thread; the timer thread; callers
// of send/cancel/isPending/isConneted/disconnect/stop on any thread. Locks, in nesting order:
// writerLock (send, startWriteLoop), then requests.lock (callbacks, sent messages,
// timer buckets), then a wrapper's task list; a subscription callback runs under the channel's
// subscription lock (then the task list), never under requests.lock. No
// callback runs under requests.lock (the table hands callbacks out to be called after it).
// `stop` and the timer's resend never take writerLock, and neither hands anything to the writer
// while holding requests.lock.
//
// Choices the protocol leaves open:
// - While no connection is up (before the first one, and from the end of a read loop until the
//   next writer starts) send refuses messages with "connection is not ready, ignore." and 0;
//   nobody waits for a writer that is gone. A send that reaches a writer just as it ends is
//   refused the same way (a request is then forgotten, not kept). Requests already sent stay
//   kept: the timer resends them when a connection is up again (a resend finding none counts
//   as one anyway).
// - Nothing but the writer thread waits for the socket: send waits only while the writer's
//   queue is full, the timer's resends never wait (a resend finding the queue full is skipped
//   and logged, and still counts), and stop closes the socket before anything else, so a write
//   blocked on a stalled server fails at once.
// - A read that ends because this side closed the socket sends no exception report. Closed by
//   stop or disconnect, the host ended it on purpose: the debug line "the connection was closed
//   on this side" and no error; closed by a writer that failed, it takes the "exception:{0}"
//   path. The warning "Reading loop is broken!" follows every ending alike.
// - A logon reply length that is negative or not below RECV_BUFFER_SIZE fails the logon before
//   anything is allocated; so does a logon reply that does not parse.
// - A writer that ends while its connection is up ends that connection (ChannelWriter), so the
//   read loop breaks and the worker reconnects.
// - The writer of a connection starts before onLogon is called, so a request sent from onLogon
//   (or from Lua right after it) goes out instead of being refused.
// - Frames are cut by a session::FrameReader fed with whatever each receive returns (TCP may
//   split the length prefix too); the logon and the read loop share one reader per connection,
//   so bytes after the logon reply are not lost. A clean close still reads 0 length bytes and
//   is logged as "failed to read package length:0".
//
// Test seam: delayPeriod (milliseconds) may be lowered by tests so connect retries are quick.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/mutex.h"
#include "network/core/engine_thread.h"
#include "network/io/callback_timer.h"
#include "network/io/channel_message.h"
#include "network/io/channel_writer.h"
#include "network/io/host_lookup.h"
#include "network/io/message_dispatch.h"
#include "network/io/request_table.h"
#include "network/io/tcp_socket.h"
#include "network/session/frame_reader.h"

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
  // The request timer's resend (called without requests.lock): the kept message goes to the
  // current writer's queue again, without waiting.
  void resend(const std::shared_ptr<session::TMessage>& message);

  static ILogger& logger();

  TcpChannelImpl& channel;
  std::vector<SocketAddress> addressPool;  // worker thread only
  int addressIndex = 0;                    // worker thread only
  engine::RecursiveMutex writerLock ORB_ACQUIRED_BEFORE(requests.lock, handles_);
  std::atomic<bool> isConnected{false};
  int msgIndex ORB_GUARDED_BY(writerLock) = 1;
  std::atomic<std::int64_t> userId{0};
  RequestTable requests;  // reqCallbacks and channelMessages, and their lock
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
  bool logonLoop(TcpSocket& s, session::FrameReader& reader, std::shared_ptr<session::TMessage>& reply);
  void handleLogonReply(session::TMessage& reply);
  void startWriteLoop();
  void stopWriter();
  void runReadLoop(TcpSocket& s, session::FrameReader& reader);
  // The log lines (and reports) of a stream that broke, or ended where `reader` stands: every way
  // a logon or a read loop ends early, in one place. Throws for the "exception:{0}" path.
  void logonBroken(session::FrameReader::Status status, const session::FrameReader& reader);
  void readBroken(session::FrameReader::Status status, const session::FrameReader& reader, const TcpSocket& from);
  int initMessage(session::TMessage& msg, const OnResponse& onResponse) ORB_REQUIRES(writerLock);
  void report(const std::string& prefix);
  void closeSocket(const std::shared_ptr<TcpSocket>& target);
  // One receive into chunk_: the count, or 0 when the stream ended (the peer closed, the socket
  // failed, which is logged, or this side closed it).
  int ReceiveOnce(TcpSocket& from);

  std::shared_ptr<TcpSocket> currentSocket();
  std::shared_ptr<ChannelWriter> currentWriter();

  MessageDispatch dispatch;  // what each message read does, by kind; worker thread only
  Bytes chunk_;              // receive buffer; worker thread only
  // The socket disconnect closed last (compared only, never followed): its read loop's end is
  // an orderly one.
  std::atomic<const TcpSocket*> hungUp_{nullptr};

  // Leaf lock for the socket and writer handles, which stop and resend read without writerLock.
  engine::Mutex handles_;
  std::shared_ptr<TcpSocket> socket ORB_GUARDED_BY(handles_);
  std::shared_ptr<ChannelWriter> writer ORB_GUARDED_BY(handles_);  // (and replaced under writerLock)
};

}  // namespace NetEngine::io
