/*
 * Loads one bundle on a worker thread and turns it into an AssetBundle on the thread that polls.
 * Work tries the cache entry first; failing that, Fetch picks HTTP or the file system by the URL's
 * prefix, and each piece goes to the cache writer, the hasher and an in-memory string. The hash
 * and format checks then decide whether the entry is committed. The result fields have no lock:
 * the worker's release store to finished_ and isDone's acquire load hand them over.
 */
#include "engine/bundle/bundle_web_request.h"

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/debug.h"
#include "engine/web/curl_handle.h"

namespace engine {
namespace {


// The bundle's name for logs: the URL's last path segment.
std::string NameOf(const std::string& url) {
  auto q = url.find_first_of("?#");
  std::string path = url.substr(0, q);
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

struct Progress {
  std::atomic<bool>* cancel;
  std::atomic<float>* progress;
};

}  // namespace

web::TransferPolicy& BundleWebRequest::fetchPolicy() {
  static web::TransferPolicy policy = [] {
    web::TransferPolicy p;
    p.bodyLimit = kMaxBundleBytes;
    return p;
  }();
  return policy;
}

std::shared_ptr<BundleWebRequest> BundleWebRequest::Get(std::string url, CacheKey key, std::uint64_t listedSize) {
  return std::make_shared<BundleWebRequest>(std::move(url), key, listedSize);
}

BundleWebRequest::BundleWebRequest(std::string url, CacheKey key, std::uint64_t listedSize)
    : url_(std::move(url)), key_(key), entryPath_(BundleCache::EntryPath(url_, key_)), bundleName_(NameOf(url_)),
      policy_(fetchPolicy()) {
  // A listed size can only lower the limit: under a policy limit of 1 GiB, 5000 makes it 5000 and
  // 2 GiB leaves it alone.
  if (listedSize > 0) policy_.bodyLimit = std::min(policy_.bodyLimit, listedSize);
  // Started in the body, not the initializer list, because the flags declared after worker_ must
  // be initialized before Work touches them.
  worker_ = std::thread([this] { Work(); });
}

// The join is required: Work uses this object's members, and destroying a joinable std::thread
// terminates the program.
BundleWebRequest::~BundleWebRequest() {
  cancel_.store(true);
  if (worker_.joinable()) worker_.join();
}

void BundleWebRequest::Work() {
  try {
    if (auto cached = BundleCache::ReadEntry(entryPath_, url_)) {
      try {
        container_ = BundleContainer::Parse(std::move(cached));
        fromCache_ = true;
      } catch (const BundleFormatError&) {
        std::error_code ec;
        std::filesystem::remove(entryPath_, ec);  // intact but unreadable: drop and fetch again
      }
    }
    if (!container_) {
      BundleCache::Writer writer(entryPath_);
      ContentHasher hasher;
      auto bytes = std::make_shared<std::string>(Fetch(writer, hasher));
      // Skipped after a failed fetch, whose partial bytes would replace the real cause with a hash
      // mismatch.
      if (error_.empty() && key_.isHash) {
        Hash128 got = hasher.Final();
        if (got != key_.hash)
          error_ = "bundle " + url_ + " failed its integrity check: expected hash " + key_.hash.ToString() + ", got " +
                   got.ToString();
      }
      if (error_.empty()) {
        try {
          container_ = BundleContainer::Parse(bytes);
        } catch (const BundleFormatError& e) {
          error_ = "bundle " + url_ + " is not a valid bundle: " + e.what();
        }
      }
      if (container_) {
        try {
          writer.Commit();
        } catch (const std::exception& e) {
          Debug::LogWarning(Format("bundle {0} loaded but not cached: {1}", url_, e.what()));
        }
      }
    }
  } catch (const std::exception& e) {
    error_ = e.what();
    container_.reset();
  }
  progress_.store(1);
  // Must stay the worker's last write: once isDone sees it, the main thread reads and moves the
  // results.
  finished_.store(true, std::memory_order_release);
}

std::string BundleWebRequest::Fetch(BundleCache::Writer& writer, ContentHasher& hasher) {
  if (url_.starts_with("http://") || url_.starts_with("https://")) return FetchHttp(writer, hasher);
  if (url_.starts_with("file://")) return FetchFile(url_.substr(7), writer, hasher);
  if (url_.find("://") != std::string::npos) {
    error_ = "cannot fetch " + url_ + ": unsupported URL scheme";
    return {};
  }
  return FetchFile(url_, writer, hasher);
}

std::string BundleWebRequest::FetchFile(const std::string& path, BundleCache::Writer& writer, ContentHasher& hasher) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error_ = "Couldn't open file " + path + ": " + std::strerror(errno);
    return {};
  }
  std::error_code ec;
  auto total = std::filesystem::file_size(path, ec);
  const std::string tooLarge = "cannot fetch " + path + ": the file is larger than the limit of " +
                               web::DescribeBytes(policy_.bodyLimit);
  if (ec) {
    error_ = "cannot fetch " + path + ": " + ec.message();
    return {};
  }
  if (total > policy_.bodyLimit) {
    error_ = tooLarge;
    return {};
  }
  std::string bytes;
  bytes.reserve(total);
  std::string chunk(1 << 20, '\0');
  // A short last read sets the stream's fail state yet still delivers gcount() bytes, so a 2.5 MiB
  // file passes as 1, 1 and 0.5 MiB before the condition ends the loop.
  while (in && !cancel_.load()) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    auto n = static_cast<std::size_t>(in.gcount());
    if (n == 0) break;
    if (bytes.size() + n > policy_.bodyLimit) {  // the file grew while it was read
      error_ = tooLarge;
      return {};
    }
    writer.Append(chunk.data(), n);
    hasher.Update(std::span(reinterpret_cast<const std::uint8_t*>(chunk.data()), n));
    bytes.append(chunk.data(), n);
    if (total > 0) progress_.store(static_cast<float>(bytes.size()) / static_cast<float>(total));
  }
  // An aborted read must set error_, or Work would go on to check and parse a partial bundle.
  // Reaching the end sets failbit too, so only bad() counts as a read error.
  if (cancel_.load()) error_ = "fetch of " + url_ + " aborted";
  else if (in.bad()) error_ = "cannot read " + path + ": " + std::strerror(errno);
  return bytes;
}

