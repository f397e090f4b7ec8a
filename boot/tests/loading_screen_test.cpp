// The loading screen as the boot gets it: the built-in template "Scenes/LoadingScreen" with the
// built-in texts, pressed through its buttons' click lists on the virtual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boot/cn_loading.h"
#include "boot/load_login.h"
#include "boot/screen_classes.h"
#include "boot/tests/boot_test_state.h"
#include "boot/version_updater_dialog.h"
#include "engine/application.h"
#include "engine/assets.h"
#include "engine/game_object.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/testing/world_test.h"
#include "resources/base_localize_text_loader.h"
#include "resources/classes.h"
#include "resources/localize_label.h"
#include "uikit/classes.h"

namespace {

using engine::GameObject;

// Drives one real loading screen per test: SetUp builds it, Press and RequestEnter act on it, and
// the small readers look at what it shows. Virtual time moves only through runFrames and advance,
// so fades stand still between them. entered counts how often the consent panel let the boot
// start.
class LoadingScreen : public engine::testing::WorldTest {
 protected:
  // The order matters: the reset closes the earlier test's preferences before Language is written,
  // and the classes are registered before Start instantiates a template that names them.
  void SetUp() override {
    WorldTest::SetUp();
    boot_testing::ResetBootState();
    ui::RegisterUiKitClasses();
    RegisterResourceClasses();
    RegisterBootScreenClasses();
    engine::Resources::SetRoot(ORB_BUILTIN_DIR);
    engine::PlayerPrefs::SetString("Language", "2");
    BaseLocalizeTextLoader::Load();
    Start();
  }
  // A fresh loading screen, as on a start of the app.
  void Start() {
    // The old screen goes at once, so two never run side by side; consent and dialog point into it
    // until they are set again below.
    if (screen) engine::DestroyImmediate(screen);
    auto data = engine::Resources::Load<engine::ObjectTemplate>("Scenes/LoadingScreen");
    ASSERT_TRUE(data);
    screen = engine::Instantiate(*data);
    consent = screen->GetComponent<CNLoading>();
    dialog = At("Dialog")->GetComponent<VersionUpdaterDialog>();
    ASSERT_TRUE(consent && dialog);
    runFrames(1);
  }
  // Find reaches hidden objects too, which lets Active answer false for them, but the path must
  // exist: its result is used without a check.
  GameObject* At(const std::string& path) { return screen->transform()->Find(path)->gameObject(); }
  // Also false when a parent is hidden.
  bool Active(const std::string& path) { return At(path)->activeInHierarchy(); }
  std::string Text(const std::string& path) { return At(path)->GetComponent<ui::Label>()->text(); }
  double Alpha() { return At("Dialog")->GetComponent<ui::Widget>()->alpha(); }
  engine::Vector3 Scale() { return At("Dialog")->transform()->localScale; }
  // Presses a button as the event system does; panels wire their buttons when they first run.
  void Press(const std::string& path) {
    At(path)->SendMessage("OnClick");
    runFrames(1);
  }
  void RequestEnter() {
    consent->RequestEnter([this] { ++entered; });
    runFrames(1);
  }

