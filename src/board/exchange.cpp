/*
 * Gives handlers their lookups in a request and builds their JSON answers; a refusal becomes a row
 * of its table, sent through JsonAnswer.
 */
#include "board/exchange.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

namespace {

// std::tolower is undefined for negative values other than EOF, which a plain char above 127 can
// be; hence the cast.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return Lower(x) == Lower(y);
         });
}

}  // namespace

// Neither "Content-Type" nor "content-type" is less than the other, so the map treats them as one
// key.
bool HeaderNameLess::operator()(std::string_view a, std::string_view b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return Lower(x) < Lower(y); });
}

std::optional<std::string> BoardRequest::Query(std::string_view name) const {
  auto found = query.find(std::string(name));
  if (found == query.end()) return std::nullopt;
  return found->second;
}

std::string BoardRequest::Header(std::string_view name) const {
  auto found = headers.find(name);
  return found == headers.end() ? std::string() : found->second;
}

std::string Answer::Header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (SameName(key, name)) return value;
  }
  return {};
}

Answer JsonAnswer(int status, const nlohmann::json& body) {
  Answer answer;
  answer.status = status;
  answer.contentType = "application/json";
  // By default dump throws on text that is not valid UTF-8; this handler puts the replacement
  // character there instead.
  answer.body = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  answer.headers.emplace_back("Cache-Control", "no-store");
  return answer;
}

Answer Refuse(Refusal refusal) {
  const RefusalRow& row = RowOf(refusal);
  return JsonAnswer(row.status, {{"error", row.name}, {"message", row.message}});
}
