// engine::testing::PhoneTest: WorldTest with the fake phone installed (every fake of the app's
// Java side, in `phone`), closing the preferences and the secure store afterwards so each test
// reads its own files.
#pragma once

#include "engine/android/fake_phone.h"
#include "engine/testing/world_test.h"

namespace engine::testing {

class PhoneTest : public WorldTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  android::FakePhone phone;
};

}  // namespace engine::testing
