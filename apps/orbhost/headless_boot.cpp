/*
 * Runs the client's boot frame by frame, answers its panels and dialogs, and turns the way it
 * ended into an outcome and an exit code. RunBoot prepares what the boot reads, loads the "Boot"
 * scene and runs the world's loop until BootWatch has an outcome. RunAfterBoot then runs the extra
 * frames asked for and can turn a finished boot into a failed one. ReportOutcome prints the
 * result. WatchLog puts its sink into the client's options, so it has to be called before the
 * client is set up from them.
 */
#include "apps/orbhost/headless_boot.h"

#include <unistd.h>

#include <chrono>
#include <regex>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "apps/orbhost/client_setup.h"
#include "apps/orbhost/game_scene.h"
#include "apps/orbhost/input_script.h"
#include "automation/tree_dump.h"
#include "engine/atomic_file.h"
#include "boot/builtin_scenes.h"
#include "boot/cn_loading.h"
#include "boot/cn_loading_policy.h"
#include "boot/error_break_table.h"
#include "boot/version_updater.h"
#include "boot/version_updater_dialog.h"
#include "boot/web_url_util.h"
#include "engine/application.h"
#include "engine/error.h"
#include "engine/game_object.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/world.h"
#include "lua_host/lua_manager.h"
#include "resources/localize_label.h"
#include "uikit/tweener.h"

namespace orbhost {
namespace {

// Preference that holds an earlier acceptance of the terms: RunBoot sets it to 1 for "stored" and
// deletes it otherwise, so that the panel comes up.
constexpr const char* kAgreePolicy = "AgreePolicy";

// The dialog of a boot request to the account server that failed (no answer, or not one the
// client could read): the text of that error's row, followed by the error.
bool AccountRequestFailed(const std::string& dialogText) {
  std::string start = LocalizeLabel::GetText(FindErrorBreakRow("CheckServerState").textKey);
  // An empty row text would be the start of every dialog, so it counts as no match.
  return !start.empty() && dialogText.rfind(start, 0) == 0;
}

struct DialogChoice {
  enum Kind { Retry, Quit, Ask } kind = Retry;
  // Presses allowed in the whole run, not for each dialog; BootWatch counts them in presses_.
  int retries = 3;
};

// Throws a HostError for anything it does not know. "retry" allows 3 presses, "retry:5" allows 5,
// and "retry:0" none, so the first dialog ends the run. The count must be one to six digits, which
// also keeps std::stoi within range: "retry:", "retry:-1" and "retry:1234567" are all refused.
DialogChoice ParseDialogChoice(const std::string& text) {
  if (text == "quit") return {DialogChoice::Quit, 0};
  if (text == "ask") return {DialogChoice::Ask, 0};
  if (text == "retry") return {DialogChoice::Retry, 3};
  if (text.rfind("retry:", 0) == 0) {
    std::string count = text.substr(6);
    if (!count.empty() && count.size() <= 6 && count.find_first_not_of("0123456789") == std::string::npos)
      return {DialogChoice::Retry, std::stoi(count)};
  }
  throw engine::HostError("--on-dialog '" + text + "': use retry, retry:N (N a count of presses), quit or ask");
}

// A dialog is up from its Show until a button hides it (it may still be fading in or out).
bool DialogUp(VersionUpdaterDialog* dialog) {
  // The target of the alpha tween decides, not its current value: a dialog that is fading out no
  // longer counts, although its object is still active. Without a tweener, an active object is
  // enough.
  return dialog && dialog->gameObject()->activeInHierarchy() && (!dialog->alphaTweener || dialog->alphaTweener->to == 1);
}

// A missing tween counts as complete, so a dialog without one can still be pressed.
bool FadedIn(const ui::Tweener* tween) { return !tween || tween->tweenFactor() >= 1; }

// Up and faded in, as a player sees it before pressing.
bool DialogShown(VersionUpdaterDialog* dialog) {
  return DialogUp(dialog) && FadedIn(dialog->alphaTweener.get()) && FadedIn(dialog->scaleTweener.get());
}

// Null unless the panel exists and is active, so the result serves both as the test and as the
// panel to press.
CNLoadingPolicy* TermsUp(engine::GameObject& screen) {
  auto* consent = screen.GetComponent<CNLoading>();
  if (!consent || !consent->termsObj || !consent->termsObj->gameObject()->activeInHierarchy()) return nullptr;
  return consent->termsObj.get();
}

// Gives an empty text when the button, its "Text" child or the label is missing. The text is only
// used in messages.
std::string ButtonText(VersionUpdaterDialog& dialog) {
  if (!dialog.btn1) return "";
  engine::Transform* t = dialog.btn1->transform()->Find("Text");
  auto* label = t ? t->gameObject()->GetComponent<ui::Label>() : nullptr;
  return label ? label->text() : "";
}

// Waits for Enter (press) or "q" (quit) on a terminal.
bool AskToPress(const std::string& button) {
  std::fprintf(stdout, "press Enter to press \"%s\", or q and Enter to quit: ", button.c_str());
  std::fflush(stdout);
  std::string line;
  // End of input counts as quitting. Any line but q or Q presses, an empty one included.
  if (!std::getline(std::cin, line)) return false;
  return line != "q" && line != "Q";
}

// Follows one boot, frame by frame.
class BootWatch {
 public:
  // Parses the dialog choice, so a bad one throws before the boot scene is loaded. The bar and the
  // pictures are kept by reference and must outlive the watch.
  BootWatch(const BootChoices& choices, ProgressBar& bar, double limit, BootPictures& pictures)
      : consent_(choices.consent), dialog_(ParseDialogChoice(choices.onDialog)), bar_(bar), limit_(limit), pictures_(pictures) {}

