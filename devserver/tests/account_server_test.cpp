// The account and content servers as the client sees them: answers posted for through the
// engine's web requests and read with the client's own record decoder, for every fault.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "boot/server_records.h"
#include "devserver/dev_servers.h"
#include "devserver/tests/packed_folder.h"
#include "devserver/tests/raw_client.h"
#include "engine/error.h"
#include "engine/main_thread.h"
#include "engine/testing/world_test.h"
#include "engine/web/web_request.h"

namespace devserver {
namespace {

using testing::Get;
using testing::Post;

// Polls in real time and does not pump the main thread, so a predicate that waits for a web
// request to finish has to call RunPosted itself.
bool WaitFor(const std::function<bool()>& done) { return SessionServer::WaitFor(done, std::chrono::seconds(10)); }

// Gives each test a freshly packed folder and its own set of servers, so user guids, request
// records and fault lists start anew and the exact numbers expected below hold whatever test ran
// before.
class AccountServerTest : public engine::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    served_ = testing::PackTestContent(tempDir());
    servers_ = std::make_unique<DevServers>(DevServers::Options{.content = served_});
  }
  void TearDown() override {
    // Goes before the base fixture's teardown, the reverse of the set-up order. A test may already
    // have reset the pointer to stop the servers early; resetting an empty one does nothing.
    servers_.reset();
    WorldTest::TearDown();
  }

  AccountServer& account() { return servers_->account(); }
  std::string fullInfo() { return account().url() + "androidFullInfo"; }
  // Throws when the name is unknown, since a reference has no empty value to return; the exception
  // then fails the test.
  const PackedGroup& group(const char* name) {
    for (const auto& g : servers_->groups())
      if (g.name == name) return g;
    throw std::runtime_error("no group");
  }
  // The short way to a decoded answer for tests that expect success. It throws on a missed
  // deadline or a status other than 200, so tests of failing answers call Post themselves and look
  // at the status.
  VersionInfoData Boot(const std::string& body = testing::DeviceDescription()) {
    auto answer = Post(fullInfo(), body);
    // An empty optional means the 10 s deadline passed and there is no error text to read, hence
    // the fixed word for that case.
    if (!answer || answer->status != 200) throw std::runtime_error("no answer: " + (answer ? answer->error : "deadline"));
    return VersionInfoData::FromJson(answer->body);
  }

  std::filesystem::path served_;
  std::unique_ptr<DevServers> servers_;
};

TEST_F(AccountServerTest, TheNormalAnswerAnnouncesBothGroupsAndTheSessionServer) {
  VersionInfoData info = Boot();
  ASSERT_TRUE(info.rstInfo);
  const auto& rst = *info.rstInfo;
  EXPECT_EQ(rst.serverCode, 1);
  EXPECT_EQ(rst.serverUrl, "");
  EXPECT_FALSE(rst.forceUpdate);
  EXPECT_EQ(info.guid, 10001);
  std::string content = servers_->content().url();
  // One loop holds both groups to the same rules; the name serves as the folder, the manifest's
  // file name and the key for group().
  for (const auto& [record, name] : {std::pair{rst.bundleManifest, "Bundles"}, std::pair{rst.luaManifest, "LuaPlugins"}}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(record);
    const PackedGroup& packed = group(name);
    EXPECT_EQ(record->version, packed.version);
    // The manifest bundle is named after its group, so the name appears twice: content URL, then
    // "Bundles/Bundles".
    EXPECT_EQ(record->urls, std::vector<std::string>{content + name + "/" + name});
    // Fatal on purpose: the loop below indexes both lists with the same i, which also requires the
    // announced order to be the packed order.
    ASSERT_EQ(record->resources.size(), packed.bundles.size());
    for (std::size_t i = 0; i < packed.bundles.size(); ++i) {
      const auto& bundle = record->resources[i];
      EXPECT_EQ(bundle.name, packed.bundles[i].name);
      // The announced length is checked against the file on disk, and further down against the
      // downloaded body, so announcement, disk and transfer have to agree.
      EXPECT_EQ(bundle.filelength, static_cast<int>(std::filesystem::file_size(served_ / name / bundle.name)));
      ASSERT_EQ(bundle.urls.size(), 1u);
      // The URL serves the very file that was packed.
      auto file = Get(bundle.urls[0]);
      ASSERT_TRUE(file);
      EXPECT_EQ(file->status, 200);
      EXPECT_EQ(file->body.size(), static_cast<std::size_t>(bundle.filelength));
    }
  }
  // Keeps the loop above from passing on an empty group: "data" and "texts" must both be there.
  EXPECT_EQ(group("Bundles").bundles.size(), 2u);
  ASSERT_TRUE(rst.serverInfos);
  ASSERT_EQ(rst.serverInfos->size(), 1u);
  const auto& session = rst.serverInfos->front();
  EXPECT_EQ(session.serverHost, "127.0.0.1");
  EXPECT_EQ(session.serverPort, servers_->session().port());
  EXPECT_TRUE(session.defaultServer);
  EXPECT_EQ(session.packageId, "com.zeltravon.orbelline.quick");
  EXPECT_EQ(rst.urls, std::vector<std::string>{account().url() + "update"});
}

