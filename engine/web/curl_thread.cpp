#include "engine/web/curl_thread.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <cstdlib>
#include <thread>
#include <unordered_map>

#include "engine/mutex.h"
#include "engine/web/curl_handle.h"

namespace engine::web {
namespace {

struct Transfer {
  std::uint64_t id = 0;
  TransferSpec order;
  std::shared_ptr<TransferProgress> progress;
  CurlThread::OnFinished onFinished;
  std::unique_ptr<CurlHandle> handle;
  curl_slist* headers = nullptr;
  std::string received;
  std::string reason;  // reason phrase of the last status line (redirects bring several)
  std::string server;  // which connection slots it takes

  Transfer() = default;
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  ~Transfer() {
    handle.reset();  // before the header list it may still point at
    curl_slist_free_all(headers);
  }
  CURL* easy() const { return handle ? handle->get() : nullptr; }
};

size_t OnHeader(char* data, size_t size, size_t count, void* user) noexcept {
  auto* transfer = static_cast<Transfer*>(user);
  std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) {
    // "HTTP/1.1 404 Not Found\r\n": the reason is what follows the code.
    transfer->reason.clear();
    auto codeStart = line.find(' ');
    auto reasonStart = codeStart == line.npos ? line.npos : line.find(' ', codeStart + 1);
    if (reasonStart != line.npos) {
      auto reason = line.substr(reasonStart + 1);
      while (!reason.empty() && (reason.back() == '\r' || reason.back() == '\n' || reason.back() == ' ')) {
        reason.remove_suffix(1);
      }
      try {
        transfer->reason = reason;
      } catch (...) {
        return 0;  // out of memory for a header line: the transfer fails
      }
    }
  }
  return size * count;
}

int OnProgress(void* user, curl_off_t downloadTotal, curl_off_t, curl_off_t uploadTotal, curl_off_t uploaded) noexcept {
  auto& progress = *static_cast<Transfer*>(user)->progress;
  progress.downloadTotal.store(static_cast<std::uint64_t>(std::max<curl_off_t>(downloadTotal, 0)),
                               std::memory_order_relaxed);
  progress.uploadTotal.store(static_cast<std::uint64_t>(std::max<curl_off_t>(uploadTotal, 0)),
                             std::memory_order_relaxed);
  progress.uploaded.store(static_cast<std::uint64_t>(std::max<curl_off_t>(uploaded, 0)), std::memory_order_relaxed);
  return 0;
}

// Sets up the easy handle under the transfer's policy (on `reuse` when given); false when curl
// refuses.
bool Configure(Transfer& t, CURL* reuse) {
  t.handle = std::make_unique<CurlHandle>(
      t.order.url, t.order.policy,
      [&t](std::string_view piece) {
        t.received.append(piece);
        t.progress->downloaded.store(t.received.size(), std::memory_order_relaxed);
      },
      reuse);
  CURL* e = t.easy();
  if (e == nullptr) return false;
  curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
  if (t.order.method == "POST") {
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.order.body.size()));
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.order.body.data());
    t.headers = curl_slist_append(t.headers, "Expect:");  // no 100-continue round trip
  } else {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  }
  for (const auto& [name, value] : t.order.headers) {
    // An empty value removes a header curl would add by itself.
    t.headers = curl_slist_append(t.headers, (name + ": " + value).c_str());
  }
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
  return true;
}

// What Configure pointed at in the transfer, unset before the handle waits for the next one.
void Unhook(CURL* e) {
  curl_easy_setopt(e, CURLOPT_PRIVATE, nullptr);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, nullptr);
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, nullptr);
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, nullptr);
  curl_easy_setopt(e, CURLOPT_POSTFIELDS, nullptr);
}

TransferResult ResultOf(Transfer& t, CURLcode code) {
  TransferResult result;
  result.responseCode = t.handle->responseCode();
  if (code != CURLE_OK) {
    result.outcome = Outcome::TransportError;
    result.error = t.handle->FailureText(code);
  } else if (result.responseCode >= 400) {
    result.outcome = Outcome::HttpError;
    result.error = "HTTP " + std::to_string(result.responseCode) + (t.reason.empty() ? "" : " " + t.reason);
  }
  // A body refused for its size is cut short: nothing of it is kept.
  if (!t.handle->RefusedBody(code)) result.body = std::move(t.received);
  return result;
}

