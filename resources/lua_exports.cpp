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
  exports.Class<LocalizeLabel>("LocalizeLabel", "Shows the text of a key of the process's text table on the label of its object.")
      .Base<engine::MonoBehaviour>()
      .StaticProperty<&TextTable, &SetTextTable>("mDict", "The text table, key -> text (reading gives a copy).")
      .StaticProperty<&LabelList>("mLabelList", "Every live localised label.")
      .Property<&IdOf, &SetId>("id", "The key of the label's text; setting it shows that text at once.")
      .Field<&LocalizeLabel::needUpdate>("needUpdate", "Whether the label refreshes its text when next enabled.")
      .Static<&LocalizeLabel::SetText>("SetText", {"Sets the text of one key.", "key, value"})
      .Static<&LocalizeLabel::GetText>("GetText", {"The text of `key`, or \"text_\" .. key when there is none.", "key"})
      .Static<&LocalizeLabel::SetTextDict>("SetTextDict", {"Copies every key and text of a Lua table into the text table.", "texts: table"})
      .Static<&SetTextDictBase>("SetTextDictBase", {"Makes a Lua table of key -> text the whole text table.", "texts: table"})
      .Static<&LocalizeLabel::FindAll>("FindAll", "Every live localised label.")
      .Static<&LocalizeLabel::LocalizeAll>("LocalizeAll", "Refreshes the text of every live label.")
      .Static<&LocalizeLabel::SetUpdateAll>("SetUpdateAll", "Marks every live label to refresh when next enabled.")
      .Static<&LocalizeLabel::FindFromRoot>("FindFromRoot", {"The localised labels below `root`.", "root"})
      .Static<&LocalizeLabel::LocalizeFromRoot>("LocalizeFromRoot", {"Refreshes the labels below `root`.", "root"})
      .Static<&LocalizeLabel::SetUpdateFromRoot>("SetUpdateFromRoot", {"Marks the labels below `root` to refresh when next enabled.", "root"})
      .Method<&LocalizeLabel::ResetText>("ResetText", "Shows the text of `id` again (or `id` itself when the table has none).")
      .Property<&LocalizeLabel::label>("label", "The ui.Label on this object, or nil.")
      .Property<static_cast<std::string (LocalizeLabel::*)()>(&LocalizeLabel::text),
                static_cast<void (LocalizeLabel::*)(const std::string&)>(&LocalizeLabel::text)>(
          "text", "The label's text as shown (\"\" without a label).");
}
