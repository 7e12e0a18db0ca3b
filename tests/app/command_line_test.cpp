// The command line: what each argument list prints, where, and with which
// exit code; that only an empty line starts the game; that one plain argument
// is a replay to watch, as the desktop passes it; and that an option taking a
// value reads it either way.
#include "app/command_line.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "assets/manifest.h"
#include "base/game_random.h"
#include "game/world_board.h"
#include "kit/fake/fake_kit.h"
#include "records/record_files.h"
#include "records/replay_file.h"
#include "settings/config.h"
#include "state/game_app.h"
#include "support/screens_helpers.h"
#include "support/world.h"

namespace {

namespace fs = std::filesystem;

struct Answered {
  int code = -1;
  std::string out, err;
};

// Runs one command line through the real entry point and hands back the three things the tests
// judge. Both captures start before the call and are taken back straight after it, since gtest
// allows only one capture per stream at a time and a second run would otherwise fail on the first
// one's capture.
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
  // The world is reset first so that nothing an earlier test left in the fake kit or the game's
  // globals reaches this one. No folder is made for the player here, which lets tests tell from
  // its presence that a run created it.
  void SetUp() override {
    testing_world::ResetWorld();
    // The canonical form matters because the game finds its data from the program's real place. If
    // the scratch folder were reached through a link, the paths it prints would not match the
    // strings built from root.
    root = fs::canonical(scratch.Path());
    record_files::WriteBytes(root / "prefix/bin/zelvora", {0x7F, 'E', 'L', 'F'});
    Config defaults;
    defaults.showModePrompt = 1;
    // A recognisable value: the start-up test looks for this 33 again after the file has been
    // copied to the per-user folder and read from there.
    defaults.seVolume = 33;
    ConfigBytes bytes = ConfigToBytes(defaults);
    defaultSettings.assign(bytes.begin(), bytes.end());
    record_files::WriteBytes(root / "prefix/share/zelvora/config.txt", defaultSettings);
    program = (root / "prefix/bin/zelvora").string();
    // The order is XDG_DATA_HOME, then HOME. Both are absolute, so the first one decides and the
    // write folder becomes root/xdg/zelvora.
    env = {(root / "xdg").string(), (root / "home").string()};
  }
  // The chosen paths are process-wide state. Putting the default back keeps a later test from
  // resolving names into a scratch folder that is already gone.
  void TearDown() override { UseDataPaths(DataPaths{}); }

  screens_testing::ScratchFolder scratch;
  fs::path root;
  std::string program;
  UserEnvironment env;
  record_files::Bytes defaultSettings;
};

// Stands for a whole set of expectations, checked in the switch below: Version and Help end with 0
// and leave stderr empty, Misuse ends with 2 and leaves stdout empty.
enum class Answer { Version, Help, Misuse };

// One command line and its expected answer. Rows for Version and Help leave problem empty, as it
// is read for Misuse alone.
struct LineCase {
  std::vector<std::string_view> arguments;
  Answer answer;
  const char* problem = "";  // the first line on stderr, for a misuse
};

