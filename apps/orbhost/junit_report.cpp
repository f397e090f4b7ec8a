/*
 * Builds the whole report as one string from the results of the test files. A first pass adds up
 * the totals, because the root element states them before any suite is written; a second pass
 * writes each file's suite with its own counts. Names, messages and output taken from the results
 * go through XmlText, so they cannot break the markup.
 */
#include "apps/orbhost/junit_report.h"

#include <cstdio>

namespace orbhost {
namespace {

// The length of the valid UTF-8 sequence at `i`, or 0.
std::size_t Utf8Length(const std::string& s, std::size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  // The lead byte's high bits give the length: 0xE2 >> 4 is 0xE, so three bytes. A continuation
  // byte such as 0x82 matches no case and gives 0.
  std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  unsigned char next = n > 1 ? static_cast<unsigned char>(s[i + 1]) : 0;
  if (n == 2 && c < 0xC2) return 0;                          // overlong
  if (n == 3 && ((c == 0xE0 && next < 0xA0) || (c == 0xED && next >= 0xA0))) return 0;  // overlong, surrogate
  // Four-byte forms must lie within U+10000 to U+10FFFF: F0 with a second byte below 0x90 falls
  // under that range, F4 with 0x90 or more goes past it.
  if (n == 4 && (c > 0xF4 || (c == 0xF0 && next < 0x90) || (c == 0xF4 && next >= 0x90))) return 0;
  return n;
}

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", seconds < 0 ? 0 : seconds);
  return text;
}

}  // namespace

std::string XmlText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    std::size_t n = Utf8Length(text, i);
    // Only one byte is skipped, so reading resumes at the very next one: a cut-off E2 82 at the
    // end becomes two U+FFFD.
    if (n == 0 || (c < 0x20 && c != '\n' && c != '\t' && c != '\r')) {
      out += "\xEF\xBF\xBD";
      ++i;
      continue;
    }
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out.append(text, i, n);
    }
    i += n;
  }
  return out;
}

std::string JUnitXml(const std::vector<TestFileResult>& files) {
  std::size_t tests = 0, failures = 0, errors = 0, skipped = 0;
  double seconds = 0;
  for (const auto& file : files) {
    // A file's error counts as one more test, matching the extra testcase written for it below:
    // three tests and an error make tests="4" and errors="1".
    tests += file.tests.size() + (file.error.empty() ? 0 : 1);
    errors += file.error.empty() ? 0 : 1;
    seconds += file.seconds;
    for (const auto& t : file.tests) {
      failures += t.status == TestCaseResult::Status::Failed;
      skipped += t.status == TestCaseResult::Status::Skipped;
    }
  }
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  xml += "<testsuites name=\"orbhost test\" tests=\"" + std::to_string(tests) + "\" failures=\"" +
         std::to_string(failures) + "\" errors=\"" + std::to_string(errors) + "\" skipped=\"" + std::to_string(skipped) +
         "\" time=\"" + Seconds(seconds) + "\">\n";
  for (const auto& file : files) {
    std::size_t fileFailures = 0, fileSkipped = 0;
    for (const auto& t : file.tests) {
      fileFailures += t.status == TestCaseResult::Status::Failed;
      fileSkipped += t.status == TestCaseResult::Status::Skipped;
    }
    std::string name = XmlText(file.file);
    xml += "  <testsuite name=\"" + name + "\" tests=\"" + std::to_string(file.tests.size() + (file.error.empty() ? 0 : 1)) +
           "\" failures=\"" + std::to_string(fileFailures) + "\" errors=\"" + (file.error.empty() ? "0" : "1") +
           "\" skipped=\"" + std::to_string(fileSkipped) + "\" time=\"" + Seconds(file.seconds) + "\">\n";
    for (const auto& t : file.tests) {
      xml += "    <testcase classname=\"" + name + "\" name=\"" + XmlText(t.name) + "\" time=\"" + Seconds(t.seconds) + "\"";
      if (t.status == TestCaseResult::Status::Passed) {
        xml += "/>\n";
        continue;
      }
      xml += ">\n";
      if (t.status == TestCaseResult::Status::Skipped) xml += "      <skipped/>\n";
      else
        xml += "      <failure message=\"" + XmlText(t.message) + "\" type=\"failure\">" + XmlText(t.traceback) +
               "</failure>\n";
      xml += "    </testcase>\n";
    }
    // The error belongs to no single test, so it gets a testcase of its own after the tests that
    // have results.
    if (!file.error.empty()) {
      xml += "    <testcase classname=\"" + name + "\" name=\"(the file's client)\" time=\"0.000\">\n";
      xml += "      <error message=\"" + XmlText(file.error) + "\" type=\"error\">" + XmlText(file.output) + "</error>\n";
      xml += "    </testcase>\n";
    }
    xml += "  </testsuite>\n";
  }
  xml += "</testsuites>\n";
  return xml;
}

}  // namespace orbhost
