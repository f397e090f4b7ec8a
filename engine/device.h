// engine::Screen and engine::SystemInfo: the screen, device and system facts the host reads,
// held as engine settings with the fixed defaults of a virtual phone so runs are reproducible.
// Tests set them directly; the command line sets them by name with SetDeviceFact (which also
// reaches the app's version and identifier in engine::Application, so it is for the main
// thread). Screen and SystemInfo may be read and set from any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The device language, by name.
enum class SystemLanguage {
  Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, Czech, Danish, Dutch, English, Estonian,
  Faroese, Finnish, French, German, Greek, Hebrew, Hungarian, Icelandic, Indonesian, Italian, Japanese, Korean,
  Latvian, Lithuanian, Norwegian, Polish, Portuguese, Romanian, Russian, SerboCroatian, Slovak, Slovenian, Spanish,
  Swedish, Thai, Turkish, Ukrainian, Vietnamese, ChineseSimplified, ChineseTraditional, Unknown
};

const char* SystemLanguageName(SystemLanguage language);
// Fails with a HostError naming the text when it is no language name.
SystemLanguage ParseSystemLanguage(std::string_view name);

class Screen {
 public:
  // In pixels; default 1280 × 720 (the layout's reference size).
  static int width();
  static void width(int value);
  static int height();
  static void height(int value);
  static double dpi();
  static void dpi(double value);
};

class SystemInfo {
 public:
  static std::string deviceModel();
  static void deviceModel(std::string value);
  static std::string deviceName();
  static void deviceName(std::string value);
  static std::string operatingSystem();
  static void operatingSystem(std::string value);
  // In megabytes.
  static int systemMemorySize();
  static void systemMemorySize(int value);
  static std::string deviceUniqueIdentifier();
  static void deviceUniqueIdentifier(std::string value);
  static SystemLanguage systemLanguage();
  static void systemLanguage(SystemLanguage value);
};

// Sets one fact from text, as `--device name=value` would: width, height, dpi, deviceModel,
// deviceName, operatingSystem, systemMemorySize, deviceUniqueIdentifier, systemLanguage, version,
// identifier. Fails with a HostError naming the fact and saying what it takes.
void SetDeviceFact(std::string_view name, std::string_view value);
// The same from "name=value".
void SetDeviceFact(std::string_view assignment);
const std::vector<std::string>& DeviceFactNames();
// Puts every screen and system fact back to the virtual phone's defaults. For tests: the facts
// live for the whole process, and each test starts on a fresh phone.
void ResetDeviceFactsForTests();

}  // namespace engine
