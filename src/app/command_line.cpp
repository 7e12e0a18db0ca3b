/*
 * Turns the arguments into one CommandLine value and then acts on it. ParseCommandLine walks the
 * arguments against a table of options whose rows carry a function that checks the value and
 * writes it into the line; HelpText prints the same table, so a new row is parsed and documented
 * at once. The first request other than Play stands, while a misuse replaces whatever was asked
 * before and stops the parsing. RunCommandLine sets up the data paths before it loads catalogues
 * or runs a game, and returns the exit code.
 */
#include "app/command_line.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/player_folder.h"
#include "base/game_seed.h"
#include "base/language.h"
#include "base/version.h"
#include "app/program.h"
#include "game/daily.h"
#include "game/world_board.h"
#include "kit/kit.h"
#include "records/world_player.h"

namespace {

using Request = CommandLine::Request;

// Of two requests that end the program, the first one given is answered.
void Ask(CommandLine& line, Request request) {
  // Play stands for nothing asked yet, so "--version --help" prints the version and "--seed 5
  // --help" starts the game of seed 5.
  if (line.request == Request::Play) line.request = request;
}

// A replay is named relative to where the player started the game. An empty
// name names no file: "--replay=" would otherwise start a game unasked.
void AskReplay(CommandLine& line, Request request, std::string_view option, std::string_view file) {
  // Comes before the test for an earlier request, so "--help --replay=" is a misuse and not a
  // help.
  if (file.empty()) {
    line.request = Request::Misuse;
    line.problem = "option '" + std::string(option) + "' needs FILE";
    return;
  }
  if (line.request != Request::Play) return;
  line.request = request;
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(file), error);
  // absolute() joins the name to the current folder without asking whether the file exists; if it
  // fails, the name is kept as typed.
  line.replayFile = error ? std::string(file) : absolute.string();
}

// Unlike Ask, this overwrites an earlier request, so a slip after a good option still ends in the
// message.
void Refuse(CommandLine& line, std::string problem) {
  line.request = Request::Misuse;
  line.problem = std::move(problem);
}

// A seed as a player writes it: decimal, or hexadecimal after "0x".
bool ParseSeed(std::string_view text, std::uint64_t& seed) {
  int base = 10;
  // The size must exceed 2 so that something follows the prefix: a bare "0x" is read as decimal,
  // stops at the 'x' and is refused below. "0x10" gives 16.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed, base);
  // Both tests are needed: the error catches overflow, such as 18446744073709551616, and text that
  // starts with no digit, a minus sign included; the end pointer catches a tail, as in "12a".
  return error == std::errc() && end == text.data() + text.size();
}

// The text is checked even when an earlier request stands, so a bad seed after --help is still a
// misuse, while a good one is dropped. Of two good seeds the first is kept.
void TakeSeed(CommandLine& line, std::string_view text) {
  std::uint64_t seed = 0;
  if (!ParseSeed(text, seed)) {
    Refuse(line, "option '--seed' needs a number from 0 to 18446744073709551615 (or 0x and up to 16 hex digits), not '" +
                     std::string(text) + "'");
    return;
  }
  if (line.request != Request::Play) return;
  line.request = Request::PlaySeed;
  line.seed = seed;
}

// Makes no request, so --mode may stand before or after --seed; ParseCommandLine checks at its end
// that a seed's game was asked for. Given twice, the last mode counts, unlike the seed.
void TakeMode(CommandLine& line, std::string_view text) {
  for (const ModeNames& names : kModes) {
    if (text == names.fileStem) {
      line.mode = names.mode;
      line.modeGiven = true;
      return;
    }
  }
  Refuse(line, "option '--mode' needs normal, hard or endless, not '" + std::string(text) + "'");
}

void TakeDay(CommandLine& line, std::string_view day) {
  // An empty day passes: "--daily" alone and "--daily=" both leave line.day empty, which
  // RunCommandLine turns into today's.
  if (!day.empty() && !IsDay(day)) {
    Refuse(line, "option '--daily' needs a day as YYYY-MM-DD, not '" + std::string(day) + "'");
    return;
  }
  if (line.request != Request::Play) return;
  line.request = Request::PlayDaily;
  line.day = day;
}

