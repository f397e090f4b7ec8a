/*
 * Feeds JSON answers as text to the FromJson functions of the server records and checks the
 * decoded fields or the error. The tests go from a complete answer through absent and null keys to
 * special rules, such as the smallest file length and the choice of the default server. The later
 * ones cover answers that must be refused: a wrong type or range is reported as a HostError with
 * the path of the field, and size and nesting have fixed limits. The tests share no changing
 * state, so each can run alone.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boot/server_records.h"
#include "engine/error.h"

namespace {

using ::testing::HasSubstr;

// The values of guid, serverId and serverCode differ from the initial 10000, 1 and 1, so a field
// the decoder skipped would show. The key "extra" is unknown to the record and must be passed over
// with everything nested in it.
const char* kBootAnswer = R"({
  "code": 0, "msg": "welcome", "guid": 4242, "serverId": 3, "rate": 5, "fiveRate": 1, "hasIdentify": true,
  "extra": {"ignored": [1, 2, 3]},
  "rstInfo": {
    "serverCode": -2, "serverMsg": "deleted", "serverUrl": "http://10.1.2.3:7000/", "hasUpdate": true,
    "forceUpdate": true, "urls": ["https://store.example/a", "https://store.example/b"], "releasenotes": "notes",
    "bundleManifest": {"name": "Bundles", "version": 17, "urls": ["http://cdn.example/Bundles"],
      "resources": [{"name": "atlas", "urls": ["http://cdn.example/atlas"], "filelength": 2048},
                    {"name": "sfx", "urls": [], "filelength": 0}]},
    "luaManifest": {"name": "LuaPlugins", "version": 4},
    "serverInfos": [{"serverId": 9, "packageId": "p", "serverHost": "game.example", "serverPort": 9000,
                     "defaultServer": true, "serverState": 2, "stateInfo": "busy", "serverName": "Nine",
                     "serverTag": 1}]
  }
})";

TEST(ServerRecords, ABootAnswerFillsEveryFieldAndNestedRecord) {
  VersionInfoData v = VersionInfoData::FromJson(kBootAnswer);
  EXPECT_EQ(v.code, 0);
  EXPECT_EQ(v.msg, "welcome");
  EXPECT_EQ(v.guid, 4242);
  EXPECT_EQ(v.serverId, 3);
  EXPECT_EQ(v.rate, 5);
  EXPECT_EQ(v.fiveRate, 1);
  EXPECT_TRUE(v.hasIdentify);
  // rstInfo, the manifests and the server list can each be none, so every one is asserted before
  // it is dereferenced.
  ASSERT_TRUE(v.rstInfo);
  const VersionInfoDetailData& d = *v.rstInfo;
  EXPECT_EQ(d.serverCode, -2);
  EXPECT_EQ(d.serverMsg, "deleted");
  EXPECT_EQ(d.serverUrl, "http://10.1.2.3:7000/");
  EXPECT_TRUE(d.hasUpdate);
  EXPECT_TRUE(d.forceUpdate);
  EXPECT_EQ(d.urls, (std::vector<std::string>{"https://store.example/a", "https://store.example/b"}));
  EXPECT_EQ(d.releasenotes, "notes");
  ASSERT_TRUE(d.bundleManifest);
  EXPECT_EQ(d.bundleManifest->name, "Bundles");
  EXPECT_EQ(d.bundleManifest->version, 17);
  EXPECT_EQ(d.bundleManifest->urls, std::vector<std::string>{"http://cdn.example/Bundles"});
  ASSERT_EQ(d.bundleManifest->resources.size(), 2u);
  EXPECT_EQ(d.bundleManifest->resources[0].name, "atlas");
  EXPECT_EQ(d.bundleManifest->resources[0].filelength, 2048);
  // The answer says 0 here; lengths below one are raised to one.
  EXPECT_EQ(d.bundleManifest->resources[1].filelength, 1);
  ASSERT_TRUE(d.luaManifest);
  EXPECT_EQ(d.luaManifest->version, 4);
  // A manifest without the key gets an empty list, unlike serverInfos, which stays none.
  EXPECT_TRUE(d.luaManifest->resources.empty());
  ASSERT_TRUE(d.serverInfos);
  ASSERT_EQ(d.serverInfos->size(), 1u);
  const ServerInfoSubData& s = (*d.serverInfos)[0];
  EXPECT_EQ(s.serverId, 9);
  EXPECT_EQ(s.packageId, "p");
  EXPECT_EQ(s.serverHost, "game.example");
  EXPECT_EQ(s.serverPort, 9000);
  EXPECT_TRUE(s.defaultServer);
  EXPECT_EQ(s.serverState, 2);
  EXPECT_EQ(s.stateInfo, "busy");
  EXPECT_EQ(s.serverName, "Nine");
  EXPECT_EQ(s.serverTag, 1);
}

TEST(ServerRecords, AbsentKeysKeepTheInitialValues) {
  VersionInfoData v = VersionInfoData::FromJson(R"({"code": 5})");
  EXPECT_EQ(v.code, 5);
  EXPECT_EQ(v.guid, 10000);
  EXPECT_EQ(v.serverId, 1);
  EXPECT_FALSE(v.rstInfo);  // none

  // A null counts as an absent key for a nested record and for a number alike, so guid keeps 10000
  // instead of becoming 0 or failing.
  v = VersionInfoData::FromJson(R"({"rstInfo": null, "guid": null})");
  EXPECT_FALSE(v.rstInfo);
  EXPECT_EQ(v.guid, 10000);

  // An empty object is enough to create the nested record, which then holds its own initial
  // values.
  v = VersionInfoData::FromJson(R"({"rstInfo": {}})");
  ASSERT_TRUE(v.rstInfo);
  EXPECT_EQ(v.rstInfo->serverCode, 1);
  EXPECT_FALSE(v.rstInfo->bundleManifest);
  EXPECT_FALSE(v.rstInfo->serverInfos);  // none, unlike an empty list
  EXPECT_TRUE(VersionInfoData::FromJson(R"({"rstInfo": {"serverInfos": []}})").rstInfo->serverInfos->empty());
  // Names are matched exactly: "GUID" is another key.
  EXPECT_EQ(VersionInfoData::FromJson(R"({"GUID": 7})").guid, 10000);
}

// The member text is spliced in after the name, so the empty one leaves the key out. Absent, 0 and
// -5 all give 1, and 99 stays as it is.
TEST(ServerRecords, AFileLengthBelowOneCountsAsOne) {
  struct Case {
    const char* member;
    int expected;
  };
  for (const Case& c : {Case{"", 1}, Case{R"(, "filelength": 0)", 1}, Case{R"(, "filelength": -5)", 1},
                        Case{R"(, "filelength": 1)", 1}, Case{R"(, "filelength": 99)", 99}}) {
    std::string json = std::string(R"({"resources": [{"name": "b")") + c.member + "}]}";
    EXPECT_EQ(AssetBundleData::FromJson(json).resources.at(0).filelength, c.expected) << json;
  }
}

// With nothing marked, the last of 1, 2, 3 is chosen; a mark on 2 beats that; with both 1 and 2
// marked, the first wins. An empty list and an absent one both give a null pointer, which callers
// have to expect.
TEST(ServerRecords, TheDefaultServerIsTheFirstMarkedElseTheLast) {
  struct Case {
    const char* list;
    int expectedId;  // 0: none
  };
  for (const Case& c : {Case{R"([{"serverId": 1}, {"serverId": 2}, {"serverId": 3}])", 3},
                        Case{R"([{"serverId": 1}, {"serverId": 2, "defaultServer": true}, {"serverId": 3}])", 2},
                        Case{R"([{"serverId": 1, "defaultServer": true}, {"serverId": 2, "defaultServer": true}])", 1},
                        Case{"[]", 0}}) {
    ServerInfoData data = ServerInfoData::FromJson(std::string(R"({"serverInfos": )") + c.list + "}");
    const ServerInfoSubData* chosen = data.defaultServerData();
    if (c.expectedId == 0) EXPECT_EQ(chosen, nullptr) << c.list;
    else {
      ASSERT_NE(chosen, nullptr) << c.list;
      EXPECT_EQ(chosen->serverId, c.expectedId) << c.list;
    }
  }
  EXPECT_EQ(ServerInfoData::FromJson("{}").defaultServerData(), nullptr);
}

TEST(ServerRecords, TheOtherAnswersDecode) {
  ServerStateData state = ServerStateData::FromJson(R"({"code": 2, "msg": "down", "url": "http://x/"})");
  EXPECT_EQ(state.code, 2);
  EXPECT_EQ(state.msg, "down");
  EXPECT_EQ(state.url, "http://x/");
  // Without a code the state is 1, not 0.
  EXPECT_EQ(ServerStateData::FromJson("{}").code, 1);

  AppVersionData app = AppVersionData::FromJson(
      R"({"packageId": "p", "version": "1.2", "language": "en", "hasUpdate": true, "forceUpdate": false,
          "urls": ["u"], "releasenotes": "r"})");
  EXPECT_EQ(app.packageId, "p");
  EXPECT_EQ(app.version, "1.2");
  EXPECT_EQ(app.language, "en");
  EXPECT_TRUE(app.hasUpdate);
  EXPECT_FALSE(app.forceUpdate);
  EXPECT_EQ(app.urls, std::vector<std::string>{"u"});
  EXPECT_EQ(app.releasenotes, "r");
}

// Each text is only part of the message. Messages about a field carry its full path with list
// indices, such as rstInfo.urls[1] for the second URL.
TEST(ServerRecords, BadAnswersFailNamingTheField) {
  struct Case {
    const char* json;
    const char* says;
  };
  // The range cases sit just outside 32 bits: 4294967296 is 2 to the power of 32 and would become
  // 0 if it were cut, and -2147483649 is one below the smallest value. 1e400 is too large even for
  // a double, so it already fails as a number.
  const Case cases[] = {
      {"", "VersionInfoData: the answer is not valid JSON"},
      {"<html>502</html>", "VersionInfoData: the answer is not valid JSON"},
      {R"({"code": 1, "rstInfo": {"urls": ["a")", "not valid JSON (parse error"},
      {R"({"guid": 1e400})", "not valid JSON (number overflow"},
      {"[1, 2]", "VersionInfoData: the answer must be an object, got array"},
      {R"({"guid": "10000"})", "VersionInfoData: guid must be an integer, got string"},
      {R"({"guid": 1.5})", "guid must be an integer, got number"},
      {R"({"guid": 4294967296})", "guid is out of range for a 32-bit integer"},
      {R"({"guid": -2147483649})", "guid is out of range"},
      {R"({"hasIdentify": 1})", "hasIdentify must be true or false, got number"},
      {R"({"msg": {}})", "msg must be a string, got object"},
      {R"({"rstInfo": []})", "rstInfo must be an object, got array"},
      {R"({"rstInfo": {"urls": {"0": "a"}}})", "rstInfo.urls must be an array, got object"},
      {R"({"rstInfo": {"urls": ["a", 2]}})", "rstInfo.urls[1] must be a string, got number"},
      {R"({"rstInfo": {"bundleManifest": {"resources": [{"filelength": "big"}]}}})",
       "rstInfo.bundleManifest.resources[0].filelength must be an integer, got string"},
      {R"({"rstInfo": {"serverInfos": [{"serverPort": true}]}})", "rstInfo.serverInfos[0].serverPort must be an integer"},
  };
  for (const Case& c : cases) {
    try {
      // Reaching the next line means the answer was accepted, which is the failure here. Only
      // HostError is caught, so another kind of exception also fails the test.
      VersionInfoData::FromJson(c.json);
      ADD_FAILURE() << c.json << " decoded";
    } catch (const engine::HostError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.says)) << c.json;
    }
  }
  EXPECT_THROW(ServerInfoData::FromJson(R"({"serverInfos": [{"serverId": "x"}]})"), engine::HostError);
}

}  // namespace

// A hostile server's answers: too large, or nested without end. Each is refused with a
// HostError before the decoder builds a large tree (a 1 MiB answer of empty objects, the worst
// case, peaks near 45 MB while decoding).
TEST(ServerRecords, OversizedOrDeeplyNestedAnswersAreRefused) {
  // 1048576 bytes; an answer of exactly this size is still accepted.
  constexpr std::size_t kLimit = 1u << 20;
  // The outer object is one level and the arrays make up the rest: nested(64) has 63 pairs of
  // brackets.
  auto nested = [](int levels) {
    return R"({"extra": )" + std::string(static_cast<std::size_t>(levels - 1), '[') +
           std::string(static_cast<std::size_t>(levels - 1), ']') + "}";
  };
  // The object itself is 11 characters long and trailing spaces are valid JSON, so the result has
  // exactly the given size, which must be at least 11.
  auto padded = [](std::size_t size) { return R"({"guid": 7})" + std::string(size - 11, ' '); };
  struct Case {
    std::string name;
    std::string json;
    const char* says;  // empty: decodes
  };
  // Brackets inside a string do not count as levels, even after an escaped quote that does not end
  // it. The run of 1047576 brackets stays under the size limit so that the depth is what refuses
  // it, while the one of 20 MB is refused for its size first.
  const Case cases[] = {
      {"64 levels", nested(64), ""},
      {"65 levels", nested(65), "VersionInfoData: the answer nests deeper than 64 levels"},
      {"a string holding brackets", R"({"msg": ")" + std::string(100, '[') + R"(\" ["})", ""},
      {"almost 1 MiB of [", std::string(kLimit - 1000, '['), "nests deeper than 64 levels"},
      {"1 MiB exactly", padded(kLimit), ""},
      {"1 MiB and a byte", padded(kLimit + 1), "VersionInfoData: the answer is 1048577 bytes, more than the 1 MiB"},
      {"20 MB of [", std::string(20'000'000, '['), "the answer is 20000000 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (*c.says == '\0') {
      EXPECT_NO_THROW(VersionInfoData::FromJson(c.json));
      continue;
    }
    try {
      VersionInfoData::FromJson(c.json);
      ADD_FAILURE() << "decoded";
    } catch (const engine::HostError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.says));
    }
  }
  // Accepting the largest answer is not enough; its content must be decoded as well.
  EXPECT_EQ(VersionInfoData::FromJson(padded(kLimit)).guid, 7);
  // The nesting limit holds for the other records too.
  EXPECT_THROW(AppVersionData::FromJson(nested(65)), engine::HostError);
}
