// engine::BundleWebRequest: fetches the bundle of a URL under a cache key through the engine
// bundle cache. From the cache when it holds an intact, unexpired entry; otherwise from the
// URL (http/https by download; "file://" URLs and plain paths from the file system) into the
// cache. A hash-mode fetch whose bytes do not hash to the key's hash fails and caches nothing;
// bytes that are not a valid bundle fail and are not cached. The work runs on a worker thread;
// the result appears on the main thread when a poll (isDone, keepWaiting) sees it finished, so
// a routine polling once per frame sees it at a frame boundary; until then the fetch counts as
// an outside wait (engine::OutsideWait). Destroying a request that is still running aborts it
// (the worker is joined; its temp file is removed).
//
// Bounds: a fetch stops as soon as it passes the bundle's listed size (when the caller gives
// one) or the largest bundle size, and HTTP fetches follow the settings of fetchPolicy() (the
// engine's one transfer policy): a server that trickles or stalls fails the fetch.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "engine/bundle/asset_bundle.h"
#include "engine/bundle/bundle_cache.h"
#include "engine/time.h"
#include "engine/web/transfer_policy.h"

namespace engine {

class BundleWebRequest {
 public:
  // The largest bundle a fetch accepts.
  static constexpr std::uint64_t kMaxBundleBytes = 1ull << 30;

  // The rules of every fetch started from now on (a setting; main thread): connect timeout,
  // low-speed limit (default: under 1 KiB/s for 30 s fails) and deadline (default: none); its
  // body limit is the largest bundle a fetch accepts (kMaxBundleBytes).
  static web::TransferPolicy& fetchPolicy();

  // `listedSize`: the bundle's size as its manifest lists it; a fetch stops past it. 0: not listed.
  static std::shared_ptr<BundleWebRequest> Get(std::string url, CacheKey key, std::uint64_t listedSize = 0);
  BundleWebRequest(std::string url, CacheKey key, std::uint64_t listedSize = 0);
  ~BundleWebRequest();
  BundleWebRequest(const BundleWebRequest&) = delete;
  BundleWebRequest& operator=(const BundleWebRequest&) = delete;

  const std::string& url() const { return url_; }
  bool isDone();
  bool keepWaiting() { return !isDone(); }
  // 0..1 while running (bytes so far / bytes expected), 1 once done.
  float progress();
  // Empty on success; otherwise what failed, for which URL.
  const std::string& error();
  // The fetched bundle; none on error.
  const std::shared_ptr<AssetBundle>& assetBundle();
  // Whether the bytes came from the cache rather than the URL.
  bool fromCache();

 private:
  void Work();
  std::string Fetch(BundleCache::Writer& writer, ContentHasher& hasher);
  std::string FetchHttp(BundleCache::Writer& writer, ContentHasher& hasher);
  std::string FetchFile(const std::string& path, BundleCache::Writer& writer, ContentHasher& hasher);

  const std::string url_;
  const CacheKey key_;
  const std::string entryPath_;
  const std::string bundleName_;
  web::TransferPolicy policy_;  // this fetch's copy, its body limit the listed size when given
  OutsideWait waiting_;  // from the start until the main thread has seen the fetch finished
  std::thread worker_;
  std::atomic<bool> cancel_{false};
  std::atomic<bool> finished_{false};
  std::atomic<float> progress_{0};
  // Written by the worker before finished_, read by the main thread after.
  std::string error_;
  std::optional<BundleContainer> container_;
  bool fromCache_ = false;
  bool collected_ = false;
  std::shared_ptr<AssetBundle> bundle_;
};

}  // namespace engine
