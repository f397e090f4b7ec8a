// UIChatLabel: chat text with inline symbols. Names in parentheses that a registered atlas holds,
// such as (smile), become sprites; the rest is laid out as copies of the sampler label (the
// first child of this object, a top-left pivoted label) wrapped at its width, one copy per line
// piece, symbols hanging from the top of their line. Every text change replaces the pieces at
// once, so totalWidth, totalHeight and the other children see the new layout immediately (the
// pieces, and anything else placed under this object after the sampler, are destroyed).
// Positions and lengths count UTF-16 units. A text holds at most kMaxTextUnits units: a longer
// one is cut to that many (with a warning). The layout costs time in proportion to the text.
// Making the pieces runs their components' callbacks; if those destroy the chat label or its
// sampler, the layout stops there. `atlases` is shared by every chat label.
// Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/vector.h"

namespace engine {
class Transform;
}
namespace ui {
class Atlas;
class Label;
}  // namespace ui

// One piece of split text: plain text, or a symbol's name.
struct TextContent {
  TextContent(std::string text, bool isImage) : text(std::move(text)), isImage(isImage) {}
  std::string text;
  bool isImage = false;
  friend bool operator==(const TextContent&, const TextContent&) = default;
};

class UIChatLabel : public engine::MonoBehaviour {
 public:
  // The most units a text holds (some pages of chat; the layout makes an object per line).
  static constexpr std::size_t kMaxTextUnits = 65536;

  engine::Ref<engine::Transform> samplerLabelTrans;
  // Measured at each layout: the width of a space after a space in the sampler's font.
  double spaceWidth = 10;

  // The atlases searched for symbols, in the order added (destroyed ones read null).
  static std::vector<engine::Ref<ui::Atlas>>& atlases();
  // Adds `atlas` unless it is already there or null; destroyed atlases are dropped from the list.
  static void AddAtlas(ui::Atlas* atlas);
  static void UnloadAll();

  const std::string& text() const { return mText; }
  void text(std::string value);
  const engine::Color& color() const { return mColor; }
  // Sets the colour of every label under this object (inactive ones too); symbols keep theirs.
  void color(const engine::Color& value);
  double totalWidth() const { return mTotalWidth; }
  double totalHeight() const { return mTotalHeight; }

  // Splits text into plain pieces and symbols (a missing or empty text is one space). Public so
  // that tests can check it; scripts do not see it.
  static std::vector<TextContent> SpliteText(const std::string& text);

 private:
  struct Cursor;
  ui::Label* mSamplerLabel();
  void ProcessText();
  void ProcessContentImage(const std::string& name, Cursor& at);
  void ProcessContentText(std::u16string_view text, Cursor& at);
  void NewLine(Cursor& at);
  std::u16string GetSpaceStringByWidth(double width) const;
  static bool isSpriteExist(std::string_view spriteName);

  engine::Ref<ui::Label> mCachedSamplerLabel;
  std::string mText;
  engine::Color mColor{1, 1, 1, 1};
  double mTotalWidth = 0;
  double mTotalHeight = 20;
};
