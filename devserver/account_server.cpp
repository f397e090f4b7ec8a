/*
 * Runs a loopback HTTP server that answers a client's boot request from announced content and can
 * spoil the answer with queued faults. A full-info request takes the fault at the front of the
 * queue, is recorded, and then gets a normal, altered, delayed or missing answer. Two locks split
 * the state: control covers replacing the listener, mutex covers the queue, counters and records,
 * and control is taken first where both are needed. Handler threads take only mutex, because
 * stopping the listener waits for them while control is held. Waiting requests compare counters
 * noted on arrival with the current ones to learn when to end.
 */
#include "devserver/account_server.h"

#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <optional>
#include <nlohmann/json.hpp>

#include "devserver/http/http_server.h"
#include "devserver/http/refusing_port.h"
#include "engine/error.h"
#include "engine/mutex.h"

namespace devserver {
namespace {

constexpr int kFirstGuid = 10001;
constexpr const char* kFullInfoPaths[] = {"/androidFullInfo", "/serverFullInfo"};

HttpReply Json(std::string body) {
  HttpReply reply;
  reply.body = std::move(body);
  reply.contentType = "application/json";
  return reply;
}

HttpReply Closed() {
  HttpReply reply;
  reply.closeWithoutAnswer = true;
  return reply;
}

// TakeFault does not count such a fault down, so it keeps its place at the front until something
// else removes it.
bool Stays(const Fault& fault) { return fault.times == Fault::kEveryRequest; }

}  // namespace

// Port 8080 gives "0:08080" for length 7 and "0:08080/" for length 8. Any other length, or a port
// that needs more than five digits, fails the size check and throws.
std::string ShortLoopbackUrl(int port, int length) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%05d", port);
  std::string url = std::string("0:") + digits;
  if (length == 8) url += "/";
  if (static_cast<int>(url.size()) != length)
    throw engine::HostError("no base URL of " + std::to_string(length) + " characters reaches port " + std::to_string(port));
  return url;
}

struct AccountServer::Impl {
  Options options;
  int port = 0;

  engine::Mutex control;  // serialises listening changes
  // Its handlers hold a pointer to this Impl, so the destructor resets it explicitly while the
  // members declared after it still exist.
  std::unique_ptr<HttpServer> http ORB_GUARDED_BY(control);
  std::unique_ptr<RefusingPort> refusing ORB_GUARDED_BY(control);  // held while refusing

  mutable engine::Mutex mutex ORB_ACQUIRED_AFTER(control);
  engine::CondVar changed;
  std::deque<Fault> queue ORB_GUARDED_BY(mutex);
  std::uint64_t releases ORB_GUARDED_BY(mutex) = 0;  // Release() calls so far
  std::uint64_t epoch ORB_GUARDED_BY(mutex) = 0;     // listeners stopped so far: ends held and silent requests
  // Raised under the same lock that takes a Hold fault and lowered when that request's wait ends.
  int held ORB_GUARDED_BY(mutex) = 0;
  std::map<std::string, int> guids ORB_GUARDED_BY(mutex);  // by accountId
  std::vector<BootRequest> boot ORB_GUARDED_BY(mutex);
  std::vector<std::string> reports ORB_GUARDED_BY(mutex);

  explicit Impl(Options o) : options(std::move(o)) {}

  // Listens on `onPort` (0: any), with every route in place before the first request.
  void Listen(int onPort) ORB_REQUIRES(control) {
    // The setup callback runs while the HttpServer is still being constructed, before `http` is
    // assigned, so the routes must go through the `server` argument.
    http = std::make_unique<HttpServer>(onPort, [this](HttpServer& server) {
      if (port == 0) {  // first listen: nothing is served yet
        // Must come before AddRoutes, which builds the app version answer from updateUrl. Later
        // calls listen on this same port, so the URL stays right.
        port = server.port();
        if (options.content.updateUrl.empty()) options.content.updateUrl = server.url("/update");
      }
      AddRoutes(server);
    }, options.http);
    // Dropped after the new server exists, so the port is not left free in between.
    refusing.reset();
  }

  void StopListening() ORB_REQUIRES(control) {
    // The port is reserved before the old listener goes, and the waiting handlers are woken before
    // the reset. Without the new epoch, a held or silent request would keep its thread waiting and
    // the reset could not finish.
    refusing = std::make_unique<RefusingPort>(port);
    {
      engine::MutexLock lock(mutex);
      ++epoch;
    }
    changed.notify_all();
    http.reset();
  }

