/*
 * Fills one set of facts with fixed values that tests repeat literally, so a change here needs
 * their expectations changed too.
 */
#include "engine/testing/phone_facts.h"

namespace engine::testing {

android::SystemUtilFacts TestPhoneFacts() {
  android::SystemUtilFacts facts;
  facts.channel = "taptap";
  facts.country = "DE";
  facts.carrierName = "Telekom";
  facts.androidId = "a1b2c3d4e5f60718";
  facts.metadata = {{"CHANNEL", "zeltravon_cn"}};
  facts.installedPackages = {"com.zeltravon.testdevice"};
  return facts;
}

}  // namespace engine::testing
