// BaseLocalizeTextLoader: reads the built-in texts. Load() fills LocalizeLabel's text table from
// "Text/baselocalize" in the current language (GameSettings::language); when that resource is
// missing it logs an error and leaves the table as it was. Load(fileName) returns the whole
// built-in text "Text/" + fileName, or "" (logged) when there is none. Main thread only.
#pragma once

#include <string>

class BaseLocalizeTextLoader {
 public:
  static void Load();
  static std::string Load(const std::string& fileName);
};
