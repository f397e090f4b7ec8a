// The frame reader with no socket: two frames cut at every offset, the length boundaries, the
// sticky errors, and how far an unfinished frame got.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "network/bin_utils.h"
#include "network/io/channel_main_worker.h"
#include "network/session/frame_reader.h"

namespace {

using NetEngine::BinUtils;
using NetEngine::Bytes;
using NetEngine::session::FrameReader;
using Status = FrameReader::Status;

// The length cases below spell out 524287 and 524288, so they hold only while this constant is
// 524288.
constexpr std::int32_t kLimit = NetEngine::io::ChannelMainWorker::RECV_BUFFER_SIZE;

Bytes Prefix(std::uint32_t length) {
  return {static_cast<std::uint8_t>(length >> 24), static_cast<std::uint8_t>(length >> 16),
          static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)};
}

Bytes FrameOf(const Bytes& body) {
  Bytes frame = Prefix(static_cast<std::uint32_t>(body.size()));
  frame.insert(frame.end(), body.begin(), body.end());
  return frame;
}

// Feeds the half-open range from `from` up to `to`; equal ends feed nothing.
void Feed(FrameReader& reader, const Bytes& bytes, std::size_t from, std::size_t to) {
  reader.Feed({bytes.data() + from, to - from});
}

// Every body the reader gives now, until it asks for more.
std::vector<Bytes> Drain(FrameReader& reader) {
  // An error ends the loop as well, so a test that needs the reason calls Next again.
  std::vector<Bytes> bodies;
  Bytes body;
  while (reader.Next(body) == Status::Frame) bodies.push_back(body);
  return bodies;
}

TEST(FrameReader, TwoFramesCutAtEveryOffsetComeOutWholeAndInOrder) {
  Bytes first(13, 0x11);
  Bytes second(300, 0x22);
  // A distinct first byte exposes a body that starts at the wrong place, which a uniform fill
  // could hide.
  second[0] = 0x33;
  Bytes stream = FrameOf(first);
  const Bytes tail = FrameOf(second);
  stream.insert(stream.end(), tail.begin(), tail.end());

  // The stream is 17 + 304 = 321 bytes, so the cuts fall inside both prefixes, inside both bodies
  // and on the boundary at 17. The first and last cuts make one of the two feeds empty.
  for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    FrameReader reader(kLimit);
    Feed(reader, stream, 0, cut);
    std::vector<Bytes> bodies = Drain(reader);
    Feed(reader, stream, cut, stream.size());
    for (Bytes& body : Drain(reader)) bodies.push_back(std::move(body));
    EXPECT_EQ(bodies, (std::vector<Bytes>{first, second}));
    Bytes unused;
    // Nothing may be left over once both frames are out, hence no prefix bytes either.
    EXPECT_EQ(reader.Next(unused), Status::NeedMore);
    EXPECT_EQ(reader.prefixBytes(), 0);
  }

  // Here each prefix arrives over four feeds with a Next after each, so partial state has to
  // survive many calls, not just one cut.
  FrameReader byteByByte(kLimit);
  std::vector<Bytes> bodies;
  for (std::size_t i = 0; i < stream.size(); ++i) {
    Feed(byteByByte, stream, i, i + 1);
    for (Bytes& body : Drain(byteByByte)) bodies.push_back(std::move(body));
  }
  EXPECT_EQ(bodies, (std::vector<Bytes>{first, second}));
}

TEST(FrameReader, LengthsBelowTheLimitAreReadAndTheRestRefusedBeforeAnyBodyArrives) {
  struct Case {
    std::uint32_t length;
    Status status;
  };
  const Case cases[] = {
      {0, Status::Frame},                  // a body too short for a header is the parser's to refuse
      {13, Status::Frame},
      {524287, Status::Frame},
      {524288, Status::TooBig},
      {0x7fffffff, Status::TooBig},
      {0xffffffff, Status::Negative},      // -1
      {0x80000000, Status::Negative},      // INT32_MIN
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    FrameReader reader(kLimit);
    reader.Feed(Prefix(c.length));
    Bytes body;
    if (c.status != Status::Frame) {
      // No body byte has been fed yet, so the refusal can rest only on the four prefix bytes,
      // which remain readable afterwards.
      EXPECT_EQ(reader.Next(body), c.status) << "refused on the prefix alone";
      EXPECT_EQ(reader.length(), static_cast<std::int32_t>(c.length));
      EXPECT_EQ(reader.prefix(), Prefix(c.length));
      continue;
    }
    // A zero-length frame is complete with its prefix, so a first call expecting NeedMore would
    // take the frame instead.
    if (c.length > 0) {
      EXPECT_EQ(reader.Next(body), Status::NeedMore);
      reader.Feed(Bytes(c.length, 0x5a));
    }
    ASSERT_EQ(reader.Next(body), Status::Frame);
    EXPECT_EQ(body.size(), c.length);
  }
}

TEST(FrameReader, AnErrorIsStickyAndLaterBytesAreIgnored) {
  FrameReader reader(kLimit);
  reader.Feed(Prefix(524288));
  // Known contents, so that the check at the end can tell whether a failing Next wrote to the
  // body.
  Bytes body{1, 2, 3};
  EXPECT_EQ(reader.Next(body), Status::TooBig);
  // This frame would be valid in a fresh reader; here it must change nothing.
  reader.Feed(FrameOf(Bytes(13, 1)));
  EXPECT_EQ(reader.Next(body), Status::TooBig);
  EXPECT_EQ(body, (Bytes{1, 2, 3})) << "an error leaves the body alone";
  // The length was decoded before it was refused, yet no body progress is reported after an error.
  EXPECT_EQ(reader.bodyBytes(), 0);
}

TEST(FrameReader, AnUnfinishedFrameTellsHowFarItGot) {
  FrameReader reader(kLimit);
  Bytes body;
  EXPECT_EQ(reader.prefixBytes(), 0);
  reader.Feed(Bytes{0, 0});
  EXPECT_EQ(reader.Next(body), Status::NeedMore);
  EXPECT_EQ(reader.prefixBytes(), 2);
  EXPECT_EQ(reader.bodyBytes(), 0);
  // The first two bytes complete the prefix 00 00 00 14, a length of 20, and the three nines count
  // as body.
  reader.Feed(Bytes{0, 20, 9, 9, 9});
  EXPECT_EQ(reader.Next(body), Status::NeedMore);
  EXPECT_EQ(reader.prefixBytes(), 4);
  EXPECT_EQ(reader.length(), 20);
  EXPECT_EQ(reader.bodyBytes(), 3);
  // The prefix can still be read because start_ moves past a frame only once its whole body is
  // there.
  EXPECT_EQ(BinUtils::getSimpleHex(reader.prefix()), " 00 00 00 14");
}

}  // namespace
