/*
 * Checks logging from the handle a class asks for down to the lines the engine's sink captures,
 * plus two side outputs, an on-screen text and a file. Tests that compare the captured list clear
 * it first and then match it whole, so an extra, missing or reordered line fails them. Two pieces
 * of state would outlast a test: the engine's minimum level, which the test that raises it sets
 * back, and the silencing switch, which is thrown only in a child process.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/application.h"
#include "engine/debug.h"
#include "engine/error.h"
#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/gui.h"
#include "engine/testing/world_test.h"
#include "network/gui_logger.h"
#include "network/log_output.h"
#include "network/log_utils.h"
#include "network/loggers.h"

namespace {

using engine::LogLevel;
using Entry = engine::CaptureSink::Entry;
using namespace NetEngine;

// Empty tags: only their type_index matters, as the key a logger is cached under. Gamma is first
// asked for after the switch, so it stands for a class that had no logger before.
struct Alpha {};
struct Beta {};
struct Gamma {};

class Logging : public engine::testing::WorldTest {};

TEST_F(Logging, ThreadsAskingForOneTypeGetOneLogger) {
  // Sized before the threads start, so each writes an element of its own without a lock; growing
  // it while they run would move those elements.
  std::vector<std::shared_ptr<ILogger>> got(8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < got.size(); ++i)
    threads.emplace_back([&, i] { got[i] = LogUtils::getLogger(std::type_index(typeid(Alpha))); });
  // The joins make the threads' writes visible here; reading the pointers earlier would be a data
  // race.
  for (auto& t : threads) t.join();
  for (const auto& logger : got) EXPECT_EQ(logger, got[0]);
  EXPECT_TRUE(std::dynamic_pointer_cast<SimpleLoggerImpl>(got[0]));
  EXPECT_NE(LogUtils::getLogger(std::type_index(typeid(Beta))), got[0]);
  EXPECT_EQ(&LoggerOf<Alpha>(), got[0].get()) << "a class's static logger is the cached one";
}

// The switch cannot be undone and silences every class that logs first after it, so it is
// thrown in a process of its own (a child that runs only this test), not in the one that runs
// the other tests.
void SilenceAndCheck(engine::CaptureSink& log);

TEST_F(Logging, SetLoggerEmptySilencesOnlyLoggersHandedOutAfterIt) {
  // This style runs the test binary again for the child instead of continuing from a fork, so
  // loggers cached by earlier tests are not there. Failed EXPECTs in the child do not reach the
  // parent; the exit code carries them, 1 if there was one and 0 otherwise.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        SilenceAndCheck(log());
        std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

void SilenceAndCheck(engine::CaptureSink& log) {
  // Both handles have to be taken before the switch: the end of the check shows that loggers
  // already handed out go on writing.
  const auto before = LogUtils::getLogger(std::type_index(typeid(Alpha)));
  const auto named = LogUtils::getLogger("net");
  LogUtils::setLoggerEmpty();

  const auto again = LogUtils::getLogger(std::type_index(typeid(Alpha)));
  EXPECT_NE(again, before) << "the per-type cache was emptied";
  EXPECT_TRUE(std::dynamic_pointer_cast<EmptyLoggerImpl>(again));
  EXPECT_EQ(LogUtils::getLogger(std::type_index(typeid(Alpha))), again);
  EXPECT_TRUE(std::dynamic_pointer_cast<EmptyLoggerImpl>(LogUtils::getLogger(std::type_index(typeid(Gamma)))));
  EXPECT_EQ(LogUtils::getLogger("net"), named) << "named loggers are not touched";
  EXPECT_TRUE(std::dynamic_pointer_cast<SimpleLoggerImpl>(LogUtils::getLogger("fresh")));

  // Three calls follow but two entries are expected; the missing one is the silenced logger's.
  log.Clear();
  again->error("silent");
  before->error("still writes");
  named->warn("named writes");
  EXPECT_EQ(log.entries(),
            (std::vector<Entry>{{LogLevel::Error, "still writes"}, {LogLevel::Warning, "named writes"}}));
}

TEST_F(Logging, EachLevelWritesToTheMatchingEngineLevel) {
  // Built directly, not through the cache, so the result does not depend on what getLogger hands
  // out.
  SimpleLoggerImpl logger(std::type_index(typeid(Alpha)));
  const std::runtime_error boom("boom");
  log().Clear();
  logger.debug("d");
  logger.info("process:{0}, length: {1}", "recv", 42);
  logger.warn("w {0:x2}", 255);
  logger.error("exception", "ignored argument");
  // An exception becomes "Error", its type name and its message, with no space after "Error".
  // Debug and info both arrive as Log, so the four levels end up as three.
  logger.debug(boom);
  logger.info(boom);
  logger.warn(boom);
  logger.error(boom);
  EXPECT_EQ(log().entries(), (std::vector<Entry>{
                                 {LogLevel::Log, "d"},
                                 {LogLevel::Log, "process:recv, length: 42"},
                                 {LogLevel::Warning, "w ff"},
                                 {LogLevel::Error, "exception"},
                                 {LogLevel::Log, "Errorstd::runtime_error: boom"},
                                 {LogLevel::Log, "Errorstd::runtime_error: boom"},
                                 {LogLevel::Warning, "Errorstd::runtime_error: boom"},
                                 {LogLevel::Error, "Errorstd::runtime_error: boom"},
                             }));
}

// An argument that counts how often it is turned into text.
struct Counted {
  // A pointer, so copies made while the argument is passed along still count in one place, and the
  // const conversion can change it.
  int* conversions;
  operator std::string() const {
    ++*conversions;
    return "arg";
  }
};

TEST_F(Logging, ALineBelowTheEnginesLevelIsNeitherFormattedNorWritten) {
  SimpleLoggerImpl logger(std::type_index(typeid(Alpha)));
  // The threshold is inclusive: Warning itself still passes.
  engine::Debug::SetMinimumLevel(LogLevel::Warning);
  EXPECT_FALSE(logger.isEnabled(NetEngine::LogLevel::Debug));
  EXPECT_FALSE(logger.isEnabled(NetEngine::LogLevel::Info));
  EXPECT_TRUE(logger.isEnabled(NetEngine::LogLevel::Warn));
  EXPECT_TRUE(logger.isEnabled(NetEngine::LogLevel::Error));
  // The empty logger answers false even for Error, whatever the engine's level.
  EXPECT_FALSE(EmptyLoggerImpl(std::type_index(typeid(Alpha))).isEnabled(NetEngine::LogLevel::Error));
  int conversions = 0;
  log().Clear();
  logger.debug("dropped {0}", Counted{&conversions});
  logger.info("dropped {0}", Counted{&conversions});
  EXPECT_EQ(conversions, 0) << "the arguments of a filtered line were built";
  logger.warn("kept {0}", Counted{&conversions});
  EXPECT_EQ(conversions, 1);
  EXPECT_EQ(log().entries(), (std::vector<Entry>{{LogLevel::Warning, "kept arg"}}));
  // The level is static and would filter later tests too. The checks above are EXPECTs, which
  // carry on after a failure, so this reset is still reached.
  engine::Debug::SetMinimumLevel(LogLevel::Log);
}

TEST_F(Logging, GuiLoggerShowsOnlyTheLastTextUntilCleared) {
  // The expected label depends on this size: 1260 is 1280 less 20, and 720 is the full height.
  engine::Screen::width(1280);
  engine::Screen::height(720);
  GUILogger::Log("first");
  GUILogger::Log("second");
  runFrames(1);
  using engine::GUI;
  EXPECT_EQ(GUI::controls(), (std::vector<GUI::Control>{{GUI::Kind::Button, {10, 10, 85, 48}, "Clear"},
                                                         {GUI::Kind::Label, {10, 68, 1260, 720}, "second\n"}}));
  EXPECT_EQ(engine::GameObject::FindObjectsOfType<GUILogger>().size(), 1u);

  // The point lies inside the Clear button, whose corner is at (10, 10).
  GUI::InjectClick(20, 20);
  runFrames(2);
  EXPECT_FALSE(GUILogger::INSTANCE) << "Clear destroys the on-screen log";
  EXPECT_TRUE(GUI::controls().empty());

  // Logging after Clear builds a new object, and the old text does not come back with it.
  GUILogger::Log("back");
  runFrames(1);
  // An ASSERT, because the next line indexes the second control.
  ASSERT_EQ(GUI::controls().size(), 2u);
  EXPECT_EQ(GUI::controls()[1].text, "back\n");
  EXPECT_EQ(engine::GameObject::Find("GUILogger"), GUILogger::INSTANCE->gameObject());
}

TEST_F(Logging, LogOutputReplacesTheWholeFile) {
  // Pins where the file is expected: beside the data folder, not inside it.
  ASSERT_EQ(engine::Application::dataPath(), tempDir() + "/data");
  const std::string path = tempDir() + "/out.txt";
  // The temporary stream closes at the end of the statement, so the text is on disk before Log
  // opens the file. It is longer than "new" on purpose: writing over it without truncating would
  // leave "newuch longer old content".
  std::ofstream(path) << "a much longer old content\n";
  LogOutput::Log("new", "out.txt");
  std::stringstream content;
  content << std::ifstream(path).rdbuf();
  EXPECT_EQ(content.str(), "new");
  EXPECT_THROW(LogOutput::Log("x", "missing-folder/out.txt"), engine::HostError);
}

}  // namespace
