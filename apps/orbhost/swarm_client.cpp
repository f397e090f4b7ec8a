/*
 * Boots one client, holds one session and records both in a result file. RunSwarmClient sets the
 * client up and runs the boot while BootStepProbe reports each new loading step; a finished boot
 * leads on to RunSession, whose frame callback sends requests and notes replies and failures.
 * Everything is collected in one Measure, which saves at the main stages and about once a second
 * during the session. Durations use the steady clock, while the seconds of the series use wall
 * time, because they count from a start time handed in from outside.
 */
#include "apps/orbhost/swarm_client.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "apps/orbhost/client_setup.h"
#include "apps/orbhost/headless_boot.h"
#include "boot/server_records.h"
#include "boot/version_updater.h"
#include "bundles/asset_bundle_group.h"
#include "engine/application.h"
#include "engine/component.h"
#include "engine/error.h"
#include "engine/game_object.h"
#include "engine/world.h"
#include "loadtest/merge.h"
#include "loadtest/result.h"
#include "lua_host/lua_manager.h"
#include "lua_host/script_sources.h"
#include "network/io/net_engine_wrapper.h"

namespace orbhost {
namespace {

using Clock = std::chrono::steady_clock;
using loadtest::ErrorKind;

// A negative duration is raised to 0 before the cast, which would otherwise wrap it to a huge
// unsigned number.
std::uint64_t Micros(Clock::duration d) {
  return static_cast<std::uint64_t>(std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::microseconds>(d).count()));
}

std::uint64_t UnixMs() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

// The loading screen's step codes under the names the report shows ("boot.<name>"); the time
// before the first step (the terms and the channel login) is "login".
std::string StepName(const std::string& code) {
  static const std::map<std::string, std::string> names = {{"101", "account"},       {"201", "manifest"},
                                                          {"202", "bundles"},       {"203", "plugins_manifest"},
                                                          {"301", "game"}};
  auto it = names.find(code);
  // A code outside the table keeps at most its first 8 characters, so "999" is reported as
  // "step_999".
  return it != names.end() ? it->second : "step_" + code.substr(0, 8);
}

// Watches the loading screen once a frame and reports each new step code with when it was
// first seen. It survives scene loads, as the loading screen does.
class BootStepProbe : public engine::MonoBehaviour {
 public:
  std::function<void(const std::string&, Clock::time_point)> onStep;
  void Update() override {
    // Looked up anew each frame, because the screen may not exist yet or may already be gone; no
    // pointer to it is kept between frames.
    engine::GameObject* screen = engine::GameObject::Find("LoadingScreen");
    VersionUpdater* updater = screen ? screen->GetComponent<VersionUpdater>() : nullptr;
    if (!updater || updater->lastStep().empty() || updater->lastStep() == last_) return;
    last_ = updater->lastStep();
    if (onStep) onStep(last_, Clock::now());
  }

 private:
  std::string last_;
};

// What one client measures, and its file.
class Measure {
 public:
  // Keeps a reference to the options, so they must outlive this object.
  explicit Measure(const SwarmClientOptions& o) : options_(o) {
    result_.run = o.run;
    result_.clientsTotal = o.clients;
    result_.clients = 1;
    result_.startedMs = o.startMs;
  }
  // Whole seconds since the run's start: with startMs 1000000, a clock at 1002500 gives 2. A clock
  // still before the start gives 0, and late times all fall into the last slot, so the index stays
  // below kMaxSeconds.
  std::uint32_t Second() const {
    const std::uint64_t now = UnixMs();
    const std::uint64_t s = now > options_.startMs ? (now - options_.startMs) / 1000 : 0;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(s, loadtest::kMaxSeconds - 1));
  }
  loadtest::Result& result() { return result_; }
  void Error(ErrorKind kind, const std::string& detail) { result_.RecordError(Second(), kind, detail); }
  // Written whole each time: the coordinator reads it while the client runs.
  void Save() { loadtest::WriteResultFile(options_.out, result_); }
  // Once a second at most.
  void SaveNow(Clock::time_point now) {
    if (now < nextSave_) return;
    nextSave_ = now + std::chrono::seconds(1);
    Save();
  }

 private:
  const SwarmClientOptions& options_;
  loadtest::Result result_;
  Clock::time_point nextSave_ = Clock::now();
};

// The session server the boot's answer names: its default entry, else the first (as the
// starter game's plugin picks it).
const ServerInfoSubData* SessionServerOf(const VersionInfoData* info) {
  if (!info || !info->rstInfo || !info->rstInfo->serverInfos || info->rstInfo->serverInfos->empty()) return nullptr;
  const auto& servers = *info->rstInfo->serverInfos;
  for (const auto& s : servers)
    if (s.defaultServer) return &s;
  return &servers.front();
}

