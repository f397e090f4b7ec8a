// The results of `orbhost test` as JUnit XML, the form CI systems read: one <testsuite> per test
// file, one <testcase> per test, a <failure> with the message and the traceback for a failed
// test, an <error> for a file whose client ended before its tests did (a crash, a limit).
#pragma once

#include <string>
#include <vector>

#include "apps/orbhost/test_results.h"

namespace orbhost {

// Text made safe for XML character data and attribute values: markup characters escaped, and
// bytes XML cannot hold (control characters, invalid UTF-8) replaced by U+FFFD.
std::string XmlText(const std::string& text);

std::string JUnitXml(const std::vector<TestFileResult>& files);

}  // namespace orbhost