// A mistake anywhere outranks a request already given: "--help --bogus" is a misuse, though
// "--help --version" answers the help. Some rows sit on a boundary: 18446744073709551616 is one
// more than 64 bits hold, and 2026 is no leap year, so it has no 29 February. "a.zrp --replay"
// reports the two FILEs and not the missing value, so the clash is looked for first. "--daily
// a.zrp" takes the file name as its day, while "--daily --mode hard" leaves the option alone.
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
    {{""}, Answer::Misuse, "zelvora: unexpected argument ''"},
    {{"--", ""}, Answer::Misuse, "zelvora: unexpected argument ''"},
    {{"-"}, Answer::Misuse, "zelvora: unknown option '-'"},
    {{"-x.zrp"}, Answer::Misuse, "zelvora: unknown option '-x.zrp'"},
    {{"--replay"}, Answer::Misuse, "zelvora: option '--replay' needs FILE"},
    {{"--verify-replay"}, Answer::Misuse, "zelvora: option '--verify-replay' needs FILE"},
    {{"a.zrp", "--replay"}, Answer::Misuse, "zelvora: 'a.zrp' and option '--replay' both give a FILE; give one"},
    // One replay at a time: a plain argument with another one, or with an
    // option naming a replay, whichever comes first.
    {{"a.zrp", "b.zrp"}, Answer::Misuse, "zelvora: 'a.zrp' and 'b.zrp' are two FILEs; give one"},
    {{"--", "a.zrp", "-b.zrp"}, Answer::Misuse, "zelvora: 'a.zrp' and '-b.zrp' are two FILEs; give one"},
    {{"--help", "a.zrp", "b.zrp"}, Answer::Misuse, "zelvora: 'a.zrp' and 'b.zrp' are two FILEs; give one"},
    {{"--replay", "a.zrp", "b.zrp"}, Answer::Misuse,
     "zelvora: option '--replay' and 'b.zrp' both give a FILE; give one"},
    {{"--verify-replay=a.zrp", "b.zrp"}, Answer::Misuse,
     "zelvora: option '--verify-replay' and 'b.zrp' both give a FILE; give one"},
    {{"a.zrp", "--replay", "b.zrp"}, Answer::Misuse,
     "zelvora: 'a.zrp' and option '--replay' both give a FILE; give one"},
    {{"a.zrp", "--verify-replay=b.zrp"}, Answer::Misuse,
     "zelvora: 'a.zrp' and option '--verify-replay' both give a FILE; give one"},
    {{"a.zrp", "--lang", "xx-"}, Answer::Misuse,
     "zelvora: option '--lang' needs a language code such as ja or en, not 'xx-'"},
    // The first request given is answered, as with --replay FILE.
    {{"--help", "a.zrp"}, Answer::Help},
    {{"--version", "--", "-a.zrp"}, Answer::Version},
    {{"--replay="}, Answer::Misuse, "zelvora: option '--replay' needs FILE"},
    {{"--verify-replay", ""}, Answer::Misuse, "zelvora: option '--verify-replay' needs FILE"},
    {{"--help", "--replay", ""}, Answer::Misuse, "zelvora: option '--replay' needs FILE"},
    {{"--lang"}, Answer::Misuse, "zelvora: option '--lang' needs CODE"},
    {{"--lang", "../en", "--help"}, Answer::Misuse,
     "zelvora: option '--lang' needs a language code such as ja or en, not '../en'"},
    {{"--lang=EN"}, Answer::Misuse, "zelvora: option '--lang' needs a language code such as ja or en, not 'EN'"},
    {{"--lang", "en", "--version"}, Answer::Version},
    // A game of a chosen seed, and the day's challenge: their values, and --mode only with --seed.
    {{"--seed"}, Answer::Misuse, "zelvora: option '--seed' needs N"},
    {{"--seed", "x1"}, Answer::Misuse,
     "zelvora: option '--seed' needs a number from 0 to 18446744073709551615 (or 0x and up to 16 hex digits), not 'x1'"},
    {{"--seed=18446744073709551616"}, Answer::Misuse,
     "zelvora: option '--seed' needs a number from 0 to 18446744073709551615 (or 0x and up to 16 hex digits), not "
     "'18446744073709551616'"},
    {{"--seed", "-1"}, Answer::Misuse,
     "zelvora: option '--seed' needs a number from 0 to 18446744073709551615 (or 0x and up to 16 hex digits), not '-1'"},
    {{"--seed", "0x"}, Answer::Misuse,
     "zelvora: option '--seed' needs a number from 0 to 18446744073709551615 (or 0x and up to 16 hex digits), not '0x'"},
    {{"--seed", "12", "--mode", "Hard"}, Answer::Misuse, "zelvora: option '--mode' needs normal, hard or endless, not 'Hard'"},
    {{"--mode", "hard"}, Answer::Misuse, "zelvora: option '--mode' chooses the mode of a game of --seed; give --seed N too"},
    {{"--daily", "--mode", "hard"}, Answer::Misuse,
     "zelvora: option '--mode' chooses the mode of a game of --seed; give --seed N too"},
    {{"--daily", "2026-02-29"}, Answer::Misuse, "zelvora: option '--daily' needs a day as YYYY-MM-DD, not '2026-02-29'"},
    {{"--daily=18-12-2026"}, Answer::Misuse, "zelvora: option '--daily' needs a day as YYYY-MM-DD, not '18-12-2026'"},
    {{"--daily", "a.zrp"}, Answer::Misuse, "zelvora: option '--daily' needs a day as YYYY-MM-DD, not 'a.zrp'"},
    {{"--help", "--seed", "5", "--mode", "endless"}, Answer::Help},
    {{"--version", "--daily"}, Answer::Version},
    // The world board's address: http or https, nothing else.
    {{"--board"}, Answer::Misuse, "zelvora: option '--board' needs URL"},
    {{"--board", "board.example.org"}, Answer::Misuse,
     "zelvora: option '--board' needs an address starting with http:// or https://, not 'board.example.org'"},
    {{"--board=file:///etc/passwd"}, Answer::Misuse,
     "zelvora: option '--board' needs an address starting with http:// or https://, not 'file:///etc/passwd'"},
    {{"--board", "http://127.0.0.1:8080", "--help"}, Answer::Help},
};

