// engine::SceneManager: scenes are named builders registered at start-up; loading one (single
// mode) destroys every object not marked to survive scene loads, then runs the builder. A load
// takes effect at the end of the frame it was asked in. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// The waitable of an asynchronous scene load.
class AsyncOperation {
 public:
  bool isDone() const { return isDone_; }
  double progress() const { return isDone_ ? 1.0 : 0.0; }
  bool keepWaiting() const { return !isDone_; }
  std::function<void()> completed;

 private:
  friend class World;
  bool isDone_ = false;
};

class SceneManager {
 public:
  using Builder = std::function<void()>;
  static void Register(std::string name, Builder builder);
  static bool IsRegistered(std::string_view name);
  // Fails with a HostError naming the scene when it is not registered.
  static void LoadScene(std::string_view name);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
  static const std::string& activeSceneName();
  // Runs a load now instead of at the end of the frame (start-up, before the first frame).
  static void LoadSceneNow(std::string_view name);
};

}  // namespace engine
