/*
 * Decodes JSON text into typed records in three stages: Decode starts from a record with its
 * initial values, Parse bounds the text and builds the JSON tree, and Fill copies the tree into
 * the record. The Fields overloads list each record's keys, and the type of each member picks the
 * Fill overload, so records and containers nest by plain overload recursion. A Where travels along
 * and grows by one step per level, which lets a failure name the exact spot. No state is shared
 * between calls.
 */
#include "boot/server_records.h"

#include <cstdint>
#include <limits>
#include <new>
#include <nlohmann/json.hpp>

#include "engine/error.h"
#include "engine/json_depth.h"

using nlohmann::json;

namespace {

// Where a value sits: the record being decoded and the field path inside it.
struct Where {
  const char* record;
  std::string path;

  // Returns a longer copy, so the caller's own path is unchanged for its next field. From an empty
  // path the key rstInfo gives "rstInfo"; from there urls gives "rstInfo.urls", and Index(1) then
  // "rstInfo.urls[1]".
  Where Key(const char* key) const { return {record, path.empty() ? std::string(key) : path + "." + key}; }
  Where Index(std::size_t i) const { return {record, path + "[" + std::to_string(i) + "]"}; }
  // Does not return, so the Fill overloads can read the value right after a check without a branch
  // for the failed case.
  [[noreturn]] void Fail(const std::string& what) const {
    throw engine::HostError(std::string(record) + ": " + (path.empty() ? "the answer" : path) + " " + what);
  }
  [[noreturn]] void WrongType(const char* wanted, const json& got) const {
    Fail(std::string("must be ") + wanted + ", got " + got.type_name());
  }
};

// The fields of each record, by JSON key.
template <typename V>
void Fields(AssetBundleSubData& r, V&& f) {
  f("name", r.name);
  f("urls", r.urls);
  f("filelength", r.filelength);
}
template <typename V>
void Fields(AssetBundleData& r, V&& f) {
  f("name", r.name);
  f("version", r.version);
  f("urls", r.urls);
  f("resources", r.resources);
}
template <typename V>
void Fields(ServerInfoSubData& r, V&& f) {
  f("serverId", r.serverId);
  f("packageId", r.packageId);
  f("serverHost", r.serverHost);
  f("serverPort", r.serverPort);
  f("defaultServer", r.defaultServer);
  f("serverState", r.serverState);
  f("stateInfo", r.stateInfo);
  f("serverName", r.serverName);
  f("serverTag", r.serverTag);
}
template <typename V>
void Fields(ServerInfoData& r, V&& f) {
  f("serverInfos", r.serverInfos);
}
template <typename V>
void Fields(VersionInfoDetailData& r, V&& f) {
  f("serverCode", r.serverCode);
  f("serverMsg", r.serverMsg);
  f("serverUrl", r.serverUrl);
  f("hasUpdate", r.hasUpdate);
  f("forceUpdate", r.forceUpdate);
  f("urls", r.urls);
  f("releasenotes", r.releasenotes);
  f("bundleManifest", r.bundleManifest);
  f("luaManifest", r.luaManifest);
  // An optional list keeps two answers apart: no serverInfos key leaves it empty, while [] gives a
  // list with no entries.
  f("serverInfos", r.serverInfos);
}
template <typename V>
void Fields(VersionInfoData& r, V&& f) {
  f("code", r.code);
  f("msg", r.msg);
  f("guid", r.guid);
  f("serverId", r.serverId);
  f("rate", r.rate);
  f("fiveRate", r.fiveRate);
  f("hasIdentify", r.hasIdentify);
  f("rstInfo", r.rstInfo);
}
template <typename V>
void Fields(ServerStateData& r, V&& f) {
  f("code", r.code);
  f("msg", r.msg);
  f("url", r.url);
}
template <typename V>
void Fields(AppVersionData& r, V&& f) {
  f("packageId", r.packageId);
  f("version", r.version);
  f("language", r.language);
  f("hasUpdate", r.hasUpdate);
  f("forceUpdate", r.forceUpdate);
  f("urls", r.urls);
  f("releasenotes", r.releasenotes);
}

void Fill(const json& v, int& out, const Where& at) {
  if (!v.is_number_integer()) at.WrongType("an integer", v);
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  // The parser stores non-negative integers as unsigned, so they are compared before any signed
  // read: 18446744073709551615 read as a signed number would come out as -1 and pass the range
  // check.
  if (v.is_number_unsigned()) {
    auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(kMax)) at.Fail("is out of range for a 32-bit integer: " + v.dump());
    out = static_cast<int>(u);
    return;
  }
  auto i = v.get<std::int64_t>();
  if (i < kMin || i > kMax) at.Fail("is out of range for a 32-bit integer: " + v.dump());
  out = static_cast<int>(i);
}

void Fill(const json& v, bool& out, const Where& at) {
  if (!v.is_boolean()) at.WrongType("true or false", v);
  out = v.get<bool>();
}