// All rows run in one fixture without a reset between them. A row that starts the game or makes
// the folder can therefore make later rows fail too, so the first failing trace is the one to look
// at.
TEST_F(CommandLineTest, OptionsAnswerWithoutStartingTheGameOrMakingAFolder) {
  // The help text prints the folders chosen for this very program and environment, so the expected
  // strings are built from root. The write folder is named although it does not exist yet.
  const std::string readFolder = (root / "prefix/share/zelvora").string();
  const std::string writeFolder = (root / "xdg/zelvora").string();
  for (const LineCase& c : kLines) {
    std::string shown;
    // Brackets keep an empty argument visible in a failure message: the row with "--" and "" shows
    // as "[--][]".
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
        // Only the beginning and a few fixed lines are compared, so the rest of the help can be
        // reworded without touching this test.
        EXPECT_TRUE(run.out.starts_with("Usage: zelvora [OPTION]... [FILE]\n")) << run.out;
        EXPECT_NE(run.out.find("\nWith FILE, a .zrp replay, it watches the game recorded there, as --replay FILE does;"),
                  std::string::npos)
            << run.out;
        // The trailing spaces are part of the check, as they pin the column where the descriptions
        // begin. An option without a short name is indented by six spaces, so that its long name
        // lines up with the others.
        for (const char* line : {"\n  -h, --help     ", "\n  -v, --version  ", "\n      --board URL  "}) {
          EXPECT_NE(run.out.find(line), std::string::npos) << "no line '" << line << "' in\n" << run.out;
        }
        EXPECT_NE(run.out.find("\n  " + readFolder + "\n"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("\n  " + writeFolder + "\n"), std::string::npos) << run.out;
        break;
      case Answer::Misuse:
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(run.out, "");
        // The problem must be the very first line, followed by an empty line and then the usage.
        // Text printed before it, or a second problem after it, fails here.
        EXPECT_TRUE(run.err.starts_with(std::string(c.problem) + "\n\nUsage: zelvora [OPTION]... [FILE]\n")) << run.err;
        EXPECT_NE(run.err.find("--version"), std::string::npos) << "the help follows the problem";
        break;
    }
    EXPECT_FALSE(fake::Get().started) << "the game started";
    // The check is on xdg, the parent of the write folder, so even a half-finished attempt to make
    // the per-user folder is noticed.
    EXPECT_FALSE(fs::exists(root / "xdg")) << "answering made the per-user folder";
  }
}