// Records exactly one error for a boot that did not finish. The first matching cause wins: a
// dialog, then a fatal Lua error, then a plugin that failed to launch, and only then the failure
// text, where the wording "did not finish in" separates a timeout from a crash. Changing that
// wording in the boot code would change the kind reported here.
void RecordBootEnd(const BootOutcome& outcome, Measure& m) {
  if (outcome.finished) return;
  const lua::LuaError* lua = FatalLuaError();
  if (!outcome.dialog.empty()) m.Error(ErrorKind::kDialog, outcome.dialog);
  else if (lua) m.Error(ErrorKind::kLua, lua->message);
  else if (!LuaManager::failedLaunches().empty())
    m.Error(ErrorKind::kLua, "the plugin '" + LuaManager::failedLaunches().front() + "' failed to start");
  else if (outcome.failure.find("did not finish in") != std::string::npos) m.Error(ErrorKind::kTimeout, "boot: " + outcome.failure);
  else m.Error(ErrorKind::kCrash, "boot: " + outcome.failure);
}

// The session: logs on as the client's player, then one request every requestEvery seconds
// until the duration has passed; requests still unanswered then get their timeout's worth of
// time before they count as timed out.
void RunSession(const SwarmClientOptions& o, Measure& m) {
  const ServerInfoSubData* server = SessionServerOf(VersionUpdater::versionInfo.get());
  if (!server) {
    m.Error(ErrorKind::kLogon, "the boot's answer names no session server");
    return;
  }
  // Rounds to whole seconds with a minimum of 1: 2.4 gives 2, 2.5 gives 3 and 0.2 gives 1.
  const int timeout = std::max(1, static_cast<int>(o.requestTimeout + 0.5));
  auto net = std::make_unique<NetEngine::io::NetEngineWrapper>(server->serverHost, server->serverPort, timeout);
  bool loggedOn = false, failed = false;
  // These callbacks write to locals of this function, so the engine has to be stopped and
  // destroyed before the function returns, as its last lines do.
  net->registOnChannelLogon([&](std::int64_t, const NetEngine::Bytes&) { loggedOn = true; });
  net->registOnFailed(NetEngine::io::OnFailed([&] { failed = true; }));
  net->start(NetEngine::io::NetEngineWrapper::toBytes(SwarmPlayerId(o.index)));

  const auto begun = Clock::now();
  const auto end = begun + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.duration));
  const auto every = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.requestEvery));
  // One second longer than the request timeout, so the engine can report a late request itself
  // before the loop gives up on it. With a timeout of 2 the loop ends at most about 3 seconds
  // after the duration, and the logon limit is 12 seconds.
  const auto grace = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.requestTimeout + 1));
  const auto logonLimit = std::chrono::seconds(10) + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.requestTimeout));
  auto next = begun;
  // Request index -> when it was sent; answered or failed ones leave it.
  auto pending = std::make_shared<std::map<int, Clock::time_point>>();
  const NetEngine::Bytes payload = NetEngine::io::NetEngineWrapper::toBytes(SwarmPlayerId(o.index));
  bool ended = false;
  std::uint32_t lastSecond = m.Second();
  // Runs once per frame until it returns true. The failure checks come first and set `ended`, so
  // nothing more is sent or counted after one of them.
  engine::World::Get().Run([&] {
    const auto now = Clock::now();
    if (const lua::LuaError* error = FatalLuaError()) {
      m.Error(ErrorKind::kLua, error->message);
      ended = true;
      return true;
    }
    if (failed) {
      m.Error(ErrorKind::kLogon, loggedOn ? "the session ended: the channel failed" : "the session server refused the logon");
      ended = true;
      return true;
    }
    if (!loggedOn && now - begun > logonLimit) {
      m.Error(ErrorKind::kTimeout, "logon: no reply from the session server");
      ended = true;
      return true;
    }
    // When the second changes, the state seen now is stored for the second just left: 1 if logged
    // on and still connected, else 0.
    const std::uint32_t second = m.Second();
    if (second != lastSecond) {
      m.result().RecordSessions(lastSecond, loggedOn && net->isConnected() ? 1 : 0);
      lastSecond = second;
    }
    if (loggedOn && now < end && now >= next) {
      // Sending every second, a due time of 5.0 met at 5.03 moves to 6.0, which keeps the rhythm.
      // Met only at 7.4, 6.0 has already passed, so the next send is due at 8.4.
      next += every;
      if (next <= now) next = now + every;  // a slow frame skips sends rather than bursting
      const auto sent = Clock::now();
      int index = net->send(kSwarmRequestOpCode, payload, [&m, pending, sent](bool done, const std::optional<NetEngine::Bytes>&, int msgIdx) {
        pending->erase(msgIdx);
        if (done) m.result().RecordRequest(m.Second(), Micros(Clock::now() - sent));
        else m.Error(ErrorKind::kTimeout, "session request");
      });
      // Only a non-zero index is tracked as pending; a reply or timeout removes it again through
      // msgIdx.
      if (index != 0) (*pending)[index] = sent;
    }
    m.SaveNow(now);
    // After the duration the loop waits for open requests, but no longer than the grace time.
    return now >= end && (pending->empty() || now >= end + grace);
  });
  m.result().RecordSessions(m.Second(), 0);
  // Requests left after the grace time count as timed out, one error each. When the session broke
  // off early, its single error already stands for them.
  if (!ended)
    for (std::size_t i = 0; i < pending->size(); ++i) m.Error(ErrorKind::kTimeout, "session request");
  pending->clear();
  net->stop();
  net.reset();
}

}  // namespace

