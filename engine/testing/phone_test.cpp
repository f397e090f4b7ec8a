#include "engine/testing/phone_test.h"

#include "engine/prefs.h"
#include "engine/secure_store.h"

namespace engine::testing {

void PhoneTest::SetUp() {
  WorldTest::SetUp();
  phone = android::FakePhone::Install();
}

void PhoneTest::TearDown() {
  // What the test left queued on the UI thread runs now, while the world it calls into exists.
  if (phone.runtime) phone.runtime->uiThread().RunAndWait([] {});
  PlayerPrefs::Close();
  SecureStore::Close();
  WorldTest::TearDown();
}

}  // namespace engine::testing