// Makes no request, so an address can go with a plain start, a seed or a day. Given twice, the
// last one counts. An empty result has to be refused here, because RunCommandLine reads an empty
// board as none given.
void TakeBoard(CommandLine& line, std::string_view text) {
  line.board = BoardAddressFrom(text);
  if (line.board.empty()) Refuse(line, "option '--board' needs an address starting with http:// or https://, not '" +
                                           std::string(text) + "'");
}

// A row's value word also decides conflicts: rows that say FILE clash with the plain argument, so
// changing that word changes what ParseCommandLine refuses. The functions are held as plain
// pointers, so the lambdas can capture nothing.
constexpr CommandOption kOptions[] = {
    {"--help", "-h", "", "print this help, with where this copy keeps its files, and end",
     [](CommandLine& line, std::string_view) { Ask(line, Request::Help); }},
    {"--version", "-v", "", "print the name and version and end",
     [](CommandLine& line, std::string_view) { Ask(line, Request::Version); }},
    {"--replay", "", "FILE", "watch the game recorded in FILE (a .zrp replay)",
     [](CommandLine& line, std::string_view file) { AskReplay(line, Request::WatchReplay, "--replay", file); }},
    {"--verify-replay", "", "FILE",
     "replay FILE without a window; print mode, score, best chain and frames, then its seed and whether "
     "the game was fair; end with 0 when they match its header, 1 when not, 2 when it cannot be read",
     [](CommandLine& line, std::string_view file) {
       AskReplay(line, Request::VerifyReplay, "--verify-replay", file);
     }},
    {"--lang", "", "CODE",
     "play in language CODE (ja, en) unless one was chosen on the configuration screen; "
     "without either, the locale decides",
     [](CommandLine& line, std::string_view code) {
       if (IsLanguageCode(code)) {
         line.language = code;
       } else {
         line.request = Request::Misuse;
         line.problem = "option '--lang' needs a language code such as ja or en, not '" + std::string(code) + "'";
       }
     }},
    {"--seed", "", "N",
     "play a game of the seed N (0 to 18446744073709551615, or 0x and hex digits): the same N "
     "throws the same pieces; NORMAL unless --mode says otherwise",
     TakeSeed},
    {"--mode", "", "MODE", "the mode of --seed's game: normal, hard or endless", TakeMode},
    {"--daily", "", "DAY",
     "play the day's challenge of DAY (YYYY-MM-DD, a NORMAL game whose seed everyone shares that day); "
     "without DAY, today's (UTC)",
     TakeDay, true},
    {"--board", "", "URL",
     "play on the world board at URL (http:// or https://): START asks it for the game's seed and the "
     "game's end hands the game in; without it, the address in the player's board.txt, else no board "
     "and no network at all",
     TakeBoard},
    {"", "", "FILE",
     "With FILE, a .zrp replay, it watches the game recorded there, as --replay FILE does;\n"
     "an argument -- before FILE lets its name start with '-'.",
     [](CommandLine& line, std::string_view file) { AskReplay(line, Request::WatchReplay, "FILE", file); }},
};

// Starts from a fresh line, so nothing of the options read so far reaches the caller.
CommandLine Misuse(std::string problem) {
  CommandLine line;
  Refuse(line, std::move(problem));
  return line;
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// "-h, --help" or "    --replay FILE", as the help's left column shows it.
std::string Synopsis(const CommandOption& option) {
  // Four spaces take the room of "-h, ", which keeps the long names under one another.
  std::string text = option.shortName.empty() ? "    " : std::string(option.shortName) + ", ";
  text += option.name;
  if (!option.value.empty()) {
    text += option.valueOptional ? " [" + std::string(option.value) + "]" : " " + std::string(option.value);
  }
  return text;
}

// The row that takes the plain argument, or null.
const CommandOption* PlainRow(std::span<const CommandOption> options) {
  for (const CommandOption& option : options) {
    if (option.name.empty()) return &option;
  }
  return nullptr;
}

}  // namespace

