// TweenLongText: counts a 64-bit number in the label on its own object from `_from` to `_to`,
// shown through `formatString` ("{0}" by default) applied to the number's decimal text. Lua
// reads and writes `from` and `to` as decimal texts (a text that is not one leaves the value).
// Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/object.h"
#include "uikit/label.h"
#include "uikit/tweener.h"

class TweenLongText : public ui::Tweener {
 public:
  std::int64_t _from = 0;
  std::int64_t _to = 0;
  std::string formatString = "{0}";
  std::string cachedValue = "0";
  engine::Ref<ui::Label> mLabel;

  std::string from() const { return std::to_string(_from); }
  void from(std::string_view text);
  std::string to() const { return std::to_string(_to); }
  void to(std::string_view text);

  // The label, looked up on first use.
  ui::Label* cachedLabel();
  const std::string& value() const { return cachedValue; }
  void value(std::string text);

  static TweenLongText* Begin(engine::GameObject* go, double duration, const std::string& formatText,
                              std::string_view from, std::string_view to);
  // The whole text as a decimal 64-bit number (an optional sign, digits), else none.
  static std::optional<std::int64_t> ParseDecimal(std::string_view text);

  void Awake() override;

 protected:
  void OnUpdate(double factor, bool isFinished) override;

 private:
  bool labelLooked_ = false;
};
