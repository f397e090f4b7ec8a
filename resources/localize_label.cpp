/*
 * Keeps a shared table of texts and pushes its entries into UI labels. Texts arrive singly, as a
 * merged Lua table, or as a whole replacement map. Changing the table does not redraw anything: a
 * label picks up the change in ResetText, called directly, through the group operations, or from
 * OnEnable when needUpdate is set.
 */
#include "resources/localize_label.h"

#include <algorithm>

#include "engine/debug.h"
#include "engine/format.h"
#include "luabridge/stack.h"

// The table starts as an empty map, not null, because SetText and the lookups dereference it
// without a check.
std::shared_ptr<LocalizeLabel::Dict> LocalizeLabel::mDict = std::make_shared<LocalizeLabel::Dict>();
std::vector<LocalizeLabel*> LocalizeLabel::mLabelList;

namespace {

const char* TypeName(lua::Type type) {
  switch (type) {
    case lua::Type::Nil: return "nil";
    case lua::Type::Boolean: return "boolean";
    case lua::Type::Number: return "number";
    case lua::Type::String: return "string";
    case lua::Type::Table: return "table";
    case lua::Type::Function: return "function";
    case lua::Type::Userdata: return "userdata";
    case lua::Type::Other: break;
  }
  return "value";
}

bool IsText(const lua::Value& v) { return v.type() == lua::Type::String || v.type() == lua::Type::Number; }

}  // namespace

void LocalizeLabel::SetText(const std::string& key, const std::string& value) { (*mDict)[key] = value; }

std::string LocalizeLabel::GetText(const std::string& key) {
  auto it = mDict->find(key);
  return it != mDict->end() ? it->second : "text_" + key;
}

// The result is never null: a value that is not a table gives a warning and an empty map. `caller`
// only names the Lua entry point in the warnings.
std::shared_ptr<LocalizeLabel::Dict> LocalizeLabel::DictFromLua(const lua::Value& luaObj, const char* caller) {
  auto dict = std::make_shared<Dict>();
  if (!luaObj.IsTable()) {
    engine::Debug::LogWarning(engine::Format("LocalizeLabel.{0}: expected a table of texts, got a {1}", caller,
                                             TypeName(luaObj.type())));
    return dict;
  }
  // Keys are compared as text after conversion, so the Lua keys 1 and "1" land on the same entry
  // and the one visited later stays.
  luaObj.ForEach([&](const lua::Value& key, const lua::Value& value) {
    if (IsText(key) && IsText(value)) {
      (*dict)[key.As<std::string>()] = value.As<std::string>();
      return;
    }
    // A boolean key with a string value reads "skipped a boolean key with a string text"; the key
    // "ok" with a table value reads "skipped the key 'ok' with a table text".
    std::string what = IsText(key) ? "the key '" + key.As<std::string>() + "'" : std::string("a ") + TypeName(key.type()) + " key";
    engine::Debug::LogWarning(engine::Format("LocalizeLabel.{0}: skipped {1} with a {2} text (keys and texts are strings or numbers)",
                                             caller, what, TypeName(value.type())));
  });
  return dict;
}

void LocalizeLabel::SetTextDict(const lua::Value& luaObj) {
  std::shared_ptr<Dict> texts = DictFromLua(luaObj, "SetTextDict");
  // This merges: keys missing from the Lua table keep their texts, unlike SetTextDictBase, which
  // swaps the whole map. The values can be moved because the temporary map has no other owner.
  for (auto& [key, value] : *texts) (*mDict)[key] = std::move(value);
}

void LocalizeLabel::SetTextDictBase(std::shared_ptr<Dict> dict) { mDict = dict ? std::move(dict) : std::make_shared<Dict>(); }

void LocalizeLabel::LocalizeAll() {
  // FindAll returns a copy, so the loop runs over the list as it was at the start.
  for (LocalizeLabel* l : FindAll()) l->ResetText();
}

// Only sets the flag, which OnEnable consumes. A label that is already enabled keeps its old text
// until it is next enabled or reset directly.
void LocalizeLabel::SetUpdateAll() {
  for (LocalizeLabel* l : mLabelList) l->needUpdate = true;
}

std::vector<LocalizeLabel*> LocalizeLabel::FindFromRoot(engine::GameObject* root) {
  if (!root) return {};
  return root->GetComponentsInChildren<LocalizeLabel>(true);
}

void LocalizeLabel::LocalizeFromRoot(engine::GameObject* root) {
  for (LocalizeLabel* l : FindFromRoot(root)) l->ResetText();
}

void LocalizeLabel::SetUpdateFromRoot(engine::GameObject* root) {
  for (LocalizeLabel* l : FindFromRoot(root)) l->needUpdate = true;
}

void LocalizeLabel::ResetText() {
  auto it = mDict->find(id);
  text(it != mDict->end() ? it->second : id);
}

ui::Label* LocalizeLabel::label() {
  // A failed lookup is not remembered, so a UI label added later is still found.
  if (!mLabel) mLabel = GetComponent<ui::Label>();
  return mLabel.get();
}

std::string LocalizeLabel::text() {
  ui::Label* l = label();
  return l ? l->text() : std::string();
}

void LocalizeLabel::text(const std::string& value) {
  if (ui::Label* l = label()) l->text(value);
}

void LocalizeLabel::Awake() { mLabelList.push_back(this); }

void LocalizeLabel::OnEnable() {
  if (!needUpdate) return;
  // Clearing the flag makes this one refresh per request; later enables keep the text until the
  // flag is set again.
  needUpdate = false;
  ResetText();
}

// The list holds raw pointers, so a label must leave it here or the group operations would use a
// destroyed object.
void LocalizeLabel::OnDestroy() { std::erase(mLabelList, this); }
