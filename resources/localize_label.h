// LocalizeLabel: binds the UI kit label on its object to a key of the process-wide text table
// and refreshes it. The static part is the table itself (mDict) and the list of live labels
// (mLabelList: a label joins when it wakes and leaves when it is destroyed). A label refreshes
// when it is enabled with needUpdate set (new labels have it), or when asked through the
// operations on all labels or on the labels below a root. Missing keys never fail: GetText
// gives "text_" + key, a label shows its id. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "luabridge/value.h"
#include "uikit/label.h"

class LocalizeLabel : public engine::MonoBehaviour {
 public:
  using Dict = std::unordered_map<std::string, std::string>;

  static std::shared_ptr<Dict> mDict;
  static std::vector<LocalizeLabel*> mLabelList;

  std::string id;
  bool needUpdate = true;

  static void SetText(const std::string& key, const std::string& value);
  static std::string GetText(const std::string& key);
  // Copies every pair of a Lua table into the table. Keys and values that are strings or
  // numbers become text as Lua's tostring gives it; other pairs are skipped with a warning.
  static void SetTextDict(const lua::Value& luaObj);
  // Makes `dict` the text table (the map itself, not a copy; none: an empty table).
  static void SetTextDictBase(std::shared_ptr<Dict> dict);
  // A text table from a Lua table, converted as SetTextDict converts.
  static std::shared_ptr<Dict> DictFromLua(const lua::Value& luaObj, const char* caller);

  static std::vector<LocalizeLabel*> FindAll() { return mLabelList; }
  static void LocalizeAll();
  static void SetUpdateAll();
  // Every LocalizeLabel on `root` and below it, inactive ones included (none for no root).
  static std::vector<LocalizeLabel*> FindFromRoot(engine::GameObject* root);
  static void LocalizeFromRoot(engine::GameObject* root);
  static void SetUpdateFromRoot(engine::GameObject* root);

  // The label's text = the entry for id, or id itself.
  void ResetText();
  // The UI kit label on this object, looked up until found, then kept.
  ui::Label* label();
  // The label's raw text ("" without a label); writing without a label does nothing.
  std::string text();
  void text(const std::string& value);

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  engine::Ref<ui::Label> mLabel;
};
