// Fault names as the command line gives them: each parses to its fault and prints back the
// same; a bad name fails saying what is wrong.
#include "devserver/fault.h"

#include <gtest/gtest.h>

#include "engine/error.h"

namespace devserver {
namespace {

TEST(Fault, EachNameParsesToItsFaultAndPrintsBackTheSame) {
  // The number and text a fault does not use stay 0 and empty, and a name without "@" has the
  // times value kEveryRequest.
  struct Row {
    const char* faultText;
    FaultKind kind;
    int number;
    const char* text;
    int times;
  };
  // "maintenance" and "deleted" are short names for server codes 2 and -2 with a fixed text. In
  // "code:0:back at 10:00" only the first two colons separate, so the text keeps its own. In
  // "code:-2:gone@3" the part after "@" is the count and does not belong to the text.
  const Row rows[] = {
      {"maintenance", FaultKind::ServerCode, 2, "The servers are down for maintenance.", Fault::kEveryRequest},
      {"deleted", FaultKind::ServerCode, -2, "This account has been deleted.", Fault::kEveryRequest},
      {"code:0:back at 10:00", FaultKind::ServerCode, 0, "back at 10:00", Fault::kEveryRequest},
      {"code:-2:gone@3", FaultKind::ServerCode, -2, "gone", 3},
      {"guid:0", FaultKind::Guid, 0, "", Fault::kEveryRequest},
      {"guid:-1@1", FaultKind::Guid, -1, "", 1},
      {"force-update", FaultKind::ForceUpdate, 0, "", Fault::kEveryRequest},
      {"redirect:7", FaultKind::Redirect, 7, "", Fault::kEveryRequest},
      {"redirect:8@1", FaultKind::Redirect, 8, "", 1},
      {"http500@2", FaultKind::Http500, 0, "", 2},
      {"close", FaultKind::Close, 0, "", Fault::kEveryRequest},
      {"silence", FaultKind::Silence, 0, "", Fault::kEveryRequest},
      {"refused", FaultKind::Refused, 0, "", Fault::kEveryRequest},
      {"hold@1", FaultKind::Hold, 0, "", 1},
      {"bad-json", FaultKind::BadJson, 0, "", Fault::kEveryRequest},
      {"no-rstinfo", FaultKind::NoRstInfo, 0, "", Fault::kEveryRequest},
      {"no-manifests", FaultKind::NoManifests, 0, "", Fault::kEveryRequest},
      {"404:ui/main.hd@2", FaultKind::Missing, 0, "ui/main.hd", 2},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.faultText);
    Fault fault = ParseFault(row.faultText);
    EXPECT_EQ(fault.kind, row.kind);
    EXPECT_EQ(fault.number, row.number);
    EXPECT_EQ(fault.text, row.text);
    EXPECT_EQ(fault.times, row.times);
    EXPECT_EQ(FaultName(fault), row.faultText);
  }
  // Kept out of the table because these do not print back as given: a code without text gets a
  // default one, and a code whose number and text equal those of a short name is printed as that
  // short name.
  EXPECT_EQ(FaultName(ParseFault("code:2")), "code:2:Server code 2 from the dev server.");
  EXPECT_EQ(FaultName(ParseFault("code:2:The servers are down for maintenance.")), "maintenance");
}

TEST(Fault, ABadNameFailsSayingWhatIsWrong) {
  // The second column is a part of the message, not the whole. The rows cover unknown names,
  // missing or bad arguments, arguments where none belong, and counts outside 1 to 1000000,
  // including one too large for a 32-bit integer.
  const std::pair<const char*, const char*> rows[] = {
      {"teapot", "unknown fault name 'teapot'"},
      {"code:1", "code 1 is the normal answer"},
      {"code:two", "code takes an integer"},
      {"guid:", "guid takes an integer"},
      {"redirect:9", "redirect takes the length of the serverUrl"},
      {"404:", "404 takes a manifest or bundle name"},
      {"http500:3", "http500 takes no argument"},
      {"maintenance:soon", "maintenance takes no argument"},
      {"refused@2", "refused cannot be counted"},
      {"close@0", "the count after '@' must be 1 to 1000000"},
      {"close@99999999999", "the count after '@' must be 1 to 1000000"},
  };
  for (const auto& [faultText, why] : rows) {
    SCOPED_TRACE(faultText);
    try {
      ParseFault(faultText);
      // Reached only if nothing was thrown; it records a failure without ending the loop, so the
      // remaining names are still tried.
      ADD_FAILURE() << "parsed";
    } catch (const engine::HostError& e) {
      std::string message = e.what();
      EXPECT_NE(message.find(why), std::string::npos) << message;
      // Whatever the mistake, the message also lists the accepted names, with this entry standing
      // for the whole list.
      EXPECT_NE(message.find("404:NAME"), std::string::npos) << "the names are listed";
    }
  }
}

}  // namespace
}  // namespace devserver