  GameObject* screen = nullptr;
  CNLoading* consent = nullptr;
  VersionUpdaterDialog* dialog = nullptr;
  int entered = 0;
};

// Each case stands for a separate app start with its own stored answer; the expected agreePolicy
// of 0 also covers a key that is not set.
TEST_F(LoadingScreen, ConsentIsAskedOnceAndStartsTheBootOnce) {
  struct Case {
    const char* name;
    int stored;  // -1: never set
    std::vector<const char*> presses;
    int entered;
    int agreePolicy;
    bool termsShown;
  };
  const Case cases[] = {
      {"first start", -1, {}, 0, 0, true},
      {"first start, yes", -1, {"Terms/Yes"}, 1, 1, false},
      {"first start, enter with the box ticked", -1, {"Consent/Enter"}, 1, 1, true},
      {"yes and enter start the boot once", -1, {"Terms/Yes", "Consent/Enter", "Consent/Enter"}, 1, 1, false},
      {"the terms again from the link", -1, {"Terms/Yes", "Consent/Policy"}, 1, 1, true},
      {"stored 0 is no consent", 0, {}, 0, 0, true},
      {"stored consent", 1, {}, 1, 1, false},
  };
  for (const auto& c : cases) {
    engine::PlayerPrefs::DeleteKey("AgreePolicy");
    if (c.stored >= 0) engine::PlayerPrefs::SetInt("AgreePolicy", c.stored);
    // The stored answer is in place before the screen is built, as it is when the app starts.
    Start();
    entered = 0;
    RequestEnter();
    for (const char* press : c.presses) Press(press);
    EXPECT_EQ(entered, c.entered) << c.name;
    EXPECT_EQ(engine::PlayerPrefs::GetInt("AgreePolicy"), c.agreePolicy) << c.name;
    EXPECT_EQ(Active("Terms"), c.termsShown) << c.name;
    EXPECT_FALSE(engine::Application::quitRequested()) << c.name;
  }
  // The next start after a yes enters at once; a boot restarted from consent enters again.
  Start();
  RequestEnter();
  RequestEnter();
  // The last case left entered at 1 and its consent stored, so the two requests here make 3.
  EXPECT_EQ(entered, 3);
}

TEST_F(LoadingScreen, DecliningTheTermsQuits) {
  RequestEnter();
  Press("Terms/No");
  EXPECT_TRUE(engine::Application::quitRequested());
  EXPECT_EQ(entered, 0);
  // Nothing is stored for a no, so the next start asks again.
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("AgreePolicy"));
  EXPECT_FALSE(Active("Terms"));
}

TEST_F(LoadingScreen, EnterWithTheBoxUntickedRemindsAndItsButtonTicksTheBox) {
  RequestEnter();
  // The box starts ticked, so one press unticks it.
  Press("Consent/Check");
  EXPECT_FALSE(consent->agree);
  EXPECT_FALSE(Active("Consent/Check/Icon"));
  Press("Consent/Enter");
  EXPECT_EQ(entered, 0);
  EXPECT_TRUE(Active("Dialog"));
  EXPECT_EQ(Text("Dialog/Text"), LocalizeLabel::GetText("base_policy_not_agree"));
  EXPECT_EQ(Text("Dialog/Btn1/Text"), LocalizeLabel::GetText("base_agree"));
  EXPECT_NE(Text("Dialog/Text").rfind("text_", 0), 0u);  // the built-in text, not the key
  EXPECT_FALSE(Active("Dialog/Btn2"));
  // Half a second is enough for the fade-in to end at exactly 1.
  advance(0.5);
  EXPECT_EQ(Alpha(), 1);
  Press("Dialog/Btn1");
  EXPECT_TRUE(consent->agree);
  EXPECT_TRUE(Active("Consent/Check/Icon"));
  EXPECT_EQ(entered, 0);  // ticking does not enter
  advance(0.5);
  EXPECT_FALSE(Active("Dialog"));  // faded out, then hidden
  Press("Consent/Enter");
  EXPECT_EQ(entered, 1);
  // Two ticks return the box to where it was.
  Press("Consent/Check");
  Press("Consent/Check");
  EXPECT_TRUE(consent->agree);
  EXPECT_TRUE(Active("Consent/Check/Icon"));
}

TEST_F(LoadingScreen, TheCancelButtonShowsExactlyWhenACancelActionIsGiven) {
  struct Call {
    bool withCancel;
    bool shown;
  };
  int cancelled = 0;
  // The alternating order shows that a button from an earlier Show does not linger and that it
  // comes back after being hidden.
  for (const Call& call : {Call{false, false}, Call{true, true}, Call{false, false}, Call{true, true}}) {
    // Action is spelled out so that both arms of the choice have one type, a lambda and nullptr
    // having none in common.
    dialog->Show("message", "OK", [] {}, call.withCancel ? VersionUpdaterDialog::Action([&] { ++cancelled; }) : nullptr);
    EXPECT_EQ(Active("Dialog/Btn2"), call.shown) << call.withCancel;
  }
  advance(0.5);
  Press("Dialog/Btn2");
  EXPECT_EQ(cancelled, 1);
  advance(0.5);
  EXPECT_FALSE(Active("Dialog"));
}