  // True once the run has an outcome.
  bool Frame() {
    // --lua-errors fatal: a Lua error of this frame, before or after SetFinished, ends the run.
    const lua::LuaError* error = FatalLuaError();
    // Comes before the plain Lua error check so that the message names the plugin. When Lua errors
    // are not fatal, `error` is null and the second message is used: the boot still cannot finish.
    if (!finishedSeen_ && !LuaManager::failedLaunches().empty()) {
      const std::string plugin = LuaManager::failedLaunches().front();
      if (error)
        return End("the plugin '" + plugin + "' failed to start, so the game cannot finish loading; " +
                   DescribeLuaError(*error));
      return End("the plugin '" + plugin +
                 "' failed to start (its Lua error is above), so the game cannot finish loading: fix it and run again");
    }
    if (error) return End(DescribeLuaError(*error));
    if (TimedOut()) return End("the boot did not finish in " + std::to_string(static_cast<int>(limit_)) + " s");
    engine::GameObject* screen = engine::GameObject::Find("LoadingScreen");
    VersionUpdater* updater = screen ? screen->GetComponent<VersionUpdater>() : nullptr;
    // No updater can mean three things: after finished() was seen, the boot succeeded; after the
    // screen was seen but not finished, it failed; before either, the boot is still starting and
    // the loop goes on.
    if (!updater) {
      if (finishedSeen_) {
        bar_.Finish(lastInfo_.empty() ? "finished" : lastInfo_);
        outcome_.finished = true;
        return true;
      }
      return seen_ ? End("the loading screen went away before the game finished loading") : false;
    }
    seen_ = true;
    // Taken on the first frame that sees finished(), not when the screen goes. It counts from
    // booted_, so time spent waiting for the player is included.
    if (updater->finished() && !finishedSeen_)
      outcome_.finishedAfter = std::chrono::duration<double>(std::chrono::steady_clock::now() - booted_).count();
    finishedSeen_ = updater->finished();
    Show(*updater);
    // Runs before the presses below, so the pictures still see a panel or dialog that a press
    // would close.
    pictures_.Frame({InfoText(*updater), updater->lastStep(), DialogShown(updater->dialog.get()), TermsUp(*screen) != nullptr});
    PressTerms(*screen);
    // PressTerms may have asked for the quit just now. With no dialog shown so far, the quit is
    // put down to the terms; otherwise the last dialog shown is reported.
    if (engine::Application::quitRequested())
      return shownDialog_.empty() ? End("the player quit (the terms were declined)") : EndOnDialog(shownDialog_);
    return WatchDialog(updater->dialog.get());
  }