// "scheme://authority" of a URL: transfers to one server share its connection slots.
std::string ServerOf(const std::string& url) {
  auto scheme = url.find("://");
  if (scheme == std::string::npos) return url;
  auto end = url.find_first_of("/?#", scheme + 3);
  std::string server = url.substr(0, end);
  for (auto& c : server) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return server;
}

}  // namespace

struct CurlThread::Impl {
  // A phone keeps few connections to one server; further transfers to it wait here, in order,
  // rather than inside the multi handle (which walks its whole list of waiting transfers).
  static constexpr int kConnectionsPerServer = 8;
  // Easy handles of finished transfers, kept for the next ones with their options and caches
  // (making one, or resetting it, costs more than the transfer of a small answer); at most this
  // many wait.
  static constexpr std::size_t kIdleHandles = 32;

  engine::Mutex mutex;
  std::vector<std::unique_ptr<Transfer>> starting ORB_GUARDED_BY(mutex);
  std::vector<std::uint64_t> cancelling ORB_GUARDED_BY(mutex);
  bool stopping ORB_GUARDED_BY(mutex) = false;
  // No command waits (under the lock): the thread takes them all at once, so only the first
  // command after it took them needs to wake it; the rest find the wake-up still pending.
  bool Idle() const ORB_REQUIRES(mutex) { return starting.empty() && cancelling.empty(); }

  std::atomic<std::uint64_t> nextId{1};
  std::atomic<std::size_t> active{0};
  CURLM* multi = nullptr;
  std::thread thread;

  // Curl thread only.
  std::unordered_map<std::uint64_t, std::unique_ptr<Transfer>> running;
  std::unordered_map<std::string, std::deque<std::unique_ptr<Transfer>>> waiting;
  std::unordered_map<std::string, int> slotsInUse;
  bool launched = false;  // a transfer entered the multi handle during this turn
  std::vector<CURL*> idle;

  void Run();
  void Admit(std::unique_ptr<Transfer> transfer);
  void Launch(std::unique_ptr<Transfer> transfer);
  void Release(const std::string& server);
  void Cancel(std::uint64_t id);
  void Finish(CURL* easy, CURLcode code);
  void Drop(std::unique_ptr<Transfer> transfer) {
    if (CURL* easy = transfer->easy()) {
      curl_multi_remove_handle(multi, easy);
      if (idle.size() < kIdleHandles) {
        Unhook(easy);
        idle.push_back(transfer->handle->release());
      }
    }
    transfer.reset();
    active.fetch_sub(1, std::memory_order_acq_rel);
  }
  CURL* TakeIdle() {
    if (idle.empty()) return nullptr;
    CURL* easy = idle.back();
    idle.pop_back();
    return easy;
  }
  void Shutdown();
};

void CurlThread::Impl::Run() {
  for (;;) {
    std::vector<std::unique_ptr<Transfer>> starts;
    std::vector<std::uint64_t> cancels;
    {
      engine::MutexLock lock(mutex);
      if (stopping) break;
      starts.swap(starting);
      cancels.swap(cancelling);
    }
    launched = false;
    for (auto& transfer : starts) Admit(std::move(transfer));
    for (auto id : cancels) Cancel(id);
    int stillRunning = 0;
    curl_multi_perform(multi, &stillRunning);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
      if (message->msg == CURLMSG_DONE) Finish(message->easy_handle, message->data.result);
    }
    // A transfer that just took a freed slot starts at once, without waiting for the poll.
    if (!launched) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
  for (auto& [id, transfer] : running) Drop(std::move(transfer));
  running.clear();
  for (auto& [server, queue] : waiting) {
    for (auto& transfer : queue) Drop(std::move(transfer));
  }
  waiting.clear();
  engine::MutexLock lock(mutex);
  for (auto& transfer : starting) Drop(std::move(transfer));
  starting.clear();
  for (CURL* easy : idle) curl_easy_cleanup(easy);
  idle.clear();
}

void CurlThread::Impl::Admit(std::unique_ptr<Transfer> transfer) {
  transfer->server = ServerOf(transfer->order.url);
  if (slotsInUse[transfer->server] < kConnectionsPerServer) {
    Launch(std::move(transfer));
  } else {
    waiting[transfer->server].push_back(std::move(transfer));
  }
}

