/*
 * Keeps the virtual phone's facts in one mutex-guarded Values struct for the whole process. The
 * Screen and SystemInfo accessors are thin pairs over Read and Write, which select a field by
 * member pointer and lock for that one access, so two reads in a row can see different updates.
 * SetDeviceFact turns text into a typed value and goes through the same setters, except that
 * version and identifier go to Application.
 */
#include "engine/device.h"

#include <charconv>

#include "engine/application.h"
#include "engine/error.h"
#include "engine/mutex.h"

namespace engine {
namespace {

// Indexed by the enum's numeric value, so the order here must match SystemLanguage exactly.
constexpr const char* kLanguageNames[] = {
    "Afrikaans", "Arabic", "Basque", "Belarusian", "Bulgarian", "Catalan", "Chinese", "Czech", "Danish",
    "Dutch", "English", "Estonian", "Faroese", "Finnish", "French", "German", "Greek", "Hebrew",
    "Hungarian", "Icelandic", "Indonesian", "Italian", "Japanese", "Korean", "Latvian", "Lithuanian",
    "Norwegian", "Polish", "Portuguese", "Romanian", "Russian", "SerboCroatian", "Slovak", "Slovenian",
    "Spanish", "Swedish", "Thai", "Turkish", "Ukrainian", "Vietnamese", "ChineseSimplified",
    "ChineseTraditional", "Unknown"};
// Catches a language added on one side only; it compares counts, so two swapped names would still
// compile.
static_assert(std::size(kLanguageNames) == static_cast<std::size_t>(SystemLanguage::Unknown) + 1);

// The facts, with the virtual phone's defaults.
struct Values {
  int width = 1280;
  int height = 720;
  double dpi = 320;
  std::string deviceModel = "Orbhost Virtual Phone";
  std::string deviceName = "orbhost-phone";
  std::string operatingSystem = "Android OS 13 / API-33 (orbhost virtual device)";
  int memory = 4096;
  std::string uniqueId = "0d5f6a3c9e8b47d1a2c4e6f8091b3d5f";
  SystemLanguage language = SystemLanguage::English;
};

// The mutex sits beside Values rather than inside it, so a reset can assign a whole new Values
// while the lock is held.
struct Facts {
  engine::Mutex mutex;
  Values values ORB_GUARDED_BY(mutex);
};

Facts& F() {
  static Facts facts;
  return facts;
}

// Returns by value: the copy is made under the lock, and a reference to a string could be changed
// by another thread once the lock is gone.
template <typename T>
T Read(T Values::*member) {
  Facts& f = F();
  engine::MutexLock lock(f.mutex);
  return f.values.*member;
}

// The caller's copy is made before the lock is taken, so only a move happens inside it.
template <typename T>
void Write(T Values::*member, T value) {
  Facts& f = F();
  engine::MutexLock lock(f.mutex);
  f.values.*member = std::move(value);
}

int ParseWhole(std::string_view name, std::string_view text, int minimum) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be consumed: "1280px" stops at 'p' and is refused, as are empty text, a
  // leading space or '+', and a number too large for int.
  if (ec != std::errc() || end != text.data() + text.size() || value < minimum)
    throw HostError("device fact '" + std::string(name) + "' must be a whole number of at least " +
                    std::to_string(minimum) + ", got '" + std::string(text) + "'");
  return value;
}

double ParseNumber(std::string_view name, std::string_view text) {
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Written as !(value > 0) rather than value <= 0 so that NaN, which from_chars can read and
  // which fails every comparison, is refused too.
  if (ec != std::errc() || end != text.data() + text.size() || !(value > 0))
    throw HostError("device fact '" + std::string(name) + "' must be a number above 0, got '" + std::string(text) + "'");
  return value;
}

}  // namespace

const char* SystemLanguageName(SystemLanguage language) {
  auto index = static_cast<std::size_t>(language);
  // A value cast from outside the enum reads "Unknown" instead of indexing past the table.
  return index < std::size(kLanguageNames) ? kLanguageNames[index] : "Unknown";
}

// The match is exact and case-sensitive, so "english" throws while "English" gives the value at
// its index in the table.
SystemLanguage ParseSystemLanguage(std::string_view name) {
  for (std::size_t i = 0; i < std::size(kLanguageNames); ++i)
    if (name == kLanguageNames[i]) return static_cast<SystemLanguage>(i);
  throw HostError("'" + std::string(name) + "' is not a system language (for example English, ChineseSimplified, Unknown)");
}

