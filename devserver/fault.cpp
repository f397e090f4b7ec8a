/*
 * Converts faults between their command-line form and Fault values. ParseFault strips a trailing
 * @N, splits the rest at the first colon into name and argument, and checks the argument by name;
 * bad input goes through Fail, which throws with the help text attached. FaultName goes the other
 * way. Both use kPlain for the names that carry nothing but a kind, and Maintenance and
 * DeletedAccount for the two preset server codes.
 */
#include "devserver/fault.h"

#include <charconv>

#include "engine/error.h"

namespace devserver {
namespace {

constexpr int kMaxTimes = 1000000;

// The names that take no argument, and what they stand for.
struct Plain {
  const char* name;
  FaultKind kind;
};
// A kind with neither an entry here nor its own case in FaultName would get an empty name.
constexpr Plain kPlain[] = {
    {"force-update", FaultKind::ForceUpdate}, {"http500", FaultKind::Http500},       {"close", FaultKind::Close},
    {"silence", FaultKind::Silence},          {"refused", FaultKind::Refused},       {"hold", FaultKind::Hold},
    {"bad-json", FaultKind::BadJson},         {"no-rstinfo", FaultKind::NoRstInfo}, {"no-manifests", FaultKind::NoManifests},
};

[[noreturn]] void Fail(std::string_view faultText, const std::string& why) {
  throw engine::HostError("bad fault '" + std::string(faultText) + "': " + why + "\nfaults:\n" + FaultHelp());
}

bool ParseInt(std::string_view text, int& out) {
  // from_chars accepts a minus sign but no plus sign or leading space, and reports a value outside
  // int as an error. The end check rejects leftovers: "7x" stores 7 in out yet returns false.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

bool SameServerCode(const Fault& a, const Fault& b) {
  // times is left out of the comparison, so a counted fault keeps its short name, as in
  // "maintenance@3".
  return a.kind == FaultKind::ServerCode && a.number == b.number && a.text == b.text;
}

}  // namespace

Fault Maintenance() { return {FaultKind::ServerCode, 2, "The servers are down for maintenance."}; }

Fault DeletedAccount() { return {FaultKind::ServerCode, -2, "This account has been deleted."}; }

Fault ParseFault(std::string_view faultText) {
  std::string_view body = faultText;
  int times = Fault::kEveryRequest;
  // The last '@' starts a count only when nothing but digits follows it. "code:2:down@3" gives 3
  // requests and the body "code:2:down"; in "code:2:ask a@b" the '@' stays in the message, and
  // "close@-1" ends as an unknown name.
  if (auto at = body.rfind('@'); at != std::string_view::npos && at + 1 < body.size()) {
    std::string_view count = body.substr(at + 1);
    if (count.find_first_not_of("0123456789") == std::string_view::npos) {
      // Zero is refused because it is the value of kEveryRequest: "close@0" would otherwise mean
      // every request. A count too large for int already fails in ParseInt.
      if (!ParseInt(count, times) || times < 1 || times > kMaxTimes)
        Fail(faultText, "the count after '@' must be 1 to " + std::to_string(kMaxTimes));
      body = body.substr(0, at);
    }
  }
  std::string_view name = body.substr(0, body.find(':'));
  std::string_view arg = name.size() < body.size() ? body.substr(name.size() + 1) : std::string_view{};
  // An empty argument still counts as one, so "close:" is rejected and not read as "close".
  bool hasArg = name.size() < body.size();

  Fault fault;
  if (name == "maintenance" || name == "deleted") {
    if (hasArg) Fail(faultText, std::string(name) + " takes no argument (use code:N:MESSAGE for another message)");
    fault = name == "maintenance" ? Maintenance() : DeletedAccount();
  } else if (name == "code") {
    std::string_view number = arg.substr(0, arg.find(':'));
    fault.kind = FaultKind::ServerCode;
    if (!ParseInt(number, fault.number)) Fail(faultText, "code takes an integer: code:-2, code:0, code:2:MESSAGE");
    if (fault.number == kServerUp) Fail(faultText, "code 1 is the normal answer; give another code");
    // Only the first colon after the number separates: "code:2:a:b" has the message "a:b".
    // "code:2:" gives an empty message, while "code:2" gets the default one.
    fault.text = number.size() < arg.size() ? std::string(arg.substr(number.size() + 1))
                                            : "Server code " + std::to_string(fault.number) + " from the dev server.";
  } else if (name == "guid") {
    fault.kind = FaultKind::Guid;
    if (!ParseInt(arg, fault.number)) Fail(faultText, "guid takes an integer: guid:0, guid:-1");
  } else if (name == "redirect") {
    fault.kind = FaultKind::Redirect;
    if (!ParseInt(arg, fault.number) || (fault.number != 7 && fault.number != 8))
      Fail(faultText, "redirect takes the length of the serverUrl: redirect:7 (not followed) or redirect:8 (followed)");
  } else if (name == "404") {
    fault.kind = FaultKind::Missing;
    fault.text = std::string(arg);
    if (fault.text.empty()) Fail(faultText, "404 takes a manifest or bundle name: 404:LuaPlugins, 404:demo");
  } else {
    bool known = false;
    for (const auto& p : kPlain) {
      if (name != p.name) continue;
      if (hasArg) Fail(faultText, std::string(name) + " takes no argument");
      fault.kind = p.kind;
      known = true;
    }
    if (!known) Fail(faultText, "unknown fault name '" + std::string(name) + "'");
  }
  if (fault.kind == FaultKind::Refused && times != Fault::kEveryRequest)
    Fail(faultText, "refused cannot be counted: a refused connection never reaches the server; it lasts until released");
  // Set last, because assigning Maintenance() or DeletedAccount() replaces the whole fault, its
  // times included.
  fault.times = times;
  return fault;
}

std::string FaultName(const Fault& fault) {
  std::string name;
  switch (fault.kind) {
    case FaultKind::ServerCode:
      // The message must match too: code 2 with the text "down" is named "code:2:down", not
      // "maintenance". The second colon is written even when the text is empty, since "code:2"
      // would parse back with the default message.
      if (SameServerCode(fault, Maintenance())) name = "maintenance";
      else if (SameServerCode(fault, DeletedAccount())) name = "deleted";
      else name = "code:" + std::to_string(fault.number) + ":" + fault.text;
      break;
    case FaultKind::Guid: name = "guid:" + std::to_string(fault.number); break;
    case FaultKind::Redirect: name = "redirect:" + std::to_string(fault.number); break;
    case FaultKind::Missing: name = "404:" + fault.text; break;
    default:
      for (const auto& p : kPlain)
        if (p.kind == fault.kind) name = p.name;
  }
  if (fault.times != Fault::kEveryRequest) name += "@" + std::to_string(fault.times);
  return name;
}

std::string FaultHelp() {
  // Fail appends this text to its errors, so a name added to ParseFault or kPlain needs its own
  // line here to be listed.
  return "  maintenance        servers down (serverCode 2) with a maintenance message\n"
         "  deleted            the account is deleted (serverCode -2)\n"
         "  code:N[:MESSAGE]   serverCode N (not 1) with MESSAGE as msg\n"
         "  guid:N             guid N (0 or less: an invalid user)\n"
         "  force-update       forceUpdate true: the app must be updated from the store\n"
         "  redirect:7         a serverUrl of 7 characters naming the second account server (not a redirect)\n"
         "  redirect:8         a serverUrl of 8 characters naming the second account server (a redirect)\n"
         "  http500            HTTP status 500\n"
         "  close              the connection closes without an answer\n"
         "  silence            no answer at all\n"
         "  refused            connections refused until released\n"
         "  hold               the answer is held until released\n"
         "  bad-json           an answer that is not JSON\n"
         "  no-rstinfo         an answer without rstInfo\n"
         "  no-manifests       rstInfo without bundleManifest and luaManifest\n"
         "  404:NAME           the content server answers 404 for the manifest or bundle NAME\n"
         "  NAME@N             only the next N requests meet the fault (default: every request)\n";
}

}  // namespace devserver
