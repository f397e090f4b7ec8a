// The loading screen's class as Lua sees it: VersionUpdaterDialog (its scene settings, Show,
// Hide and the two button handlers; the stored actions stay private).
#include "boot/version_updater_dialog.h"
#include "luabridge/exports.h"

void ExportBootScreenClasses(lua::Exports& exports) {
  exports.Class<VersionUpdaterDialog>("VersionUpdaterDialog")
      .Base<engine::MonoBehaviour>()
      .Field<&VersionUpdaterDialog::btn1>("btn1")
      .Field<&VersionUpdaterDialog::btn2>("btn2")
      .Field<&VersionUpdaterDialog::textLabel>("textLabel")
      .Field<&VersionUpdaterDialog::alphaTweener>("alphaTweener")
      .Field<&VersionUpdaterDialog::scaleTweener>("scaleTweener")
      .Method<&VersionUpdaterDialog::Show>("Show")
      .Method<&VersionUpdaterDialog::Hide>("Hide")
      .Method<&VersionUpdaterDialog::Btn1Click>("Btn1Click")
      .Method<&VersionUpdaterDialog::Btn2Click>("Btn2Click");
}