  // After the frame loop: it also ends when the game quits during a frame (a dialog's button
  // that quits), before Frame has seen it.
  BootOutcome outcome() const {
    BootOutcome outcome = outcome_;
    // What Frame recorded is kept. The cases below cover a loop that ended without an outcome.
    if (outcome.finished || !outcome.dialog.empty() || !outcome.failure.empty()) return outcome;
    if (!engine::Application::quitRequested()) outcome.failure = "the run stopped before the boot had an outcome";
    else if (!pressedOn_.empty()) {
      // With both fields set, ReportOutcome prints the dialog and adds the failure in brackets.
      outcome.dialog = pressedOn_;
      outcome.failure = "pressing \"" + pressedButton_ + "\" quit the game";
    } else {
      outcome.failure = "the game quit";
    }
    return outcome;
  }

 private:
  // Returns true so that Frame can pass it on as the end of the run; `finished` stays false.
  bool End(const std::string& why) {
    bar_.Finish("stopped");
    outcome_.failure = why;
    return true;
  }
  bool EndOnDialog(const std::string& text) {
    outcome_.dialog = text;
    // The URL is filled in for this kind of dialog only; ReportOutcome takes it as the sign to
    // suggest --server.
    if (AccountRequestFailed(text)) outcome_.accountUrl = WebURLUtil::serverFullInfoURL();
    return true;
  }
  // Measures real time, so the limit holds even if the game's clock stands still.
  bool TimedOut() const {
    return std::chrono::steady_clock::now() - started_ > std::chrono::duration<double>(limit_);
  }

  static std::string InfoText(VersionUpdater& updater) {
    return updater.infoLabel ? updater.infoLabel->text() : updater.infoString();
  }

  void Show(VersionUpdater& updater) {
    std::string text = InfoText(updater);
    std::optional<double> progress;
    // The bar's width is mapped to a fraction: kBarStart gives 0, kBarEnd gives 1 and halfway
    // between them 0.5. While the widget is invisible, `progress` stays empty instead of 0.
    if (updater.progressWidget && updater.progressWidget->alpha() > 0)
      progress = static_cast<double>(updater.progressWidget->width() - VersionUpdater::kBarStart) /
                 (VersionUpdater::kBarEnd - VersionUpdater::kBarStart);
    // An empty text does not replace the last one, so the bar's closing line still has something
    // to say.
    if (!text.empty()) lastInfo_ = text;
    bar_.Show(progress, text, updater.infoString());
  }

  void PressTerms(engine::GameObject& screen) {
    CNLoadingPolicy* terms = TermsUp(screen);
    // With "stored" the panel is left alone even if it comes up.
    if (consent_ == "stored" || !terms) return;
    bar_.Line(std::string("terms panel: ") + (consent_ == "accept" ? "accepted" : "declined"));
    if (consent_ == "accept") terms->YesClick();
    else terms->NoClick();
  }