std::span<const CommandOption> GameOptions() { return kOptions; }

CommandLine ParseCommandLine(std::span<const std::string_view> arguments, std::span<const CommandOption> options) {
  const CommandOption* plain = PlainRow(options);
  // The plain argument given, and the first option that gave a value of its
  // kind: whichever comes second would name a second one.
  std::string plainGiven;
  std::string optionGiven;
  bool optionsEnded = false;
  CommandLine line;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // Only the first "--" ends the options; a later one is a plain argument and names a file
    // called "--".
    if (argument == "--" && !optionsEnded) {
      optionsEnded = true;
      continue;
    }
    // A lone "-" counts as an option here and is refused as unknown, unless "--" came before it.
    if (optionsEnded || !argument.starts_with('-')) {
      // An empty argument names no file; it is a slip of a script.
      if (plain == nullptr || argument.empty()) return Misuse("unexpected argument " + Quoted(argument));
      // Empty plain arguments were refused above, so an empty plainGiven can only mean that none
      // was given.
      if (!plainGiven.empty()) {
        return Misuse(Quoted(plainGiven) + " and " + Quoted(argument) + " are two " + std::string(plain->value) +
                      "s; give one");
      }
      if (!optionGiven.empty()) {
        return Misuse("option " + Quoted(optionGiven) + " and " + Quoted(argument) + " both give a " +
                      std::string(plain->value) + "; give one");
      }
      plainGiven = argument;
      plain->take(line, argument);
      if (line.request == Request::Misuse) return line;
      continue;
    }
    const CommandOption* option = nullptr;
    bool valueAttached = false;
    for (const CommandOption& candidate : options) {
      if (candidate.name.empty()) continue;
      if (argument == candidate.name || (!candidate.shortName.empty() && argument == candidate.shortName)) {
        option = &candidate;
        break;
      }
      // The '=' right after the name keeps "--seedling" from matching "--seed". Short names have
      // no such form: "-h=x" is unknown.
      if (argument.starts_with(candidate.name) && argument.size() > candidate.name.size() &&
          argument[candidate.name.size()] == '=') {
        option = &candidate;
        valueAttached = true;
        break;
      }
    }
    if (option == nullptr) return Misuse("unknown option " + Quoted(argument));
    // Only the same value word clashes: "a.zrp --replay b.zrp" is refused, while "a.zrp --seed 5"
    // passes and watches the replay, the first request.
    if (plain != nullptr && !option->value.empty() && option->value == plain->value) {
      if (!plainGiven.empty()) {
        return Misuse(Quoted(plainGiven) + " and option " + Quoted(option->name) + " both give a " +
                      std::string(plain->value) + "; give one");
      }
      if (optionGiven.empty()) optionGiven = option->name;
    }
    if (option->value.empty()) {
      if (valueAttached) return Misuse("option " + Quoted(option->name) + " takes no value");
      option->take(line, {});
    } else if (valueAttached) {
      // Skips the name and the '='. For "--replay=" the start equals the length, which substr
      // allows, and take() gets an empty value.
      option->take(line, argument.substr(option->name.size() + 1));
    } else if (i + 1 < arguments.size() && !(option->valueOptional && arguments[i + 1].starts_with('-'))) {
      option->take(line, arguments[++i]);
    } else if (option->valueOptional) {
      option->take(line, {});
    } else {
      return Misuse("option " + Quoted(option->name) + " needs " + std::string(option->value));
    }
    if (line.request == Request::Misuse) return line;
  }
  // --mode names the mode of --seed's game and of nothing else.
  const bool answersAlone = line.request == Request::Help || line.request == Request::Version;
  // Checked after the loop because --mode may come before --seed. As the first request stands,
  // "--replay a.zrp --seed 5 --mode hard" is refused too.
  if (line.modeGiven && line.request != Request::PlaySeed && !answersAlone) {
    return Misuse("option '--mode' chooses the mode of a game of --seed; give --seed N too");
  }
  return line;
}

