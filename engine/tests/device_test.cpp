/*
 * Sets facts about the device and the application as text and reads them back through the typed
 * getters of Screen, SystemInfo and Application. SetDeviceFact writes facts that the whole process
 * shares, so each test relies on the fixture putting the defaults back first. Text that a fact
 * cannot take must raise HostError and leave the stored value alone.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/application.h"
#include "engine/device.h"
#include "engine/error.h"
#include "engine/testing/world_test.h"

namespace {

using namespace engine;

// The facts are the process's: the fixture starts every test on the defaults.
using DeviceFacts = engine::testing::WorldTest;

TEST_F(DeviceFacts, DefaultsDescribeAReferenceSizedVirtualPhone) {
  EXPECT_EQ(Screen::width(), 1280);
  EXPECT_EQ(Screen::height(), 720);
  EXPECT_FALSE(SystemInfo::deviceModel().empty());
  EXPECT_GT(SystemInfo::systemMemorySize(), 0);
  EXPECT_EQ(SystemInfo::systemLanguage(), SystemLanguage::English);
}

// Both forms are used here: one text of the shape name=value, and name and value apart.
// "deviceModel=Pixel=like 7" splits into "deviceModel" and "Pixel=like 7".
TEST_F(DeviceFacts, EveryFactCanBeSetByNameFromText) {
  SetDeviceFact("width=1920");
  SetDeviceFact("height", "1080");
  SetDeviceFact("dpi", "440.5");
  SetDeviceFact("deviceModel=Pixel=like 7");  // only the first '=' separates
  SetDeviceFact("deviceName", "Anna's phone");
  SetDeviceFact("operatingSystem", "Android OS 14 / API-34");
  SetDeviceFact("systemMemorySize", "8192");
  SetDeviceFact("deviceUniqueIdentifier", "abc");
  SetDeviceFact("systemLanguage", "ChineseSimplified");
  SetDeviceFact("version", "2.3.4");
  SetDeviceFact("identifier", "com.zeltravon.orbelline.quick");
  EXPECT_EQ(Screen::width(), 1920);
  EXPECT_EQ(Screen::height(), 1080);
  EXPECT_DOUBLE_EQ(Screen::dpi(), 440.5);
  EXPECT_EQ(SystemInfo::deviceModel(), "Pixel=like 7");
  EXPECT_EQ(SystemInfo::deviceName(), "Anna's phone");
  EXPECT_EQ(SystemInfo::operatingSystem(), "Android OS 14 / API-34");
  EXPECT_EQ(SystemInfo::systemMemorySize(), 8192);
  EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), "abc");
  EXPECT_EQ(SystemInfo::systemLanguage(), SystemLanguage::ChineseSimplified);
  EXPECT_EQ(Application::version(), "2.3.4");
  EXPECT_EQ(Application::identifier(), "com.zeltravon.orbelline.quick");
}

TEST_F(DeviceFacts, BadSettingsFailSayingWhatTheFactTakes) {
  struct Case {
    const char* assignment;
    const char* says;
  };
  // Some rows sit just past an edge: width 0 is one below its least value, memory -1 one below 0.
  // "12px" begins with digits, so a parser that stopped at the first other character would wrongly
  // take it as 12.
  for (const Case& c : {Case{"width=0", "'width' must be a whole number of at least 1, got '0'"},
                        Case{"height=12px", "'height' must be a whole number"},
                        Case{"systemMemorySize=-1", "at least 0"},
                        Case{"dpi=abc", "'dpi' must be a number above 0"},
                        Case{"systemLanguage=Klingon", "'Klingon' is not a system language"},
                        Case{"widht=3", "unknown device fact 'widht': use one of width, height"},
                        Case{"width", "not of the form name=value"}}) {
    try {
      SetDeviceFact(c.assignment);
      // Reached only when nothing was thrown; without it an accepted bad value would pass
      // unnoticed.
      ADD_FAILURE() << c.assignment << " was accepted";
    } catch (const HostError& e) {
      EXPECT_THAT(e.what(), ::testing::HasSubstr(c.says)) << c.assignment;
    }
  }
  EXPECT_EQ(Screen::width(), 1280);  // nothing half-set
}

TEST_F(DeviceFacts, LanguageNamesRoundTrip) {
  // The loop covers the languages only while Unknown has the highest value and the values run from
  // 0 without gaps.
  for (int i = 0; i <= static_cast<int>(SystemLanguage::Unknown); ++i) {
    auto language = static_cast<SystemLanguage>(i);
    EXPECT_EQ(ParseSystemLanguage(SystemLanguageName(language)), language);
  }
  EXPECT_STREQ(SystemLanguageName(SystemLanguage::SerboCroatian), "SerboCroatian");
}

}  // namespace