std::string BundleWebRequest::FetchHttp(BundleCache::Writer& writer, ContentHasher& hasher) {
  std::string bytes;
  web::CurlHandle curl(url_, policy_, [&](std::string_view piece) {
    writer.Append(piece.data(), piece.size());
    hasher.Update(std::span(reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size()));
    bytes.append(piece);
  });
  if (curl.get() == nullptr) {
    error_ = "cannot fetch " + url_ + ": " + curl.FailureText(CURLE_FAILED_INIT);
    return {};
  }
  Progress progress{&cancel_, &progress_};
  // The unary plus makes the lambda a plain function pointer, which the variadic curl_easy_setopt
  // needs. The total is 0 while the length is unknown; returning 1 ends the transfer with
  // CURLE_ABORTED_BY_CALLBACK.
  auto onProgress = +[](void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) noexcept -> int {
    auto* p = static_cast<Progress*>(user);
    if (total > 0) p->progress->store(static_cast<float>(now) / static_cast<float>(total));
    return p->cancel->load() ? 1 : 0;
  };
  curl_easy_setopt(curl.get(), CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl.get(), CURLOPT_XFERINFOFUNCTION, onProgress);
  curl_easy_setopt(curl.get(), CURLOPT_XFERINFODATA, &progress);
  CURLcode rc = curl_easy_perform(curl.get());
  long status = curl.responseCode();
  // An HTTP error page can arrive with CURLE_OK and its body already in the writer, so the status
  // must set error_ to stop the commit.
  if (rc == CURLE_ABORTED_BY_CALLBACK) error_ = "fetch of " + url_ + " aborted";
  else if (rc != CURLE_OK) error_ = "cannot fetch " + url_ + ": " + curl.FailureText(rc);
  else if (status >= 400) error_ = "cannot fetch " + url_ + ": HTTP " + std::to_string(status);
  return bytes;
}

// The first poll after the worker finished joins it, ends the outside wait and builds the bundle.
// Later calls stop at collected_, since a second join would throw.
bool BundleWebRequest::isDone() {
  if (collected_) return true;
  if (!finished_.load(std::memory_order_acquire)) return false;
  worker_.join();
  collected_ = true;
  waiting_.Release();
  if (error_.empty() && container_) bundle_ = std::make_shared<AssetBundle>(bundleName_, std::move(*container_));
  container_.reset();
  return true;
}

float BundleWebRequest::progress() { return isDone() ? 1.0f : progress_.load(); }

const std::string& BundleWebRequest::error() {
  isDone();
  return error_;
}

const std::shared_ptr<AssetBundle>& BundleWebRequest::assetBundle() {
  isDone();
  return bundle_;
}

bool BundleWebRequest::fromCache() {
  isDone();
  return fromCache_;
}

}  // namespace engine
