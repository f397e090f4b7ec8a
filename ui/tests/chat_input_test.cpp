/*
 * Runs a chat input inside a small world and checks its value, its label and the callbacks it
 * fires. The fixture supplies the label, and the set-up here adds a camera, the field and two
 * recorders that note the value whenever a change or submit callback runs. Tests set state, queue
 * keys or on-screen keyboard text, then run frames, because the field reads its input and finishes
 * taking focus in its per-frame update. Setting a value or calling OnKey, by contrast, takes
 * effect at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chat_fixture.h"
#include "engine/application.h"
#include "engine/camera.h"
#include "engine/prefs.h"
#include "engine/transform.h"
#include "ui/ui_chat_input.h"
#include "uikit/event_camera.h"
#include "uikit/key_navigation.h"
#include "uikit/sprite.h"

namespace {

using engine::KeyCode;
using V = UIChatInput::Validation;

class ChatInput : public ChatFixture {
 protected:
  // The label gets its text and colour before the field is attached, because the field captures
  // both as its placeholder on first use. The desktop platform keeps the on-screen keyboard out,
  // and the frame at the end runs the field's Start.
  void SetUp() override {
    ChatFixture::SetUp();
    engine::Application::platform(engine::RuntimePlatform::LinuxPlayer);
    auto* camGo = engine::GameObject::Create("UI Camera");
    camGo->AddComponent<engine::Camera>();
    camGo->AddComponent<ui::EventCamera>();
    chat->text("Say something");
    chat->color({0.5, 0.5, 0.5, 1});
    input = chat->gameObject()->AddComponent<UIChatInput>();
    input->label = chat;
    ui::EventDelegate::Add(input->onChange, [this] { changes.push_back(input->value()); });
    ui::EventDelegate::Add(input->onSubmit, [this] { submits.push_back(input->value()); });
    runFrames(1);
  }
  // Update skips the frame in which the field was selected and finishes the focus in a later one,
  // hence two frames.
  void Focus() {
    input->isSelected(true);
    runFrames(2);
  }
  // The text is only queued here; the frame lets Update read it.
  void Type(const std::string& text) {
    engine::Input::Type(text);
    runFrames(1);
  }

  UIChatInput* input = nullptr;
  // Values as read inside the callbacks, so a test checks both their order and how many ran.
  std::vector<std::string> changes, submits;
};

// Characters are checked in order against what was kept before them: in "1-2-" both signs come
// after a digit and are dropped, leaving "12". In "o'Neil's" the second apostrophe goes because
// the text already has one.
TEST_F(ChatInput, ValidationModesCheckEachCharacterAgainstTheTextSoFar) {
  struct Case {
    V mode;
    const char* typed;
    const char* kept;
  };
  const Case cases[] = {
      {V::Integer, "-12", "-12"},       {V::Integer, "1-2-", "12"},        {V::Integer, "--3a", "-3"},
      {V::Float, "-1.2.3", "-1.23"},    {V::Float, ".5.", ".5"},           {V::Alphanumeric, "a-B_9 ", "aB9"},
      {V::Username, "Ab1_", "ab1"},     {V::Name, "john  o'neil", "John O'neil"},
      {V::Name, "o'Neil's", "O'Neils"}, {V::Filename, "a:b/c\\d<e>f|g^h*i;j\"k`l\tm", "abcdefghijklm"},
      {V::Filename, "report 2.txt", "report 2.txt"}, {V::None, "any:thing\t", "any:thing\t"},
  };
  for (const auto& c : cases) {
    input->validation = c.mode;
    EXPECT_EQ(input->Validate(c.typed), c.kept) << c.typed;
  }
  // The position equals the length of the text kept so far, so 'c' arrives at position 2, gets 0
  // and is dropped.
  input->onValidate = [](const std::string& text, int pos, int ch) { return pos < 2 && text.find('x') == std::string::npos ? ch : 0; };
  EXPECT_EQ(input->Validate("abc"), "ab");  // the callback replaces the built-in check
}

TEST_F(ChatInput, SettingTheValueTurnsNewlinesToSpacesAndRunsChangeOnlyOnChange) {
  input->value("a\nb");
  input->value("a b");
  EXPECT_EQ(input->value(), "a b");
  EXPECT_EQ(changes, (std::vector<std::string>{"a b"}));
  // Changing the mode does not recheck the stored "a b"; the next value set is the first to be
  // checked as an integer.
  input->validation = V::Integer;
  input->value("12");
  input->value("1x2");  // validated to the same value: no callback
  EXPECT_EQ(changes, (std::vector<std::string>{"a b", "12"}));
}

TEST_F(ChatInput, LimitsCountUnitsAndNeverSplitASurrogatePair) {
  input->characterLimit = 5;
  // With select-all on, the typed "x" would replace the whole value instead of meeting the limit.
  input->selectAllTextOnFocus = false;
  input->value("abcdefg");
  EXPECT_EQ(input->value(), "abcde");
  Focus();
  Type("x");
  EXPECT_EQ(input->value(), "abcde");
  input->value("abcd");
  // Setting the value moved both ends of the selection to 4, so both are set to 2 to get a plain
  // caret. Then "x" makes 5 units and "y" would make 6, so it is refused.
  input->cursorPosition(2);
  input->selectionStart(2);
  Type("xy");
  EXPECT_EQ(input->value(), "abxcd");

  input->characterLimit = 3;
  input->value("ab😀");  // the pair would end past the limit: it goes whole
  EXPECT_EQ(input->value(), "ab");
  Type("😀");
  EXPECT_EQ(input->value(), "ab");
  // The two units of "ab" and the two of the pair now fit exactly.
  input->characterLimit = 4;
  Type("😀");
  EXPECT_EQ(input->value(), "ab😀");
  input->cursorPosition(3);  // inside the pair: clamped to its start
  EXPECT_EQ(input->cursorPosition(), 2);
  input->cursorPosition(99);
  EXPECT_EQ(input->cursorPosition(), 4);

  // A limit of 0 leaves just the built-in maximum, so the next character is not stopped by length.
  input->characterLimit = 0;
  input->onValidate = [](const std::string&, int, int ch) { return ch == 'z' ? 0xD800 : ch; };
  Type("z");  // a lone surrogate is never stored
  EXPECT_EQ(input->value(), "ab😀\xEF\xBF\xBD");
}

TEST_F(ChatInput, FocusShowsTheValueWithACaretThatSurvivesRelayoutAndPlaceholderOtherwise) {
  EXPECT_EQ(chat->text(), "Say something");
  EXPECT_EQ(input->defaultText(), "Say something");
  Focus();
  EXPECT_EQ(chat->text(), "");  // focused and empty: nothing
  EXPECT_EQ(engine::Input::imeCompositionMode(), engine::IMECompositionMode::On);
  Type("hi");
  EXPECT_EQ(input->value(), "hi");
  EXPECT_EQ(chat->text(), "hi");
  ASSERT_NE(input->caret(), nullptr);  // made again after the label's relayout removed it
  EXPECT_EQ(input->caret()->transform()->parent(), chat->transform());
  EXPECT_EQ(input->caret()->gameObject()->name(), "Input Caret");
  // Typed code points are inserted one at a time, so the callback runs after "h" and again after
  // "hi".
  EXPECT_EQ(changes, (std::vector<std::string>{"h", "hi"}));

  engine::Input::PressKey(KeyCode::Return);
  runFrames(1);
  EXPECT_EQ(submits, (std::vector<std::string>{"hi"}));
  input->RemoveFocus();
  EXPECT_FALSE(input->isSelected());
  // Losing focus hides the caret texture but does not destroy it.
  EXPECT_FALSE(input->caret()->enabled());
  input->value("");
  EXPECT_EQ(chat->text(), "Say something");
  EXPECT_EQ(chat->color(), (engine::Color{0.5, 0.5, 0.5, 1}));
}

// On the desktop platform focusing selects units 0 to 5 of "hello", so nothing is left on either
// side of the typed "X".
TEST_F(ChatInput, SelectAllOnFocusOnDesktopButTheCaretGoesToTheEndOnPhones) {
  input->value("hello");
  Focus();
  EXPECT_EQ(input->selectionStart(), 0);
  EXPECT_EQ(input->cursorPosition(), 5);
  Type("X");  // replaces the selection
  EXPECT_EQ(input->value(), "X");
}

TEST_F(ChatInput, OnPhonesTheKeyboardOpensAFrameLaterMirrorsTextAndDoneSubmits) {
  // Set before focusing, because Update asks for the platform when it finishes the focus.
  engine::Application::platform(engine::RuntimePlatform::Android);
  input->value("hey");
  input->isSelected(true);
  runFrames(2);
  auto kb = engine::TouchScreenKeyboard::visible();
  ASSERT_NE(kb, nullptr);
  EXPECT_EQ(kb->text(), "hey");
  EXPECT_EQ(kb->options().textPlaceholder, "Say something");
  EXPECT_EQ(input->selectionStart(), 0);  // while a keyboard is open
  // The keyboard's text goes through the value setter, which turns the newline into a space.
  engine::TouchScreenKeyboard::Type(" you\nthere");
  runFrames(1);
  EXPECT_TRUE(kb->active());
  EXPECT_EQ(input->value(), "hey you there");
  engine::TouchScreenKeyboard::Finish();
  runFrames(1);
  EXPECT_EQ(submits, (std::vector<std::string>{"hey you there"}));
  EXPECT_FALSE(input->isSelected());
  EXPECT_EQ(engine::TouchScreenKeyboard::visible(), nullptr);
}

TEST_F(ChatInput, ACancelledKeyboardReleasesFocusWithoutSubmitting) {
  engine::Application::platform(engine::RuntimePlatform::IPhonePlayer);
  // A password field asks for secure entry and passes no placeholder to the keyboard.
  input->inputType = UIChatInput::InputType::Password;
  input->isSelected(true);
  runFrames(3);
  ASSERT_NE(engine::TouchScreenKeyboard::visible(), nullptr);
  EXPECT_TRUE(engine::TouchScreenKeyboard::visible()->options().secure);
  engine::TouchScreenKeyboard::Type("secret");
  runFrames(1);
  // The text was mirrored in the frame before, so cancelling skips the submit but leaves the
  // value.
  engine::TouchScreenKeyboard::Cancel();
  runFrames(1);
  EXPECT_TRUE(submits.empty());
  EXPECT_FALSE(input->isSelected());
  EXPECT_EQ(input->value(), "secret");
}

TEST_F(ChatInput, TabOrCancelTwiceInOneFrameIsHandledOnce) {
  auto* next = engine::GameObject::Create("next");
  input->gameObject()->AddComponent<ui::KeyNavigation>()->onDown = next;
  Focus();
  input->OnKey(KeyCode::Tab);
  EXPECT_EQ(ui::EventCamera::selectedObject(), next);
  // Focus comes back within the same frame, so the second Tab would move it again if the frame
  // were not remembered.
  ui::EventCamera::selectedObject(input->gameObject());
  input->OnKey(KeyCode::Tab);  // same frame: ignored
  EXPECT_TRUE(input->isSelected());
  runFrames(1);
  // OnKey learns the cancel keys from the camera that Update has looked up, so it depends on
  // frames having run.
  input->OnKey(KeyCode::Escape);
  EXPECT_FALSE(input->isSelected());
}

TEST_F(ChatInput, TheValueIsStoredUnderSavedAsAndReadBackWhenTheFieldFirstRuns) {
  engine::PlayerPrefs::Open(tempDir());
  engine::PlayerPrefs::SetString("chat.draft", "stored text");
  auto* go = engine::GameObject::Create("second");
  auto* field = go->AddComponent<UIChatInput>();
  // Must be set before the first frame, as Start does the loading.
  field->savedAs = "chat.draft";
  runFrames(1);
  EXPECT_EQ(field->value(), "stored text");
  field->value("changed");
  EXPECT_EQ(engine::PlayerPrefs::GetString("chat.draft"), "changed");
  // An empty value removes the key instead of storing an empty string.
  field->value("");
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("chat.draft"));

  auto* third = engine::GameObject::Create("third")->AddComponent<UIChatInput>();
  // The text holds a backslash and an n; Start makes them a newline, and the value setter makes
  // that a space.
  third->SetInitialValue("line\\none");
  runFrames(1);
  EXPECT_EQ(third->value(), "line one");
}

TEST_F(ChatInput, AValueHoldsAtMostItsStatedUnitsWhateverTheLimitAndItsCallbackSeesNoMore) {
  const std::size_t most = UIChatInput::kMaxValueUnits;
  int calls = 0;
  input->onValidate = [&](const std::string&, int, int ch) { return ++calls, ch; };
  input->characterLimit = 1 << 30;  // a limit above the most is the most
  // Cleared so that the one entry counted below is the warning about the cut.
  log().Clear();
  input->value(std::string(4 * 1024 * 1024, 'a'));  // 4 MB, as a script or a paste may set it
  EXPECT_EQ(input->value(), std::string(most, 'a'));
  EXPECT_EQ(calls, static_cast<int>(most));  // only what can be kept is checked
  ASSERT_EQ(log().entries().size(), 1u);
  EXPECT_EQ(log().entries()[0].text, "chat input 'chat': a value of 4194304 units is cut to its first 16384 "
                                     "(the most a chat input holds)");
  EXPECT_EQ(chat->text(), std::string(most, 'a'));

  // Typing stops at the most too.
  input->onValidate = nullptr;
  input->characterLimit = 0;
  Focus();
  // Focusing selected the whole value, and typing would replace it; both ends go to the end so
  // that "b" meets the limit.
  input->cursorPosition(static_cast<int>(most));
  input->selectionStart(static_cast<int>(most));
  Type("b");
  EXPECT_EQ(input->value(), std::string(most, 'a'));
  input->value("short");
  Type("er");
  EXPECT_EQ(input->value(), "shorter");

  // The callback is handed the text so far, a pair's high half shown as U+FFFD until its low
  // half is taken.
  std::vector<std::string> seen;
  // Four calls are expected for three characters, since the two halves of the pair are checked
  // separately.
  input->onValidate = [&](const std::string& text, int, int ch) { return seen.push_back(text), ch; };
  input->value("a😀b");
  EXPECT_EQ(seen, (std::vector<std::string>{"", "a", "a\xEF\xBF\xBD", "a😀"}));
  EXPECT_EQ(input->value(), "a😀b");
}

}  // namespace
