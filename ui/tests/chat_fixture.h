// A chat label on the fixed-advance font (size 20: glyphs 10 wide, lines 20 high) with a sampler
// label 200 × 20, and an atlas holding "smile" 20 × 20, "tall" 20 × 40 and "wide" 500 × 10.
#pragma once

#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/testing/world_test.h"
#include "ui/ui_chat_label.h"
#include "uikit/atlas.h"
#include "uikit/label.h"

class ChatFixture : public engine::testing::WorldTest {
 protected:
  void SetUp() override;

  // The pieces after the sampler: name, local x and y, and the text of text pieces.
  struct Piece {
    std::string text;  // a label's text, or the symbol's name in brackets
    double x, y;
    bool operator==(const Piece&) const = default;
  };
  std::vector<Piece> Pieces() const;

  ui::Atlas* atlas = nullptr;
  UIChatLabel* chat = nullptr;
  ui::Label* sampler = nullptr;
};
