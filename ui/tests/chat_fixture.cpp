/*
 * Builds the scene that chat label tests start from, an atlas registered with UIChatLabel and a
 * chat object with its sampler label, and reads back the children laid out under it as text and
 * position.
 */
#include "chat_fixture.h"

#include "engine/transform.h"
#include "uikit/classes.h"
#include "uikit/sprite.h"

void ChatFixture::SetUp() {
  WorldTest::SetUp();
  ui::RegisterUiKitClasses();
  auto* atlasGo = engine::GameObject::Create("emoji");
  atlas = atlasGo->AddComponent<ui::Atlas>();
  // Against a sampler 200 wide and 20 high, smile fits, tall is twice the height, and wide exceeds
  // the whole width.
  atlas->spriteList = {{"smile", 0, 0, 20, 20}, {"tall", 20, 0, 20, 40}, {"wide", 0, 40, 500, 10}};
  UIChatLabel::AddAtlas(atlas);

  auto* go = engine::GameObject::Create("chat");
  auto* samplerGo = engine::GameObject::Create("sampler");
  samplerGo->transform()->SetParent(go->transform());
  sampler = samplerGo->AddComponent<ui::Label>();
  sampler->font("Fixed");
  sampler->fontSize(20);
  sampler->width(200);
  sampler->height(20);
  sampler->pivot(ui::Pivot::TopLeft);
  chat = go->AddComponent<UIChatLabel>();
  chat->samplerLabelTrans = samplerGo->transform();
}

std::vector<ChatFixture::Piece> ChatFixture::Pieces() const {
  std::vector<Piece> out;
  const auto& kids = chat->transform()->children();
  // Starts at 1 because child 0 is the sampler, parented in SetUp before anything else.
  for (std::size_t i = 1; i < kids.size(); ++i) {
    engine::GameObject* go = kids[i]->gameObject();
    // A child without a label is reported by its object name in parentheses, to tell it from text.
    std::string text = go->GetComponent<ui::Label>() ? go->GetComponent<ui::Label>()->text() : "(" + go->name() + ")";
    out.push_back({text, kids[i]->localPosition.x, kids[i]->localPosition.y});
  }
  return out;
}
