/*
 * Buttons and clicks share one static state. InjectClick queues a point, BeginFrame arms the
 * queued points, and Button takes the earliest armed one inside its rectangle, so overlapping
 * buttons compete in call order.
 */
#include "engine/gui.h"

#include <algorithm>

namespace engine {
namespace {

struct Click {
  double x;
  double y;
};

struct GuiState {
  std::vector<GUI::Control> controls;
  std::vector<Click> injected;  // waiting for the next frame
  std::vector<Click> armed;     // deliverable in this frame
};

GuiState& State() {
  static GuiState state;
  return state;
}

}  // namespace

bool GUI::Button(const Rect& rect, const std::string& text) {
  GuiState& s = State();
  s.controls.push_back({Kind::Button, rect, text});
  auto hit = std::find_if(s.armed.begin(), s.armed.end(), [&](const Click& c) { return rect.Contains({c.x, c.y}); });
  if (hit == s.armed.end()) return false;
  s.armed.erase(hit);
  return true;
}

void GUI::Label(const Rect& rect, const std::string& text) { State().controls.push_back({Kind::Label, rect, text}); }

void GUI::BeginFrame() {
  GuiState& s = State();
  s.controls.clear();
  // Replacing the armed list drops clicks that no button took last frame; they don't carry over.
  s.armed = std::move(s.injected);
  s.injected.clear();
}

const std::vector<GUI::Control>& GUI::controls() { return State().controls; }

void GUI::InjectClick(double x, double y) { State().injected.push_back({x, y}); }

}  // namespace engine
