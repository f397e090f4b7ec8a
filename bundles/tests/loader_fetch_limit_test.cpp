// A loader's listed size (UpdateSize) bounds its fetches: a server that sends far more than the
// manifest lists is cut off early, and a bundle of exactly the listed size still loads.
#include "bundles/tests/bundle_fixture.h"
#include "engine/testing/paced_http_server.h"

namespace bundles_test {
namespace {

using Urls = std::vector<std::string>;

class LoaderFetchLimitTest : public BundleTest {};

TEST_F(LoaderFetchLimitTest, AFetchPastTheListedSizeFailsThatUrlEarly) {
  engine::testing::PacedHttpServer flood({.bodyBytes = 300ull << 20, .announceLength = false});
  std::string bytes = MakeBundle({{"a.txt", "a"}});
  Serve("/ui", bytes);
  auto loader = std::make_shared<AssetBundleLoader>("ui", engine::ContentHash(bytes),
                                                    Urls{flood.url("/ui"), server().url("/ui")});
  loader->UpdateSize(static_cast<int>(bytes.size()));
  auto req = loader->LoadAsync();
  ASSERT_TRUE(Wait(req));

  EXPECT_TRUE(req->success) << "the next URL serves the bundle of exactly the listed size";
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("larger than the limit of " + std::to_string(bytes.size()) + " bytes"), std::string::npos)
      << reports[0];
  ASSERT_TRUE(runUntil([&] { return flood.connectionsDone() == 1; }));
  EXPECT_LT(flood.bodyBytesSent(), 16ull << 20) << "the fetch went on reading";
}

}  // namespace
}  // namespace bundles_test
