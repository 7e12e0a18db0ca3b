// The command line: what each argument list prints, where, and with which
// exit code; that only an empty line starts the game; and that an option
// taking a value (as later options will) reads it either way.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "assets/manifest.h"
#include "kit/fake/fake_kit.h"
#include "records/record_files.h"
#include "settings/config.h"
#include "support/screens_helpers.h"
#include "support/world.h"

namespace {

namespace fs = std::filesystem;

struct Answered {
  int code = -1;
  std::string out, err;
};

Answered RunWith(const std::vector<std::string_view>& arguments, const std::string& program, const UserEnvironment& env) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  Answered run;
  run.code = RunCommandLine(arguments, program, env);
  run.out = testing::internal::GetCapturedStdout();
  run.err = testing::internal::GetCapturedStderr();
  return run;
}

// An installed game in a scratch folder: prefix/bin/zelvora and its shared
// data, with the per-user folder not made yet.
class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_world::ResetWorld();
    root = fs::canonical(scratch.Path());
    record_files::WriteBytes(root / "prefix/bin/zelvora", {0x7F, 'E', 'L', 'F'});
    Config defaults;
    defaults.showModePrompt = 1;
    defaults.seVolume = 33;
    ConfigBytes bytes = ConfigToBytes(defaults);
    defaultSettings.assign(bytes.begin(), bytes.end());
    record_files::WriteBytes(root / "prefix/share/zelvora/config.txt", defaultSettings);
    program = (root / "prefix/bin/zelvora").string();
    env = {(root / "xdg").string(), (root / "home").string()};
  }
  void TearDown() override { UseDataPaths(DataPaths{}); }

  screens_testing::ScratchFolder scratch;
  fs::path root;
  std::string program;
  UserEnvironment env;
  record_files::Bytes defaultSettings;
};

enum class Answer { Version, Help, Misuse };

struct LineCase {
  std::vector<std::string_view> arguments;
  Answer answer;
  const char* problem = "";  // the first line on stderr, for a misuse
};

const LineCase kLines[] = {
    {{"--version"}, Answer::Version},
    {{"-v"}, Answer::Version},
    {{"--help"}, Answer::Help},
    {{"-h"}, Answer::Help},
    {{"--help", "--version"}, Answer::Help},
    {{"--version", "--help"}, Answer::Version},
    {{"--fullscreen"}, Answer::Misuse, "zelvora: unknown option '--fullscreen'"},
    {{"--hel"}, Answer::Misuse, "zelvora: unknown option '--hel'"},
    {{"--help", "--bogus"}, Answer::Misuse, "zelvora: unknown option '--bogus'"},
    {{"--version=2"}, Answer::Misuse, "zelvora: option '--version' takes no value"},
    {{"save0.dat"}, Answer::Misuse, "zelvora: unexpected argument 'save0.dat'"},
    {{""}, Answer::Misuse, "zelvora: unexpected argument ''"},
    {{"--"}, Answer::Misuse, "zelvora: unknown option '--'"},
    {{"--replay"}, Answer::Misuse, "zelvora: option '--replay' needs FILE"},
    {{"--verify-replay"}, Answer::Misuse, "zelvora: option '--verify-replay' needs FILE"},
    {{"--replay="}, Answer::Misuse, "zelvora: option '--replay' needs FILE"},
    {{"--verify-replay", ""}, Answer::Misuse, "zelvora: option '--verify-replay' needs FILE"},
    {{"--help", "--replay", ""}, Answer::Misuse, "zelvora: option '--replay' needs FILE"},
    {{"--replay", "a.zrp", "b.zrp"}, Answer::Misuse, "zelvora: unexpected argument 'b.zrp'"},
    {{"--lang"}, Answer::Misuse, "zelvora: option '--lang' needs CODE"},
    {{"--lang", "../en", "--help"}, Answer::Misuse,
     "zelvora: option '--lang' needs a language code such as ja or en, not '../en'"},
    {{"--lang=EN"}, Answer::Misuse, "zelvora: option '--lang' needs a language code such as ja or en, not 'EN'"},
    {{"--lang", "en", "--version"}, Answer::Version},
};

