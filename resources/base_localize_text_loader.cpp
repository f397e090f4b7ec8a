/*
 * Loads text assets by path and either returns their contents or passes them through ParseBaseText
 * into LocalizeLabel's table, one SetText per pair.
 */
#include "resources/base_localize_text_loader.h"

#include "engine/assets.h"
#include "engine/debug.h"
#include "engine/format.h"
#include "engine/resources.h"
#include "platform/settings/game_settings.h"
#include "resources/base_text.h"
#include "resources/localize_label.h"

namespace {

constexpr const char* kBaseText = "Text/baselocalize";

}  // namespace

void BaseLocalizeTextLoader::Load() {
  auto asset = engine::Resources::Load<engine::TextAsset>(kBaseText);
  if (!asset) {
    engine::Debug::LogError(engine::Format(
        "the built-in text resource '{0}' is missing from '{1}': the text table is left as it was (add {0}.txt)",
        kBaseText, engine::Resources::root()));
    return;
  }
  // SetText overwrites, so a key that occurs twice ends with its later text, and keys absent from
  // the resource keep theirs. Labels are not refreshed here; they show the new text at their next
  // ResetText.
  for (auto& [key, text] : ParseBaseText(asset->text(), GameSettings::language())) LocalizeLabel::SetText(key, text);
}

std::string BaseLocalizeTextLoader::Load(const std::string& fileName) {
  auto asset = engine::Resources::Load<engine::TextAsset>("Text/" + fileName);
  if (!asset) {
    engine::Debug::LogWarning(engine::Format("the built-in text resource 'Text/{0}' is missing: it reads as empty", fileName));
    return {};
  }
  return asset->text();
}
