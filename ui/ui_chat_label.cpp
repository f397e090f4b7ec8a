#include "ui/ui_chat_label.h"

#include <algorithm>
#include <cmath>

#include "engine/debug.h"
#include "engine/error.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/utf16.h"
#include "uikit/atlas.h"
#include "uikit/label.h"
#include "uikit/sprite.h"
#include "uikit/text_layout.h"

namespace {

bool IsAsciiLetter(char16_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// When several atlases hold the name, the one added first wins; destroyed atlases are skipped.
ui::Atlas* AtlasHolding(std::string_view name) {
  for (auto& atlas : UIChatLabel::atlases())
    if (ui::Atlas* a = atlas.get(); a && a->GetSprite(name)) return a;
  return nullptr;
}

}  // namespace

struct UIChatLabel::Cursor {
  double currentX = 0, currentY = 0, addY = 0;
  std::vector<engine::Ref<engine::Transform>> lineTextTransList;
  ui::Label* sampler = nullptr;
  ui::TextStyle style;
  // Making a piece runs its components' callbacks (scripts among them), which may destroy the
  // chat label or the sampler: the layout stops there and touches neither again.
  engine::Ref<UIChatLabel> owner;
  engine::Ref<ui::Label> samplerAlive;
  bool Gone() const { return !owner || !samplerAlive; }
};

std::vector<engine::Ref<ui::Atlas>>& UIChatLabel::atlases() {
  static std::vector<engine::Ref<ui::Atlas>> list;
  return list;
}

// Each call also sweeps out destroyed atlases; a null or already listed atlas adds nothing.
void UIChatLabel::AddAtlas(ui::Atlas* atlas) {
  auto& list = atlases();
  std::erase_if(list, [](const engine::Ref<ui::Atlas>& a) { return a.get() == nullptr; });
  if (atlas && std::none_of(list.begin(), list.end(), [&](const auto& a) { return a.get() == atlas; }))
    list.emplace_back(atlas);
}

void UIChatLabel::UnloadAll() { atlases().clear(); }

bool UIChatLabel::isSpriteExist(std::string_view spriteName) { return AtlasHolding(spriteName) != nullptr; }

void UIChatLabel::text(std::string value) {
  if (value.size() > kMaxTextUnits) {  // more bytes than units allowed: count the units
    std::u16string units = engine::Utf8ToUtf16Lossy(value);
    if (units.size() > kMaxTextUnits) {
      std::size_t cut = kMaxTextUnits;
      if (units[cut - 1] >= 0xD800 && units[cut - 1] <= 0xDBFF) --cut;  // never half a pair
      engine::Debug::LogWarning("chat label '" + gameObject()->name() + "': a text of " +
                                std::to_string(units.size()) + " units is cut to its first " + std::to_string(cut) +
                                " (the most a chat label shows)");
      units.resize(cut);
      value = engine::Utf16ToUtf8Lossy(units);
    }
  }
  if (value == mText) return;
  mText = std::move(value);
  ProcessText();
}

void UIChatLabel::color(const engine::Color& value) {
  mColor = value;
  // The sampler is among these labels, so text pieces copied from it later carry the colour too.
  for (ui::Label* label : gameObject()->GetComponentsInChildren<ui::Label>(true)) label->color(value);
}

ui::Label* UIChatLabel::mSamplerLabel() {
  if (!mCachedSamplerLabel) {
    engine::Transform* t = samplerLabelTrans.get();
    if (t) mCachedSamplerLabel = t->GetComponent<ui::Label>();
  }
  // New pieces go under the sampler's parent while old ones are cleared from this object, so the
  // two must be the same.
  if (!mCachedSamplerLabel || samplerLabelTrans.get()->parent() != transform())
    throw engine::HostError("chat label '" + gameObject()->name() +
                            "' needs samplerLabelTrans: a child object with a label, its first child");
  return mCachedSamplerLabel.get();
}

// With a sprite named smile, "hi (smile)!" gives the text "hi ", the image smile and the text "!".
// Unknown names and "()" stay in the text, brackets included. Empty text counts as one space.
std::vector<TextContent> UIChatLabel::SpliteText(const std::string& text) {
  std::u16string s = engine::Utf8ToUtf16Lossy(text.empty() ? std::string_view(" ") : std::string_view(text));
  std::vector<TextContent> out;
  auto emit = [&](std::size_t from, std::size_t to, bool image) {
    if (to > from) out.emplace_back(engine::Utf16ToUtf8Lossy(std::u16string_view(s).substr(from, to - from)), image);
  };
  std::size_t pending = 0, nameStart = 0;
  bool open = false;
  for (std::size_t k = 0; k < s.size(); ++k) {
    char16_t c = s[k];
    if (!open) {
      if (c == '(' && k + 1 < s.size()) open = true, nameStart = k + 1;
      continue;
    }
    open = false;
    if (c == ')') {
      if (k == nameStart) continue;
      std::string name = engine::Utf16ToUtf8Lossy(std::u16string_view(s).substr(nameStart, k - nameStart));
      if (isSpriteExist(name)) {
        emit(pending, nameStart - 1, false);
        out.emplace_back(std::move(name), true);
        pending = k + 1;
      }
    } else if (IsAsciiLetter(c)) {
      open = true;
    }
  }
  emit(pending, s.size(), false);
  return out;
}

std::u16string UIChatLabel::GetSpaceStringByWidth(double width) const {
  if (!(width > 0)) return {};
  // Rounded up, so text does not start under the piece before it: width 25 with spaces of 10 gives
  // three.
  return std::u16string(static_cast<std::size_t>(std::ceil(width / spaceWidth)), u' ');
}

void UIChatLabel::NewLine(Cursor& at) {
  at.currentX = 0;
  // Room added for a tall symbol is already in currentY, so one plain line height is enough.
  at.currentY -= at.sampler->height();
  at.addY = 0;
  at.lineTextTransList.clear();
}

void UIChatLabel::ProcessText() {
  ui::Label* sampler = mSamplerLabel();
  engine::Transform* own = transform();
  engine::Ref<UIChatLabel> self(this);
  engine::Ref<ui::Label> samplerAlive(sampler);
  while (self && own->childCount() > 1) engine::DestroyImmediate(own->GetChild(own->childCount() - 1)->gameObject());
  if (!self || !samplerAlive) return;  // a piece's OnDestroy took the label or its sampler with it
  if (mText.empty()) {
    mTotalHeight = sampler->height();
    return;
  }
  Cursor at;
  at.sampler = sampler;
  at.owner = this;
  at.samplerAlive = sampler;
  at.style = sampler->style();
  at.style.maxHeight = std::max(1, sampler->height());  // one line at least, so every wrap stops early
  const ui::Font& font = *at.style.font;
  spaceWidth = font.Advance(' ', at.style.fontSize) + at.style.spacingX + font.Kerning(' ', ' ', at.style.fontSize);
  if (!(spaceWidth > 0)) spaceWidth = std::max(1, at.style.fontSize / 2);  // a font without a usable space

  for (const TextContent& piece : SpliteText(mText)) {
    if (piece.isImage) ProcessContentImage(piece.text, at);
    else ProcessContentText(engine::Utf8ToUtf16Lossy(piece.text), at);
    if (at.Gone()) return;
  }

  double width = 0;
  for (engine::Transform* child : own->children()) {
    engine::GameObject* go = child->gameObject();
    if (!go->activeInHierarchy()) continue;
    if (auto* label = go->GetComponent<ui::Label>(); label && label->enabled())
      width = std::max(width, label->printedSize().x + child->localPosition.x);
    if (auto* sprite = go->GetComponent<ui::Sprite>(); sprite && sprite->enabled())
      width = std::max(width, child->localScale.x * sprite->width() + child->localPosition.x);
  }
  mTotalWidth = width;
  mTotalHeight = sampler->height() - at.currentY;
}

void UIChatLabel::ProcessContentImage(const std::string& name, Cursor& at) {
  ui::Atlas* atlas = AtlasHolding(name);
  if (!atlas) return;  // only names an atlas holds are symbols
  const ui::SpriteData* data = atlas->GetSprite(name);
  auto* go = engine::GameObject::Create(name);
  go->transform()->SetParent(at.sampler->transform()->parent());
  go->layer = at.sampler->gameObject()->layer;
  auto* sprite = go->AddComponent<ui::Sprite>();
  sprite->atlas(atlas);
  sprite->depth(at.sampler->depth());
  sprite->spriteName(name);
  sprite->pivot(ui::Pivot::TopLeft);
  sprite->width(data->width);  // pixel-perfect: the sprite's own size
  sprite->height(data->height);

  // A symbol wider than the rest of the line starts the next one, unless the line is empty.
  if (at.currentX > 0 && at.currentX + sprite->width() > at.sampler->width()) NewLine(at);
  // Taking addY away gives the top of the line with its added room, where symbols hang.
  go->transform()->localPosition = {at.currentX, at.currentY - at.addY, 0};
  at.currentX += sprite->width();

  // With a line height of 20, a symbol 30 high gives d = -10: the line's text moves down 10 and
  // both end at the same bottom edge. A second symbol 24 high gives -4, which needs no more room.
  double d = at.sampler->height() - sprite->height();
  if (at.addY > d) {
    at.currentY += d - at.addY;
    for (auto& piece : at.lineTextTransList)
      if (engine::Transform* t = piece.get()) t->localPosition.y += d - at.addY;
    at.addY = d;
  }
}

// Places one plain-text piece: as much as fits on the current line, then line by line. Every
// turn places at least one code point or starts a fresh line, so placing always ends. The text
// is walked by offset, and each wrap stops after one line, so a piece costs time in proportion
// to its length.
void UIChatLabel::ProcessContentText(std::u16string_view text, Cursor& at) {
  const double lineHeight = at.sampler->height();
  if (at.currentX > at.sampler->width()) NewLine(at);  // no room after a symbol wider than the label
  std::u16string held = GetSpaceStringByWidth(at.currentX) + std::u16string(text);
  std::u16string_view all = held;
  std::size_t from = 0;  // where the text still to place starts in `all`
  while (true) {
    std::u16string_view s = all.substr(from);
    std::u16string w = ui::WrapText(s, at.style).text;
    std::u16string line;
    std::size_t rest = s.size();  // offset in s of the rest
    bool lineBreak = true;
    if (std::size_t nl = w.find(u'\n'); nl != std::u16string::npos) {
      line = w.substr(0, nl);
      // Up to the first break the wrapped text is the text itself; a space or newline there
      // was the break and goes, an inserted break takes nothing.
      rest = nl + (s[nl] == u' ' || s[nl] == u'\n' ? 1 : 0);
    } else if (w.size() < s.size()) {
      // The limit cut the text: at a space or newline (which goes), or inside a word, which
      // then moves to the next line whole when a space before it allows.
      std::size_t k = w.rfind(u' ');
      if (s[w.size()] == u' ' || s[w.size()] == u'\n') {
        line = w;
        rest = w.size() + 1;
      } else if (k != std::u16string::npos && k > 0) {
        line = s.substr(0, k);
        rest = k + 1;
      } else {
        line = w;
        rest = w.size();
      }
    } else {
      line = std::move(w);
      lineBreak = false;
    }

    engine::GameObject* copy = engine::Instantiate(*at.sampler->gameObject(), at.sampler->transform()->parent());
    if (at.Gone()) return;
    copy->transform()->localPosition = {0, at.currentY, 0};
    auto* label = copy->GetComponent<ui::Label>();
    label->text(engine::Utf16ToUtf8Lossy(line));

    if (lineBreak) {
      NewLine(at);
      from += rest;
      if (from >= all.size()) return;
      continue;
    }
    engine::Vector2 printed = label->printedSize();
    double height = std::max<double>(label->height(), printed.y);
    if (height <= lineHeight) {
      at.currentX = printed.x;
      at.lineTextTransList.emplace_back(copy->transform());
      return;
    }
    if (at.currentX <= 0) {
      at.currentY -= height;
      at.addY = 0;
      at.lineTextTransList.clear();
      return;
    }
    copy->SetActive(false);
    engine::DestroyImmediate(copy);
    NewLine(at);
    held = std::u16string(text);  // the piece's own text again, without the leading spaces
    all = held;
    from = 0;
  }
}