TEST_F(CommandLineTest, OptionsAnswerWithoutStartingTheGameOrMakingAFolder) {
  const std::string readFolder = (root / "prefix/share/zelvora").string();
  const std::string writeFolder = (root / "xdg/zelvora").string();
  for (const LineCase& c : kLines) {
    std::string shown;
    for (std::string_view a : c.arguments) shown += "[" + std::string(a) + "]";
    SCOPED_TRACE(shown);
    Answered run = RunWith(c.arguments, program, env);
    switch (c.answer) {
      case Answer::Version:
        EXPECT_EQ(run.code, 0);
        EXPECT_EQ(run.out, "ZELVORA 1.0.0\n");
        EXPECT_EQ(run.err, "");
        break;
      case Answer::Help:
        EXPECT_EQ(run.code, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(run.out.starts_with("Usage: zelvora [OPTION]...\n")) << run.out;
        for (const char* line : {"\n  -h, --help     ", "\n  -v, --version  "}) {
          EXPECT_NE(run.out.find(line), std::string::npos) << "no line '" << line << "' in\n" << run.out;
        }
        EXPECT_NE(run.out.find("\n  " + readFolder + "\n"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("\n  " + writeFolder + "\n"), std::string::npos) << run.out;
        break;
      case Answer::Misuse:
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.starts_with(std::string(c.problem) + "\n\nUsage: zelvora [OPTION]...\n")) << run.err;
        EXPECT_NE(run.err.find("--version"), std::string::npos) << "the help follows the problem";
        break;
    }
    EXPECT_FALSE(fake::Get().started) << "the game started";
    EXPECT_FALSE(fs::exists(root / "xdg")) << "answering made the per-user folder";
  }
}

TEST_F(CommandLineTest, HelpSaysWhenNothingCanBeKept) {
  Answered run = RunWith({"--help"}, program, {"", ""});
  EXPECT_EQ(run.code, 0);
  EXPECT_NE(run.out.find("can keep no settings or saves: neither XDG_DATA_HOME nor HOME names a folder"),
            std::string::npos)
      << run.out;
}

TEST_F(CommandLineTest, NoOptionStartsTheGameFromTheInstalledData) {
  fake::Get().closed = 1;  // the window closes at once: start-up runs, then the loop ends
  Answered run = RunWith({}, program, env);
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(fake::Get().shutdowns, 1) << "the game did not run";
  const std::string shared = (root / "prefix/share/zelvora").string();
  EXPECT_EQ(CurrentDataPaths().readFolder, shared);
  EXPECT_EQ(CurrentDataPaths().writeFolder, (root / "xdg/zelvora").string());
  EXPECT_EQ(fake::Get().iconPath, shared + "/resource/gra/etc/icon.png");
  EXPECT_EQ(record_files::ReadBytes(root / "xdg/zelvora/config.txt"), defaultSettings)
      << "the first start did not copy the default settings";
  EXPECT_EQ(TheConfig().seVolume, 33) << "start-up did not read the copied settings";
}

// A replay is named from where the player stands; an unreadable one ends with 2
// before any window opens, for watching and for verifying alike.
TEST_F(CommandLineTest, ReplayOptionsReadTheFileRelativeToTheWorkingFolder) {
  const CommandLine watch = ParseCommandLine(std::vector<std::string_view>{"--replay", "games/a.zrp"});
  EXPECT_EQ(watch.request, CommandLine::Request::WatchReplay);
  EXPECT_EQ(watch.replayFile, (fs::current_path() / "games/a.zrp").string());
  const CommandLine verify = ParseCommandLine(std::vector<std::string_view>{"--verify-replay=/tmp/b.zrp", "--help"});
  EXPECT_EQ(verify.request, CommandLine::Request::VerifyReplay) << "the first request given is answered";
  EXPECT_EQ(verify.replayFile, "/tmp/b.zrp");

  for (std::string_view option : {"--replay", "--verify-replay"}) {
    SCOPED_TRACE(std::string(option));
    Answered run = RunWith({option, "missing.zrp"}, program, env);
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err.find("cannot read the replay"), std::string::npos) << run.err;
    EXPECT_FALSE(fake::Get().started) << "a window opened for an unreadable replay";
  }
}

TEST_F(CommandLineTest, LangNamesTheLanguageToPlayIn) {
  for (const auto& arguments : {std::vector<std::string_view>{"--lang", "en"}, {"--lang=en"}}) {
    const CommandLine line = ParseCommandLine(arguments);
    EXPECT_EQ(line.request, CommandLine::Request::Play);
    EXPECT_EQ(line.language, "en");
  }
  const CommandLine watch = ParseCommandLine(std::vector<std::string_view>{"--lang", "pt_BR", "--replay", "a.zrp"});
  EXPECT_EQ(watch.request, CommandLine::Request::WatchReplay);
  EXPECT_EQ(watch.language, "pt_BR");
}

// An option that takes a value, as the replay options will.
std::string& Taken() {
  static std::string taken;
  return taken;
}
constexpr CommandOption kWithValue[] = {
    {"--replay", "", "FILE", "play FILE back", [](CommandLine&, std::string_view value) { Taken() = value; }},
    {"--help", "-h", "", "print this help", [](CommandLine& line, std::string_view) {
       line.request = CommandLine::Request::Help;
     }},
};

TEST(CommandLineParseTest, AnOptionWithAValueReadsItFromTheNextArgumentOrAfterAnEqualsSign) {
  struct Case {
    std::vector<std::string_view> arguments;
    CommandLine::Request request;
    const char* taken;
    const char* problem;
  } cases[] = {
      {{"--replay", "a.rec"}, CommandLine::Request::Play, "a.rec", ""},
      {{"--replay=b.rec"}, CommandLine::Request::Play, "b.rec", ""},
      {{"--replay=x=y"}, CommandLine::Request::Play, "x=y", ""},
      {{"--replay", "--help"}, CommandLine::Request::Play, "--help", ""},
      {{"--replay"}, CommandLine::Request::Misuse, "", "option '--replay' needs FILE"},
      {{"--replay", "a.rec", "b.rec"}, CommandLine::Request::Misuse, "a.rec", "unexpected argument 'b.rec'"},
  };
  for (const Case& c : cases) {
    Taken().clear();
    CommandLine line = ParseCommandLine(c.arguments, kWithValue);
    EXPECT_EQ(line.request, c.request) << c.arguments.size() << " " << c.arguments[0];
    EXPECT_EQ(Taken(), c.taken) << c.arguments[0];
    EXPECT_EQ(line.problem, c.problem) << c.arguments[0];
  }
  const std::string help = HelpText(DataPaths{}, kWithValue);
  EXPECT_NE(help.find("\n      --replay FILE  play FILE back\n"), std::string::npos) << help;
  EXPECT_NE(help.find("\n  -h, --help         print this help\n"), std::string::npos) << help;
}

}  // namespace
