/*
 * Runs purchases from the facade through the Android bridge to a fake store and back, and checks
 * both what the handlers got and what stays stored. Answers need the UI thread, a message and then
 * the delay, so tests wait with runUntil or move the clock with advance. Most advances are 0.2 s,
 * which is longer than the 0.1 s hand-over.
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
#include "platform/purchases/iap_manager.h"
#include "platform/purchases/iap_manager_android.h"
#include "platform/purchases/stored_receipts.h"

namespace {

using engine::android::FakeStore;
using ::testing::ElementsAre;
using Receipts = std::vector<std::string>;

// Starts every test with the facade initialised and with handlers that collect successes and
// failures separately.
class Purchases : public engine::testing::PhoneTest {
 protected:
  void SetUp() override {
    PhoneTest::SetUp();
    IAPManager::consumeSucceedAction = [this](const std::string& r) { delivered.push_back(r); };
    IAPManager::consumeFailedAction = [this](const std::string& m) { failed.push_back(m); };
    IAPManager::Init();
  }
  // Buys and waits for the answer (UI thread, then a message) and the 0.1 s hand-over.
  void Buy(const std::string& sku) {
    // Counts both lists, so that a success and a failure each end the wait.
    size_t before = delivered.size() + failed.size();
    IAPManager::Purchase(sku);
    // An ASSERT inside a helper leaves only the helper, so the calling test goes on after a
    // timeout.
    ASSERT_TRUE(runUntil([&] { return phone.store->log().calls().size() > 0 && !engine::MainThread::PendingCount() &&
                                      delivered.size() + failed.size() > before; }, 5))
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
  delivered.clear();
  IAPManager::Restore();
  advance(0.2);
  EXPECT_EQ(delivered, expected);
}

// The type changes while the purchase is still open. The receipt must carry the 3 noted at the
// purchase and not the 7 set afterwards.
TEST_F(Purchases, TheMethodIsTheOneGivenAtPurchaseEvenIfTypeChangesBeforeTheAnswer) {
  IAPManager::type = 3;
  phone.store->answer("gem", {FakeStore::Answer::Succeed, "R"});
  IAPManager::Purchase("gem");
  IAPManager::type = 7;
  ASSERT_TRUE(runUntil([&] { return !delivered.empty(); }, 5));
  EXPECT_THAT(delivered, ElementsAre("R/ABCDEFG/3"));
}

TEST_F(Purchases, TwoSuccessesBeforeLuaSettlesKeepBothAndRemovalTakesOne) {
  IAPManager::type = 5;
  Buy("gem");
  Buy("gold");
  EXPECT_THAT(StoredReceipts::All(), ElementsAre("receipt:gem:1/ABCDEFG/5", "receipt:gold:2/ABCDEFG/5"));
  // The newer receipt is removed first, which shows that the text decides here and not the age.
  IAPManager::Remove_Previous("receipt:gold:2/ABCDEFG/5");  // the one given
  EXPECT_THAT(StoredReceipts::All(), ElementsAre("receipt:gem:1/ABCDEFG/5"));
  IAPManager::Remove_Previous();  // the oldest delivered
  EXPECT_TRUE(StoredReceipts::All().empty());
  // The default "none" would come back if the key were missing, so this shows that the key stays
  // and holds an empty text.
  EXPECT_EQ(engine::PlayerPrefs::GetString("Previous_Receipt", "none"), "");
  IAPManager::Remove_Previous();  // nothing left: nothing happens
}

// With no handler set the receipt is stored but never noted as delivered, so removing the oldest
// delivered one finds nothing to take.
TEST_F(Purchases, RemovalWithoutAReceiptTakesOnlyWhatLuaWasHanded) {
  IAPManager::consumeSucceedAction = nullptr;  // the answer is dropped, the receipt kept
  IAPManager::Purchase("gem");
  // Waits on the store itself, since no handler reports the answer.
  ASSERT_TRUE(runUntil([&] { return StoredReceipts::All().size() == 1; }, 5));
  advance(0.2);
  EXPECT_TRUE(delivered.empty());
  IAPManager::Remove_Previous();
  EXPECT_EQ(StoredReceipts::All().size(), 1u);
}

// The three types cover the failure messages of both named payment methods and of the store's own.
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
  const Case cases[] = {
      {nullptr, {}},
      {"", {}},
      {"OLD/ABCDEFG/2", {"OLD/ABCDEFG/2"}},  // one receipt, as an earlier version kept it
      {R"(["A/ABCDEFG/1","B/ABCDEFG/2"])", {"A/ABCDEFG/1", "B/ABCDEFG/2"}},
  };
  for (const auto& c : cases) {
    // Each row starts without the key; a null row leaves it missing, which must act like an empty
    // text.
    engine::PlayerPrefs::DeleteKey("Previous_Receipt");
    if (c.stored) engine::PlayerPrefs::SetString("Previous_Receipt", c.stored);
    delivered.clear();
    EXPECT_FALSE(IAPManager::Restore_Previous());
    advance(0.2);
    EXPECT_EQ(delivered, c.expected) << (c.stored ? c.stored : "missing");
  }
}

// Calls the bridge's handler directly, so only the hand-over is timed, without the store or the UI
// thread.
TEST_F(Purchases, TheHandOverReadsTheHandlerWhenTheDelayEnds) {
  IAPManagerAndroid* bridge = IAPManagerAndroid::INSTANCE();
  Receipts replaced;
  // Set after the answer arrived: not called.
  IAPManager::consumeFailedAction = nullptr;
  bridge->ConsumeFailed("late");
  IAPManager::consumeFailedAction = [&](const std::string& m) { replaced.push_back("late handler " + m); };
  // Replaced within the delay: called in its new form.
  bridge->ConsumeFailed("replaced");
  IAPManager::consumeFailedAction = [&](const std::string& m) { replaced.push_back("new " + m); };
  advance(0.05);
  EXPECT_TRUE(replaced.empty());
  // Makes 0.15 s in total, past the 0.1 s delay. Only "replaced" arrives, because "late" was
  // dropped at once for want of a handler.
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
  // No purchase was made, so the 2 in the result comes from the handler alone.
  IAPManagerAndroid::INSTANCE()->WechatPaySucceed("R");
  // Loads the scene while the delay is still running; the pending hand-over must not go with the
  // old scene.
  engine::SceneManager::LoadScene("Next");
  advance(0.2);
  EXPECT_THAT(delivered, ElementsAre("R/ABCDEFG/2"));
}

TEST_F(Purchases, ASecondInitDoesNothing) {
  IAPManager::Init();
  // Waits until the Init from SetUp has reached the store; the advance that follows leaves time
  // for a second call to show up.
  ASSERT_TRUE(runUntil([&] { return !phone.store->log().calls().empty(); }, 5));
  advance(0.2);
  EXPECT_THAT(phone.store->log().calls(), ElementsAre("Init()"));
  EXPECT_TRUE(IAPManager::isInited);
}

}  // namespace
