/*
 * Builds the world the automation tests run in, takes it down again, and supplies the helpers that
 * fill it. SetUp starts from the base world, then adds the screen, classes, renderer, camera and a
 * one-sprite atlas made in memory, which Box needs. Box and AddLabel create their objects through
 * Child, and Record's handlers append to the shared events list.
 */
#include "automation/tests/scene_fixture.h"

#include <memory>

#include "engine/camera.h"
#include "engine/device.h"
#include "engine/material.h"
#include "engine/texture.h"
#include "engine/transform.h"
#include "render/screen_renderer.h"
#include "uikit/classes.h"
#include "uikit/event_listener.h"

namespace automation::testing {

void SceneTest::SetUp() {
  WorldTest::SetUp();
  engine::Screen::width(1280);
  engine::Screen::height(720);
  ui::RegisterUiKitClasses();
  render::ScreenRenderer::Install();
  camera = engine::GameObject::Create("UI Camera");
  camera->transform()->localPosition = {0, 0, -10};
  // Half the visible height in world units: 720 / 2 = 360 makes one unit one pixel, so this must
  // change together with the screen height.
  camera->AddComponent<engine::Camera>()->orthographicSize = 360;
  events_camera = camera->AddComponent<ui::EventCamera>();

  auto texture = std::make_shared<engine::Texture2D>(4, 4);
  texture->SetPixels32(std::vector<engine::Color32>(16, engine::Color32{255, 255, 255, 255}));
  atlas = engine::GameObject::Create("white")->AddComponent<ui::Atlas>();
  atlas->spriteMaterial = std::make_shared<engine::Material>("white");
  atlas->spriteMaterial->mainTexture = texture;
  atlas->spriteList = {{.name = "white", .width = 4, .height = 4}};
}

void SceneTest::TearDown() {
  render::ScreenRenderer::Uninstall();
  WorldTest::TearDown();
}

engine::GameObject* SceneTest::Child(const std::string& name, engine::GameObject* parent) {
  auto* go = engine::GameObject::Create(name);
  if (parent) go->transform()->SetParent(parent->transform());
  return go;
}

ui::Sprite* SceneTest::Box(const std::string& name, double x, double y, int w, int h, engine::GameObject* parent,
                           bool collider, double z) {
  auto* go = Child(name, parent);
  go->transform()->localPosition = {x, y, 0};
  auto* s = go->AddComponent<ui::Sprite>();
  s->atlas(atlas);
  s->spriteName("white");
  s->width(w);
  s->height(h);
  if (collider) {
    auto* c = go->AddComponent<engine::BoxCollider>();
    c->size = {double(w), double(h), 1};
    // The camera is at z -10, so a smaller z is nearer: z = 2 puts the collider's centre at -2, in
    // front of one at 0, while the object itself stays at 0.
    c->center = {0, 0, -z};
  }
  return s;
}

ui::Label* SceneTest::AddLabel(const std::string& name, const std::string& text, engine::GameObject* parent) {
  auto* label = Child(name, parent)->AddComponent<ui::Label>();
  label->text(text);
  return label;
}

void SceneTest::Record(engine::GameObject* go) {
  auto* l = ui::EventListener::Get(go);
  // Makes a handler for the events that carry a flag, giving entries such as "Send press on". The
  // inner lambda copies `what`, since the reference is no longer valid when the event fires.
  auto note = [this](const std::string& what) {
    return [this, what](engine::GameObject* g, bool on) { events.push_back(g->name() + " " + what + (on ? " on" : " off")); };
  };
  l->onHover = note("hover");
  l->onPress = note("press");
  l->onSelect = note("select");
  l->onClick = [this](engine::GameObject* g) { events.push_back(g->name() + " click"); };
  // The cast cuts each part towards zero, so a move of (3.7, -0.5) is recorded as "drag 3,0".
  l->onDrag = [this](engine::GameObject* g, engine::Vector2 d) {
    events.push_back(g->name() + " drag " + std::to_string(int(d.x)) + "," + std::to_string(int(d.y)));
  };
  l->onKey = [this](engine::GameObject* g, engine::KeyCode k) {
    events.push_back(g->name() + " key " + std::to_string(int(k)));
  };
}

}  // namespace automation::testing