TEST_F(AccountServerTest, EachFaultGivesTheAnswerTheClientDecodesAsIntended) {
  // The columns are read in order: a status other than 200 ends the row, then decodes is looked
  // at, and check is called last. Rows that end earlier can therefore carry nullptr, which would
  // throw if called.
  struct Row {
    const char* fault;
    long status;              // 0: no answer at all
    bool decodes;             // false: FromJson fails
    std::function<void(const VersionInfoData&)> check;
  };
  // Turns a missing record into an exception instead of dereferencing an empty optional. The
  // reference points into the info passed in, so it may be used only while that info lives, as it
  // does during row.check.
  auto rst = [](const VersionInfoData& info) -> const VersionInfoDetailData& {
    if (!info.rstInfo) throw std::runtime_error("no rstInfo");
    return *info.rstInfo;
  };
  const Row rows[] = {
      {"maintenance", 200, true, [&](const auto& i) {
         EXPECT_EQ(rst(i).serverCode, 2);
         EXPECT_EQ(i.msg, "The servers are down for maintenance.");
       }},
      {"code:-2:gone", 200, true, [&](const auto& i) {
         EXPECT_EQ(rst(i).serverCode, -2);
         EXPECT_EQ(i.msg, "gone");
       }},
      {"code:0:zero", 200, true, [&](const auto& i) { EXPECT_EQ(rst(i).serverCode, 0); }},
      {"code:2:two", 200, true, [&](const auto& i) { EXPECT_EQ(rst(i).serverCode, 2); }},
      {"guid:0", 200, true, [&](const auto& i) { EXPECT_EQ(i.guid, 0); }},
      {"guid:-1", 200, true, [&](const auto& i) { EXPECT_EQ(i.guid, -1); }},
      {"force-update", 200, true, [&](const auto& i) {
         EXPECT_TRUE(rst(i).forceUpdate);
         EXPECT_EQ(rst(i).urls, std::vector<std::string>{account().url() + "update"});
       }},
      {"redirect:7", 200, true, [&](const auto& i) {
         // The number in the fault is the length of the URL in characters, so 7 must give a
         // 7-character serverUrl, and it has to lead to the second instance's port.
         EXPECT_EQ(rst(i).serverUrl, ShortLoopbackUrl(servers_->secondAccount().port(), 7));
         EXPECT_EQ(rst(i).serverUrl.size(), 7u);
       }},
      {"redirect:8", 200, true, [&](const auto& i) { EXPECT_EQ(rst(i).serverUrl.size(), 8u); }},
      {"no-rstinfo", 200, true, [](const auto& i) { EXPECT_FALSE(i.rstInfo); }},
      {"no-manifests", 200, true, [&](const auto& i) {
         EXPECT_FALSE(rst(i).bundleManifest);
         EXPECT_FALSE(rst(i).luaManifest);
         EXPECT_EQ(rst(i).serverCode, 1);
       }},
      {"bad-json", 200, false, nullptr},
      {"http500", 500, true, nullptr},
      {"close", 0, true, nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    // Drops whatever an earlier row left behind, so a fault that was not consumed cannot answer
    // for the next row.
    account().ClearFaults();
    // The count is added here, so "code:-2:gone" is parsed as "code:-2:gone@1" and is used up by
    // the single Post below.
    servers_->AddFault(ParseFault(std::string(row.fault) + "@1"));
    auto answer = Post(fullInfo());
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, row.status);
    // Covers both http500, which has a status, and close, which reports 0. In either case the
    // client must have error text, and there is no boot record to decode.
    if (row.status != 200) {
      EXPECT_NE(answer->error, "") << "the client sees a failure";
      continue;
    }
    if (!row.decodes) {
      EXPECT_THROW(VersionInfoData::FromJson(answer->body), engine::HostError);
      continue;
    }
    row.check(VersionInfoData::FromJson(answer->body));
    // The record keeps the fault's name without its count: a fault added as "guid:0@1" is recorded
    // as "guid:0".
    EXPECT_EQ(account().bootRequests().back().fault, row.fault);
  }
  // No fault is added before this boot, so the normal code 1 shows that the last row's fault was
  // spent by its one request.
  EXPECT_EQ(Boot().rstInfo->serverCode, 1) << "each fault met only its one request";
}