// The board a run plays on: --board's, else the player's board file's, else none.
TEST_F(CommandLineTest, TheBoardComesFromTheOptionOrThePlayersFile) {
  struct Case {
    const char* what;
    std::vector<std::string_view> arguments;
    const char* file;  // the player's board.txt, or null for none
    const char* board;
  };
  const Case cases[] = {
      {"none by default", {}, nullptr, ""},
      {"the player's file", {}, "http://127.0.0.1:8080/\n", "http://127.0.0.1:8080"},
      {"the option over the file", {"--board", "https://board.example.org"}, "http://127.0.0.1:8080\n",
       "https://board.example.org"},
      {"a file naming no address", {}, "board.example.org\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The run before this one started the game, which makes the per-user folder. Removing it keeps
    // one row's board.txt from answering for the next row.
    fs::remove_all(root / "xdg");
    if (c.file != nullptr) {
      fs::create_directories(root / "xdg/zelvora");
      std::ofstream(root / "xdg/zelvora/board.txt") << c.file;
    }
    fake::Reset();
    // Set after the reset so that it still holds when the run begins. With the window already
    // closed, the game starts up, reads its board and leaves.
    fake::Get().closed = 1;
    Answered run = RunWith(c.arguments, program, env);
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(WorldBoardAddress(), c.board);
    EXPECT_TRUE(fake::Get().http.empty()) << "nothing is sent before START";
  }
  // The board address is global too, and TearDown puts back only the data paths, so this test
  // clears it itself.
  UseWorldBoard("");
}

TEST_F(CommandLineTest, HelpSaysWhenNothingCanBeKept) {
  // An empty string stands for a variable that is not set. Having nowhere to write is no misuse:
  // the help is still printed in full with exit code 0, and says so in place of a folder.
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
  // The count of shutdowns proves the game was really entered and left in order. An exit code of 0
  // alone would also fit a command line that merely printed something.
  EXPECT_EQ(fake::Get().shutdowns, 1) << "the game did not run";
  const std::string shared = (root / "prefix/share/zelvora").string();
  EXPECT_EQ(CurrentDataPaths().readFolder, shared);
  EXPECT_EQ(CurrentDataPaths().writeFolder, (root / "xdg/zelvora").string());
  EXPECT_EQ(fake::Get().iconPath, shared + "/resource/gra/etc/icon.png");
  // Compared byte for byte with the installed file: the first start has to make the folder and
  // copy the settings there unchanged.
  EXPECT_EQ(record_files::ReadBytes(root / "xdg/zelvora/config.txt"), defaultSettings)
      << "the first start did not copy the default settings";
  // The game has to copy before it reads. If it read first, it would find no settings in the new
  // per-user folder and this 33 would be missing.
  EXPECT_EQ(TheConfig().seVolume, 33) << "start-up did not read the copied settings";
}

// --seed and --daily start straight into their game once the title is built,
// as its buttons would begin one; a day left out is today's in UTC.
TEST_F(CommandLineTest, ASeedOrADayStartsItsGameStraightAway) {
  // Expected state of the game object after the run. The day is empty for a chosen seed, as only a
  // daily game carries one.
  struct Case {
    std::vector<std::string_view> arguments;
    GameMode mode;
    std::uint64_t seed;
    SeedSource source;
    std::string day;
  };
  // The largest seed is given once in hex and once in decimal, and both must reach the game
  // without losing a bit. The rows also give --mode before and after --seed, so the rule that it
  // needs a seed can be judged only once the whole line is read. In the last row --daily must not
  // swallow "--lang" as its day.
  const Case cases[] = {
      {{"--seed", "42"}, GameMode::Normal, 42, SeedSource::Chosen, ""},
      {{"--mode=endless", "--seed", "0xFFFFFFFFFFFFFFFF"}, GameMode::Endless, 0xFFFFFFFFFFFFFFFFull, SeedSource::Chosen,
       ""},
      {{"--seed=18446744073709551615", "--mode", "hard"}, GameMode::Hard, 0xFFFFFFFFFFFFFFFFull, SeedSource::Chosen, ""},
      {{"--daily", "2026-02-28"}, GameMode::Normal, DateSeed("2026-02-28"), SeedSource::DailyDate, "2026-02-28"},
      {{"--daily"}, GameMode::Normal, DateSeed("2026-12-18"), SeedSource::DailyDate, "2026-12-18"},
      {{"--daily", "--lang", "en"}, GameMode::Normal, DateSeed("2026-12-18"), SeedSource::DailyDate, "2026-12-18"},
  };
  for (const Case& c : cases) {
    // Each row has a first argument, but the lone "--daily" has no second, hence the size check
    // before reading it.
    SCOPED_TRACE(std::string(c.arguments[0]) + " " + (c.arguments.size() > 1 ? std::string(c.arguments[1]) : ""));
    // Needed for each row, because the game object and the scenes are global and would still show
    // the game of the row before.
    testing_world::ResetWorld();
    // The last second of the day on purpose: a day worked out in a time zone ahead of UTC, or
    // rounded up, would give 2026-12-19 and with it another seed.
    fake::Get().utcSeconds = 1797638399;  // 2026-12-18 23:59:59 UTC
    fake::Get().closed = 1;               // the window closes after the first frame's pump
    const Answered run = RunWith(c.arguments, program, env);
    EXPECT_EQ(run.code, 0) << run.err;
    const Zelvora& game = Game();
    EXPECT_EQ(game.mode, c.mode);
    EXPECT_EQ(game.seed, c.seed);
    EXPECT_EQ(game.seedSource, c.source);
    EXPECT_EQ(game.day.View(), c.day);
    // Both scenes are checked, since beginning a game has to take the title down as well as bring
    // the game up.
    EXPECT_EQ(SceneOf(SceneId::Zelvora).active, 1) << "the game began";
    EXPECT_EQ(SceneOf(SceneId::Title).active, 0);
  }
}

// A replay is named from where the player stands; an unreadable one ends with 2
// before any window opens, for watching and for verifying alike.
TEST_F(CommandLineTest, ReplayOptionsReadTheFileRelativeToTheWorkingFolder) {
  // Parsing only names the file, so it need not exist here. A relative name is joined to the
  // working folder at once, which leaves the rest of the program with an absolute path.
  const CommandLine watch = ParseCommandLine(std::vector<std::string_view>{"--replay", "games/a.zrp"});
  EXPECT_EQ(watch.request, CommandLine::Request::WatchReplay);
  EXPECT_EQ(watch.replayFile, (fs::current_path() / "games/a.zrp").string());
  // An absolute name stays as it is. The --help after it is accepted but does not replace the
  // request already made.
  const CommandLine verify = ParseCommandLine(std::vector<std::string_view>{"--verify-replay=/tmp/b.zrp", "--help"});
  EXPECT_EQ(verify.request, CommandLine::Request::VerifyReplay) << "the first request given is answered";
  EXPECT_EQ(verify.replayFile, "/tmp/b.zrp");

  // Spelling out the type of the first element is enough: the list takes its element type from it,
  // and the other braces are converted to the same vector.
  for (const auto& arguments : {std::vector<std::string_view>{"--replay", "missing.zrp"},
                                {"--verify-replay", "missing.zrp"}, {"missing.zrp"}}) {
    SCOPED_TRACE(std::string(arguments[0]));
    fake::Get().closed = 1;  // a game started by mistake ends at once
    Answered run = RunWith(arguments, program, env);
    EXPECT_EQ(run.code, 2);
    // The player typed a relative name, yet the message shows the absolute one, so it is clear
    // which folder was searched.
    EXPECT_NE(run.err.find((fs::current_path() / "missing.zrp").string() + ": no such file"), std::string::npos)
        << run.err;
    EXPECT_FALSE(fake::Get().started) << "a window opened for an unreadable replay";
  }
}

// Every file the game refuses to watch or verify is refused before any
// window opens (so before the start-up question too), with exit code 2 and
// one line on stderr that names the file and why.
TEST_F(CommandLineTest, ARefusedReplayEndsWithOneLineThatSaysWhyBeforeAnyWindow) {
  // The game needs an installed set of languages to find that "xx" is not among them, and the
  // intact replay at the end of the test needs its own texts.
  fs::copy(ZELVORA_TEST_CATALOGUES, root / "prefix/share/zelvora/lang");
  const std::string good = ZELVORA_TEST_REPLAYS "/normal.zrp";
  const record_files::Bytes bytes = record_files::ReadBytes(good);
  Replay replay;
  // An assertion and not an expectation, because the row for the unknown language is built from
  // this decoded header and stream.
  ASSERT_TRUE(DecodeReplay(bytes, replay));
  // Writes into the working folder and returns the absolute path, which is how the refusal must
  // name the file. The calls sit inside the table below, so the files exist before the loop
  // starts.
  auto write = [](const std::string& name, record_files::Bytes content) {
    record_files::WriteBytes(name, content);
    return (fs::current_path() / name).string();
  };
  record_files::Bytes damaged = bytes;
  // Flips a single bit in the middle and leaves the length alone, so the damage can be noticed
  // only from the contents.
  damaged[damaged.size() / 2] ^= 0x10;
  record_files::Bytes newer = bytes;
  // Everything else stays as recorded. The expected answer is the format and not damage, so the
  // version has to be looked at before any check that this changed byte would upset.
  newer[4] = kReplayFormat + 1;  // the format version
  ReplayHeader foreign = replay.header;
  // The header is changed and then encoded afresh, so the file itself is whole and the language is
  // the one reason left to refuse it.
  foreign.language = "xx";
  foreign.format = 2;  // the fixture is of format 1, which records no language
  const std::string folder = (fs::current_path() / "folder.zrp").string();
  fs::create_directory(folder);
  // Opening a FIFO to read waits until someone opens it to write. The game must look at the kind
  // of file before it opens it, or this case would hang instead of failing.
  const std::string fifo = (fs::current_path() / "fifo.zrp").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    const char* what;
    std::string path;
    const char* why;
  };
  // The names all end in .zrp, which shows that the ending does not help a file. The first 30
  // bytes of a real replay are enough to be recognised as one, so that row is damaged, while an
  // empty file is no replay at all.
  const Case cases[] = {
      {"missing", (fs::current_path() / "missing.zrp").string(), "no such file"},
      {"a folder", folder, "it is a folder"},
      {"a FIFO", fifo, "not a regular file"},
      {"a picture", write("picture.zrp", {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 13}), "not a replay file"},
      {"empty", write("empty.zrp", {}), "not a replay file"},
      {"damaged", write("damaged.zrp", damaged), "the replay is damaged"},
      {"cut short", write("cut.zrp", {bytes.begin(), bytes.begin() + 30}), "the replay is damaged"},
      {"of a newer format", write("newer.zrp", newer),
       "a replay of a format this version of the game does not read"},
      {"of a language this copy lacks", write("foreign.zrp", EncodeReplay(foreign, replay.stream)),
       "played in a language this copy has no texts for ('xx')"},
  };
  // A way to ask for a replay: what goes before the file and the verb the refusal must use. A
  // plain FILE and --replay both say "watch".
  struct Asking {
    std::vector<std::string_view> before;  // the arguments before the file's
    const char* verb;
  };
  const Asking askings[] = {{{}, "watch"}, {{"--replay"}, "watch"}, {{"--verify-replay"}, "verify"}};
  // Nine files asked for in three ways make 27 runs, each from a fresh world, so a window opened
  // by one cannot be blamed on another.
  for (const Case& c : cases) {
    for (const Asking& asking : askings) {
      SCOPED_TRACE(testing::Message() << c.what << ", " << asking.verb << (asking.before.empty() ? " as a plain FILE" : ""));
      testing_world::ResetWorld();
      fake::Get().closed = 1;  // a game started by mistake ends at once
      // A copy, so that adding the path does not grow the shared table. The added view points into
      // c.path, which outlives the run.
      std::vector<std::string_view> arguments = asking.before;
      arguments.push_back(c.path);
      const Answered run = RunWith(arguments, program, env);
      EXPECT_EQ(run.code, 2);
      // The whole of stderr is compared, so nothing may follow the one line. A refused file shares
      // exit code 2 with a misuse but, unlike a misuse, does not print the help.
      EXPECT_EQ(run.err, std::string("zelvora: cannot ") + asking.verb + " " + c.path + ": " + c.why + "\n");
      EXPECT_FALSE(fake::Get().started) << "a window opened";
      EXPECT_EQ(fake::Get().shutdowns, 0);
    }
  }
  // The file whole is watched and verified (on the fake kit, whose text
  // widths are not the real fonts', it goes another way: 1).
  for (const Asking& asking : askings) {
    SCOPED_TRACE(asking.verb);
    testing_world::ResetWorld();
    fake::Get().closed = 1;
    std::vector<std::string_view> arguments = asking.before;
    arguments.push_back(good);
    const Answered run = RunWith(arguments, program, env);
    EXPECT_NE(run.code, 2) << run.err;
    EXPECT_EQ(run.err.find("cannot"), std::string::npos) << run.err;
    EXPECT_EQ(fake::Get().shutdowns, 1) << "the kit started and ended";
  }
}

