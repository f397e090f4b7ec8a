// engine::MainThread: the one door from other threads into the main thread. Post() may be
// called from any thread; posted work runs on the main thread at the start of the next frame,
// in the order it was posted. Named messages to scene objects (the phone side's answers) go
// through QueueMessage, which finds the object by name when the message is delivered.
#pragma once

#include <functional>
#include <string>

namespace engine {

class MainThread {
 public:
  static void Post(std::function<void()> task);
  // Records the calling thread as the main thread (the world does this when it is created).
  static void Adopt();
  static bool IsCurrent();
  // Runs everything posted so far (the frame loop's first step after the clock).
  static void RunPosted();
  static std::size_t PendingCount();
};

// SendMessage(method, text) to the active scene object named `objectName`, delivered on the
// main thread at the start of a frame; dropped with a warning when no such object exists.
void QueueMessage(std::string objectName, std::string method, std::string text);

}  // namespace engine