// Two counted faults queue up, and both boot endpoints draw from the same queue. Of four requests
// the first two meet http500, the third meets maintenance and the fourth meets none.
TEST_F(AccountServerTest, CountedFaultsMeetTheNextRequestsInOrderAndEveryBodyIsRecorded) {
  servers_->AddFault(ParseFault("http500@2"));
  servers_->AddFault(ParseFault("maintenance@1"));
  std::vector<long> statuses;
  for (const char* path : {"androidFullInfo", "serverFullInfo", "androidFullInfo", "serverFullInfo"}) {
    // The path doubles as the account id, which makes each body different and lets the record be
    // matched to its request.
    auto answer = Post(account().url() + path, testing::DeviceDescription(path));
    ASSERT_TRUE(answer);
    statuses.push_back(answer->status);
  }
  // Maintenance is an ordinary 200 answer with another server code, so the third and fourth
  // statuses look alike; the recorded fault names below tell them apart.
  EXPECT_EQ(statuses, (std::vector<long>{500, 500, 200, 200}));
  auto requests = account().bootRequests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[0].path, "/androidFullInfo");
  EXPECT_EQ(requests[1].path, "/serverFullInfo");
  EXPECT_EQ(requests[1].body, testing::DeviceDescription("serverFullInfo"));
  std::vector<std::string> faults;
  for (const auto& r : requests) faults.push_back(r.fault);
  EXPECT_EQ(faults, (std::vector<std::string>{"http500", "http500", "maintenance", ""}));
  // A counted fault leaves the list once its count is used up.
  EXPECT_TRUE(account().faults().empty());

  // A standing fault meets every request from then on.
  servers_->AddFault(ParseFault("guid:-1"));
  EXPECT_EQ(Boot().guid, -1);
  EXPECT_EQ(Boot().guid, -1);
}

