/*
 * Serves the files of a folder from memory and can answer 404 for chosen manifests and bundles.
 * Reload reads the folder and gives each file a route whose handler owns the file's reply and
 * passes it to Serve. Serve applies a matching fault, records the result and calls the hook.
 * AddFault turns a name into served paths, which is what the handlers look up. Handlers and public
 * methods share the faults and the request record under one mutex.
 */
#include "devserver/content_server.h"

#include <atomic>
#include <map>

#include "devserver/content_folder.h"
#include "devserver/http/http_server.h"
#include "engine/error.h"
#include "engine/mutex.h"

namespace devserver {

struct ContentServer::Impl {
  Options options;
  std::atomic<int> files{0};  // set again by Reload

  mutable engine::Mutex mutex;
  std::map<std::string, int> missing ORB_GUARDED_BY(mutex);  // served path -> requests left (kEveryRequest: all)
  std::vector<Request> requests ORB_GUARDED_BY(mutex);

  // Last, so it is destroyed first: its handler threads, which record into `requests`, are
  // joined before the members they use go.
  HttpServer http;

  explicit Impl(Options o) : options(std::move(o)), http(options.port, {}, options.http) {}

  // Whether this request of `path` meets a 404 fault (and counts it).
  bool TakeMissing(const std::string& path) ORB_REQUIRES(mutex) {
    // With times 2, the first two requests of the path get a 404 and the entry is erased on the
    // second, so the third gets the file.
    auto it = missing.find(path);
    if (it == missing.end()) return false;
    if (it->second != Fault::kEveryRequest && --it->second == 0) missing.erase(it);
    return true;
  }

  HttpReply Serve(const std::string& path, const HttpReply& file) {
    // A copy, because a fault rewrites the reply and later requests need the file intact.
    HttpReply reply = file;
    Request record;
    {
      engine::MutexLock lock(mutex);
      if (TakeMissing(path)) {
        reply.status = 404;
        reply.body = "not found: " + path + " (fault 404)";
        reply.contentType = "text/plain";
      }
      // Filled after the fault is applied, so the size is that of the 404 text when one was sent.
      // Sharing the lock with the count keeps records in the order in which faults were met.
      record = {path, reply.status, reply.body.size()};
      requests.push_back(record);
    }
    // Outside the lock, so the hook can call requests() or AddFault without deadlocking.
    if (options.onRequest) options.onRequest(record);
    return reply;
  }
};

ContentServer::ContentServer(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {
  Reload(impl_->options.groups);
}

void ContentServer::Reload(std::vector<PackedGroup> groups) {
  // Reading comes first: if it throws, the groups and routes are still the old ones.
  auto files = ReadFolder(impl_->options.folder);
  impl_->options.groups = std::move(groups);
  for (auto& file : files) {
    // The raw pointer stays valid because the HTTP server is a member of Impl and is destroyed
    // before the rest of it. Faults are keyed by path, so they carry over to the new file.
    impl_->http.Route("GET", file.path, [impl = impl_.get(), path = file.path, reply = std::move(file.reply)](const HttpRequest&) {
      return impl->Serve(path, reply);
    });
  }
  impl_->files = static_cast<int>(files.size());
}

ContentServer::~ContentServer() = default;

int ContentServer::port() const { return impl_->http.port(); }
std::string ContentServer::url() const { return impl_->http.url("/"); }
int ContentServer::fileCount() const { return impl_->files; }

void ContentServer::AddFault(const Fault& fault) {
  if (fault.kind != FaultKind::Missing) throw engine::HostError("the content server has only 404 faults, not " + FaultName(fault));
  std::vector<std::string> paths;
  std::string known;
  for (const auto& group : impl_->options.groups) {
    // A name can match a manifest and bundles in several groups; each matching path gets its own
    // full count.
    if (group.name == fault.text) paths.push_back("/" + group.manifestPath);
    known += (known.empty() ? "" : ", ") + group.name;
    for (const auto& bundle : group.bundles) {
      if (bundle.name == fault.text) paths.push_back("/" + bundle.path);
      known += ", " + bundle.name;
    }
  }
  if (paths.empty())
    throw engine::HostError("fault " + FaultName(fault) + ": no manifest or bundle is named '" + fault.text + "' (there are: " +
                            known + ")");
  engine::MutexLock lock(impl_->mutex);
  // Adding a fault for a path that already has one replaces the remaining count instead of adding
  // to it.
  for (const auto& path : paths) impl_->missing[path] = fault.times;
}

void ContentServer::ClearFaults() {
  engine::MutexLock lock(impl_->mutex);
  impl_->missing.clear();
}

std::vector<ContentServer::Request> ContentServer::requests() const {
  engine::MutexLock lock(impl_->mutex);
  return impl_->requests;
}

}  // namespace devserver
