/*
 * Makes LocalizeLabel creatable by name, with two fields settable as data, after registering the
 * engine's audio classes.
 */
#include "resources/classes.h"

#include "engine/audio_source.h"
#include "engine/registry.h"
#include "resources/localize_label.h"

void RegisterResourceClasses() {
  engine::RegisterAudioClasses();  // the sources AudioManager plays on
  engine::ClassRegistry::Instance()
      .Register<LocalizeLabel>("LocalizeLabel")
      .Field("id", &LocalizeLabel::id)
      .Field("needUpdate", &LocalizeLabel::needUpdate);
}
