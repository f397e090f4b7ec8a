// The engine bundle cache and the bundle web request, on a real on-disk cache with file
// sources: fetch-through-cache, hash checks, checksum-checked reads, expiry and clearing.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine/application.h"
#include "engine/bundle/bundle_web_request.h"
#include "engine/testing/world_test.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

class BundleCacheTest : public testing::WorldTest {
 protected:
  // Writes a bundle with a single text asset and returns the same bytes, so a test can hash
  // exactly what is on disk. The temporary stream closes at the end of its statement, which makes
  // the file complete before a fetch opens it.
  std::string MakeBundle(const std::string& file, const std::string& text) {
    BundleWriter w;
    w.Add("a.txt", "TextAsset", text);
    std::string bytes = w.Finish();
    std::ofstream(file, std::ios::binary) << bytes;
    return bytes;
  }
  // Bounded by real time only: a busy machine slows the worker thread down.
  bool WaitFor(const std::function<bool()>& done) { return runUntil(done, 1e9, 1.0 / 30, 20); }
  // Waits for the request to finish, whether it succeeded or not; callers tell the two apart by
  // error(). A timeout is recorded as a test failure, but the unfinished request is still
  // returned.
  std::shared_ptr<BundleWebRequest> Fetch(const std::string& url, CacheKey key) {
    auto req = BundleWebRequest::Get(url, key);
    EXPECT_TRUE(WaitFor([&] { return req->isDone(); }));
    return req;
  }
  // Needs a request that has a bundle. A missing asset, or one that is not text, gives an empty
  // string, so the caller's comparison fails without a null being read.
  static std::string TextOf(BundleWebRequest& req) {
    auto a = std::dynamic_pointer_cast<TextAsset>(req.assetBundle()->LoadAsset("a"));
    return a ? a->text() : "";
  }
};

TEST_F(BundleCacheTest, FetchesAFileUrlIntoTheCacheAndServesItFromThereNext) {
  std::string file = tempDir() + "/ui";
  auto hash = ContentHash(MakeBundle(file, "one"));
  std::string url = "file://" + file;
  EXPECT_FALSE(BundleCache::IsCached(url, CacheKey::Hash(hash)));
  auto first = Fetch(url, CacheKey::Hash(hash));
  EXPECT_EQ(first->error(), "");
  EXPECT_FALSE(first->fromCache());
  EXPECT_EQ(TextOf(*first), "one");
  EXPECT_TRUE(BundleCache::IsCached(url, CacheKey::Hash(hash)));
  // The key is part of an entry's identity: the same address under a version key is a different
  // entry.
  EXPECT_FALSE(BundleCache::IsCached(url, CacheKey::Version(1)));

  fs::remove(file);  // the cache alone serves it now
  auto second = Fetch(url, CacheKey::Hash(hash));
  EXPECT_TRUE(second->fromCache());
  EXPECT_EQ(TextOf(*second), "one");
}

TEST_F(BundleCacheTest, AHashMismatchFailsTheFetchAndCachesNothing) {
  std::string file = tempDir() + "/ui";
  MakeBundle(file, "tampered");
  // A hash of other text, so the file on disk cannot match the key it is fetched under.
  auto expected = ContentHash(std::string_view("what the manifest lists"));
  auto req = Fetch(file, CacheKey::Hash(expected));
  EXPECT_NE(req->error().find("failed its integrity check: expected hash " + expected.ToString()), std::string::npos)
      << req->error();
  EXPECT_FALSE(req->assetBundle());
  EXPECT_FALSE(BundleCache::IsCached(file, CacheKey::Hash(expected)));
  // The entry's folder may have been made, but nothing may be left in it, not even a partly
  // written file under another name.
  EXPECT_TRUE(fs::is_empty(fs::path(BundleCache::EntryPath(file, CacheKey::Hash(expected))).parent_path()));
}

