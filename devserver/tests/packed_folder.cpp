/*
 * Builds small packed content for the tests and runs web requests to their end on the calling
 * thread. Packing writes plain source files first and then runs the real packer once per group, so
 * the servers read what the pipeline really produces. Post and Get both hand an unsent request to
 * one loop, which sends it, pumps posted work and stops at a deadline.
 */
#include "devserver/tests/packed_folder.h"

#include <chrono>
#include <fstream>
#include <thread>

#include "bundles/pack/packer.h"
#include "engine/main_thread.h"
#include "engine/web/web_request.h"

namespace devserver::testing {
namespace fs = std::filesystem;
namespace {

// Creates missing parent folders and replaces an existing file, so a second pack under the same
// root picks up the new text.
void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

void PackGroup(const fs::path& source, const fs::path& out, const std::string& group) {
  pack::Options options;
  options.contentDir = source.string();
  options.outDir = out.string();
  options.manifestName = group;
  options.level = 1;
  pack::Pack(options);
}

std::optional<Answer> Run(engine::WebRequest request) {
  request.Send();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The thread that waits is also the one that has to run posted work; sleeping without RunPosted
  // would end at the deadline.
  while (!request.isDone()) {
    if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    engine::MainThread::RunPosted();
  }
  // A failed request still gives an Answer, with its error text filled in; only the deadline gives
  // an empty optional.
  return Answer{request.responseCode(), request.error(), request.downloadHandler().text()};
}

}  // namespace

fs::path PackTestContent(const fs::path& root, const std::string& text) {
  fs::path src = root / "src";
  Write(src / "bundles" / "texts" / "Text" / "greeting.txt", text);
  Write(src / "bundles" / "data" / "Data" / "table.csv", "id,name\n1,one\n");
  Write(src / "plugins" / "demo" / "main.lua.txt", "return {}\n");
  fs::path served = root / "served";
  PackGroup(src / "bundles", served / "Bundles", "Bundles");
  PackGroup(src / "plugins", served / "LuaPlugins", "LuaPlugins");
  return served;
}

std::string DeviceDescription(const std::string& accountId) {
  return R"({"packageName":"com.zeltravon.orbelline.quick","version":"1.0","platform":"Android","accountId":")" + accountId +
         R"(","accountType":"quick"})";
}

std::optional<Answer> Post(const std::string& url, const std::string& body) {
  return Run(engine::WebRequest::Post(url, body, "application/json"));
}

std::optional<Answer> Get(const std::string& url) { return Run(engine::WebRequest::Get(url)); }

}  // namespace devserver::testing
