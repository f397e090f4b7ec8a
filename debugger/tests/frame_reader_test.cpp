/*
 * Feeds FrameReader raw bytes and checks which message bodies come out. The tests cover messages
 * cut at arbitrary points, headers that must be refused, and body sizes at both ends of the
 * allowed range. Feed and Next alternate as they would on a socket, and failed() tells an error
 * from a mere lack of bytes.
 */
#include "debugger/frame_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using debugger::FrameReader;

// Next gives nothing both when it needs more bytes and after an error, so callers check failed()
// as well.
std::vector<std::string> Drain(FrameReader& r) {
  std::vector<std::string> out;
  while (auto body = r.Next()) out.push_back(*body);
  return out;
}

TEST(FrameReader, TwoMessagesSplitAtEveryByteComeOutWhole) {
  const std::string stream =
      "Content-Length: 7\r\n\r\n{\"a\":1}content-type: application/json\r\ncontent-length:  2 \r\n\r\n{}";
  // The bounds include 0 and the full size, where one of the two feeds is empty.
  for (std::size_t split = 0; split <= stream.size(); ++split) {
    FrameReader r;
    r.Feed(stream.substr(0, split));
    auto got = Drain(r);
    r.Feed(stream.substr(split));
    auto rest = Drain(r);
    got.insert(got.end(), rest.begin(), rest.end());
    ASSERT_FALSE(r.failed()) << "split at " << split << ": " << r.error();
    EXPECT_EQ(got, (std::vector<std::string>{"{\"a\":1}", "{}"})) << "split at " << split;
  }
}

TEST(FrameReader, BadHeadersAreStickyErrors) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"no length", "Content-Type: x\r\n\r\n{}", "without a Content-Length"},
      {"not a number", "Content-Length: 1e3\r\n\r\n", "not a decimal number"},
      {"negative", "Content-Length: -1\r\n\r\n", "not a decimal number"},
      {"empty", "Content-Length: \r\n\r\n", "bad Content-Length"},
      {"over the limit", "Content-Length: 1048577\r\n\r\n", "over the limit"},
      {"overflowing", "Content-Length: 99999999999999999999999\r\n\r\n", "bad Content-Length"},
      {"two lengths", "Content-Length: 2\r\nContent-Length: 3\r\n\r\n", "two different"},
      {"no colon", "Content-Length 2\r\n\r\n{}", "malformed header line"},
      {"endless header", std::string(FrameReader::kMaxHeader + 1, 'x'), "header over"},
  };
  for (const auto& c : cases) {
    FrameReader r;
    r.Feed(c.bytes);
    EXPECT_FALSE(r.Next()) << c.what;
    ASSERT_TRUE(r.failed()) << c.what;
    EXPECT_NE(r.error().find(c.error), std::string::npos) << c.what << ": " << r.error();
    // Even a well-formed message must not revive the reader after an error.
    r.Feed("Content-Length: 2\r\n\r\n{}");
    EXPECT_FALSE(r.Next()) << c.what << ": the error stays";
  }
}

TEST(FrameReader, AnEmptyBodyAndOneAtTheLimitAreAccepted) {
  // With a limit of 4, a body of exactly 4 bytes passes, and a length of 0 yields an empty string,
  // not nothing.
  FrameReader r(4);
  r.Feed("Content-Length: 0\r\n\r\nContent-Length: 4\r\n\r\nabcd");
  EXPECT_EQ(Drain(r), (std::vector<std::string>{"", "abcd"}));
  EXPECT_FALSE(r.failed());
}

}  // namespace
