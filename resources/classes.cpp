#include "resources/classes.h"

#include "engine/registry.h"
#include "resources/localize_label.h"

void RegisterResourceClasses() {
  engine::ClassRegistry::Instance()
      .Register<LocalizeLabel>("LocalizeLabel")
      .Field("id", &LocalizeLabel::id)
      .Field("needUpdate", &LocalizeLabel::needUpdate);
}