TEST_F(BundleCacheTest, ACorruptedEntryIsDroppedAndFetchedAgain) {
  std::string file = tempDir() + "/ui";
  auto hash = ContentHash(MakeBundle(file, "good"));
  ASSERT_EQ(Fetch(file, CacheKey::Hash(hash))->error(), "");
  std::string entry = BundleCache::EntryPath(file, CacheKey::Hash(hash));
  {
    // Opening for both reading and writing keeps the existing contents; an ofstream with default
    // flags would empty the file. The scope closes the stream, so the change is on disk before the
    // next fetch.
    std::fstream f(entry, std::ios::in | std::ios::out | std::ios::binary);
    // Replaces the third byte from the end. The length stays the same, so it takes the checksum to
    // notice the change.
    f.seekp(-3, std::ios::end);
    f.put('\x7f');
  }
  auto again = Fetch(file, CacheKey::Hash(hash));
  EXPECT_EQ(again->error(), "");
  // The damaged entry counts as a miss, and the request falls back to the source file, which is
  // still there.
  EXPECT_FALSE(again->fromCache());
  EXPECT_EQ(TextOf(*again), "good");
  EXPECT_TRUE(log().Contains("is corrupt (checksum mismatch); dropped"));
  // The second fetch must also have stored its result again, or this one would not come from the
  // cache.
  EXPECT_TRUE(Fetch(file, CacheKey::Hash(hash))->fromCache());
}

TEST_F(BundleCacheTest, MissingFilesAndNonBundlesFailWithAnErrorText) {
  // A version key carries no content hash, so these two fail on opening and on parsing the file,
  // not on the integrity check.
  auto missing = Fetch("file://" + tempDir() + "/none", CacheKey::Version(1));
  EXPECT_NE(missing->error().find("Couldn't open file"), std::string::npos);
  std::string junk = tempDir() + "/junk";
  std::ofstream(junk) << "not a bundle";
  auto bad = Fetch(junk, CacheKey::Version(1));
  EXPECT_NE(bad->error().find("is not a valid bundle: not a bundle file"), std::string::npos) << bad->error();
  EXPECT_FALSE(BundleCache::IsCached(junk, CacheKey::Version(1)));
}

TEST_F(BundleCacheTest, EntriesExpireAfterTheDelayAndClearEmptiesTheCache) {
  std::string file = tempDir() + "/ui";
  MakeBundle(file, "v");
  ASSERT_EQ(Fetch(file, CacheKey::Version(3))->error(), "");
  // In seconds: 3888000 / 86400 is 45 days, so the ages of 44 and 46 days below lie on either side
  // of the limit.
  BundleCache::expirationDelay(3888000);
  std::string entry = BundleCache::EntryPath(file, CacheKey::Version(3));
  // Moves the entry's access and modification times back together, which ages it without waiting.
  // The ASSERT leaves only the lambda, not the test.
  auto setAge = [&](double days) {
    timespec times[2];
    times[0].tv_sec = times[1].tv_sec = ::time(nullptr) - static_cast<time_t>(days * 86400);
    times[0].tv_nsec = times[1].tv_nsec = 0;
    ASSERT_EQ(::utimensat(AT_FDCWD, entry.c_str(), times, 0), 0);
  };
  setAge(44);
  EXPECT_TRUE(BundleCache::IsCached(file, CacheKey::Version(3)));
  setAge(46);
  // Asking is enough to remove an expired entry: no clearing call comes between this and the check
  // that the file is gone.
  EXPECT_FALSE(BundleCache::IsCached(file, CacheKey::Version(3)));
  EXPECT_FALSE(fs::exists(entry));

  // Stores a fresh entry first, so that ClearCache has something to remove.
  ASSERT_EQ(Fetch(file, CacheKey::Version(4))->error(), "");
  EXPECT_TRUE(BundleCache::ClearCache());
  EXPECT_FALSE(BundleCache::IsCached(file, CacheKey::Version(4)));
}

TEST_F(BundleCacheTest, LoadsFromAFileAsynchronously) {
  std::string file = tempDir() + "/ui";
  MakeBundle(file, "direct");
  auto op = LoadFromFileAsync(file);
  ASSERT_TRUE(WaitFor([&] { return op->isDone(); }));
  ASSERT_TRUE(op->assetBundle());
  EXPECT_EQ(std::dynamic_pointer_cast<TextAsset>(op->assetBundle()->LoadAsset("a"))->text(), "direct");
  // A failed load still finishes; it shows only in the missing bundle, so callers have to check
  // for null once isDone() is true.
  auto none = LoadFromFileAsync(tempDir() + "/none");
  ASSERT_TRUE(WaitFor([&] { return none->isDone(); }));
  EXPECT_FALSE(none->assetBundle());
  EXPECT_FALSE(fs::exists(fs::path(BundleCache::folder())));  // never entered the cache
}

}  // namespace
}  // namespace engine