// A fault without a count stays in front for good, so one queued behind it would wait forever.
// Adding such a fault throws at once, which makes a badly ordered script fail where it is written.
TEST_F(AccountServerTest, FaultsThatCouldNeverBeMetAreRefusedWhenAdded) {
  servers_->AddFault(ParseFault("maintenance"));
  EXPECT_THROW(servers_->AddFault(ParseFault("http500")), engine::HostError) << "behind one that stays";
  // Needed before the next case, because the standing maintenance fault would block whatever is
  // added after it.
  account().ClearFaults();
  servers_->AddFault(ParseFault("http500@1"));
  EXPECT_THROW(servers_->AddFault(ParseFault("refused")), engine::HostError) << "refused behind another";
  // The second instance has a fault list of its own, still empty here, so it is the redirect
  // itself that is rejected and not its place in the queue.
  EXPECT_THROW(servers_->secondAccount().AddFault(ParseFault("redirect:8")), engine::HostError)
      << "the second instance names no other";
  // Added directly to the account server, which does not take 404 faults; the servers' common
  // AddFault does take them, but checks the name, as the next line shows.
  EXPECT_THROW(account().AddFault(ParseFault("404:demo")), engine::HostError) << "a content fault";
  EXPECT_THROW(servers_->AddFault(ParseFault("404:nothing")), engine::HostError) << "no such bundle";
}

// Guids are given out in the order new account ids appear: "a" gets 10001, "b" gets 10002, and "a"
// again gets its first number back.
TEST_F(AccountServerTest, TheSameAccountKeepsItsGuidAndABodyThatIsNotJsonMeetsNoFault) {
  EXPECT_EQ(Boot(testing::DeviceDescription("a")).guid, 10001);
  EXPECT_EQ(Boot(testing::DeviceDescription("b")).guid, 10002);
  EXPECT_EQ(Boot(testing::DeviceDescription("a")).guid, 10001);

  servers_->AddFault(ParseFault("http500@1"));
  auto answer = Post(fullInfo(), "not json");
  ASSERT_TRUE(answer);
  // The body is rejected before a fault is taken from the list, so the counted http500 is still
  // there afterwards.
  EXPECT_EQ(answer->status, 400);
  EXPECT_EQ(account().faults().size(), 1u) << "the fault still waits for a real boot request";
}

TEST_F(AccountServerTest, HeldAnswersComeWhenReleasedAndSilentOnesNever) {
  servers_->AddFault(ParseFault("hold@1"));
  // Sent by hand because the Post helper blocks until the request is done, which a held one would
  // not be before its deadline.
  auto held = engine::WebRequest::Post(fullInfo(), testing::DeviceDescription(), "application/json");
  held.Send();
  // Waits until the server really holds the request. Without this, the request could be unfinished
  // merely because it had not arrived yet.
  ASSERT_TRUE(WaitFor([&] { return account().heldCount() == 1; }));
  // Finished requests are noticed when posted work runs, so it is pumped before checking that
  // nothing has come.
  engine::MainThread::RunPosted();
  EXPECT_FALSE(held.isDone());
  account().Release();
  ASSERT_TRUE(WaitFor([&] {
    engine::MainThread::RunPosted();
    return held.isDone();
  }));
  EXPECT_EQ(held.responseCode(), 200);
  EXPECT_EQ(VersionInfoData::FromJson(held.downloadHandler().text()).rstInfo->serverCode, 1);

  servers_->AddFault(ParseFault("silence"));
  auto silent = engine::WebRequest::Post(fullInfo(), testing::DeviceDescription(), "application/json");
  silent.Send();
  // The held request was the first one recorded, so a count of 2 means the silent one has arrived.
  ASSERT_TRUE(WaitFor([&] { return account().bootRequests().size() == 2; }));
  account().Release();  // releases held answers only
  // That no answer comes can only be sampled: the pause gives a wrongly released answer time to
  // arrive before the check.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  engine::MainThread::RunPosted();
  EXPECT_FALSE(silent.isDone());
  // From here on account() must not be called, as the pointer is empty.
  servers_.reset();  // the server stops: the connection closes unanswered
  ASSERT_TRUE(WaitFor([&] {
    engine::MainThread::RunPosted();
    return silent.isDone();
  }));
  EXPECT_EQ(silent.responseCode(), 0);
  EXPECT_NE(silent.error(), "");
}

