/*
 * Evaluates Lua snippets on the bridge's vector, colour and quaternion types and checks the
 * answers on the host. The first test keeps its cases as Lua text, so operators and equality run
 * inside the interpreter. The second sends engine values into Lua globals and reads a result back,
 * covering conversion both ways. Start must come first in each, as it brings up the runtime they
 * use.
 */
#include "luabridge/tests/bridge_fixture.h"

namespace lua::testing {
namespace {

using MathTypesTest = BridgeTest;

// Some rows pin rules that are easy to lose: Lerp clamps its factor, so 2 gives the end point (10,
// 0, 0), while colour sums include alpha unclamped, so red plus green has alpha 2.
TEST_F(MathTypesTest, VectorColourAndQuaternionArithmetic) {
  Start();
  // Each row is a Lua expression that must be true.
  const char* rows[] = {
      "Vector3(1, 2, 3) + Vector3(1, 1, 1) == Vector3(2, 3, 4)",
      "Vector3(1, 2, 3) - Vector3.one == Vector3(0, 1, 2)",
      "Vector3(1, 2, 3) * 2 == Vector3(2, 4, 6) and 2 * Vector3(1, 2, 3) == Vector3(2, 4, 6)",
      "Vector3(2, 4, 6) / 2 == Vector3(1, 2, 3) and -Vector3(1, 0, 0) == Vector3.left",
      "Vector3(3, 4, 0).magnitude == 5 and Vector3(3, 4, 0):SqrMagnitude() == 25",
      "Vector3(0, 0, 9).normalized == Vector3.forward and Vector3.zero.normalized == Vector3.zero",
      "Vector3.Dot(Vector3.right, Vector3.up) == 0 and Vector3.Cross(Vector3.right, Vector3.up) == Vector3.forward",
      "Vector3.Distance(Vector3(1, 1, 1), Vector3(1, 1, 4)) == 3",
      "Vector3.Lerp(Vector3.zero, Vector3(10, 0, 0), 0.25) == Vector3(2.5, 0, 0)",
      "Vector3.Lerp(Vector3.zero, Vector3(10, 0, 0), 2) == Vector3(10, 0, 0)",
      "math.abs(Vector3.Angle(Vector3.right, Vector3.up) - 90) < 1e-9",
      "(function() local z = Vector3.zero z.x = 5 return Vector3.zero.x == 0 end)()",
      "tostring(Vector3(1, 2, 3)) == '(1.00, 2.00, 3.00)'",
      "Vector2(3, 4).magnitude == 5 and Vector2(1, 2) * Vector2(3, 4) == Vector2(3, 8)",
      "Color(1, 0.5, 0) * 0.5 == Color(0.5, 0.25, 0, 0.5) and Color.red + Color.green == Color(1, 1, 0, 2)",
      "Color.Lerp(Color.black, Color.white, 0.5) == Color(0.5, 0.5, 0.5, 1) and Color(1, 1, 1).a == 1",
      "Quaternion.identity * Vector3(1, 2, 3) == Vector3(1, 2, 3)",
      "Quaternion.AngleAxis(90, Vector3.up) * Vector3.forward == Vector3.right",
      "Quaternion.Euler(0, 90, 0) == Quaternion.AngleAxis(90, Vector3.up)",
      "Quaternion.Euler(90, 0, 0) * Vector3.forward == Vector3.down",
      "(Quaternion.Euler(10, 20, 30).eulerAngles - Vector3(10, 20, 30)).magnitude < 1e-4",
      "local q = Quaternion.Euler(0, 40, 0) return q * q:Inverse() == Quaternion.identity",
      "math.abs(Quaternion.Angle(Quaternion.identity, Quaternion.Euler(0, 60, 0)) - 60) < 1e-6",
      "Quaternion.Slerp(Quaternion.identity, Quaternion.Euler(0, 90, 0), 0.5) == Quaternion.Euler(0, 45, 0)",
  };
  for (const char* row : rows) {
    std::string code = row;
    // A row starting with "local" is a whole chunk with its own return; another return in front
    // would be a syntax error.
    if (code.rfind("local", 0) != 0) code = "return " + code;
    auto v = rt().DoString(code, "row");
    // A row that raises an error ends the test, as there is no value to convert; a row that is
    // merely false lets the others run.
    ASSERT_TRUE(v) << row;
    EXPECT_TRUE(v->As<bool>()) << row;
  }
}

TEST_F(MathTypesTest, EngineValueTypesTravelAsTheLuaTypes) {
  Start();
  rt().SetGlobal("p", engine::Vector3{1, 2, 3});
  rt().SetGlobal("c", engine::Color{0.25, 0.5, 0.75, 1});
  // The Lua colour leaves out alpha and still matches, so this also relies on alpha defaulting to
  // 1.
  EXPECT_TRUE(Eval<bool>("getmetatable(p) == Vector3 and p == Vector3(1, 2, 3) and c == Color(0.25, 0.5, 0.75)"));
  auto moved = Eval<engine::Vector3>("p + Vector3.up");
  EXPECT_EQ(moved, (engine::Vector3{1, 3, 3}));
  // With y absent the table must be refused, not completed with a zero.
  EXPECT_THROW(Eval<engine::Vector2>("{ x = 1 }"), engine::HostError);
}

}  // namespace
}  // namespace lua::testing