void Fill(const json& v, std::string& out, const Where& at) {
  if (!v.is_string()) at.WrongType("a string", v);
  out = v.get_ref<const std::string&>();
}

struct NoField {
  template <typename T>
  void operator()(const char*, T&) const {}
};
// True for the types that have a Fields overload above; it keeps the record Fill from competing
// for ints, strings and containers.
template <typename R>
concept Record = requires(R& r) { Fields(r, NoField{}); };

template <Record R>
void Fill(const json& v, R& out, const Where& at);

template <typename T>
void Fill(const json& v, std::vector<T>& out, const Where& at) {
  if (!v.is_array()) at.WrongType("an array", v);
  // Built aside and moved in at the end, so a bad element leaves out as it was. A null element is
  // refused, unlike a null field, which is skipped.
  std::vector<T> items(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) Fill(v[i], items[i], at.Index(i));
  out = std::move(items);
}

template <typename T>
void Fill(const json& v, std::optional<T>& out, const Where& at) {
  T value{};
  Fill(v, value, at);
  out = std::move(value);
}

template <typename R>
void Fill(const json& v, std::shared_ptr<R>& out, const Where& at) {
  // An empty object still makes a record, with its initial values; the pointer stays null only
  // when the key is absent or null.
  auto record = std::make_shared<R>();
  Fill(v, *record, at);
  out = std::move(record);
}

template <Record R>
void Fill(const json& v, R& out, const Where& at) {
  if (!v.is_object()) at.WrongType("an object", v);
  Fields(out, [&](const char* key, auto& field) {
    auto it = v.find(key);
    if (it == v.end() || it->is_null()) return;  // absent: the initial value stays
    Fill(*it, field, at.Key(key));
  });
  // Clamped here rather than in the int overload, which also serves fields such as serverTag that
  // may be 0: a filelength of 0 or -5 becomes 1.
  if constexpr (std::is_same_v<R, AssetBundleSubData>) {
    if (out.filelength < 1) out.filelength = 1;
  }
}

// Bounds on an answer, checked before and while it is parsed, so a hostile server cannot make
// the decoder build an unbounded tree: real answers are a few kilobytes, four levels deep.
constexpr std::size_t kMaxAnswerBytes = 1u << 20;
// Inclusive: 64 nested levels pass, 65 do not.
constexpr std::size_t kMaxDepth = 64;


json Parse(std::string_view text, const char* record) {
  if (text.size() > kMaxAnswerBytes)
    throw engine::HostError(std::string(record) + ": the answer is " + std::to_string(text.size()) +
                            " bytes, more than the " + std::to_string(kMaxAnswerBytes >> 20) + " MiB a record may be");
  // A linear scan before parsing: the parser's own callback costs quadratic time on long arrays.
  if (engine::JsonDepth(text, kMaxDepth) > kMaxDepth)
    throw engine::HostError(std::string(record) + ": the answer nests deeper than " + std::to_string(kMaxDepth) +
                            " levels");
  try {
    return json::parse(text);
  } catch (const json::exception& e) {  // parse errors, and numbers too large for a double
    std::string message = e.what();
    // Drops the library's own prefix: "[json.exception.parse_error.101] parse error at ..."
    // becomes "parse error at ...". A message without it stays whole.
    if (auto bracket = message.find("] "); message.rfind("[json.exception", 0) == 0 && bracket != std::string::npos)
      message.erase(0, bracket + 2);
    throw engine::HostError(std::string(record) + ": the answer is not valid JSON (" + message + ")");
  }
}

template <typename R>
R Decode(std::string_view text, const char* record) {
  try {
    json parsed = Parse(text, record);
    R out;
    Fill(parsed, out, Where{record, ""});
    return out;
  } catch (const std::bad_alloc&) {
    throw engine::HostError(std::string(record) + ": out of memory while decoding the answer");
  }
}

}  // namespace

// The pointer leads into serverInfos and is valid only while that vector is neither changed nor
// destroyed. Flags false, true, true give the second entry.
const ServerInfoSubData* ServerInfoData::defaultServerData() const {
  for (const auto& server : serverInfos)
    if (server.defaultServer) return &server;
  return serverInfos.empty() ? nullptr : &serverInfos.back();
}

AssetBundleData AssetBundleData::FromJson(std::string_view json) { return Decode<AssetBundleData>(json, "AssetBundleData"); }
ServerInfoData ServerInfoData::FromJson(std::string_view json) { return Decode<ServerInfoData>(json, "ServerInfoData"); }
VersionInfoData VersionInfoData::FromJson(std::string_view json) { return Decode<VersionInfoData>(json, "VersionInfoData"); }
ServerStateData ServerStateData::FromJson(std::string_view json) { return Decode<ServerStateData>(json, "ServerStateData"); }
AppVersionData AppVersionData::FromJson(std::string_view json) { return Decode<AppVersionData>(json, "AppVersionData"); }
