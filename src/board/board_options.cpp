/*
 * Turns the command line into a BoardOptions, driven by one table: a row holds an option's name,
 * the word for its value, its help and the function that checks and stores the value.
 * ParseBoardOptions looks each argument up, finds its value and calls that function; the first
 * problem ends parsing through Misuse. BoardHelp prints from the same table, so a new row with a
 * help text is both parsed and listed.
 */
#include "board/board_options.h"

#include <charconv>

namespace {

// An empty value word makes the option a bare flag: the parser then refuses an attached value and
// passes take an empty one. An empty help leaves the row out of BoardHelp.
struct BoardOption {
  std::string_view name;
  std::string_view value;  // what it takes, named for the help; empty: nothing
  std::string_view help;
  // False when the value is not one the option takes.
  bool (*take)(BoardOptions& options, std::string_view value);
};

// Takes decimal text only when all of it is the number: from_chars stops at the x of "80x", so end
// falls short and the text is refused, as are empty text and a number too large for the type. out
// is written only on success. The bounds are inclusive and must have out's exact type for Number
// to be deduced.
template <typename Number>
bool TakeNumber(std::string_view text, Number& out, Number lowest, Number highest) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < lowest || value > highest) return false;
  out = value;
  return true;
}

// Splits at the last colon, since an IPv6 host holds colons itself: "[::1]:8080" gives "[::1]",
// then "::1" without its brackets, and port 8080. A value with no colon or no host, such as
// ":8080", is refused.
bool TakeListen(BoardOptions& options, std::string_view value) {
  const std::size_t colon = value.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  options.host = value.substr(0, colon);
  // [::1]:8080 names an IPv6 address.
  if (options.host.size() > 2 && options.host.front() == '[' && options.host.back() == ']') {
    options.host = options.host.substr(1, options.host.size() - 2);
  }
  return TakeNumber(value.substr(colon + 1), options.port, 0, 65535);
}

bool NotEmpty(std::string_view value) { return !value.empty(); }

