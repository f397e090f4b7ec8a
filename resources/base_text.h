// The base text format: lines separated by "\r\n" only, columns by every ",", no quoting. Line 0
// is the header (column 0 the key column, columns 1..n language codes); every further line is a
// key and its texts. Pure; any thread.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The language column: the first header column from 1 on equal to `language`, else 1.
// Returns every (key, text) of the lines that reach that column, in file order; shorter lines
// (empty ones included) are skipped.
std::vector<std::pair<std::string, std::string>> ParseBaseText(std::string_view text, std::string_view language);
