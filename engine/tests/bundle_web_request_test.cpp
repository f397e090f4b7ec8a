// Bundle fetches against servers that misbehave on purpose: one that trickles a byte every
// 0.9 s, and one that sends hundreds of MiB for a bundle listed at 82 bytes. Each fetch fails
// early with a text that says why, and nothing enters the cache.
#include <gtest/gtest.h>

#include <chrono>

#include "engine/bundle/bundle_web_request.h"
#include "engine/testing/paced_http_server.h"
#include "engine/testing/world_test.h"

namespace engine {
namespace {

using testing::PacedHttpServer;
using testing::PacedReply;

class BundleFetchLimitsTest : public testing::WorldTest {
 protected:
  void TearDown() override {
    BundleWebRequest::fetchPolicy() = saved_;
    WorldTest::TearDown();
  }
  // Runs frames until the fetch is done, within a real-time limit.
  bool Finish(BundleWebRequest& fetch) { return runUntil([&] { return fetch.isDone(); }, 1e9, 1.0 / 30, 20); }

  const CacheKey key_ = CacheKey::Hash(ContentHash(std::string_view("the real bundle")));
  const web::TransferPolicy saved_ = BundleWebRequest::fetchPolicy();
};

TEST_F(BundleFetchLimitsTest, AServerThatTricklesFailsTheFetchAtTheLowSpeedLimitOrTheDeadline) {
  const PacedReply trickle{.bodyBytes = 1000, .pieceBytes = 1, .interval = std::chrono::milliseconds(900)};
  PacedHttpServer slowServer(trickle);
  PacedHttpServer lateServer(trickle);

  // Short limits stand in for the defaults (under 1 KiB/s for 30 s); each fetch keeps the
  // settings it was made with.
  auto& policy = BundleWebRequest::fetchPolicy();
  policy.lowSpeedBytes = 100;
  policy.lowSpeedTime = std::chrono::seconds(2);
  auto slow = BundleWebRequest::Get(slowServer.url("/ui"), key_);
  policy.lowSpeedBytes = 0;
  policy.deadline = std::chrono::milliseconds(1500);
  auto late = BundleWebRequest::Get(lateServer.url("/ui"), key_);
  EXPECT_EQ(OutsideWait::Outstanding(), 2) << "each fetch is an outside wait (the virtual clock follows real time)";

  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(Finish(*slow));
  ASSERT_TRUE(Finish(*late));
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, std::chrono::seconds(8)) << "a trickle of a byte per 0.9 s must not hold a fetch";
  EXPECT_NE(slow->error().find("too slow"), std::string::npos) << slow->error();
  EXPECT_NE(late->error().find("timed out"), std::string::npos) << late->error();
  EXPECT_EQ(slow->assetBundle(), nullptr);
  EXPECT_EQ(OutsideWait::Outstanding(), 0) << "a fetch seen done is no longer waited on";
  EXPECT_LT(slowServer.bodyBytesSent(), 10u);
  EXPECT_FALSE(BundleCache::IsCached(slowServer.url("/ui"), key_));
}

TEST_F(BundleFetchLimitsTest, AFetchStopsPastTheListedSize) {
  struct Case {
    const char* what;
    bool announceLength;
  };
  for (const Case c : {Case{"announced", true}, Case{"unannounced", false}}) {
    SCOPED_TRACE(c.what);
    PacedHttpServer server({.bodyBytes = 300ull << 20, .announceLength = c.announceLength});
    auto fetch = BundleWebRequest::Get(server.url("/ui"), key_, 82);
    ASSERT_TRUE(Finish(*fetch));
    EXPECT_EQ(fetch->error(), "cannot fetch " + server.url("/ui") + ": the answer is larger than the limit of 82 bytes");
    ASSERT_TRUE(runUntil([&] { return server.connectionsDone() == 1; }, 1e9, 1.0 / 30, 20));
    EXPECT_LT(server.bodyBytesSent(), 16ull << 20) << "the fetch went on reading";
    EXPECT_FALSE(BundleCache::IsCached(server.url("/ui"), key_));
  }
}

}  // namespace
}  // namespace engine
