// The UI and scene components as Lua sees them: DontDestroyObject and ExcuteDelay.
#include "luabridge/exports.h"
#include "ui/dont_destroy_object.h"
#include "ui/excute_delay.h"

void ExportUiClasses(lua::Exports& exports) {
  exports.Class<DontDestroyObject>("DontDestroyObject")
      .Base<engine::MonoBehaviour>()
      .StaticField<&DontDestroyObject::objects>("objects")
      .Static<&DontDestroyObject::DestroyAll>("DestroyAll");
  exports.Class<ExcuteDelay>("ExcuteDelay")
      .Base<engine::MonoBehaviour>()
      .Field<&ExcuteDelay::actionName>("actionName")
      .Field<&ExcuteDelay::endAction>("endAction")
      .Field<&ExcuteDelay::delay>("delay")
      .StaticField<&ExcuteDelay::dict>("dict")
      .Static<&ExcuteDelay::Delay>("Delay");
}
