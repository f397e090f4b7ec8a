// The JUnit XML of `orbhost test`: counts per file and in all, a failure's message and traceback,
// a file whose client ended early as an error, and text no XML may hold made safe.
#include <gtest/gtest.h>

#include "apps/orbhost/junit_report.h"

namespace {

using orbhost::TestCaseResult;
using orbhost::TestFileResult;

// The whole document is compared, so order, indentation and the three decimals of the times are
// all fixed by this test.
TEST(JUnitReport, FilesBecomeSuitesAndFailuresAndEarlyEndsAreReportedWithTheirText) {
  std::vector<TestFileResult> files(2);
  files[0].file = "tests/login_test.lua";
  files[0].seconds = 1.25;
  // Each result gives name, status, seconds, message and traceback; the message becomes an
  // attribute and the traceback the element's text.
  files[0].tests = {{"login shows the title", TestCaseResult::Status::Passed, 0.5, "", ""},
                    {"login taps <Enter> & \"goes\"", TestCaseResult::Status::Failed, 0.75,
                     "tests/login_test.lua:9: expected 'a' to be 'b'", "stack traceback:\n\tline 9"}};
  // No test results are set here, yet the report must show the early end, so the file gets one
  // stand-alone testcase holding the error. That makes the total 2 + 1 = 3 tests, with the error
  // counted apart from the failure.
  files[1].file = "tests/crash_test.lua";
  files[1].error = "its client ended with signal 11 before its tests did";
  files[1].output = "bad byte \x01 and \xff end";
  // In the error's text, the control byte 01 and the invalid byte FF each become U+FFFD, whose
  // UTF-8 form is EF BF BD.
  EXPECT_EQ(orbhost::JUnitXml(files),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<testsuites name=\"orbhost test\" tests=\"3\" failures=\"1\" errors=\"1\" skipped=\"0\" time=\"1.250\">\n"
            "  <testsuite name=\"tests/login_test.lua\" tests=\"2\" failures=\"1\" errors=\"0\" skipped=\"0\" time=\"1.250\">\n"
            "    <testcase classname=\"tests/login_test.lua\" name=\"login shows the title\" time=\"0.500\"/>\n"
            "    <testcase classname=\"tests/login_test.lua\" name=\"login taps &lt;Enter&gt; &amp; &quot;goes&quot;\" "
            "time=\"0.750\">\n"
            "      <failure message=\"tests/login_test.lua:9: expected &apos;a&apos; to be &apos;b&apos;\" "
            "type=\"failure\">stack traceback:\n\tline 9</failure>\n"
            "    </testcase>\n"
            "  </testsuite>\n"
            "  <testsuite name=\"tests/crash_test.lua\" tests=\"1\" failures=\"0\" errors=\"1\" skipped=\"0\" time=\"0.000\">\n"
            "    <testcase classname=\"tests/crash_test.lua\" name=\"(the file's client)\" time=\"0.000\">\n"
            "      <error message=\"its client ended with signal 11 before its tests did\" type=\"error\">bad byte "
            "\xEF\xBF\xBD and \xEF\xBF\xBD end</error>\n"
            "    </testcase>\n"
            "  </testsuite>\n"
            "</testsuites>\n");
}

// Each refused byte gets its own U+FFFD, not each broken sequence: the overlong C0 AF gives two,
// the cut E2 82 two, and the encoded surrogate ED A0 80 three. Tab and newline are allowed in XML
// and stay. The string with a NUL is built with its length, 5, because it would otherwise end at
// the NUL.
TEST(JUnitReport, TextKeepsValidUtf8AndReplacesWhatXmlCannotHold) {
  const std::pair<std::string, std::string> cases[] = {
      {"한국어 😀", "한국어 😀"},
      {"tab\tnew line\n", "tab\tnew line\n"},
      {std::string("nul\0x", 5), "nul\xEF\xBF\xBDx"},
      {"\xC0\xAF overlong", "\xEF\xBF\xBD\xEF\xBF\xBD overlong"},
      {"cut \xE2\x82", "cut \xEF\xBF\xBD\xEF\xBF\xBD"},
      {"surrogate \xED\xA0\x80", "surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const auto& [given, safe] : cases) EXPECT_EQ(orbhost::XmlText(given), safe) << given;
}

}  // namespace
