// The fake phone's facts the tests check against (a channel, country, carrier, Android id,
// metadata and one installed package that differ from the fakes' defaults).
#pragma once

#include "engine/android/fake_system_util.h"

namespace engine::testing {

android::SystemUtilFacts TestPhoneFacts();

}  // namespace engine::testing
