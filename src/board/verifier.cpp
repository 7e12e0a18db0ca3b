/*
 * Turns a worker's report into one line of JSON and back: the worker sends what ReportLine builds
 * and the pool reads it with ParseReportLine, so the keys must match in both.
 */
#include "board/verifier.h"

#include <nlohmann/json.hpp>

std::string ReportLine(const WorkerReport& report) {
  nlohmann::json line = {
      {"decoded", report.decoded},   {"languageKnown", report.languageKnown},
      {"finished", report.finished}, {"diverged", report.diverged},
      {"mode", static_cast<int>(report.mode)}, {"score", report.score},
      {"chain", report.chain},       {"frames", report.frames},
  };
  return line.dump() + "\n";
}

std::optional<WorkerReport> ParseReportLine(std::string_view line) {
  // With exceptions off, malformed text gives a discarded value, which is no object and so ends in
  // nullopt.
  const nlohmann::json json = nlohmann::json::parse(line, nullptr, false);
  if (!json.is_object()) return std::nullopt;
  WorkerReport report;
  try {
    report.decoded = json.at("decoded").get<bool>();
    report.languageKnown = json.at("languageKnown").get<bool>();
    report.finished = json.at("finished").get<bool>();
    report.diverged = json.at("diverged").get<bool>();
    const int mode = json.at("mode").get<int>();
    // Checked before the cast, so no number outside the modes becomes a GameMode.
    if (!IsModeIndex(mode)) return std::nullopt;
    report.mode = static_cast<GameMode>(mode);
    report.score = json.at("score").get<std::int32_t>();
    report.chain = json.at("chain").get<std::int32_t>();
    report.frames = json.at("frames").get<std::uint32_t>();
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
  return report;
}
