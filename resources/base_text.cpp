/*
 * Parses the table in two passes of Split, first into lines and then into columns, copying the
 * chosen views into strings.
 */
#include "resources/base_text.h"

namespace {

// Empty pieces are kept: "a,,b" gives "a", "" and "b". Empty text gives one empty piece, so
// lines.front() below is valid.
std::vector<std::string_view> Split(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> out;
  while (true) {
    std::size_t at = text.find(separator);
    out.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return out;
    text.remove_prefix(at + separator.size());
  }
}

}  // namespace

std::vector<std::pair<std::string, std::string>> ParseBaseText(std::string_view text, std::string_view language) {
  std::vector<std::string_view> lines = Split(text, "\r\n");
  std::vector<std::string_view> header = Split(lines.front(), ",");
  // With the header "key,en,fr", "fr" selects column 2 and an unlisted code stays at 1.
  std::size_t column = 1;
  for (std::size_t i = 1; i < header.size(); ++i)
    if (header[i] == language) {
      column = i;
      break;
    }
  std::vector<std::pair<std::string, std::string>> out;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::vector<std::string_view> columns = Split(lines[i], ",");
    if (columns.size() > column) out.emplace_back(columns[0], columns[column]);
  }
  return out;
}