TEST_F(AccountServerTest, ARefusedServerRefusesConnectionsOnItsPortUntilReleased) {
  servers_->AddFault(ParseFault("refused"));
  // May stand behind the refusal although that has no count, because Release ends a refusal and
  // lets the next fault take its turn.
  servers_->AddFault(ParseFault("maintenance@1"));
  auto refused = Post(fullInfo());
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 0);
  // Leaves out the first letter so that both "Connection" and "connect" match.
  EXPECT_NE(refused->error.find("onnect"), std::string::npos) << refused->error;
  EXPECT_TRUE(account().bootRequests().empty()) << "a refused request never arrives";

  // Takes the refusal off the list and opens the port again. The first boot then meets maintenance
  // (code 2), and the second finds no fault left (code 1).
  account().Release();
  EXPECT_EQ(Boot().rstInfo->serverCode, 2) << "the next fault comes after the refusal";
  EXPECT_EQ(Boot().rstInfo->serverCode, 1);

  servers_->AddFault(ParseFault("refused"));
  account().ClearFaults();
  EXPECT_EQ(Boot().rstInfo->serverCode, 1) << "clearing the faults ends a refusal too";
}

TEST_F(AccountServerTest, BothRedirectUrlsReachTheSecondInstanceAsTheClientBuildsThem) {
  int port = servers_->secondAccount().port();
  // The client appends "/" to a base URL that lacks one, then the endpoint's path.
  for (const std::string& base : {ShortLoopbackUrl(port, 7) + "/", ShortLoopbackUrl(port, 8)}) {
    SCOPED_TRACE(base);
    auto answer = Post(base + "androidFullInfo");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200) << answer->error;
    EXPECT_EQ(VersionInfoData::FromJson(answer->body).rstInfo->serverUrl, "") << "the second instance does not redirect";
  }
  EXPECT_EQ(servers_->secondAccount().bootRequests().size(), 2u);
  // Shows that the requests went straight to the second instance and did not pass through the
  // first.
  EXPECT_TRUE(account().bootRequests().empty());
}

TEST_F(AccountServerTest, A404FaultHitsOnlyTheNamedManifestOrBundleForItsCount) {
  // Content faults are matched by name, not queued: the counted one hits the LuaPlugins manifest
  // once, while the standing one keeps hitting the "data" bundle and leaves its neighbours alone.
  servers_->AddFault(ParseFault("404:LuaPlugins@1"));
  servers_->AddFault(ParseFault("404:data"));
  std::string content = servers_->content().url();
  auto status = [](const std::string& url) {
    auto answer = Get(url);
    // A missed deadline becomes -1, which no HTTP status equals, so the comparison fails and does
    // not crash.
    return answer ? answer->status : -1;
  };
  EXPECT_EQ(status(content + "LuaPlugins/LuaPlugins"), 404);
  EXPECT_EQ(status(content + "LuaPlugins/LuaPlugins"), 200);
  EXPECT_EQ(status(content + "Bundles/data"), 404);
  EXPECT_EQ(status(content + "Bundles/data"), 404);
  EXPECT_EQ(status(content + "Bundles/texts"), 200);
  EXPECT_EQ(status(content + "Bundles/Bundles"), 200);
  servers_->content().ClearFaults();
  EXPECT_EQ(status(content + "Bundles/data"), 200);
  // Requests answered with 404 are recorded too: two for the LuaPlugins manifest, three for
  // "data", one each for "texts" and the Bundles manifest.
  EXPECT_EQ(servers_->content().requests().size(), 7u);
}