// The setters here and in SystemInfo store what they are given; the minimums are checked only on
// the text route, in SetDeviceFact.
int Screen::width() { return Read(&Values::width); }
void Screen::width(int value) { Write(&Values::width, value); }
int Screen::height() { return Read(&Values::height); }
void Screen::height(int value) { Write(&Values::height, value); }
double Screen::dpi() { return Read(&Values::dpi); }
void Screen::dpi(double value) { Write(&Values::dpi, value); }

std::string SystemInfo::deviceModel() { return Read(&Values::deviceModel); }
void SystemInfo::deviceModel(std::string value) { Write(&Values::deviceModel, std::move(value)); }
std::string SystemInfo::deviceName() { return Read(&Values::deviceName); }
void SystemInfo::deviceName(std::string value) { Write(&Values::deviceName, std::move(value)); }
std::string SystemInfo::operatingSystem() { return Read(&Values::operatingSystem); }
void SystemInfo::operatingSystem(std::string value) { Write(&Values::operatingSystem, std::move(value)); }
int SystemInfo::systemMemorySize() { return Read(&Values::memory); }
void SystemInfo::systemMemorySize(int value) { Write(&Values::memory, value); }
std::string SystemInfo::deviceUniqueIdentifier() { return Read(&Values::uniqueId); }
void SystemInfo::deviceUniqueIdentifier(std::string value) { Write(&Values::uniqueId, std::move(value)); }
SystemLanguage SystemInfo::systemLanguage() { return Read(&Values::language); }
void SystemInfo::systemLanguage(SystemLanguage value) { Write(&Values::language, value); }

// Supplies the list in the unknown-fact message, so a name added to the chain in SetDeviceFact
// belongs here as well.
const std::vector<std::string>& DeviceFactNames() {
  static const std::vector<std::string> names = {"width",           "height",     "dpi",
                                                 "deviceModel",     "deviceName", "operatingSystem",
                                                 "systemMemorySize", "deviceUniqueIdentifier",
                                                 "systemLanguage",  "version",    "identifier"};
  return names;
}

void ResetDeviceFactsForTests() {
  Facts& f = F();
  engine::MutexLock lock(f.mutex);
  // A fresh Values brings back the member initialisers. The version and identifier are held by
  // Application and stay as they were.
  f.values = Values();
}

// Parsing finishes before the setter is called, so a refused value leaves the old fact in place.
// Numbers have their own floors: 1 for width and height, 0 for memory, above 0 for dpi.
void SetDeviceFact(std::string_view name, std::string_view value) {
  std::string text(value);
  if (name == "width") Screen::width(ParseWhole(name, value, 1));
  else if (name == "height") Screen::height(ParseWhole(name, value, 1));
  else if (name == "dpi") Screen::dpi(ParseNumber(name, value));
  else if (name == "deviceModel") SystemInfo::deviceModel(text);
  else if (name == "deviceName") SystemInfo::deviceName(text);
  else if (name == "operatingSystem") SystemInfo::operatingSystem(text);
  else if (name == "systemMemorySize") SystemInfo::systemMemorySize(ParseWhole(name, value, 0));
  else if (name == "deviceUniqueIdentifier") SystemInfo::deviceUniqueIdentifier(text);
  else if (name == "systemLanguage") SystemInfo::systemLanguage(ParseSystemLanguage(value));
  else if (name == "version") Application::version(text);
  else if (name == "identifier") Application::identifier(text);
  else {
    std::string known;
    for (const auto& n : DeviceFactNames()) known += (known.empty() ? "" : ", ") + n;
    throw HostError("unknown device fact '" + std::string(name) + "': use one of " + known);
  }
}

void SetDeviceFact(std::string_view assignment) {
  // Splits at the first '=', so "deviceModel=a=b" sets the model to "a=b". An empty name is
  // refused here, but an empty value is passed on: it suits a text fact and fails for a number.
  auto eq = assignment.find('=');
  if (eq == std::string_view::npos || eq == 0)
    throw HostError("device fact '" + std::string(assignment) + "' is not of the form name=value");
  SetDeviceFact(assignment.substr(0, eq), assignment.substr(eq + 1));
}

}  // namespace engine