// What a launcher runs for a double-click, "zelvora FILE", asks what
// "zelvora --replay FILE" asks: the same request and the same absolute file,
// whatever else is on the line. "--" lets a file's name start with '-'.
TEST_F(CommandLineTest, APlainArgumentIsAReplayToWatchAsWithTheReplayOption) {
  const fs::path here = fs::current_path();
  // Two spellings of one wish and what both must parse to. An empty language means that --lang was
  // not given.
  struct Case {
    std::vector<std::string_view> plain, asOption;
    CommandLine::Request request;
    fs::path file;
    const char* language;
  } cases[] = {
      {{"games/a.zrp"}, {"--replay", "games/a.zrp"}, CommandLine::Request::WatchReplay, here / "games/a.zrp", ""},
      {{"/tmp/b c.zrp"}, {"--replay=/tmp/b c.zrp"}, CommandLine::Request::WatchReplay, "/tmp/b c.zrp", ""},
      // Any name: the file's bytes decide whether it is a replay.
      {{"save0.dat"}, {"--replay", "save0.dat"}, CommandLine::Request::WatchReplay, here / "save0.dat", ""},
      {{"--", "-x.zrp"}, {"--replay", "-x.zrp"}, CommandLine::Request::WatchReplay, here / "-x.zrp", ""},
      {{"--", "--help"}, {"--replay=--help"}, CommandLine::Request::WatchReplay, here / "--help", ""},
      {{"a.zrp", "--"}, {"--replay", "a.zrp", "--"}, CommandLine::Request::WatchReplay, here / "a.zrp", ""},
      {{"a.zrp", "--help"}, {"--replay", "a.zrp", "--help"}, CommandLine::Request::WatchReplay, here / "a.zrp", ""},
      {{"--lang", "en", "a.zrp"}, {"--lang", "en", "--replay", "a.zrp"}, CommandLine::Request::WatchReplay,
       here / "a.zrp", "en"},
      {{"a.zrp", "--lang=en"}, {"--replay", "a.zrp", "--lang=en"}, CommandLine::Request::WatchReplay,
       here / "a.zrp", "en"},
      // A launcher started from the menu passes no file: the game starts.
      {{"--"}, {}, CommandLine::Request::Play, "", ""},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (std::string_view a : c.plain) shown += "[" + std::string(a) + "]";
    SCOPED_TRACE(shown);
    // The plain form is held against the table and the option form against the plain one. The
    // first three checks catch a mistake both forms share, the last three catch a difference
    // between them.
    const CommandLine plain = ParseCommandLine(c.plain);
    const CommandLine option = ParseCommandLine(c.asOption);
    EXPECT_EQ(plain.request, c.request) << plain.problem;
    EXPECT_EQ(plain.replayFile, c.file.string());
    EXPECT_EQ(plain.language, c.language);
    EXPECT_EQ(option.request, plain.request);
    EXPECT_EQ(option.replayFile, plain.replayFile);
    EXPECT_EQ(option.language, plain.language);
  }
}

