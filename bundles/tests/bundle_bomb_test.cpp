// Hostile bundle files served by the loopback content server: each is refused before memory is
// allocated for what it claims. The peak memory of each case is printed to the test's log.
#include <zstd.h>

#include "bundles/tests/bundle_fixture.h"
#include "bundles/tests/crafted_bundle.h"

namespace bundles_test {
namespace {

constexpr std::uint64_t kMiB = 1ull << 20;

class BombTest : public BundleTest {
 protected:
  // Serves `bytes`, loads it through a hash-mode loader and expects the load to fail with
  // `reason` in its report; prints how much the peak memory grew meanwhile.
  void ExpectRefused(const std::string& what, const std::string& bytes, const std::string& reason) {
    SCOPED_TRACE(what);
    Serve("/bomb", bytes);
    long before = PeakRssKiB();
    auto loader = std::make_shared<AssetBundleLoader>("bomb", engine::ContentHash(bytes), std::nullopt);
    loader->UpdateUrl(std::vector<std::string>{server().url("/bomb")});
    auto req = loader->LoadAsync();
    ASSERT_TRUE(Wait(req));
    long grew = PeakRssKiB() - before;
    std::printf("[ memory   ] %s: %zu-byte file, peak memory grew by %ld KiB\n", what.c_str(), bytes.size(), grew);
    EXPECT_FALSE(req->success);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(reason), std::string::npos) << reports[0];
    EXPECT_LT(grew, 128 * 1024);  // nothing near the claimed sizes was allocated
    reports.clear();
  }
};

TEST(CraftedFrames, DecompressToWhatTheyProduce) {
  std::string frame = RleFrame(300 * 1024, 300 * 1024);
  EXPECT_LT(frame.size(), 30u);
  std::string out(300 * 1024, '\0');
  EXPECT_EQ(ZSTD_decompress(out.data(), out.size(), frame.data(), frame.size()), out.size());
  EXPECT_EQ(out, std::string(300 * 1024, 'x'));
}

TEST_F(BombTest, OverlappingEntriesOverOneLargeFrameAreRefused) {
  std::string frame = RleFrame(512 * kMiB, 512 * kMiB);  // a real 512 MiB asset in 16 KiB
  // Two stay within the bundle's total; more would pass it as well.
  std::vector<engine::BundleEntry> entries = {Crafted("a0", 0, frame.size(), 512 * kMiB), Crafted("a1", 0, frame.size(), 512 * kMiB)};
  ExpectRefused("2 entries over one 512 MiB frame", engine::BundleContainer::Serialize(entries, frame), "entries 'a0' and 'a1' overlap");
  entries.clear();
  for (int i = 0; i < 8; ++i) entries.push_back(Crafted("a" + std::to_string(i), 0, frame.size(), 512 * kMiB));
  ExpectRefused("8 entries over one 512 MiB frame", engine::BundleContainer::Serialize(entries, frame), "add up to more than a bundle may hold");
}

TEST_F(BombTest, ABundleWhoseAssetsAddUpPastTheCapIsRefused) {
  std::string frame = RleFrame(512 * kMiB, 512 * kMiB);
  std::vector<engine::BundleEntry> entries;
  for (std::uint64_t i = 0; i < 3; ++i) entries.push_back(Crafted("a" + std::to_string(i), i * frame.size(), frame.size(), 512 * kMiB));
  ExpectRefused("3 distinct 512 MiB assets", engine::BundleContainer::Serialize(entries, frame + frame + frame),
                "raw sizes add up to more than a bundle may hold");
}

TEST_F(BombTest, AFrameClaimingMoreThanItsBytesCanHoldIsRefused) {
  std::string frame = RleFrame(512 * kMiB, 128 * 1024);  // the header claims 512 MiB, the blocks hold 128 KiB
  std::string bytes = engine::BundleContainer::Serialize({Crafted("a", 0, frame.size(), 512 * kMiB)}, frame);
  EXPECT_LT(bytes.size(), 100u);
  ExpectRefused("a frame claiming 512 MiB", bytes, "declares more bytes than its 17 compressed bytes can hold");
}

TEST_F(BombTest, ADeclaredSizeOtherThanTheFramesOwnIsRefused) {
  std::string frame = RleFrame(64 * kMiB, 64 * kMiB);
  ExpectRefused("an entry declaring more than its frame", engine::BundleContainer::Serialize({Crafted("a", 0, frame.size(), 512 * kMiB)}, frame),
                "declares 536870912 bytes but its frame holds 67108864");
}

TEST_F(BombTest, DuplicateEntriesAreRefused) {
  ExpectRefused("two entries of one path",
                engine::BundleContainer::Serialize({Crafted("a.txt", 0, 1, 1, engine::BundleCompression::Stored),
                                Crafted("a.txt", 1, 1, 1, engine::BundleCompression::Stored)},
                               "xy"),
                "duplicate entry 'a.txt'");
}

TEST_F(BombTest, ALargeDeclaredAssetThatItsFrameReallyHoldsStillLoads) {
  std::string frame = RleFrame(64 * kMiB, 64 * kMiB);
  std::string bytes = engine::BundleContainer::Serialize({Crafted("big.bytes", 0, frame.size(), 64 * kMiB)}, frame);
  Serve("/big", bytes);
  auto loader = std::make_shared<AssetBundleLoader>("big", engine::ContentHash(bytes), std::nullopt);
  loader->UpdateUrl(std::vector<std::string>{server().url("/big")});
  ASSERT_TRUE(Wait(loader->LoadAsync()));
  auto asset = loader->LoadAsset<engine::TextAsset>("big");
  ASSERT_TRUE(asset);
  EXPECT_EQ(asset->bytes().size(), 64 * kMiB);
}

}  // namespace
}  // namespace bundles_test