void CurlThread::Impl::Launch(std::unique_ptr<Transfer> transfer) {
  if (!Configure(*transfer, TakeIdle()) || curl_multi_add_handle(multi, transfer->easy()) != CURLM_OK) {
    // Reported like any failed transfer.
    TransferResult result;
    result.outcome = Outcome::TransportError;
    result.error = transfer->easy() == nullptr ? transfer->handle->FailureText(CURLE_FAILED_INIT)
                                               : "cannot set up the web request";
    auto onFinished = std::move(transfer->onFinished);
    transfer->handle.reset();  // never entered the multi handle
    Drop(std::move(transfer));
    onFinished(std::move(result));
    return;
  }
  slotsInUse[transfer->server] += 1;
  launched = true;
  auto id = transfer->id;
  running.emplace(id, std::move(transfer));
}

void CurlThread::Impl::Release(const std::string& server) {
  int& inUse = slotsInUse[server];
  inUse -= 1;
  auto queue = waiting.find(server);
  // A launch that fails reports at once and frees its slot again, so keep filling.
  while (queue != waiting.end() && !queue->second.empty() && inUse < kConnectionsPerServer) {
    auto next = std::move(queue->second.front());
    queue->second.pop_front();
    Launch(std::move(next));
  }
  if (queue != waiting.end() && queue->second.empty()) waiting.erase(queue);
  if (inUse == 0) slotsInUse.erase(server);
}

void CurlThread::Impl::Cancel(std::uint64_t id) {
  if (auto it = running.find(id); it != running.end()) {
    auto transfer = std::move(it->second);
    running.erase(it);
    auto server = transfer->server;
    Drop(std::move(transfer));
    Release(server);
    return;
  }
  for (auto queue = waiting.begin(); queue != waiting.end(); ++queue) {
    auto& transfers = queue->second;
    auto it = std::find_if(transfers.begin(), transfers.end(), [id](const auto& t) { return t->id == id; });
    if (it == transfers.end()) continue;
    Drop(std::move(*it));
    transfers.erase(it);
    if (transfers.empty()) waiting.erase(queue);
    return;
  }
}

void CurlThread::Impl::Finish(CURL* easy, CURLcode code) {
  Transfer* raw = nullptr;
  curl_easy_getinfo(easy, CURLINFO_PRIVATE, &raw);
  auto it = running.find(raw->id);
  auto transfer = std::move(it->second);
  running.erase(it);
  auto result = ResultOf(*transfer, code);
  auto onFinished = std::move(transfer->onFinished);
  auto server = transfer->server;
  Drop(std::move(transfer));
  Release(server);
  onFinished(std::move(result));
}

void CurlThread::Impl::Shutdown() {
  {
    engine::MutexLock lock(mutex);
    if (stopping) return;
    stopping = true;
    curl_multi_wakeup(multi);
  }
  if (thread.joinable()) thread.join();
  curl_multi_cleanup(multi);
  multi = nullptr;
  // libcurl's global state stays: other threads (bundle fetches, HTTP helpers) may still use it.
}

CurlThread::CurlThread() : impl_(new Impl()) {
  InitCurl();
  impl_->multi = curl_multi_init();
  impl_->thread = std::thread([impl = impl_] { impl->Run(); });
}

CurlThread& CurlThread::Instance() {
  // Never destroyed: requests may be released by other statics during exit. The thread and
  // every transfer are stopped and freed by the exit handler instead.
  static CurlThread* instance = [] {
    auto* created = new CurlThread();
    std::atexit([] { Instance().impl_->Shutdown(); });
    return created;
  }();
  return *instance;
}

std::uint64_t CurlThread::Start(TransferSpec order, std::shared_ptr<TransferProgress> progress,
                                OnFinished onFinished) {
  auto transfer = std::make_unique<Transfer>();
  transfer->id = impl_->nextId.fetch_add(1);
  transfer->order = std::move(order);
  transfer->progress = std::move(progress);
  transfer->onFinished = std::move(onFinished);
  auto id = transfer->id;
  {
    engine::MutexLock lock(impl_->mutex);
    if (impl_->stopping) return id;  // the process is exiting: nothing runs any more
    impl_->active.fetch_add(1, std::memory_order_acq_rel);
    const bool idle = impl_->Idle();
    impl_->starting.push_back(std::move(transfer));
    if (idle) curl_multi_wakeup(impl_->multi);  // under the lock: the exit handler frees the multi handle
  }
  return id;
}

void CurlThread::Cancel(std::uint64_t id) {
  {
    engine::MutexLock lock(impl_->mutex);
    if (impl_->stopping) return;
    const bool idle = impl_->Idle();
    impl_->cancelling.push_back(id);
    if (idle) curl_multi_wakeup(impl_->multi);
  }
}

std::size_t CurlThread::activeCount() const { return impl_->active.load(std::memory_order_acquire); }

}  // namespace engine::web
