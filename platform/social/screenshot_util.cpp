/*
 * Checks the name, then hands the work to a coroutine on a temporary scene object that carries the
 * name and callback. Capture itself reads no pixels. A saved picture and a caught failure both
 * destroy the object, but only the saved picture reaches the callback.
 */
#include "platform/social/screenshot_util.h"

#include <string_view>

#include "engine/application.h"
#include "engine/bundle/atomic_file.h"
#include "engine/debug.h"
#include "engine/device.h"
#include "engine/error.h"
#include "engine/game_object.h"
#include "engine/texture.h"
#include "platform/social/classes.h"

namespace {

// The name becomes part of a path, so '..' is refused even inside a name such as 'sh..ot'. The
// message quotes the name up to its first NUL, so 'sh', NUL, 'ot' appears as 'sh'.
void RequirePlainName(const std::string& name) {
  std::string_view n(name);
  if (n.empty() || n.find('/') != n.npos || n.find('\\') != n.npos || n.find("..") != n.npos || n.find('\0') != n.npos)
    throw engine::HostError("cannot capture the screen as '" + std::string(n.substr(0, n.find('\0'))) +
                            "': the name must be one plain file name, without '/', '\\', '..' or NUL");
}

}  // namespace

void ScreenshotUtil::Capture(const std::string& name, Action endCallback) {
  // The check comes first, so a bad name throws before any scene object is made.
  RequirePlainName(name);
  RegisterSocialClasses();
  auto* shot = engine::GameObject::Create(name + "_capture")->AddComponent<ScreenshotUtil>();
  shot->name = name;
  shot->endCallback = std::move(endCallback);
  shot->StartCoroutine(shot->CaptureRoutine());
}

engine::Routine ScreenshotUtil::CaptureRoutine() {
  co_await engine::WaitForEndOfFrame{};
  std::string path = engine::Application::persistentDataPath() + "/" + name + ".png";
  int width = engine::Screen::width(), height = engine::Screen::height();
  try {
    engine::Texture2D texture(width, height);
    texture.ReadPixels({0, 0, static_cast<double>(width), static_cast<double>(height)}, 0, 0);
    texture.Apply();
    auto png = texture.EncodeToPNG();
    engine::WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
  } catch (const std::exception& e) {
    engine::Debug::LogError("screenshot '" + name + "' not saved: " + engine::DescribeException(e));
    engine::Destroy(gameObject());
    co_return;
  }
  engine::Debug::Log(path + " Saved");
  // The callback is copied because it is a member of the component about to be destroyed. It runs
  // outside the try block, so an exception it throws is not logged as a failed save.
  Action callback = endCallback;
  engine::Destroy(gameObject());
  if (callback) callback(path);
}