  // Returns true only when the run ends on this dialog. It waits for the fade-in, so a dialog is
  // neither printed nor pressed half shown.
  bool WatchDialog(VersionUpdaterDialog* dialog) {
    if (!DialogShown(dialog)) return false;
    std::string text = dialog->textLabel ? dialog->textLabel->text() : "";
    std::string button = ButtonText(*dialog);
    shownDialog_ = text;
    bar_.Line("dialog: " + text + "  [" + button + "]");
    bool press = false;
    switch (dialog_.kind) {
      case DialogChoice::Quit: break;
      // With retry:2 the first two dialogs are pressed (presses_ is 0, then 1); at the third, 2 <
      // 2 is false and the run ends on it.
      case DialogChoice::Retry: press = presses_ < dialog_.retries; break;
      case DialogChoice::Ask:
        if (isatty(STDIN_FILENO)) {
          press = AskToPress(button);
          started_ = std::chrono::steady_clock::now();  // waiting for the player is not the boot's time
        } else {
          // `press` stays false, so the run ends on the dialog as with "quit".
          bar_.Line("(standard input is not a terminal: not asking)");
        }
        break;
    }
    if (!press) return EndOnDialog(text);
    ++presses_;
    // Kept before the click, because the click may quit the game and end the loop before Frame
    // runs again; outcome() then reads these two.
    pressedOn_ = text;
    pressedButton_ = button;
    bar_.Line("pressed \"" + button + "\"");
    // The press hides the dialog: one up after it was shown again (by the button's action or a
    // later step), so it is met as a new one on the next frame.
    dialog->btn1->OnClick();
    return false;
  }