// The whole program on the fake kit, with a replay the released game
// recorded: named alone, as a launcher does, it is watched as with --replay,
// the same frames drawn under the REPLAY mark.
TEST_F(CommandLineTest, APlainReplayFileIsWatchedLikeTheReplayOption) {
  Config settings;  // a player's settings: a window, no question at start
  settings.windowed = 1;
  const ConfigBytes bytes = ConfigToBytes(settings);
  // Written before the run so that start-up finds a player's settings and does not copy the
  // installed ones, whose showModePrompt of 1 would bring up the question.
  record_files::WriteBytes(root / "xdg/zelvora/config.txt", {bytes.begin(), bytes.end()});
  // The program reads the installed catalogues; the replay is in Japanese.
  fs::copy(ZELVORA_TEST_CATALOGUES, root / "prefix/share/zelvora/lang");
  // Kept in a named string because the argument lists hold only views into it.
  const std::string replay = ZELVORA_TEST_REPLAYS "/normal.zrp";
  std::vector<std::vector<std::string>> drawn;
  for (const auto& arguments : {std::vector<std::string_view>{replay}, {"--replay", replay}}) {
    SCOPED_TRACE(std::string(arguments[0]));
    testing_world::ResetWorld();
    // Both runs begin from a reset world with the same clock step, which is what makes their drawn
    // texts comparable.
    fake::Get().nowStepMs = 1;  // the loop paces its frames by the clock
    int frames = 0;
    // Ends the run from inside: the window stays open for 30 pumps and closes on the 31st, which
    // leaves the replay time to draw its mark.
    fake::Get().onPump = [&frames] {
      if (++frames > 30) fake::Get().closed = 1;
    };
    Answered run = RunWith(arguments, program, env);
    // The callback refers to the local frame counter, which is gone at the end of this pass, so it
    // must be dropped before anything pumps again.
    fake::Get().onPump = nullptr;
    EXPECT_EQ(run.code, 0) << run.err;
    // Taken now, since the next pass resets the fake kit. One list is kept per way of asking.
    drawn.push_back(fake::Get().TextsDrawn());
    EXPECT_NE(std::find(drawn.back().begin(), drawn.back().end(), "REPLAY"), drawn.back().end())
        << "the game did not watch the replay";
  }
  // Equal lists mean the same texts, in the same order and number, so the plain form may not add
  // or skip a drawn text.
  EXPECT_EQ(drawn[0], drawn[1]);
}

