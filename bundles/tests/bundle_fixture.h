// Shared by the bundle tests: a world on a virtual clock with a real on-disk cache, a loopback
// content server, bundles made on the fly, and a raw server that can stall or cut a download.
#pragma once

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "bundles/asset_bundle_group.h"
#include "bundles/asset_bundle_local_hash.h"
#include "devserver/http/http_server.h"
#include "engine/application.h"
#include "engine/bundle/container.h"
#include "engine/bundle/manifest.h"
#include "engine/bundle/manifest_signature.h"
#include "engine/bundle/signature.h"
#include "engine/resources.h"
#include "engine/testing/world_test.h"

namespace bundles_test {

inline std::string MakeBundle(const std::map<std::string, std::string>& texts) {
  engine::BundleWriter w;
  for (const auto& [path, text] : texts) w.Add(path, "TextAsset", text);
  return w.Finish();
}

// How a crafted manifest bundle is signed: by whom, for which group, under which sequence.
struct Signing {
  std::string secretKey;  // empty: unsigned
  std::string group = "Bundles";
  std::uint64_t sequence = 1;
};

inline std::string MakeManifestBundle(const std::vector<std::pair<std::string, std::string>>& bundles,
                                      const Signing& signing = {}) {
  std::vector<engine::AssetBundleManifest::Bundle> list;
  for (const auto& [name, bytes] : bundles) list.push_back({name, engine::ContentHash(bytes), bytes.size()});
  std::string text = engine::AssetBundleManifest::Serialize(list);
  engine::BundleWriter w;
  w.Add(engine::AssetBundleManifest::kAssetPath, engine::AssetBundleManifest::kTypeName, text);
  if (!signing.secretKey.empty())
    w.Add(engine::AssetBundleManifest::kSignaturePath, "TextAsset",
          engine::ManifestSignature::Sign(signing.secretKey, signing.group, signing.sequence, text).Serialize());
  return w.Finish();
}

// The peak resident memory of this process so far, in KiB.
inline long PeakRssKiB() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Answers every GET with a 200 of `body`'s full length but sends only the first `sendFirst`
// bytes; then either waits for Release() and sends the rest, or (cut) closes the connection.
class PartialServer {
 public:
  PartialServer(std::string body, std::size_t sendFirst, bool cut) : body_(std::move(body)), first_(sendFirst), cut_(cut) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd_, 4);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~PartialServer() {
    Release();
    ::shutdown(fd_, SHUT_RDWR);  // wakes a pending accept
    thread_.join();
    ::close(fd_);
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    cv_.notify_all();
  }

 private:
  void Serve() {
    int c = ::accept(fd_, nullptr, nullptr);
    if (c < 0) return;
    char buf[4096];
    std::string request;
    while (request.find("\r\n\r\n") == std::string::npos) {
      ssize_t n = ::read(c, buf, sizeof buf);
      if (n <= 0) break;
      request.append(buf, static_cast<std::size_t>(n));
    }
    std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body_.size()) + "\r\nConnection: close\r\n\r\n";
    Send(c, head + body_.substr(0, first_));
    if (!cut_) {
      std::unique_lock lock(mutex_);
      cv_.wait(lock, [&] { return released_; });
      lock.unlock();
      Send(c, body_.substr(first_));
    }
    ::close(c);
  }
  static void Send(int c, const std::string& s) {
    std::size_t done = 0;
    while (done < s.size()) {
      ssize_t n = ::send(c, s.data() + done, s.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return;
      done += static_cast<std::size_t>(n);
    }
  }
  std::string body_;
  std::size_t first_;
  bool cut_;
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool released_ = false;
};

class BundleTest : public engine::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    engine::Application::platform(engine::RuntimePlatform::LinuxPlayer);
    std::filesystem::create_directories(packagedDir());
    std::filesystem::create_directories(resourcesDir() + "/Build");
    engine::Resources::SetRoot(resourcesDir());
    AssetBundleLoader::errorReport = [this](const std::string& text) { reports.push_back(text); };
    // Process-wide state, so that the tests also pass when run together in one process.
    AssetBundleLocalHash::isLoaded = false;
    AssetBundleLocalHash::dict.clear();
    AssetBundleGroup::SetManifestPublicKey("");
  }
  void TearDown() override {
    AssetBundleLoader::errorReport = nullptr;
    AssetBundleGroup::SetManifestPublicKey("");
    WorldTest::TearDown();
  }
  std::string packagedDir() const { return engine::Application::streamingAssetsPath(); }
  std::string resourcesDir() const { return tempDir() + "/resources"; }

  void Serve(const std::string& path, std::string bytes) {
    server().Route("GET", path, devserver::HttpReply{200, std::move(bytes), "application/octet-stream"});
  }
  void Package(const std::string& name, const std::string& bytes) {
    auto path = std::filesystem::path(packagedDir()) / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  void WriteAssetsHash(const std::string& text) {
    std::ofstream(resourcesDir() + "/Build/assetsHash.txt", std::ios::binary) << text;
    engine::Resources::SetRoot(resourcesDir());
  }
  // Waits on work of real threads (fetches, reads): bounded by real time only, so that a busy
  // machine slows the test down instead of failing it.
  bool WaitFor(const std::function<bool()>& done) { return runUntil(done, 1e9, 1.0 / 30, 20); }
  bool Wait(const std::shared_ptr<AssetBundleGroupRequest>& req) {
    return WaitFor([&] { return req->isDone; });
  }

  // Made on first use: a server stopped before its loop has started would never stop.
  devserver::HttpServer& server() {
    if (!server_) server_.emplace();
    return *server_;
  }
  std::vector<std::string> reports;

 private:
  std::optional<devserver::HttpServer> server_;
};

}  // namespace bundles_test
