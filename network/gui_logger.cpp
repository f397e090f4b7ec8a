/*
 * Log finds or recreates the component behind INSTANCE and overwrites its text, which OnGUI draws
 * below the button.
 */
#include "network/gui_logger.h"

#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/gui.h"

namespace NetEngine {

engine::Ref<GUILogger> GUILogger::INSTANCE;

void GUILogger::Log(const std::string& text) {
  // An object already marked for destruction counts as gone, because text written to it would
  // vanish with it.
  if (!INSTANCE || !INSTANCE->gameObject() || INSTANCE->gameObject()->destroyRequested()) {
    engine::GameObject* go = engine::GameObject::Create("GUILogger");
    INSTANCE = go->AddComponent<GUILogger>();
  }
  INSTANCE->text = text + "\n";
}

void GUILogger::OnGUI() {
  const int w = engine::Screen::width();
  const int h = engine::Screen::height();
  if (engine::GUI::Button({10, 10, double(w / 15), double(h / 15)}, "Clear")) {
    engine::Destroy(gameObject());
    return;
  }
  engine::GUI::Label({10, double(h / 15 + 20), double(w - 20), double(h)}, text);
}

}  // namespace NetEngine