TEST_F(LoadingScreen, ShowDuringAFadeOutFadesBackFromWhereItIsAndShowWhileShownRegrows) {
  dialog->Show("first", "OK", nullptr, nullptr);
  EXPECT_EQ(Scale(), (engine::Vector3{0, 0, 0}));
  advance(0.5);
  EXPECT_EQ(Alpha(), 1);
  EXPECT_EQ(Scale(), (engine::Vector3{1, 1, 1}));

  dialog->Show("again", "OK", nullptr, nullptr);  // fully shown: the size starts over
  EXPECT_EQ(Scale(), (engine::Vector3{0, 0, 0}));
  EXPECT_EQ(Alpha(), 1);
  advance(0.5);

  dialog->Hide();
  // Two steps of 0.05 s stop part-way through the fade-out; the wide bounds below only require
  // that it has begun and not ended.
  advance(0.1, 0.05);
  double halfway = Alpha();
  EXPECT_GT(halfway, 0.2);
  EXPECT_LT(halfway, 0.8);
  dialog->Show("back", "OK", nullptr, nullptr);
  EXPECT_DOUBLE_EQ(Alpha(), halfway);  // no jump
  advance(0.5);
  EXPECT_EQ(Alpha(), 1);
  EXPECT_TRUE(Active("Dialog"));  // the fade-out's hiding was dropped
  EXPECT_EQ(Text("Dialog/Text"), "back");
}

TEST_F(LoadingScreen, AButtonWhoseActionShowsTheDialogAgainLeavesItOnScreen) {
  int tries = 0;
  // The lambda names itself, so it has to be a std::function captured by reference, and it must
  // outlive the dialog's use of it.
  std::function<void()> retry = [&] { dialog->Show("failed again", "Retry", retry, nullptr), ++tries; };
  dialog->Show("failed", "Retry", retry, nullptr);
  advance(0.5);
  Press("Dialog/Btn1");  // a retry that fails at once
  // Longer than a fade, so a hide still pending from the press would show up here.
  advance(1);
  EXPECT_EQ(tries, 1);
  EXPECT_TRUE(Active("Dialog"));
  EXPECT_EQ(Alpha(), 1);
  EXPECT_EQ(Text("Dialog/Text"), "failed again");
}

TEST_F(LoadingScreen, TheNoticesThePlatformTextAndTheNoticePanel) {
  EXPECT_EQ(Text("Consent/Intro1"), BaseLocalizeTextLoader::Load("intro1"));
  EXPECT_EQ(Text("Consent/Intro3"), BaseLocalizeTextLoader::Load("intro3"));
  EXPECT_EQ(Text("Consent/TextAndroid"), LocalizeLabel::GetText("base_policy_text"));
  struct Case {
    engine::RuntimePlatform platform;
    bool android, iPhone;
  };
  // Of the three platforms only the iPhone gets its own text; Linux shares the Android one.
  for (const Case& c : {Case{engine::RuntimePlatform::Android, true, false},
                        Case{engine::RuntimePlatform::IPhonePlayer, false, true},
                        Case{engine::RuntimePlatform::LinuxPlayer, true, false}}) {
    engine::Application::platform(c.platform);
    // A new screen for each platform, since the old one was built under the platform before.
    Start();
    EXPECT_EQ(Active("Consent/TextAndroid"), c.android) << engine::Application::PlatformName(c.platform);
    EXPECT_EQ(Active("Consent/TextIOS"), c.iPhone) << engine::Application::PlatformName(c.platform);
  }
  Press("Consent/Sixteen");
  EXPECT_TRUE(Active("Notice"));
  Press("Notice/Close");
  EXPECT_FALSE(Active("Notice"));
}

TEST_F(LoadingScreen, LoadLoginLoadsTheLoginSceneWhenItFirstRuns) {
  bool loaded = false;
  // Takes the place of the real login scene; the flag is a local captured by reference, so the
  // scene must not load after this test.
  engine::SceneManager::Register("Login", [&] { loaded = true; });
  GameObject::Create("login")->AddComponent<LoadLogin>();
  EXPECT_FALSE(loaded);
  runFrames(1);
  EXPECT_TRUE(loaded);
  EXPECT_EQ(engine::SceneManager::activeSceneName(), "Login");
}

}  // namespace