// `demo --watch` packs the same folder again while the servers run: a reload serves the new
// bytes at the same URLs and reads the new manifests' versions.
TEST_F(AccountServerTest, AReloadServesANewPackOfTheSameFolder) {
  std::string texts = servers_->content().url() + "Bundles/texts";
  auto before = Get(texts);
  ASSERT_TRUE(before && before->status == 200);
  int version = group("Bundles").version;
  ASSERT_EQ(testing::PackTestContent(tempDir(), "a changed text"), served_);
  EXPECT_EQ(Get(texts)->body, before->body) << "served before the reload";
  servers_->Reload();
  auto after = Get(texts);
  ASSERT_TRUE(after && after->status == 200);
  EXPECT_NE(after->body, before->body);
  EXPECT_NE(group("Bundles").version, version);
  servers_->AddFault(ParseFault("404:texts@1"));  // faults still find the groups' names
  EXPECT_EQ(Get(texts)->status, 404);
}

TEST_F(AccountServerTest, TheOtherEndpointsAnswerRecordsTheClientDecodes) {
  auto info = Get(account().url() + "serverInfo");
  ASSERT_TRUE(info);
  auto servers = ServerInfoData::FromJson(info->body);
  ASSERT_TRUE(servers.defaultServerData());
  EXPECT_EQ(servers.defaultServerData()->serverPort, servers_->session().port());

  auto state = Get(account().url() + "serverState");
  ASSERT_TRUE(state);
  EXPECT_EQ(ServerStateData::FromJson(state->body).code, 1);

  auto version = Post(account().url() + "appVersion", "{}");
  ASSERT_TRUE(version);
  EXPECT_FALSE(AppVersionData::FromJson(version->body).forceUpdate);

  auto bundles = Get(account().url() + "resource/Bundles");
  ASSERT_TRUE(bundles);
  // The endpoint for a single group must announce the same version as the packed group, or a
  // client would see two versions of one pack.
  EXPECT_EQ(AssetBundleData::FromJson(bundles->body).version, group("Bundles").version);

  auto report = Post(account().url() + "exceptionUpload", "AssetBundleLoad:broken");
  ASSERT_TRUE(report);
  EXPECT_EQ(report->status, 200);
  EXPECT_EQ(account().exceptionReports(), std::vector<std::string>{"AssetBundleLoad:broken"});
}

// What a client sends is bounded before it is read: the refusal comes from the headers, while
// the 8 MB body has not been sent at all.
TEST_F(AccountServerTest, AnOversizedPostIsRefusedFromItsHeadersAndTheServerGoesOnAnswering) {
  for (int i = 0; i < 20; ++i) {
    testing::RawClient client(account().port());
    ASSERT_TRUE(client.Send("POST /androidFullInfo HTTP/1.1\r\nHost: x\r\nContent-Length: 8388608\r\n\r\n"));
    testing::RawAnswer answer = client.Read();
    ASSERT_EQ(answer.status, 413);
    EXPECT_NE(answer.body.find("the request body of 8388608 bytes is over this server's limit of 1048576 bytes"),
              std::string::npos)
        << answer.body;
  }
  EXPECT_TRUE(account().bootRequests().empty()) << "a refused request reached the full-info answer";
  EXPECT_EQ(Boot().rstInfo->serverCode, 1);
}

TEST_F(AccountServerTest, TheContentServerAnswersAManifestWhileHundredsOfSlowClientsHangOn) {
  std::vector<std::unique_ptr<testing::RawClient>> slow;
  for (int i = 0; i < 200; ++i) {
    slow.push_back(std::make_unique<testing::RawClient>(servers_->content().port()));
    ASSERT_TRUE(slow.back()->Send("GET /" + group("Bundles").manifestPath + " HTTP/1.1\r\nX-Slow: "));
  }
  auto manifest = Get(servers_->content().url() + group("Bundles").manifestPath);
  ASSERT_TRUE(manifest);
  EXPECT_EQ(manifest->status, 200) << manifest->error;
  EXPECT_FALSE(manifest->body.empty());
}

}  // namespace
}  // namespace devserver