TEST_F(CommandLineTest, LangNamesTheLanguageToPlayIn) {
  for (const auto& arguments : {std::vector<std::string_view>{"--lang", "en"}, {"--lang=en"}}) {
    const CommandLine line = ParseCommandLine(arguments);
    EXPECT_EQ(line.request, CommandLine::Request::Play);
    EXPECT_EQ(line.language, "en");
  }
  // A region after an underscore is accepted and kept as written, and --lang changes the language
  // without touching the request made by the other option. Compare the codes refused in kLines:
  // 'xx-', 'EN' and '../en'.
  const CommandLine watch = ParseCommandLine(std::vector<std::string_view>{"--lang", "pt_BR", "--replay", "a.zrp"});
  EXPECT_EQ(watch.request, CommandLine::Request::WatchReplay);
  EXPECT_EQ(watch.language, "pt_BR");
}

// An option that takes a value, as the replay options will.
std::string& Taken() {
  // The actions in the option tables are lambdas without captures, so they have no test object to
  // write to and leave what they were given here. Each test clears it before parsing.
  static std::string taken;
  return taken;
}
// A small table of its own lets the parser be tested apart from the game's real options. A row
// holds the long name, the short name, the name of its value, the help text and the action. This
// --replay only notes its value, so the request stays Play.
constexpr CommandOption kWithValue[] = {
    {"--replay", "", "FILE", "play FILE back", [](CommandLine&, std::string_view value) { Taken() = value; }},
    {"--help", "-h", "", "print this help", [](CommandLine& line, std::string_view) {
       line.request = CommandLine::Request::Help;
     }},
};

