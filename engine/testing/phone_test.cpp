#include "engine/testing/phone_test.h"

#include "engine/prefs.h"
#include "engine/secure_store.h"

namespace engine::testing {

void PhoneTest::SetUp() {
  WorldTest::SetUp();
  phone = android::FakePhone::Install();
}

void PhoneTest::TearDown() {
  PlayerPrefs::Close();
  SecureStore::Close();
  WorldTest::TearDown();
}

}  // namespace engine::testing