  std::string consent_;
  DialogChoice dialog_;
  ProgressBar& bar_;
  double limit_;
  BootPictures& pictures_;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();  // moved on by waits for the player
  // Initialised from started_, so it must stay declared after it. Unlike started_, it never moves.
  const std::chrono::steady_clock::time_point booted_ = started_;
  // Set once a loading screen with an updater was found; until then its absence is no failure.
  bool seen_ = false;
  bool finishedSeen_ = false;
  std::string lastInfo_;
  std::string shownDialog_;
  std::string pressedOn_, pressedButton_;  // the last dialog whose button was pressed
  int presses_ = 0;
  BootOutcome outcome_;
};

}  // namespace

// Sets all six fields, so the build mode and platform do not matter. They are static: the URL
// stays for the rest of the process, also for a later boot that names no server.
void UseAccountServer(const std::string& url) {
  for (auto* field : {&WebURLUtil::serverURLAndroidDev, &WebURLUtil::serverURLAndroidAlpha, &WebURLUtil::serverURLAndroidDis,
                      &WebURLUtil::serverURLIOSDev, &WebURLUtil::serverURLIOSAlpha, &WebURLUtil::serverURLIOSDis})
    *field = url;
}

// The options write straight into `c`, which must stay alive until the command line has been
// parsed.
void AddBootChoices(CLI::App& command, BootChoices& c) {
  command.add_option("--server", c.server,
                     "Account server URL for every build mode (default: Build/serverURLs); the retry buttons keep it");
  command.add_option("--consent", c.consent,
                     "The terms panel: stored (accepted beforehand), accept or decline (a stored acceptance is "
                     "removed first, then the panel's yes or no is pressed)")
      ->check(CLI::IsMember({"stored", "accept", "decline"}))
      ->capture_default_str();
  command.add_option("--sdk", c.sdk, "How the channel SDK answers init and login: ok, never, fail or switch")
      ->check(CLI::IsMember({"ok", "never", "fail", "switch"}))
      ->capture_default_str();
  command.add_option("--on-dialog", c.onDialog,
                     "What to do on a dialog (its text is printed): retry[:N] presses its button up to N times "
                     "(3), quit ends the run, ask waits for Enter when standard input is a terminal")
      ->check([](const std::string& text) {
        // CLI11 takes a non-empty string from a check as the error, so the exception's message is
        // returned as text.
        try {
          ParseDialogChoice(text);
          return std::string();
        } catch (const engine::HostError& e) {
          return std::string(e.what());
        }
      })
      ->capture_default_str();
  AddPictureOptions(command, c.pictures);
  command.add_option("--run-for", c.runFor,
                     "After the boot has finished, go on for this many seconds of the game's clock (with "
                     "--until-log: at most this long, 30 by default)")
      ->check(CLI::Range(0.0, 86400.0));
  command.add_option("--input", c.input,
                     "After the boot, play the timed actions of FILE (one a line: SECONDS tap PATH | tap X Y | "
                     "drag PATH DX DY | type TEXT | key NAME | keyboard done|cancel)")
      ->check([](const std::string& path) {
        // Read here only to refuse a bad script before the boot. RunAfterBoot reads the file
        // again, so it must still be there then.
        try {
          ReadInputScript(path);
          return std::string();
        } catch (const engine::HostError& e) {
          return std::string(e.what());
        }
      });
  command.add_option("--dump-tree", c.dumpTree, "Write the widget tree as JSON to FILE at the end (or at --dump-at)");
  command.add_option("--dump-at", c.dumpAt, "Write --dump-tree this many seconds of the game's clock after the boot")
      ->check(CLI::Range(0.0, 86400.0));
  command.add_option("--until-log", c.untilLog,
                     "After the boot has finished, go on until a line of the engine log matches this regular "
                     "expression (exit 1 when none does in time)")
      ->check([](const std::string& text) {
        // Compiled only as a check; RunAfterBoot compiles it again for use.
        try {
          std::regex check(text);
          return std::string();
        } catch (const std::regex_error& e) {
          return "--until-log '" + text + "' is not a regular expression: " + e.what();
        }
      });
}

// The client writes to the same LogLines object that RunAfterBoot searches, so RunBoot must get
// these choices or a copy made after this call. Without the log, --until-log finds no match and
// fails at its limit.
void WatchLog(BootChoices& choices, ClientOptions& client) {
  if (choices.untilLog.empty()) return;
  choices.log = std::make_shared<LogLines>();
  client.logSinks.push_back(choices.log);
}

namespace {

// The frames after a finished boot that --run-for, --until-log and --input ask for, and the
// tree --dump-tree writes (also after a boot that did not finish); fails `outcome` when the log line does not come, an input line fails
// or a fatal Lua error ends the run.
void RunAfterBoot(const BootChoices& choices, BootOutcome& outcome) {
  // The times of --run-for, --dump-at and the input script count from here, on the game's clock.
  const double start = engine::Time::time();
  auto dump = [&] {
    engine::WriteFileAtomically(choices.dumpTree, automation::DumpTreeText());
    return true;
  };
  bool dumped = false;
  // `dumpAt` is optional, so a value of 0 still counts as given.
  const bool more = choices.runFor > 0 || !choices.untilLog.empty() || !choices.input.empty() || choices.dumpAt;
  if (more && outcome.finished) {
    // --run-for 5 gives 5 s, with or without --until-log; --until-log alone gives 30 s. With only
    // --input or --dump-at it is 0, so the loop ends as soon as they are done.
    const double limit = choices.runFor > 0 ? choices.runFor : !choices.untilLog.empty() ? 30 : 0;
    std::optional<std::regex> wanted;
    if (!choices.untilLog.empty()) wanted.emplace(choices.untilLog);
    std::optional<InputPlayer> player;
    if (!choices.input.empty()) player.emplace(ReadInputScript(choices.input), start);
    std::uint64_t read = 0;
    // Without a script `played` starts true, so it holds nothing up.
    bool seen = false, played = !player;
    engine::World::Get().Run([&] {
      if (FatalLuaError()) return true;
      const double now = engine::Time::time();
      if (choices.dumpAt && !dumped && now - start >= *choices.dumpAt && !choices.dumpTree.empty()) dumped = dump();
      if (player && !played) {
        played = player->Frame(now);
        if (!player->error().empty()) return true;
      }
      if (wanted && choices.log) {
        for (const auto& line : choices.log->Since(read)) {
          // Remembers the last line searched, so that the next frame asks only for later ones.
          read = line.number;
          if (std::regex_search(line.text, *wanted)) seen = true;
        }
      }
      bool dumpDone = !choices.dumpAt || dumped || choices.dumpTree.empty();
      // A match ends the loop once the script and the timed dump are done too: matched at 12 s
      // with --dump-at 20, it ends at 20 s. At the limit only an unfinished script keeps it going.
      if (wanted) return seen && played && dumpDone ? true : now - start >= limit && played;
      // Here all three must hold: --run-for 10 with --dump-at 15 ends at 15 s.
      return played && dumpDone && now - start >= limit;
    });
    // After a fatal Lua error `finished` is left true, because ReportOutcome prints that error
    // only for a finished outcome.
    if (player && !player->error().empty() && !FatalLuaError()) {
      outcome.finished = false;
      outcome.failure = player->error();
    } else if (wanted && !seen && !FatalLuaError()) {
      outcome.finished = false;
      outcome.failure = "no line of the engine log matched --until-log '" + choices.untilLog + "' within " +
                        engine::NumberText(limit) + " s of the game's clock after the boot";
    }
  }
  // Covers a run without --dump-at, a boot that did not finish, and a loop that ended before the
  // dump was due.
  if (!choices.dumpTree.empty() && !dumped) dump();
}

}  // namespace

// The SDK's answers, the stored consent, the server and the scenes are all set before "Boot" is
// loaded, because the boot starts from there. The frames after the boot run before pictures.End().
BootOutcome RunBoot(const BootChoices& choices, engine::android::FakePhone& phone, ProgressBar& bar, double limit) {
  BootPictures pictures(choices.pictures, bar);
  BootWatch watch(choices, bar, limit, pictures);
  phone.channelSdk->answerAll(engine::android::ParseSdkAnswer(choices.sdk));
  // Written only when it changes: a store write is a durable commit, not free.
  if (choices.consent != "stored") engine::PlayerPrefs::DeleteKey(kAgreePolicy);
  else if (engine::PlayerPrefs::GetInt(kAgreePolicy, 0) != 1) engine::PlayerPrefs::SetInt(kAgreePolicy, 1);
  if (!choices.server.empty()) UseAccountServer(choices.server);
  RegisterBuiltinScenes();
  RegisterGameScene(choices.plugins);
  engine::SceneManager::LoadSceneNow("Boot");
  engine::World::Get().Run([&] { return watch.Frame(); });
  BootOutcome outcome = watch.outcome();
  RunAfterBoot(choices, outcome);
  pictures.End();
  // Lets ReportOutcome say whether the account URL came from --server or from the build settings.
  outcome.serverGiven = !choices.server.empty();
  return outcome;
}

// Returns 0 only for a finished run without a fatal Lua error, and 1 for every other outcome.
int ReportOutcome(const char* command, const BootOutcome& outcome) {
  // One raised after the last frame (as the client shut down) fails a finished run too.
  if (const lua::LuaError* error = FatalLuaError(); error && outcome.finished) {
    std::fprintf(stderr, "orbhost %s: %s\n", command, DescribeLuaError(*error).c_str());
    return 1;
  }
  if (outcome.finished) {
    std::printf("orbhost %s: the game finished loading (SetFinished %.2f s after the start of the boot)\n", command,
                outcome.finishedAfter);
    return 0;
  }
  // The strings joined here are temporaries that live until the call has returned, so their
  // c_str() stays valid while it prints.
  if (!outcome.dialog.empty())
    std::fprintf(stderr, "orbhost %s: ended on the dialog: %s%s\n", command, outcome.dialog.c_str(),
                 outcome.failure.empty() ? "" : (" (" + outcome.failure + ")").c_str());
  else std::fprintf(stderr, "orbhost %s: %s\n", command, outcome.failure.c_str());
  // Only "run" gets this hint: `demo` points the boot at its own account server, so there is no
  // URL for the user to correct.
  if (std::string_view(command) == "run" && !outcome.accountUrl.empty())
    std::fprintf(stderr, "orbhost run: the boot request went to %s (%s); point the client at the game's account server "
                 "with --server URL (orbhost serve prints its URL)\n",
                 outcome.accountUrl.c_str(),
                 outcome.serverGiven ? "from --server"
                                     : ("from the build settings, " + std::string(WebURLUtil::kSettingsResource) +
                                        ".json of the built-in resources").c_str());
  return 1;
}

}  // namespace orbhost