  void AddRoutes(HttpServer& server) {
    // Each boot request gets a connection of its own: the client's transport silently repeats a
    // request whose reused connection closes unanswered, which would hide a counted fault.
    for (const char* path : kFullInfoPaths)
      server.Route("POST", path, [this](const HttpRequest& request) {
        HttpReply reply = FullInfo(request);
        reply.headers.emplace_back("Connection", "close");
        return reply;
      });
    auto both = [&server](const std::string& path, HttpReply reply) {
      server.Route("GET", path, reply);
      server.Route("POST", path, std::move(reply));
    };
    // These answers are built once per listen and repeated as they are, while a boot answer is
    // built for each request because it depends on the device and the fault.
    const AnnouncedContent& content = options.content;
    both("/serverInfo", Json(ServerInfoAnswer(content)));
    both("/serverState", Json(ServerStateAnswer()));
    both("/appVersion", Json(AppVersionAnswer(content)));
    for (const auto& group : content.groups) both("/resource/" + group.name, Json(GroupAnswer(content, group.name)));
    server.Route("POST", "/exceptionUpload", [this](const HttpRequest& request) {
      {
        engine::MutexLock lock(mutex);
        reports.push_back(request.body);
      }
      // Called after the lock is released, so a slow hook does not block other requests.
      if (options.onExceptionReport) options.onExceptionReport(request.body);
      HttpReply reply;
      reply.body = "ok";
      return reply;
    });
  }

  // The fault the next request meets, counted; none when the queue is empty.
  std::optional<Fault> TakeFault() ORB_REQUIRES(mutex) {
    // A fault with times 2 is left at 1 by the first request and removed by the second. The copy
    // is taken before the count drops, so the caller still has the fault after its entry is gone.
    if (queue.empty()) return std::nullopt;
    Fault fault = queue.front();
    if (!Stays(fault) && --queue.front().times == 0) queue.pop_front();
    return fault;
  }

  HttpReply FullInfo(const HttpRequest& request) {
    // With exceptions turned off, bad JSON yields a discarded value, which is not an object. Such
    // a request gets a 400 before the queue is touched, so it uses up no fault.
    nlohmann::json device = nlohmann::json::parse(request.body, nullptr, false);
    BootRequest record{request.path, request.body, "", 200};
    if (!device.is_object()) {
      HttpReply reply;
      reply.status = 400;
      reply.body = "the body must be the device description, a JSON object";
      record.status = 400;
      Record(record);
      return reply;
    }
    // A missing key or a value that is not a string reads as empty text, so devices without an
    // accountId share one guid.
    auto text = [&device](const char* key) {
      auto it = device.find(key);
      return it != device.end() && it->is_string() ? it->get<std::string>() : std::string();
    };

    std::optional<Fault> fault;
    BootCase answer;
    std::uint64_t startReleases = 0, startEpoch = 0;
    {
      engine::MutexLock lock(mutex);
      // The fault and both counters are read under one lock, so a Release or a stop that happens
      // before the wait below begins still shows as a difference.
      fault = TakeFault();
      // The size is read before the insertion: the first account gets 10001, the second 10002. For
      // a known account emplace inserts nothing and returns the existing entry with its old guid.
      answer.guid = guids.emplace(text("accountId"), kFirstGuid + static_cast<int>(guids.size())).first->second;
      startReleases = releases;
      startEpoch = epoch;
      if (fault && fault->kind == FaultKind::Hold) ++held;
    }
    answer.packageId = text("packageName");
    if (fault) {
      Fault met = *fault;
      met.times = Fault::kEveryRequest;  // the name of the fault, not of the queue entry
      record.fault = FaultName(met);
      if (fault->kind == FaultKind::Http500) record.status = 500;
      if (fault->kind == FaultKind::Close || fault->kind == FaultKind::Silence || fault->kind == FaultKind::Refused)
        record.status = 0;
    }
    // Recorded before any waiting, so a held or silent request is visible in bootRequests() while
    // it is still open.
    Record(record);

    if (!fault) return Json(BootAnswer(options.content, answer));
    switch (fault->kind) {
      case FaultKind::Http500: {
        HttpReply reply;
        reply.status = 500;
        reply.body = "internal server error (dev server fault http500)";
        return reply;
      }
      case FaultKind::Close:
      case FaultKind::Refused:  // arrived while the listener was being replaced
        return Closed();
      case FaultKind::Silence: {
        engine::UniqueLock lock(mutex);
        // Release() does not end a silent request; it lasts until the listener stops or the server
        // is destroyed.
        changed.wait(lock, [&]() ORB_REQUIRES(mutex) { return epoch != startEpoch; });
        return Closed();
      }
      case FaultKind::Hold: {
        engine::UniqueLock lock(mutex);
        changed.wait(lock, [&]() ORB_REQUIRES(mutex) { return releases != startReleases || epoch != startEpoch; });
        --held;
        // A stopped listener wins over a release, so if both happened the connection closes
        // without an answer.
        if (epoch != startEpoch) return Closed();
        break;
      }
      // AddFault has already tried this port and length, so the call does not throw here.
      case FaultKind::Redirect: answer.redirectUrl = ShortLoopbackUrl(options.redirectPort, fault->number); break;
      default: break;
    }
    // Points into the local `fault`, which outlives the BootAnswer call below.
    answer.fault = &*fault;
    return Json(BootAnswer(options.content, answer));
  }