std::string VersionText() { return "ZELVORA " + std::string(kVersionText) + "\n"; }

std::string HelpText(const DataPaths& paths, std::span<const CommandOption> options) {
  const CommandOption* plain = PlainRow(options);
  std::string text = "Usage: zelvora [OPTION]...";
  if (plain != nullptr) text += " [" + std::string(plain->value) + "]";
  text +=
      "\nZELVORA, an arcade shooting game played with the mouse.\n"
      "Without an option the game starts.\n";
  if (plain != nullptr) text += std::string(plain->help) + "\n";
  text += "\nOptions:\n";
  // The widest synopsis sets the column. In the game's own table that is --verify-replay's with 24
  // characters, so "-h, --help" with 10 gets 24 - 10 + 2 = 16 spaces. Both loops must skip the
  // same nameless row, or the unsigned subtraction could wrap.
  std::size_t width = 0;
  for (const CommandOption& option : options) {
    if (!option.name.empty()) width = std::max(width, Synopsis(option).size());
  }
  for (const CommandOption& option : options) {
    if (option.name.empty()) continue;
    std::string synopsis = Synopsis(option);
    text += "  " + synopsis + std::string(width - synopsis.size() + 2, ' ') + std::string(option.help) + "\n";
  }
  text += "\nThis copy reads its pictures, sounds and default settings from\n  " + paths.readFolder + "\n";
  if (paths.writeFolder.empty()) {
    text += "and can keep no settings or saves: neither XDG_DATA_HOME nor HOME names a folder.\n";
  } else {
    text += "and keeps its settings and saves in\n  " + paths.writeFolder + "\n";
  }
  return text;
}

int RunCommandLine(std::span<const std::string_view> arguments, std::string_view programPath,
                   const UserEnvironment& env) {
  const CommandLine line = ParseCommandLine(arguments);
  if (line.request == Request::Play || line.request == Request::WatchReplay || line.request == Request::PlaySeed ||
      line.request == Request::PlayDaily) {
    // Must come first: ReadOnlyPath on the next line looks up the folders stored here.
    SetUpDataPaths(programPath, env);
    LoadCatalogues(ReadOnlyPath(kCatalogueFolder));
    // An address on the command line wins, and the kept one is then not loaded.
    UseWorldBoard(line.board.empty() ? LoadBoardAddress() : line.board);
    // Stays empty for Play and WatchReplay; of these four requests only WatchReplay fills
    // replayFile, which tells the two apart.
    std::optional<GameStart> game;
    if (line.request == Request::PlaySeed) game = GameStart{line.mode, line.seed, SeedSource::Chosen, {}};
    // A day's challenge asked for without a day is the one of the day it is now in UTC.
    if (line.request == Request::PlayDaily) game = DailyStart(line.day.empty() ? DayOf(KitUtcSeconds()) : line.day);
    return RunProgram(line.replayFile, line.language, ReadLocaleEnvironment(), game);
  }
  if (line.request == Request::VerifyReplay) {
    SetUpDataPaths(programPath, env);
    LoadCatalogues(ReadOnlyPath(kCatalogueFolder));
    return VerifyReplay(line.replayFile);
  }
  if (line.request == Request::Version) {
    std::fputs(VersionText().c_str(), stdout);
    return 0;
  }
  // The help only tells where the files are; it makes no folder.
  const std::string help = HelpText(DecideDataPaths(programPath, env));
  if (line.request == Request::Help) {
    std::fputs(help.c_str(), stdout);
    return 0;
  }
  // Only Misuse is left here. Its help goes to stderr, so stdout stays empty for a script, and 2
  // differs from the 0 of an answered --help.
  std::fprintf(stderr, "zelvora: %s\n\n%s", line.problem.c_str(), help.c_str());
  return 2;
}