// The value is cut at the first equals sign, so "--replay=x=y" gives "x=y", and a required value
// takes the next argument even when it looks like an option. Actions run while the line is read:
// for "--replay a.rec b.rec" the value "a.rec" is already taken when "b.rec" turns it into a
// misuse.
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
      // Without a row for it, a plain argument is not understood, after "--" too.
      {{"--"}, CommandLine::Request::Play, "", ""},
      {{"--", "a.rec"}, CommandLine::Request::Misuse, "", "unexpected argument 'a.rec'"},
      {{"--", "--help"}, CommandLine::Request::Misuse, "", "unexpected argument '--help'"},
  };
  for (const Case& c : cases) {
    Taken().clear();
    CommandLine line = ParseCommandLine(c.arguments, kWithValue);
    EXPECT_EQ(line.request, c.request) << c.arguments.size() << " " << c.arguments[0];
    EXPECT_EQ(Taken(), c.taken) << c.arguments[0];
    // The parser leaves out the "zelvora: " that stands before the same problems on stderr in the
    // tests above.
    EXPECT_EQ(line.problem, c.problem) << c.arguments[0];
  }
  const std::string help = HelpText(DataPaths{}, kWithValue);
  // The descriptions share one column: "--replay FILE" is 13 characters and gets two spaces,
  // "--help" is 6 and gets nine.
  EXPECT_NE(help.find("\n      --replay FILE  play FILE back\n"), std::string::npos) << help;
  EXPECT_NE(help.find("\n  -h, --help         print this help\n"), std::string::npos) << help;
  // This table has no row without a name, so the usage must not offer a plain FILE.
  EXPECT_TRUE(help.starts_with("Usage: zelvora [OPTION]...\nZELVORA")) << help;
}

// A row without a name takes the plain argument; an option whose value is of
// the same kind would name a second one.
constexpr CommandOption kWithPlain[] = {
    {"--replay", "", "FILE", "play FILE back", [](CommandLine&, std::string_view value) { Taken() += value; }},
    {"--lang", "", "CODE", "speak CODE", [](CommandLine&, std::string_view) {}},
    {"", "", "FILE", "A FILE alone is played back.",
     [](CommandLine&, std::string_view value) { Taken() += "plain:" + std::string(value); }},
};

// Repeating one option is no clash: "--replay a --replay b" runs both actions and leaves "ab",
// while a plain argument beside it is refused. In "-- --" the first ends the options and the
// second is itself the file. A refused second file never reaches its action, so "x y" leaves
// "plain:x".
TEST(CommandLineParseTest, ARowWithoutANameTakesOnePlainArgument) {
  struct Case {
    std::vector<std::string_view> arguments;
    const char* taken;
    const char* problem;
  } cases[] = {
      {{"x"}, "plain:x", ""},
      {{"--lang", "y", "x"}, "plain:x", ""},
      {{"x", "--lang=y"}, "plain:x", ""},
      {{"--", "-x"}, "plain:-x", ""},
      {{"--", "--"}, "plain:--", ""},
      {{"x", "--"}, "plain:x", ""},
      {{"-x"}, "", "unknown option '-x'"},
      {{"x", "y"}, "plain:x", "'x' and 'y' are two FILEs; give one"},
      {{"--", "--", "y"}, "plain:--", "'--' and 'y' are two FILEs; give one"},
      {{"--replay", "a", "x"}, "a", "option '--replay' and 'x' both give a FILE; give one"},
      {{"x", "--replay=a"}, "plain:x", "'x' and option '--replay' both give a FILE; give one"},
      {{"--replay", "a", "--replay", "b"}, "ab", ""},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (std::string_view a : c.arguments) shown += "[" + std::string(a) + "]";
    SCOPED_TRACE(shown);
    // Essential here, because the actions in this table append: without it each row would also see
    // what the earlier rows took.
    Taken().clear();
    CommandLine line = ParseCommandLine(c.arguments, kWithPlain);
    // An empty problem begins with the terminating zero, so the row expects Play; any text at all
    // makes it a misuse.
    EXPECT_EQ(line.request, *c.problem ? CommandLine::Request::Misuse : CommandLine::Request::Play);
    EXPECT_EQ(Taken(), c.taken);
    EXPECT_EQ(line.problem, c.problem);
  }
  const std::string help = HelpText(DataPaths{}, kWithPlain);
  EXPECT_TRUE(help.starts_with("Usage: zelvora [OPTION]... [FILE]\n")) << help;
  // The help text of the nameless row is placed among the opening sentences, and the next check
  // makes sure it is not listed a second time among the options.
  EXPECT_NE(help.find("\nWithout an option the game starts.\nA FILE alone is played back.\n\nOptions:\n"),
            std::string::npos)
      << help;
  EXPECT_NE(help.find("\n      --replay FILE  play FILE back\n      --lang CODE    speak CODE\n\nThis copy"),
            std::string::npos)
      << "the plain argument's row is not an option: " << help;
}

}  // namespace
