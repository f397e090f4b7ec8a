/*
 * Checks a store that keeps named values encrypted in a JSON file, with the key in a file of its
 * own. The tests write through the static calls, then read or alter the files directly and see
 * what Get makes of them. Close drops the open state, so the next call starts again from the
 * files. A value that cannot be decrypted reads as missing, while an unusable key file or a
 * malformed values file throws.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/application.h"
#include "engine/error.h"
#include "engine/secure_store.h"
#include "engine/testing/world_test.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class SecureStoreTest : public engine::testing::WorldTest {
 protected:
  // The store is reached through static calls and outlives a test, so it is closed here before the
  // fixture's world goes. Otherwise the next test could start with this one's key.
  void TearDown() override {
    engine::SecureStore::Close();
    WorldTest::TearDown();
  }
  // A file that cannot be opened gives an empty text, not an error.
  static std::string Text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
};

TEST_F(SecureStoreTest, ValuesRoundTripSealedUnderAFreshNonceEachWrite) {
  EXPECT_EQ(engine::SecureStore::Get("pwd"), std::nullopt);
  engine::SecureStore::Set("pwd", "correct horse");
  std::string first = Text(engine::SecureStore::valuesPath());
  engine::SecureStore::Set("pwd", "correct horse");
  std::string second = Text(engine::SecureStore::valuesPath());
  EXPECT_NE(first, second);  // same value, new nonce
  EXPECT_THAT(second, Not(HasSubstr("correct horse")));
  engine::SecureStore::Set("empty", "");
  engine::SecureStore::Close();  // read back by a new run
  EXPECT_EQ(engine::SecureStore::Get("pwd"), "correct horse");
  EXPECT_EQ(engine::SecureStore::Get("empty"), "");
  engine::SecureStore::Delete("pwd");
  EXPECT_EQ(engine::SecureStore::Get("pwd"), std::nullopt);
  EXPECT_FALSE(log().Contains("correct horse"));

  struct stat st{};
  ASSERT_EQ(::stat(engine::SecureStore::keyPath().c_str(), &st), 0);
  // The mask removes the file type bits that stat also reports. What remains must be read and
  // write for the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 32);
}

TEST_F(SecureStoreTest, ADamagedOrForeignBoxReadsAsMissing) {
  engine::SecureStore::Set("pwd", "secret-value");
  engine::SecureStore::Set("other", "kept");
  std::string path = engine::SecureStore::valuesPath();
  auto doc = nlohmann::json::parse(Text(path));
  std::string box = doc["values"]["pwd"]["box"];
  // Picks a character sure to differ: '0' becomes '1', any other becomes '0'. The box stays well
  // formed, so it is the decryption that fails, not the parsing.
  box[0] = box[0] == '0' ? '1' : '0';
  doc["values"]["pwd"]["box"] = box;
  // The temporary stream closes at the end of the statement, so the text is on disk before Get
  // runs. Without a Close in between, Get has to pick up the changed file.
  std::ofstream(path) << doc.dump();
  EXPECT_EQ(engine::SecureStore::Get("pwd"), std::nullopt);
  EXPECT_TRUE(log().Contains("'pwd' does not open"));
  // The damage stays with one entry; its neighbour still opens under the same key.
  EXPECT_EQ(engine::SecureStore::Get("other"), "kept");
  // A new key (the old one lost): every value reads as missing, none is wrongly opened.
  engine::SecureStore::Close();
  std::filesystem::remove(engine::Application::persistentDataPath() + "/secure_store.key");
  EXPECT_EQ(engine::SecureStore::Get("other"), std::nullopt);
  EXPECT_FALSE(log().Contains("secret-value"));
}

TEST_F(SecureStoreTest, AKeyOthersCanReadOrAMangledFileIsRefusedWithWhatToDo) {
  engine::SecureStore::Set("pwd", "x");
  engine::SecureStore::Close();
  std::string key = engine::Application::persistentDataPath() + "/secure_store.key";
  ::chmod(key.c_str(), 0644);
  try {
    engine::SecureStore::Get("pwd");
    ADD_FAILURE() << "a readable key was used";
  } catch (const engine::HostError& e) {
    EXPECT_THAT(e.what(), HasSubstr("chmod 600"));
  }
  ::chmod(key.c_str(), 0600);
  // The key's mode is put back first, so this failure can only come from the values file.
  std::ofstream(engine::Application::persistentDataPath() + "/secure_store.json") << "{not json";
  EXPECT_THROW(engine::SecureStore::Get("pwd"), engine::HostError);
  std::ofstream(engine::Application::persistentDataPath() + "/secure_store.json")
      << R"({"values":{"pwd":{"nonce":"zz","box":"00"}}})";
  // Valid JSON this time, but with a malformed entry. That counts as a broken file, not as a
  // missing value.
  EXPECT_THROW(engine::SecureStore::Get("pwd"), engine::HostError);
}

}  // namespace
