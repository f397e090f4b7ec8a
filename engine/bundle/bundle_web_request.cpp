#include "engine/bundle/bundle_web_request.h"

#include <curl/curl.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "engine/debug.h"

namespace engine {
namespace {

void InitCurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// The bundle's name for logs: the URL's last path segment.
std::string NameOf(const std::string& url) {
  auto q = url.find_first_of("?#");
  std::string path = url.substr(0, q);
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

struct HttpSink {
  BundleWebRequest* self;
  BundleCache::Writer* writer;
  ContentHasher* hasher;
  std::string* bytes;
  std::atomic<bool>* cancel;
  std::atomic<float>* progress;
  std::string failure;
};

}  // namespace

std::shared_ptr<BundleWebRequest> BundleWebRequest::Get(std::string url, CacheKey key) {
  return std::make_shared<BundleWebRequest>(std::move(url), key);
}

BundleWebRequest::BundleWebRequest(std::string url, CacheKey key)
    : url_(std::move(url)), key_(key), entryPath_(BundleCache::EntryPath(url_, key_)), bundleName_(NameOf(url_)) {
  worker_ = std::thread([this] { Work(); });
}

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
  finished_.store(true, std::memory_order_release);
}

std::string BundleWebRequest::Fetch(BundleCache::Writer& writer, ContentHasher& hasher) {
  if (StartsWith(url_, "http://") || StartsWith(url_, "https://")) return FetchHttp(writer, hasher);
  if (StartsWith(url_, "file://")) return FetchFile(url_.substr(7), writer, hasher);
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
  if (ec || total > kMaxBundleBytes) {
    error_ = "cannot fetch " + path + ": " + (ec ? ec.message() : "larger than a bundle may be");
    return {};
  }
  std::string bytes;
  bytes.reserve(total);
  std::string chunk(1 << 20, '\0');
  while (in && !cancel_.load()) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    auto n = static_cast<std::size_t>(in.gcount());
    if (n == 0) break;
    writer.Append(chunk.data(), n);
    hasher.Update(std::span(reinterpret_cast<const std::uint8_t*>(chunk.data()), n));
    bytes.append(chunk.data(), n);
    if (total > 0) progress_.store(static_cast<float>(bytes.size()) / static_cast<float>(total));
  }
  if (cancel_.load()) error_ = "fetch of " + url_ + " aborted";
  else if (in.bad()) error_ = "cannot read " + path + ": " + std::strerror(errno);
  return bytes;
}

std::string BundleWebRequest::FetchHttp(BundleCache::Writer& writer, ContentHasher& hasher) {
  InitCurl();
  std::string bytes;
  HttpSink sink{this, &writer, &hasher, &bytes, &cancel_, &progress_, {}};
  CURL* curl = curl_easy_init();
  if (!curl) {
    error_ = "cannot fetch " + url_ + ": the HTTP client failed to start";
    return {};
  }
  auto onData = +[](char* data, size_t size, size_t count, void* user) -> size_t {
    auto* s = static_cast<HttpSink*>(user);
    size_t n = size * count;
    if (s->bytes->size() + n > kMaxBundleBytes) {
      s->failure = "larger than a bundle may be";
      return 0;
    }
    try {
      s->writer->Append(data, n);
    } catch (const std::exception& e) {
      s->failure = e.what();
      return 0;
    }
    s->hasher->Update(std::span(reinterpret_cast<const std::uint8_t*>(data), n));
    s->bytes->append(data, n);
    return n;
  };
  auto onProgress = +[](void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) -> int {
    auto* s = static_cast<HttpSink*>(user);
    if (total > 0) s->progress->store(static_cast<float>(now) / static_cast<float>(total));
    return s->cancel->load() ? 1 : 0;
  };
  curl_easy_setopt(curl, CURLOPT_URL, url_.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onData);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &sink);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 15L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 30L);
  CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  if (rc == CURLE_ABORTED_BY_CALLBACK) error_ = "fetch of " + url_ + " aborted";
  else if (rc == CURLE_WRITE_ERROR && !sink.failure.empty()) error_ = "cannot fetch " + url_ + ": " + sink.failure;
  else if (rc != CURLE_OK) error_ = "cannot fetch " + url_ + ": " + curl_easy_strerror(rc);
  else if (status >= 400) error_ = "cannot fetch " + url_ + ": HTTP " + std::to_string(status);
  return bytes;
}

bool BundleWebRequest::isDone() {
  if (collected_) return true;
  if (!finished_.load(std::memory_order_acquire)) return false;
  worker_.join();
  collected_ = true;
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