  void Record(const BootRequest& record) {
    {
      engine::MutexLock lock(mutex);
      boot.push_back(record);
    }
    if (options.onBootRequest) options.onBootRequest(record);
  }
};

AccountServer::AccountServer(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {
  engine::MutexLock lock(impl_->control);
  impl_->Listen(impl_->options.port);
}

AccountServer::~AccountServer() {
  engine::MutexLock lock(impl_->control);
  {
    // Same order as StopListening: wake the waiting handlers, then destroy the server that owns
    // their threads.
    engine::MutexLock inner(impl_->mutex);
    ++impl_->epoch;
  }
  impl_->changed.notify_all();
  impl_->http.reset();
}

// Read without a lock: it is settled by the first Listen inside the constructor and does not
// change afterwards.
int AccountServer::port() const { return impl_->port; }

std::string AccountServer::url() const { return "http://127.0.0.1:" + std::to_string(impl_->port) + "/"; }

void AccountServer::AddFault(const Fault& fault) {
  engine::MutexLock control(impl_->control);
  {
    engine::MutexLock lock(impl_->mutex);
    auto& queue = impl_->queue;
    std::string name = FaultName(fault);
    // The checks all come before the push, so a rejected fault leaves the queue as it was.
    if (fault.kind == FaultKind::Missing)
      throw engine::HostError("fault " + name + " is the content server's, not the account server's");
    if (fault.kind == FaultKind::Redirect && impl_->options.redirectPort == 0)
      throw engine::HostError("fault " + name + " needs a second account server to name; none was started");
    if (fault.kind == FaultKind::Redirect) ShortLoopbackUrl(impl_->options.redirectPort, fault.number);  // fails early
    // Looking at the last entry is enough, since this rule keeps a staying fault other than a
    // refusal from having anything behind it.
    if (!queue.empty() && Stays(queue.back()) && queue.back().kind != FaultKind::Refused)  // that one ends by Release
      throw engine::HostError("fault " + name + " would never be met: " + FaultName(queue.back()) +
                              " before it meets every request; give that one a count (@N)");
    if (fault.kind == FaultKind::Refused && !queue.empty())
      throw engine::HostError("fault refused must come first: the server can only stop listening between requests");
    queue.push_back(fault);
  }
  // Runs after mutex is released, because StopListening takes it again and waits for handlers that
  // may need it.
  if (fault.kind == FaultKind::Refused) impl_->StopListening();
}

void AccountServer::ClearFaults() {
  engine::MutexLock control(impl_->control);
  {
    engine::MutexLock lock(impl_->mutex);
    // Requests already held or silent have taken their fault, so emptying the queue does not wake
    // them.
    impl_->queue.clear();
  }
  if (impl_->refusing) impl_->Listen(impl_->port);
}

std::vector<Fault> AccountServer::faults() const {
  engine::MutexLock lock(impl_->mutex);
  return {impl_->queue.begin(), impl_->queue.end()};
}

void AccountServer::Release() {
  engine::MutexLock control(impl_->control);
  {
    engine::MutexLock lock(impl_->mutex);
    ++impl_->releases;
    // The refusal has to leave the queue before listening resumes, or the next request would meet
    // it and be closed.
    if (!impl_->queue.empty() && impl_->queue.front().kind == FaultKind::Refused) impl_->queue.pop_front();
  }
  impl_->changed.notify_all();
  if (impl_->refusing) impl_->Listen(impl_->port);
}

int AccountServer::heldCount() const {
  engine::MutexLock lock(impl_->mutex);
  return impl_->held;
}

std::vector<BootRequest> AccountServer::bootRequests() const {
  engine::MutexLock lock(impl_->mutex);
  return impl_->boot;
}

std::vector<std::string> AccountServer::exceptionReports() const {
  engine::MutexLock lock(impl_->mutex);
  return impl_->reports;
}

}  // namespace devserver
