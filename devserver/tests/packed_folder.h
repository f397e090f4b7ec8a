// Test helpers: a folder of packed groups made by the content pipeline, and blocking HTTP
// calls through the engine's web requests (the client's own transport) with a deadline.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace devserver::testing {

// Packs a "Bundles" group (bundles "texts" holding `text`, and "data") and a "LuaPlugins" group
// (bundle "demo") from sources under `root`/src into `root`/served; returns the served folder.
std::filesystem::path PackTestContent(const std::filesystem::path& root, const std::string& text = "hello");

struct Answer {
  long status = 0;    // 0 when nothing was answered
  std::string error;  // the web request's error text; empty on success
  std::string body;
};

// A device description as the client posts it (the fields the server reads, and a few more).
std::string DeviceDescription(const std::string& accountId = "player-1");

// Runs the request to its end (frame starts pumped), at most 10 s; none past the deadline.
std::optional<Answer> Post(const std::string& url, const std::string& body = DeviceDescription());
std::optional<Answer> Get(const std::string& url);

}  // namespace devserver::testing
