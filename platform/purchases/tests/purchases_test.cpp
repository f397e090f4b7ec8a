/*
 * Drives purchases from IAPManager through the fake store and back, and compares what is handed to
 * the success and failure actions with what StoredReceipts keeps. A receipt gets "/ABCDEFG/" and a
 * payment method appended, is stored, and is handed over after a short delay, so tests wait with
 * runUntil or advance before they look. Two tests close PlayerPrefs to stand for a restart, then
 * call Restore to have the kept receipts delivered again.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/android/fake_phone.h"
#include "engine/application.h"
#include "engine/main_thread.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/testing/phone_test.h"
#include "luabridge/runtime.h"
#include "platform/purchases/iap_manager.h"
#include "platform/purchases/iap_manager_android.h"
#include "platform/purchases/lua_exports.h"
#include "platform/purchases/stored_receipts.h"

namespace {

using engine::android::FakeStore;
using ::testing::ElementsAre;
using Receipts = std::vector<std::string>;

// The actions are static members of IAPManager but capture this fixture, so each SetUp has to set
// them anew before a receipt or a failure can arrive.
class Purchases : public engine::testing::PhoneTest {
 protected:
  void SetUp() override {
    PhoneTest::SetUp();
    IAPManager::isInited = false;  // as in a new process: each test starts the store module
    IAPManager::consumeSucceedAction = [this](const std::string& r) { delivered.push_back(r); };
    IAPManager::consumeFailedAction = [this](const std::string& m) { failed.push_back(m); };
    IAPManager::Init();
  }
  // Buys and waits for the answer (UI thread, then a message) and the 0.1 s hand-over.
  void Buy(const std::string& sku) {
    // Counts successes and failures together, so either kind of answer ends the wait, and takes
    // the sum first, so results of earlier purchases do not end it at once.
    size_t before = delivered.size() + failed.size();
    IAPManager::Purchase(sku);
    // A failed ASSERT_TRUE returns from Buy only; the calling test still goes on to its own
    // expectations.
    ASSERT_TRUE(runUntil([&] { return phone.store->log().calls().size() > 0 && !engine::MainThread::PendingCount() &&
                                      delivered.size() + failed.size() > before; }))
        << sku;
  }
  Receipts delivered, failed;
};

TEST_F(Purchases, ReceiptsAreStoredAndDeliveredWithThePaymentMethodOfThePurchase) {
  struct Case {
    int type;
    const char* receipt;
    const char* delivered;  // and stored
  };
  const Case cases[] = {
      {1, "R1", "R1/ABCDEFG/1"},  // Alipay's answer records 1
      {2, "R2", "R2/ABCDEFG/2"},  // WeChat Pay's answer records 2
      {3, "R3", "R3/ABCDEFG/3"},  // the store's answer records the method of the purchase
      {0, "R0", "R0/ABCDEFG/0"},
  };
  Receipts expected;
  // Nothing is settled between rounds, so the stored list grows by one each time: after two rounds
  // it holds R1/ABCDEFG/1 and R2/ABCDEFG/2, in that order.
  for (const auto& c : cases) {
    phone.store->answer("gem", {FakeStore::Answer::Succeed, c.receipt});
    IAPManager::type = c.type;
    Buy("gem");
    expected.push_back(c.delivered);
  }
  EXPECT_EQ(delivered, expected);
  EXPECT_EQ(StoredReceipts::All(), expected);
  EXPECT_TRUE(phone.store->log().wrongThreadCalls().empty());
  EXPECT_THAT(phone.store->log().calls(), ElementsAre("Init()", "Purchase(gem, 1)", "Purchase(gem, 2)",
                                                      "Purchase(gem, 3)", "Purchase(gem, 0)"));

  // After a restart every unsettled receipt is delivered again, unchanged.
  engine::PlayerPrefs::Close();
  // The fixture lives on through the simulated restart; without this the four receipts delivered
  // earlier would still be in the list.
  delivered.clear();
  IAPManager::Restore();
  advance(0.2);
  EXPECT_EQ(delivered, expected);
}

TEST_F(Purchases, TheMethodIsTheOneGivenAtPurchaseEvenIfTypeChangesBeforeTheAnswer) {
  IAPManager::type = 3;
  phone.store->answer("gem", {FakeStore::Answer::Succeed, "R"});
  IAPManager::Purchase("gem");
  // Purchase has returned, but its answer has not been waited for yet. Reading the type only when
  // the answer comes would give "R/ABCDEFG/7".
  IAPManager::type = 7;
  ASSERT_TRUE(runUntil([&] { return !delivered.empty(); }));
  EXPECT_THAT(delivered, ElementsAre("R/ABCDEFG/3"));
}

TEST_F(Purchases, TwoSuccessesBeforeLuaSettlesKeepBothAndRemovalTakesOne) {
  IAPManager::type = 5;
  Buy("gem");
  Buy("gold");
  // No answer was set for either item, so the fake store makes up the receipts itself from the
  // item and a running number.
  EXPECT_THAT(StoredReceipts::All(), ElementsAre("receipt:gem:1/ABCDEFG/5", "receipt:gold:2/ABCDEFG/5"));
  // Names the newer of the two entries, so the removal has to go by text and not by position.
  IAPManager::Remove_Previous("receipt:gold:2/ABCDEFG/5");  // the one given
  EXPECT_THAT(StoredReceipts::All(), ElementsAre("receipt:gem:1/ABCDEFG/5"));
  IAPManager::Remove_Previous();  // the oldest delivered
  EXPECT_TRUE(StoredReceipts::All().empty());
  // The default "none" would come back if the key were gone, so this tells an emptied list from a
  // deleted one.
  EXPECT_EQ(engine::PlayerPrefs::GetString("Previous_Receipt", "none"), "");
  IAPManager::Remove_Previous();  // nothing left: nothing happens
}

TEST_F(Purchases, RemovalWithoutAReceiptTakesOnlyWhatLuaWasHanded) {
  IAPManager::consumeSucceedAction = nullptr;  // the answer is dropped, the receipt kept
  IAPManager::Purchase("gem");
  // Waits on the store instead of `delivered`, which stays empty here because there is no action
  // to fill it.
  ASSERT_TRUE(runUntil([&] { return StoredReceipts::All().size() == 1; }));
  advance(0.2);
  EXPECT_TRUE(delivered.empty());
  // The receipt was never handed over, so it is not marked as delivered, and a removal that names
  // no receipt has to pass it by.
  IAPManager::Remove_Previous();
  EXPECT_EQ(StoredReceipts::All().size(), 1u);
}

TEST_F(Purchases, FailuresPassTheModulesTextAndStoreNothing) {
  for (int type : {1, 2, 4}) {
    IAPManager::type = type;
    phone.store->answer("gem", {FakeStore::Answer::Fail, "declined " + std::to_string(type)});
    Buy("gem");
  }
  EXPECT_THAT(failed, ElementsAre("declined 1", "declined 2", "declined 4"));
  EXPECT_TRUE(StoredReceipts::All().empty());
}

TEST_F(Purchases, RestoreDeliversWhatIsStoredAndNothingElse) {
  struct Case {
    const char* stored;
    Receipts expected;
  };
  // A text that is not a list counts whole as one receipt. In the last case "/w==" is base64 for
  // the single byte 0xFF, which is not valid UTF-8 and so cannot stand in the list as plain text.
  const Case cases[] = {
      {nullptr, {}},
      {"", {}},
      {"OLD/ABCDEFG/2", {"OLD/ABCDEFG/2"}},  // one receipt, as an earlier version kept it
      {R"(["A/ABCDEFG/1","B/ABCDEFG/2"])", {"A/ABCDEFG/1", "B/ABCDEFG/2"}},
      {"OLD\xff\xfe/ABCDEFG/2", {"OLD\xff\xfe/ABCDEFG/2"}},  // one receipt of any bytes, as kept before lists
      {R"(["A",{"base64":"/w=="}])", {"A", "\xff"}},
  };
  for (const auto& c : cases) {
    engine::PlayerPrefs::DeleteKey("Previous_Receipt");
    // A null `stored` leaves the key missing, which is a different case from a stored empty text.
    if (c.stored) engine::PlayerPrefs::SetString("Previous_Receipt", c.stored);
    delivered.clear();
    // The result is false in every case, also when receipts are delivered, so it does not tell
    // whether there were any.
    EXPECT_FALSE(IAPManager::Restore_Previous());
    advance(0.2);
    EXPECT_EQ(delivered, c.expected) << (c.stored ? c.stored : "missing");
  }
}

TEST_F(Purchases, TheHandOverReadsTheHandlerWhenTheDelayEnds) {
  IAPManagerAndroid* bridge = IAPManagerAndroid::INSTANCE();
  Receipts replaced;
  // Set after the answer arrived: not called.
  IAPManager::consumeFailedAction = nullptr;
  // With no action set when the answer arrives, no hand-over is started; the action set on the
  // next line is not called even after the delay has run out.
  bridge->ConsumeFailed("late");
  IAPManager::consumeFailedAction = [&](const std::string& m) { replaced.push_back("late handler " + m); };
  // Replaced within the delay: called in its new form.
  bridge->ConsumeFailed("replaced");
  IAPManager::consumeFailedAction = [&](const std::string& m) { replaced.push_back("new " + m); };
  // 0.05 s is still within the 0.1 s delay; the next advance brings the total to 0.15 s and lets
  // the hand-over happen.
  advance(0.05);
  EXPECT_TRUE(replaced.empty());
  advance(0.1);
  EXPECT_THAT(replaced, ElementsAre("new replaced"));
  // Cleared within the delay: nothing.
  bridge->ConsumeFailed("cleared");
  IAPManager::consumeFailedAction = nullptr;
  advance(0.2);
  EXPECT_THAT(replaced, ElementsAre("new replaced"));
}

TEST_F(Purchases, TheHandOverSurvivesASceneLoad) {
  engine::SceneManager::Register("Next", [] {});
  IAPManagerAndroid::INSTANCE()->WechatPaySucceed("R");
  // No time passes between the answer and this load, so the hand-over is still waiting when the
  // scene changes.
  engine::SceneManager::LoadScene("Next");
  advance(0.2);
  EXPECT_THAT(delivered, ElementsAre("R/ABCDEFG/2"));
}

TEST_F(Purchases, APurchaseMadeAfterTheBridgeObjectWasRemovedStillGetsItsAnswer) {
  // The purchase below can deliver its receipt only if it does not depend on the object destroyed
  // here.
  engine::DestroyImmediate(IAPManagerAndroid::INSTANCE()->gameObject());
  phone.store->answer("gem", {FakeStore::Answer::Succeed, "R"});
  IAPManager::type = 1;
  Buy("gem");
  EXPECT_THAT(delivered, ElementsAre("R/ABCDEFG/1"));
}

TEST_F(Purchases, ASecondInitDoesNothing) {
  IAPManager::Init();
  // The store is called on the UI thread, so the first "Init()" has to be waited for; the extra
  // 0.2 s then gives a second one time to show up.
  ASSERT_TRUE(runUntil([&] { return !phone.store->log().calls().empty(); }));
  advance(0.2);
  EXPECT_THAT(phone.store->log().calls(), ElementsAre("Init()"));
  EXPECT_TRUE(IAPManager::isInited);
}

// The receipt is built with its length, 13 bytes, because a plain C string would end at the NUL
// and keep only the first three.
TEST_F(Purchases, AReceiptOfAnyBytesIsKeptAcrossARestartAndReachesLuaAsItCame) {
  // Not UTF-8: lone continuation and lead bytes, an overlong form, a NUL, 0xFF.
  const std::string receipt("R\xff\xfe\x00\xc3(\x80\xc0\xaf end", 13);
  const std::string text = receipt + "/ABCDEFG/1";
  IAPManagerAndroid::INSTANCE()->AlipaySucceed(receipt);  // the payment module's message
  advance(0.2);
  EXPECT_EQ(delivered, Receipts{text});
  ASSERT_EQ(StoredReceipts::All(), Receipts{text});

  // A restart: the store is read again from its file, and the receipt reaches real Lua.
  engine::PlayerPrefs::Close();
  // Drops the fixture's action, so that the one set from Lua below is what receives the receipt.
  IAPManager::consumeSucceedAction = nullptr;
  lua::Runtime runtime;
  runtime.Init({.onProgress = {}, .onComplete = {}, .nativeOpeners = false, .exports = {&ExportPlatformPurchases}});
  ASSERT_TRUE(runtime.DoString(
      "IAPManager.consumeSucceedAction = function(r) got = r:gsub('.', function(c) return string.format('%02x', c:byte()) end) end\n"
      "IAPManager.Restore()",
      "test"));
  advance(0.2);
  std::string hex;
  // Builds the same two digits per byte as the Lua action: 'R' (0x52) gives "52". The bytes are
  // read as unsigned char because a negative value would index outside the digits.
  for (unsigned char c : text) hex += "0123456789abcdef"[c >> 4], hex += "0123456789abcdef"[c & 15];
  EXPECT_EQ(runtime.GetGlobal("got").As<std::string>(), hex);
  // Settled from Lua: nothing is left.
  ASSERT_TRUE(runtime.DoString("IAPManager.Remove_Previous()", "test"));
  EXPECT_TRUE(StoredReceipts::All().empty());
}

TEST_F(Purchases, ADamagedStoredListHandsOverEveryReadableReceiptAndReportsTheRest) {
  // Nested 100000 deep, this is well-formed JSON that could exhaust the stack of a recursive
  // reader; the entry must be refused and "C" after it still read.
  std::string deep = std::string(100000, '[') + std::string(100000, ']');
  struct Case {
    std::string stored;
    Receipts expected;
    const char* reported;
  };
  // Entries are numbered from 1. Reading goes on after a 5 or an empty entry, so C/ABCDEFG/3
  // survives there, but after garbage{ the rest of the list is lost. "QQ==" decodes to "A", while
  // "Q=Q=" has padding in the middle and is refused.
  const Case cases[] = {
      {R"(["A/ABCDEFG/1","B/ABCDEFG/2","C/ABC)", {"A/ABCDEFG/1", "B/ABCDEFG/2"},
       "entry 3 cannot be read: it is not readable JSON; the list is cut off after entry 3"},
      {R"(["A/ABCDEFG/1","B/ABCDEFG/2")", {"A/ABCDEFG/1", "B/ABCDEFG/2"}, "the list is cut off after entry 2"},
      {R"(["A/ABCDEFG/1", 5, "C/ABCDEFG/3"])", {"A/ABCDEFG/1", "C/ABCDEFG/3"}, "entry 2 cannot be read: it is not a receipt"},
      {R"(["A/ABCDEFG/1",garbage{,"C/ABCDEFG/3"])", {"A/ABCDEFG/1"}, "entry 2 cannot be read: it is not readable JSON"},
      {R"(["A/ABCDEFG/1",,"C/ABCDEFG/3"])", {"A/ABCDEFG/1", "C/ABCDEFG/3"}, "entry 2 cannot be read: it is empty"},
      {R"([{"base64":"QQ=="},{"base64":"Q=Q="},"C"])", {"A", "C"}, "entry 2 cannot be read: its base64 bytes are damaged"},
      {"[\"A\"," + deep + ",\"C\"]", {"A", "C"}, "entry 2 cannot be read: it is not a receipt"},
      {R"(["A","B"] tail)", {"A", "B"}, "there is more text after the list's end"},
  };
  for (const auto& c : cases) {
    engine::PlayerPrefs::SetString("Previous_Receipt", c.stored);
    // Cleared along with the log in each round, so that neither a kept text nor a report from the
    // case before can satisfy the checks below.
    engine::PlayerPrefs::DeleteKey(StoredReceipts::kDamagedKey);
    log().Clear();
    delivered.clear();
    IAPManager::Restore();
    advance(0.2);
    // Shortens the text for failure messages; the deeply nested case is over 200000 characters
    // long.
    std::string shown = c.stored.substr(0, 60);
    EXPECT_EQ(delivered, c.expected) << shown;
    EXPECT_TRUE(log().Contains(c.reported)) << shown;
    EXPECT_EQ(engine::PlayerPrefs::GetString(StoredReceipts::kDamagedKey), c.stored) << shown;
  }
  // Settling one rewrites a whole list of the rest; the damaged text stays kept.
  IAPManager::Remove_Previous("A");
  EXPECT_EQ(engine::PlayerPrefs::GetString("Previous_Receipt"), R"(["B"])");
  EXPECT_FALSE(engine::PlayerPrefs::GetString(StoredReceipts::kDamagedKey).empty());
}

TEST_F(Purchases, LuaSeesWhichHalfTheFacadeUses) {
  lua::Runtime runtime;
  runtime.Init({.onProgress = {}, .onComplete = {}, .nativeOpeners = false, .exports = {&ExportPlatformPurchases}});
  auto read = runtime.DoString("return IAPManager.platform", "test");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->As<std::string>(), "Android");
  // The same Lua runtime is asked again after the switch, which shows that the platform is looked
  // up at each read and not fixed when the class is exported.
  engine::Application::platform(engine::RuntimePlatform::IPhonePlayer);
  EXPECT_EQ(runtime.DoString("return IAPManager.platform", "test")->As<std::string>(), "IOS");
  // The platform is engine-wide state, so it is set back for whatever runs next.
  engine::Application::platform(engine::RuntimePlatform::Android);
}

}  // namespace
