// The classes of resources/ as Lua sees them: LocalizeLabel. The text setters take Lua tables,
// converted as LocalizeLabel::SetTextDict describes; reading mDict gives a copy of the table.
// Setting a label's id from Lua shows that key's text at once: a label added from a script has
// already localised itself, with no id yet (its text is empty until the id is set).
#include <string>

#include "luabridge/exports.h"
#include "resources/localize_label.h"

namespace {

LocalizeLabel::Dict TextTable() { return *LocalizeLabel::mDict; }
void SetTextTable(const lua::Value& table) { LocalizeLabel::SetTextDictBase(LocalizeLabel::DictFromLua(table, "mDict")); }
void SetTextDictBase(const lua::Value& table) {
  LocalizeLabel::SetTextDictBase(LocalizeLabel::DictFromLua(table, "SetTextDictBase"));
}
std::vector<LocalizeLabel*> LabelList() { return LocalizeLabel::mLabelList; }
std::string IdOf(const LocalizeLabel& label) { return label.id; }
void SetId(LocalizeLabel& label, const std::string& id) {
  label.id = id;
  label.ResetText();
}

}  // namespace

void ExportResourceClasses(lua::Exports& exports) {
  exports.Class<LocalizeLabel>("LocalizeLabel")
      .Base<engine::MonoBehaviour>()
      .StaticProperty<&TextTable, &SetTextTable>("mDict")
      .StaticProperty<&LabelList>("mLabelList")
      .Property<&IdOf, &SetId>("id")  // the key of the label's text; setting it shows that text at once
      .Field<&LocalizeLabel::needUpdate>("needUpdate")
      .Static<&LocalizeLabel::SetText>("SetText")
      .Static<&LocalizeLabel::GetText>("GetText")
      .Static<&LocalizeLabel::SetTextDict>("SetTextDict")
      .Static<&SetTextDictBase>("SetTextDictBase")
      .Static<&LocalizeLabel::FindAll>("FindAll")
      .Static<&LocalizeLabel::LocalizeAll>("LocalizeAll")
      .Static<&LocalizeLabel::SetUpdateAll>("SetUpdateAll")
      .Static<&LocalizeLabel::FindFromRoot>("FindFromRoot")
      .Static<&LocalizeLabel::LocalizeFromRoot>("LocalizeFromRoot")
      .Static<&LocalizeLabel::SetUpdateFromRoot>("SetUpdateFromRoot")
      .Method<&LocalizeLabel::ResetText>("ResetText")
      .Property<&LocalizeLabel::label>("label")
      .Property<static_cast<std::string (LocalizeLabel::*)()>(&LocalizeLabel::text),
                static_cast<void (LocalizeLabel::*)(const std::string&)>(&LocalizeLabel::text)>("text");
}