std::string SwarmPlayerId(std::uint64_t index) { return "swarm-" + std::to_string(index); }

// Returns 0 even for a failed set-up or boot, because that failure is itself a result written to
// the file; 1 means the error could not be recorded.
int RunSwarmClient(const SwarmClientOptions& o) {
  Measure m(o);
  try {
    // Saving before any set-up means that a client that dies early still leaves a file showing its
    // boot was started.
    m.result().RecordBootStarted();
    m.Save();
    ClientOptions client;
    client.dataRoot = o.dataRoot;
    if (!o.content.empty()) client.gameResources = GameResourcesOf(o.content).string();
    BootChoices boot;
    boot.consent = "accept";
    boot.sdk = "ok";
    boot.onDialog = "quit";
    boot.server = o.server;
    // Plugins are named here only when the content has no builtin/ folder; otherwise the game's
    // own resources are in use and the list is left empty.
    if (!o.content.empty() && client.gameResources.empty()) boot.plugins = o.plugins;
    engine::android::FakePhone phone;
    try {
      CheckDataRoot(client.dataRoot);
      phone = SetUpClient(client);
      if (!o.content.empty()) luahost::ScriptSources::MapContentFolder(o.content, o.plugins);
      if (!o.publicKey.empty()) AssetBundleGroup::SetManifestPublicKey(o.publicKey);
    } catch (const engine::HostError& e) {
      m.Error(ErrorKind::kCrash, std::string("set-up: ") + e.what());
      m.Save();
      return 0;
    }
    engine::Application::targetFrameRate(o.fps);
    auto* holder = engine::GameObject::Create("SwarmBootSteps");
    // The boot loads scenes, and without this the probe would be destroyed with the scene it was
    // created in.
    engine::DontDestroyOnLoad(holder);
    auto* probe = holder->AddComponent<BootStepProbe>();
    const auto bootStart = Clock::now();
    std::string step = "login";
    auto stepStart = bootStart;
    // A new code closes the step before it: if 101 is first seen at 1.2 s and 201 at 1.5 s,
    // "login" gets 1.2 s and "account" 0.3 s. The step in which a failed boot stops is therefore
    // not recorded.
    probe->onStep = [&](const std::string& code, Clock::time_point at) {
      m.result().RecordBootStep(step, Micros(at - stepStart));
      step = code == "401" ? std::string() : StepName(code);  // 401: SetFinished, the end
      stepStart = at;
    };
    ProgressBar bar;
    BootOutcome outcome = RunBoot(boot, phone, bar, o.bootLimit);
    // The probe lives on through the session; clearing the callback stops it from adding steps
    // once the boot is over.
    probe->onStep = nullptr;
    RecordBootEnd(outcome, m);
    if (outcome.finished) {
      m.result().RecordBoot(m.Second(), Micros(Clock::now() - bootStart));
      // Saved before the possible abort, which runs no destructors or later saves, so the finished
      // boot stays in the file.
      m.Save();
      if (o.crashAfterBoot) std::abort();
      RunSession(o, m);
    }
    // A loading screen left on a dialog goes with its routines before the client shuts down.
    while (auto* screen = engine::GameObject::Find("LoadingScreen")) engine::DestroyImmediate(screen);
    engine::DestroyImmediate(holder);
    ShutDownClient(client);
    m.Save();
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orbhost swarm client %llu: %s\n", static_cast<unsigned long long>(o.index), e.what());
    // Recording the error can throw as well, for instance when the result file cannot be written,
    // so it has a handler of its own.
    try {
      m.Error(ErrorKind::kCrash, e.what());
      m.Save();
      return 0;
    } catch (const std::exception&) {
      return 1;
    }
  }
}

}  // namespace orbhost