constexpr BoardOption kOptions[] = {
    {"--help", "", "print this help and end",
     [](BoardOptions& o, std::string_view) {
       o.request = BoardOptions::Request::Help;
       return true;
     }},
    {"--listen", "HOST:PORT", "serve on this address (127.0.0.1:8080); port 0 takes a free one", TakeListen},
    {"--port", "PORT", "serve on this port of 127.0.0.1, or --listen's host",
     [](BoardOptions& o, std::string_view v) { return TakeNumber(v, o.port, 0, 65535); }},
    {"--data", "DIR", "keep the board in DIR/board.sqlite (board-data), made when missing",
     [](BoardOptions& o, std::string_view v) {
       // Stored before the check; an empty value makes the parser return a fresh BoardOptions, so
       // it never reaches the caller.
       o.dataFolder = v;
       return NotEmpty(v);
     }},
    {"--database", "URL", "keep the board in PostgreSQL instead: postgresql://USER@HOST/DB or libpq's key=value form",
     [](BoardOptions& o, std::string_view v) {
       o.database = v;
       return NotEmpty(v);
     }},
    {"--site", "DIR", "serve the game's page from DIR (build-web/site)",
     [](BoardOptions& o, std::string_view v) {
       o.siteFolder = v;
       return NotEmpty(v);
     }},
    {"--page", "DIR", "serve the board page (/board/) from DIR (the source tree's web/board)",
     [](BoardOptions& o, std::string_view v) {
       o.pageFolder = v;
       return NotEmpty(v);
     }},
    {"--verifiers", "N", "re-play games in N worker processes (one per core)",
     [](BoardOptions& o, std::string_view v) { return TakeNumber(v, o.verifiers, 1, 256); }},
    {"--threads", "N", "serve N connections at once (256)",
     [](BoardOptions& o, std::string_view v) { return TakeNumber(v, o.threads, 1, 4096); }},
    {"--store-connections", "N", "open N connections to the database (8)",
     [](BoardOptions& o, std::string_view v) { return TakeNumber(v, o.storeConnections, 1, 256); }},
    {"--late-margin-ms", "MS", "take a replay up to MS after its game's own clock time since its token",
     [](BoardOptions& o, std::string_view v) {
       // lateMarginMs is 64 bits wide, so both bounds are too; the highest is 86,400,000 ms, one
       // day.
       return TakeNumber(v, o.lateMarginMs, std::int64_t{0}, std::int64_t{24} * 3'600'000);
     }},
    {"--trust-proxy", "ADDR",
     "a request from ADDR (a reverse proxy) names its player's address in X-Forwarded-For; may be given again",
     [](BoardOptions& o, std::string_view v) {
       o.trustedProxies.emplace_back(v);
       return NotEmpty(v);
     }},
    {"--read-only", "",
     "serve reads only, from a database other servers keep (a PostgreSQL streaming replica): "
     "no migration, no daily secret made, games are refused",
     [](BoardOptions& o, std::string_view) {
       o.readOnly = true;
       return true;
     }},
    {"--keep-answers-ms", "MS",
     "serve a board's top from memory for up to MS (1000; 0: never); another server's entries show that late",
     [](BoardOptions& o, std::string_view v) { return TakeNumber(v, o.answerKeepMs, std::int64_t{0}, std::int64_t{60'000}); }},
    {"--migrate-to", "N", "move the database's schema up or down to version N and end",
     [](BoardOptions& o, std::string_view v) {
       // Replaces only the default request, so a --help given before or after it still wins, and
       // of --migrate-to and --verify-worker the first one given does.
       if (o.request == BoardOptions::Request::Serve) o.request = BoardOptions::Request::MigrateTo;
       return TakeNumber(v, o.migrateTo, 0, 1000);
     }},
    {"--verify-worker", "", "run one verifier on stdin and stdout (the server starts its own)",
     [](BoardOptions& o, std::string_view) {
       if (o.request == BoardOptions::Request::Serve) o.request = BoardOptions::Request::VerifyWorker;
       return true;
     }},
    {"--fake-clock", "FILE", "",
     [](BoardOptions& o, std::string_view v) {
       o.fakeClockFile = v;
       return NotEmpty(v);
     }},
};

// Starts from the defaults, so nothing taken before the problem is left in the result.
BoardOptions Misuse(std::string problem) {
  BoardOptions options;
  options.request = BoardOptions::Request::Misuse;
  options.problem = std::move(problem);
  return options;
}

}  // namespace

BoardOptions ParseBoardOptions(std::span<const std::string_view> arguments, bool testing) {
  BoardOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string_view argument = arguments[i];
    std::string_view value;
    bool attached = false;
    // Splits at the first equals sign, so "--database=host=db" gives the value "host=db".
    if (const std::size_t equals = argument.find('='); argument.starts_with("--") && equals != std::string_view::npos) {
      value = argument.substr(equals + 1);
      argument = argument.substr(0, equals);
      // Tells "--help=" from "--help": both leave value empty, but only the first is refused.
      attached = true;
    }
    const BoardOption* option = nullptr;
    for (const BoardOption& candidate : kOptions) {
      if (candidate.name == argument) option = &candidate;
    }
    if (option == nullptr) return Misuse("unknown option '" + std::string(arguments[i]) + "'");
    if (option->name == "--fake-clock" && !testing) {
      return Misuse("option '--fake-clock' is for the board's tests (ZELVORA_BOARD_TESTING=1) only");
    }
    if (option->value.empty()) {
      if (attached) return Misuse("option '" + std::string(option->name) + "' takes no value");
    } else if (!attached) {
      if (i + 1 >= arguments.size()) {
        return Misuse("option '" + std::string(option->name) + "' needs " + std::string(option->value));
      }
      // The next argument is consumed whatever it looks like, and moving i past it keeps it from
      // being read as an option.
      value = arguments[++i];
    }
    if (!option->take(options, value)) {
      return Misuse("option '" + std::string(option->name) + "' does not take '" + std::string(value) + "'");
    }
  }
  return options;
}

std::string BoardHelp() {
  std::string text =
      "Usage: zelvora-board [OPTION]...\n"
      "The ZELVORA world board: serves the game's page, the board page (/board/) and\n"
      "its JSON API (/api/...), and re-plays every submitted game with the game's rules.\n"
      "\nOptions:\n";
  // The widest synopsis, "--store-connections N", takes 19 + 1 + 1 = 21 columns, so "--help" (6)
  // is followed by 21 - 6 + 2 = 17 spaces. Measuring every row keeps the unsigned subtraction
  // below from wrapping.
  std::size_t width = 0;
  for (const BoardOption& option : kOptions) width = std::max(width, option.name.size() + 1 + option.value.size());
  for (const BoardOption& option : kOptions) {
    if (option.help.empty()) continue;
    std::string synopsis = std::string(option.name) + (option.value.empty() ? "" : " " + std::string(option.value));
    text += "  " + synopsis + std::string(width - synopsis.size() + 2, ' ') + std::string(option.help) + "\n";
  }
  return text;
}
