/*
 * Drives the social utilities against a fake phone and checks both directions: what reached the
 * Java side, and what came back to the game's callbacks. Callbacks append to a shared list of
 * events, which the tests compare as a whole so that order and count matter too. Answers from the
 * phone arrive as messages to receiver objects, so a test runs frames before it expects them. One
 * test goes through the Lua bridge, and the screenshot tests read the written files back from
 * disk.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <png.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/android/fake_phone.h"
#include "engine/application.h"
#include "engine/device.h"
#include "engine/frame_buffer.h"
#include "engine/game_object.h"
#include "engine/movie.h"
#include "engine/prefs.h"
#include "engine/testing/phone_test.h"
#include "luabridge/exports.h"
#include "luabridge/runtime.h"
#include "platform/social/common_ui_util.h"
#include "platform/social/lua_exports.h"
#include "platform/social/mail_util.h"
#include "platform/social/movie_player.h"
#include "platform/social/remote_notification.h"
#include "platform/social/screenshot_util.h"
#include "platform/social/wechat_util.h"

namespace {

using engine::android::FakeImageShare;
using ::testing::ElementsAre;

class Social : public engine::testing::PhoneTest {
 protected:
  // Filled by callbacks in the order they run. A test with several phases clears it between them
  // or lists the earlier entries again.
  std::vector<std::string> events;
};

TEST_F(Social, ImageSharesSucceedFailAndAreRestoredAfterARestart) {
  struct Case {
    FakeImageShare::Answer answer;
    int shareType;
    std::vector<std::string> expected;
    int storedAfter;
  };
  // The rows depend on their order because the stored value carries over: a failure stores nothing
  // (0), a success with type 1 stores 1, the failure with type 3 leaves that 1, and the last
  // success replaces it with 3.
  const Case cases[] = {
      {{FakeImageShare::Answer::Fail, "cancelled"}, 1, {"failed cancelled"}, 0},
      {{FakeImageShare::Answer::Succeed, "done"}, 1, {"ok done"}, 1},
      {{FakeImageShare::Answer::Fail, "no app"}, 3, {"failed no app"}, 1},  // a failure leaves it
      {{FakeImageShare::Answer::Succeed, "again"}, 3, {"ok again"}, 3},
  };
  for (const auto& c : cases) {
    events.clear();
    phone.imageShare->answer(c.answer);
    // Set before the share, since this is the value that a success stores.
    WechatUtil::imgShareType = c.shareType;
    WechatUtil::ShareImg(
        "/tmp/shot.png", [&](const std::string& m) { events.push_back("ok " + m); },
        [&](const std::string& m) { events.push_back("failed " + m); });
    // The request goes out on the UI thread and the answer returns as a message, so frames run
    // until a callback has been called.
    ASSERT_TRUE(runUntil([&] { return !events.empty(); }));
    EXPECT_EQ(events, c.expected);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("isWechatImgShared"), c.storedAfter);
  }
  // Sharing must be requested on the Android UI thread; a call made from another thread would be
  // listed here.
  EXPECT_TRUE(phone.imageShare->log().wrongThreadCalls().empty());
  EXPECT_EQ(phone.imageShare->log().calls().front(), "RequestShare(/tmp/shot.png)");

  engine::PlayerPrefs::Close();  // a restart
  engine::Destroy(engine::GameObject::Find("WechatManager"));
  // Lets the destruction take effect, so that the restore below really starts without its receiver
  // object.
  runFrames(1);
  events.clear();
  WechatUtil::RestoreShareImg([&](const std::string& m) { events.push_back("restored " + m); });
  // The action runs within the call, with no frame in between, and its message is the stored share
  // type as text.
  EXPECT_THAT(events, ElementsAre("restored 3"));
  EXPECT_NE(engine::GameObject::Find("WechatManager"), nullptr);  // made again
  WechatUtil::RemoveShareImg();
  WechatUtil::RestoreShareImg([&](const std::string& m) { events.push_back("restored " + m); });
  // Still a single entry: with the stored success removed, the second restore doesn't call its
  // action.
  EXPECT_THAT(events, ElementsAre("restored 3"));
}

// Follows one token through its life: none at Register, an empty one that is ignored, then "tok-1"
// and "tok-2". The waiting action gets the first real token, while the stored token keeps
// following later ones.
TEST_F(Social, ThePushTokenUpdaterKeepsEveryRotatedToken) {
  RemoteNotification::Register();  // no token yet
  EXPECT_EQ(RemoteNotification::token, "");
  RemoteNotification::SetGetTokenAction([&](const std::string& t) { events.push_back(t); });
  phone.pushToken->Refresh("");  // ignored
  runFrames(1);
  EXPECT_TRUE(events.empty());
  phone.pushToken->Refresh("tok-1");
  runFrames(1);
  phone.pushToken->Refresh("tok-2");  // rotated: still received
  runFrames(1);
  EXPECT_THAT(events, ElementsAre("tok-1"));  // the waiting action is called once
  EXPECT_EQ(RemoteNotification::token, "tok-2");
  RemoteNotification::SetGetTokenAction([&](const std::string& t) { events.push_back("late " + t); });
  // A token is already known, so the second action is called at once, without a frame, and gets
  // the newest token.
  EXPECT_THAT(events, ElementsAre("tok-1", "late tok-2"));
  EXPECT_NE(engine::GameObject::Find("RemoteNotificationUpdater"), nullptr);
}

TEST_F(Social, LuaReadsAndReplacesTheReceiverObjectsOfNotificationsAndDialogs) {
  lua::Runtime runtime;
  auto gameObject = [](lua::Exports& e) {  // as the Lua host exports it, the part used here
    // The cast picks the const getter among the overloads of name; without it the member pointer
    // would be ambiguous.
    e.Class<engine::GameObject>("engine.GameObject").Property<static_cast<const std::string& (engine::Object::*)() const>(&engine::Object::name)>("name");
  };
  // GameObject is exported along with the social classes because the script below reads the name
  // of both receiver objects.
  runtime.Init({.onProgress = {}, .onComplete = {}, .nativeOpeners = false, .exports = {gameObject, &ExportPlatformSocial}});
  auto none = runtime.DoString("return RemoteNotification.updateObj == nil and CommonUIUtil.updateObj == nil", "test");
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->As<bool>());
  RemoteNotification::Register();
  CommonUIUtil::ShowCommonDialog("T", "C", "OK", "Cancel", nullptr, nullptr);
  ASSERT_TRUE(RemoteNotification::updateObj && CommonUIUtil::updateObj);
  // Lua sees the same objects, and clearing one from Lua makes the next call make it again.
  auto same = runtime.DoString(
      "local n, d = RemoteNotification.updateObj, CommonUIUtil.updateObj\n"
      "RemoteNotification.updateObj = nil\n"
      "return n.name == 'RemoteNotificationUpdater' and d.name == 'CommonMessageReceiver' and RemoteNotification.updateObj == nil",
      "test");
  ASSERT_TRUE(same);
  EXPECT_TRUE(same->As<bool>());
  // Setting nil in Lua cleared the C++ static itself, not a copy held by the script.
  EXPECT_FALSE(RemoteNotification::updateObj);
  RemoteNotification::Register();
  EXPECT_TRUE(RemoteNotification::updateObj);
}

// There is one pair of stored actions, so the second dialog's pair replaces the first, and a press
// in either dialog runs "ok 2" or "cancel 2".
TEST_F(Social, TheLastDialogsActionsAnswerEitherDialog) {
  CommonUIUtil::ShowCommonDialog("T1", "C1", "OK", "Cancel", [&] { events.push_back("ok 1"); },
                                 [&] { events.push_back("cancel 1"); });
  CommonUIUtil::ShowCommonDialog("T2", "C2", "Yes", "No", [&] { events.push_back("ok 2"); },
                                 [&] { events.push_back("cancel 2"); });
  // Both dialogs are shown from the UI thread, so the presses wait until both requests have been
  // logged.
  ASSERT_TRUE(runUntil([&] { return phone.dialog->log().calls().size() == 2; }));
  phone.dialog->PressOk();
  phone.dialog->PressCancel();
  // A press comes back as a message, and one frame is enough to deliver both.
  runFrames(1);
  EXPECT_THAT(events, ElementsAre("ok 2", "cancel 2"));
  EXPECT_THAT(phone.dialog->log().calls(), ElementsAre("ShowDialog(T1, C1, OK, Cancel)", "ShowDialog(T2, C2, Yes, No)"));
  EXPECT_TRUE(phone.dialog->log().wrongThreadCalls().empty());
}

TEST_F(Social, MailAndMoviesReachTheirServices) {
  MailUtil::Send("help@example.org", "Bug");
  // No frame or wait is needed, unlike for dialogs, because the mail call is made on the calling
  // thread.
  EXPECT_THAT(phone.mail->log().calls(), ElementsAre("sendMail(help@example.org, Bug)"));
  MoviePlayer::Play("intro.mp4");
  ASSERT_EQ(engine::Movie::played().size(), 1u);
  EXPECT_EQ(engine::Movie::played()[0].scaling, engine::MovieScaling::AspectFill);
  EXPECT_TRUE(engine::Movie::played()[0].controlsHidden);
}

// Width and height of a PNG file, read back with libpng.
std::pair<int, int> PngSize(const std::string& path, std::vector<unsigned char>* rgba) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), {}};
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // A file that is absent or isn't a PNG gives the size 0 by 0 and leaves the caller's buffer
  // untouched.
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return {0, 0};
  image.format = PNG_FORMAT_RGBA;
  // RGBA takes four bytes per pixel, so a 64 by 36 picture needs 64 * 36 * 4 = 9216 bytes.
  rgba->resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means rows packed without gaps, which the caller's index arithmetic relies
  // on. No background colour is needed because the alpha channel is kept.
  png_image_finish_read(&image, nullptr, rgba->data(), 0, nullptr);
  return {static_cast<int>(image.width), static_cast<int>(image.height)};
}

TEST_F(Social, ACaptureWritesAPngOfTheScreensSize) {
  engine::Screen::width(64);
  engine::Screen::height(36);
  engine::FrameBuffer::SetPixel(3, 2, {255, 0, 0, 255});
  ScreenshotUtil::Capture("shot", [&](const std::string& path) { events.push_back(path); });
  // The object exists as soon as Capture returns, but it writes the file at the end of the frame,
  // so the callback has not run yet.
  EXPECT_NE(engine::GameObject::Find("shot_capture"), nullptr);
  EXPECT_TRUE(events.empty());  // written at the end of the frame
  runFrames(1);
  std::string path = engine::Application::persistentDataPath() + "/shot.png";
  EXPECT_THAT(events, ElementsAre(path));
  EXPECT_TRUE(log().Contains(path + " Saved"));
  std::vector<unsigned char> rgba;
  EXPECT_EQ(PngSize(path, &rgba), std::make_pair(64, 36));
  // Pixel (3, 2) lies at index 2 * 64 + 3 = 131, so its red byte is at 131 * 4 = 524. This also
  // proves that the picture isn't flipped.
  EXPECT_EQ(rgba[(2 * 64 + 3) * 4], 255);     // the renderer's red pixel
  EXPECT_EQ(rgba[0], 0);                      // the rest is blank
  EXPECT_EQ(engine::GameObject::Find("shot_capture"), nullptr);
  // The file is written atomically, and no temporary file may be left beside it.
  for (const auto& entry : std::filesystem::directory_iterator(engine::Application::persistentDataPath()))
    EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(Social, ScreenshotNamesMustBeOnePlainFileName) {
  // ".." is refused even inside a word, as in "sh..ot". The last name passes its length because a
  // string built from the bare literal would stop at the NUL and become the valid name "sh".
  for (std::string bad : {std::string(""), std::string("../shot"), std::string("a/b"), std::string("a\\b"),
                          std::string(".."), std::string("sh..ot"), std::string("sh\0ot", 6)}) {
    EXPECT_THROW(ScreenshotUtil::Capture(bad, [&](const std::string& p) { events.push_back(p); }), engine::HostError)
        << bad;
  }
  // Gives a capture that was wrongly started the frame it would need to write its file and call
  // back.
  runFrames(1);
  EXPECT_TRUE(events.empty());
  // Single dots, a dash and an underscore are accepted, and a null callback doesn't stop the file
  // from being written.
  ScreenshotUtil::Capture("plain-name_1.v2", nullptr);
  runFrames(1);
  EXPECT_TRUE(std::filesystem::exists(engine::Application::persistentDataPath() + "/plain-name_1.v2.png"));
}

}  // namespace
