/*
 * Exercises the binding between C++ classes and Lua through a small bank model. The classes and
 * free functions in bank supply different kinds of member, and Export registers them under their
 * Lua names. The fixture hands Export to a new Runtime before each test; the tests then run Lua
 * snippets and check results, error texts and the state left on the C++ side. The instance
 * counters, current and hooks are statics that outlive a runtime, so the fixture resets the
 * counters and the tests that set the other two clear them again.
 */
#include <gmock/gmock.h>

#include "engine/game_object.h"
#include "luabridge/tests/bridge_fixture.h"

namespace bank {

// A Lua-creatable record with every kind of member.
class Account {
 public:
  using OnChange = std::function<void(int balance)>;
  // Only this constructor counts. The implicit copy constructor would leave created alone while
  // the copy's destructor still raised destroyed, so an unexpected copy shows up as a mismatch in
  // the lifetime tests.
  Account(std::string owner, int balance) : owner(std::move(owner)), balance(balance) { ++created; }
  ~Account() { ++destroyed; }

  std::string owner;
  int balance;
  // Being const is what makes the exported field read-only: assigning a.id from Lua raises an
  // error.
  const int id = 7;
  // Empty until a script assigns a function and empty again after it assigns nil, so Deposit tests
  // it before calling.
  OnChange onChange;
  static inline int created = 0;
  static inline int destroyed = 0;
  static inline std::string bankName = "orb";

  // The amount is checked before anything changes, so a refused deposit leaves the balance as it
  // was. The callback runs after the addition and receives the new balance: from 15, Deposit(1)
  // passes 16.
  int Deposit(int amount) {
    if (amount <= 0) throw engine::HostError("a deposit must be positive, got " + std::to_string(amount));
    balance += amount;
    if (onChange) onChange(balance);
    return balance;
  }
  // The two Describe overloads differ in argument count, and a call with two arguments is refused
  // because neither takes that many.
  std::string Describe() const { return owner + ":" + std::to_string(balance); }
  std::string Describe(const std::string& prefix) const { return prefix + Describe(); }
  double rate() const { return rate_; }
  void rate(double value) { rate_ = value; }
  static int Created() { return created; }
  // Starts at 2^53, the limit up to which a double holds every integer. Offset 0 gives
  // 9007199254740992, which still crosses to Lua; offset 1 gives 9007199254740993, which a double
  // cannot represent and the bridge rejects.
  static std::int64_t Big(double offset) { return (std::int64_t{1} << 53) + static_cast<std::int64_t>(offset); }
  static std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
      // clear() is needed because a moved-from string is valid but has unspecified contents.
      if (c == ',') parts.push_back(std::move(part)), part.clear();
      else part += c;
    }
    // The last part is added even when empty, so the result has one more entry than the text has
    // commas: 'a,b,,a' gives 'a', 'b', '', 'a', and an empty text gives one empty part.
    parts.push_back(part);
    return parts;
  }
  static std::map<std::string, int> Count(const std::vector<std::string>& words) {
    std::map<std::string, int> out;
    // A missing key starts at 0, so the first sighting of a word counts as 1.
    for (const auto& w : words) ++out[w];
    return out;
  }
  static std::optional<int> Half(std::optional<int> v) {
    // Odd values have no half here. A negative odd number is caught too, since its remainder is -1
    // and therefore still true.
    if (!v || *v % 2) return std::nullopt;
    return *v / 2;
  }
  // The braces pick the iterator-range constructor, as reverse iterators cannot convert to bytes.
  // On the Lua side the bytes are a string, in which an embedded zero must survive.
  static std::vector<std::uint8_t> Reverse(std::vector<std::uint8_t> bytes) { return {bytes.rbegin(), bytes.rend()}; }
  // The parameter type sets the accepted range, -128 to 127. The fraction is dropped toward zero,
  // so -128.9 arrives as -128, while 300 is an error rather than a wrapped value.
  static int Narrow(std::int8_t v) { return v; }
  static engine::Vector3 Up(engine::Vector3 v, double by) { return {v.x, v.y + by, v.z}; }

  class Statement {
   public:
    int lines = 3;
  };

 private:
  [[maybe_unused]] int secret_ = 42;  // never exported: scripts must not reach it
  double rate_ = 0.5;
  friend void Export(lua::Exports&);
};

// Engine objects: created by the host, seen weakly by Lua.
class Teller : public engine::Object {
 public:
  virtual ~Teller() = default;
  // Virtual, so the binding made from &Teller::Greet still runs the override when the object is a
  // HeadTeller.
  virtual std::string Greet() const { return "hello"; }
  int Serve(Account& account) { return account.balance; }
};

class HeadTeller : public Teller {
 public:
  std::string Greet() const override { return "welcome"; }
  // Teller has no such member. A script can call it on the result of Current(), declared as
  // Teller*, only because the bridge goes by the object's dynamic type.
  std::string Approve() const { return "approved"; }
};

struct Unexported {};
// Registering a function with this return type is accepted; the error comes when a script calls it
// and the result has no exported class to become.
std::shared_ptr<Unexported> MakeUnexported() { return std::make_shared<Unexported>(); }

// Members the C++ class lacks: a free function taking the object first, a raw function.
int Withdraw(Account& account, int amount) { return account.balance -= amount; }
// Works directly on the Lua stack: luaL_checknumber raises a Lua error on a bad argument, and the
// returned 2 tells Lua how many of the pushed values are results. For (9, 3) it pushes 3, then 9.
int MinMax(lua_State* L) {
  lua_Number a = luaL_checknumber(L, 1), b = luaL_checknumber(L, 2);
  lua_pushnumber(L, a < b ? a : b);
  lua_pushnumber(L, a < b ? b : a);
  return 2;
}

// Does not own the object. Whoever deletes it must also set this to null, or Current() would hand
// out a dangling pointer.
inline Teller* current = nullptr;
Teller* Current() { return current; }

// The declaration forms for members the C++ class does not have as such: several results, a
// free getter and setter taking the object, a method that must share the object.
std::tuple<std::string, int> Parts(const Account& account) { return {account.owner, account.balance}; }
std::string Initial(const Account& account) { return account.owner.substr(0, 1); }
// The owner must not be empty, since substr(1) throws std::out_of_range on an empty string. With
// owner 'ann', setting 'A' gives 'A' + 'nn' = 'Ann'.
void SetInitial(Account& account, const std::string& initial) { account.owner = initial + account.owner.substr(1); }
// Taking a shared_ptr lets the function join in ownership, and returning the same one must give
// the script back the userdata it already has.
std::shared_ptr<Account> Self(std::shared_ptr<Account> account) { return account; }

// Named callbacks in registration order, read and written as a table.
using Hooks = std::vector<std::pair<std::string, std::function<int(int)>>>;
inline Hooks hooks;
Hooks GetHooks() { return hooks; }
// Replaces the whole list, so a name that a script removed from its table is gone after the
// assignment.
void SetHooks(Hooks value) { hooks = std::move(value); }

// Free functions such as Withdraw and Parts bind as methods because their first parameter is the
// object. The casts select one function out of an overloaded name, which a template argument
// cannot do by itself.
void Export(lua::Exports& e) {
  e.Class<Account>("Bank.Account")
      .Constructor<std::string, int>()
      .Field<&Account::owner>("owner")
      .Field<&Account::balance>("balance")
      .Field<&Account::id>("id")
      .Field<&Account::onChange>("onChange")
      .Method<&Account::Deposit>("Deposit")
      .Method<&Withdraw>("Withdraw")
      .RawStatic("MinMax", &MinMax)
      .Overloads<static_cast<std::string (Account::*)() const>(&Account::Describe),
                 static_cast<std::string (Account::*)(const std::string&) const>(&Account::Describe)>("Describe")
      .Property<static_cast<double (Account::*)() const>(&Account::rate),
                static_cast<void (Account::*)(double)>(&Account::rate)>("rate")
      .Static<&Account::Created>("Created")
      .Static<&Account::Big>("Big")
      .Static<&Account::Split>("Split")
      .Static<&Account::Count>("Count")
      .Static<&Account::Half>("Half")
      .Static<&Account::Reverse>("Reverse")
      .Static<&Account::Narrow>("Narrow")
      .Static<&Account::Up>("Up")
      .StaticField<&Account::bankName>("bankName")
      .Constant<100>("LIMIT")
      .Method<&Parts>("Parts")
      .Property<&Initial, &SetInitial>("initial")
      .Method<&Self>("Self")
      .StaticProperty<&GetHooks, &SetHooks>("hooks");
  e.Class<Account::Statement>("Bank.Account.Statement").Constructor<>().Field<&Account::Statement::lines>("lines");
  e.Class<Teller>("Teller").Method<&Teller::Greet>("Greet").Method<&Teller::Serve>("Serve").Static<&Current>("Current")
      .Static<&MakeUnexported>("Unexported");
  // Registers only Approve; Greet, Serve and the rest are found through Base.
  e.Class<HeadTeller>("HeadTeller").Base<Teller>().Method<&HeadTeller::Approve>("Approve");
}

}  // namespace bank

namespace lua::testing {
namespace {

class ExportsTest : public BridgeTest {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    // Statics carry over from one test to the next, and the tests compare these counters with
    // absolute numbers.
    bank::Account::created = bank::Account::destroyed = 0;
    Start({bank::Export});
  }
};

TEST_F(ExportsTest, ClassesSitAtTheirFullPathsWithNestedClassesUnderTheOuterOne) {
  EXPECT_TRUE(Eval<bool>("type(Bank) == 'table' and type(Bank.Account) == 'table'"));
  EXPECT_EQ(Eval<int>("Bank.Account.Statement().lines"), 3);
  EXPECT_TRUE(Eval<bool>("type(Teller) == 'table'"));
  EXPECT_EQ(Eval<int>("Bank.Account.LIMIT"), 100);
}

TEST_F(ExportsTest, MembersAreReachedAsScriptsExpect) {
  Run(R"(
    local a = Bank.Account('ann', 10)
    assert(a.owner == 'ann' and a.balance == 10 and a.id == 7)
    assert(a:Deposit(5) == 15)
    assert(a:Withdraw(5) == 10 and a:Deposit(5) == 15)
    local lo, hi = Bank.Account.MinMax(9, 3)
    assert(lo == 3 and hi == 9)
    a.owner = 'bob'
    a.rate = 2.5
    assert(a.rate == 2.5)
    assert(a:Describe() == 'bob:15' and a:Describe('> ') == '> bob:15')
    assert(Bank.Account.Created() == 1)
    Bank.Account.bankName = 'river'
    seen = {}
    a.onChange = function(balance) seen[#seen + 1] = balance end
    a:Deposit(1)
    a.onChange = nil
    a:Deposit(1)
    assert(#seen == 1 and seen[1] == 16)
  )");
  // The field is static, so what the script wrote can be read here without any account.
  EXPECT_EQ(bank::Account::bankName, "river");
}

TEST_F(ExportsTest, WrongUseGivesALuaErrorNamingTheMemberAndTheArgument) {
  // Global rather than local, because each case below runs as a chunk of its own and must still
  // find the account.
  Run("a = Bank.Account('ann', 10)");
  struct Case {
    const char* code;
    const char* error;
  };
  // Argument numbers leave out the object: in a:Deposit('x') the string is #1, not #2. The texts
  // are compared in full, so a change of wording in the bridge has to be made here as well.
  const Case cases[] = {
      {"a:Deposit('x')", "bad argument #1 to 'Bank.Account.Deposit' (number expected, got string)"},
      {"a:Withdraw({})", "bad argument #1 to 'Bank.Account.Withdraw' (number expected, got table)"},
      {"a.Withdraw(1, 2)", "bad self to 'Bank.Account.Withdraw' (Bank.Account expected, got number); call it with ':'"},
      {"a.Deposit(5)", "bad self to 'Bank.Account.Deposit' (Bank.Account expected, got number); call it with ':'"},
      {"Bank.Account({}, 2)", "bad argument #1 to 'Bank.Account' (string expected, got table)"},
      {"Bank.Account.Split({})", "bad argument #1 to 'Bank.Account.Split' (string expected, got table)"},
      {"Bank.Account.Count({1, {}})", "bad argument #1 to 'Bank.Account.Count' (array of string expected, got table)"},
      {"Bank.Account.Narrow(300)",
       "bad argument #1 to 'Bank.Account.Narrow' (number in the range of the parameter type expected, got number)"},
      {"a:Describe(1, 2)", "bad arguments to 'Bank.Account.Describe' (no overload takes 2 arguments)"},
      {"a.balance = 'lots'", "bad value for 'Bank.Account.balance' (number expected, got string)"},
      {"a.id = 8", "'Bank.Account.id' is read-only"},
      {"a.Deposit = 8", "cannot assign to the method 'Bank.Account.Deposit'"},
      {"a.nope = 1", "Bank.Account has no field or property 'nope'"},
      {"return a.secret_", "Bank.Account has no member 'secret_'"},
      {"return a.onChange", "'Bank.Account.onChange' is write-only (assign a function to it)"},
      {"a.onChange = 5", "bad value for 'Bank.Account.onChange' (function expected, got number)"},
      {"return Bank.Account.nothing", "Bank.Account has no static member 'nothing'"},
      {"Bank.Account.LIMIT = 1", "'Bank.Account.LIMIT' is read-only"},
      {"Teller()", "Teller cannot be created from Lua (it has no public constructor)"},
      {"a:Deposit(-3)", "a deposit must be positive, got -3"},  // a host exception, message as is
      {"Teller.Unexported()",
       "the C++ class bank::Unexported is not exported to Lua (declare it in a lua_exports.cpp)"},
      {"Bank.Account.Big(1)", "the integer 9007199254740993 does not fit a Lua number exactly (limit 2^53)"},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.code), c.error) << c.code;
  EXPECT_EQ(Eval<double>("Bank.Account.Big(0)"), 9007199254740992.0);
  // None of the failed calls and assignments above may have touched the balance.
  EXPECT_EQ(Eval<int>("a.balance"), 10);
}

TEST_F(ExportsTest, ValuesCrossInBothDirectionsUnchanged) {
  // The empty part between the two commas must arrive as '' and also work as a table key, and the
  // repeated 'a' must count as 2. The vector that comes back must carry the global Vector3 as its
  // metatable, like one built in Lua.
  Run(R"(
    local parts = Bank.Account.Split('a,b,,a')
    assert(#parts == 4 and parts[1] == 'a' and parts[3] == '')
    local counts = Bank.Account.Count(parts)
    assert(counts.a == 2 and counts.b == 1 and counts[''] == 1)
    assert(Bank.Account.Half(4) == 2 and Bank.Account.Half(3) == nil and Bank.Account.Half(nil) == nil)
    assert(Bank.Account.Reverse('\0\1\255') == '\255\1\0')
    assert(Bank.Account.Narrow(-128.9) == -128)
    local v = Bank.Account.Up(Vector3(1, 2, 3), 0.5)
    assert(getmetatable(v) == Vector3 and v == Vector3(1, 2.5, 3))
  )");
}

TEST_F(ExportsTest, EngineObjectsAreWeakAndADestroyedOneIsAClearError) {
  auto* head = new bank::HeadTeller();
  head->name("Mia");
  bank::current = head;
  Run(R"(
    t = Teller.Current()
    assert(t:Greet() == 'welcome' and t:Approve() == 'approved')  -- its most-derived class
    assert(rawequal(t, Teller.Current()))                          -- one userdata per object
    keyed = { [t] = 1 }
    assert(keyed[Teller.Current()] == 1)
    assert(t:Serve(Bank.Account('x', 9)) == 9)
    assert(tostring(t) == "HeadTeller 'Mia'")
  )");
  // The script's t is a global and outlives the object, so the checks below meet the same userdata
  // after its target is gone. It still knows its class name for the messages.
  delete head;
  bank::current = nullptr;
  EXPECT_EQ(ErrorOf("t:Greet()"), "attempt to use a destroyed HeadTeller in 'Teller.Greet'");
  EXPECT_TRUE(Eval<bool>("Teller.Current() == nil and tostring(t) == 'HeadTeller (destroyed)'"));
}

TEST_F(ExportsTest, ObjectsCreatedByLuaLiveAsLongAsLuaHoldsThem) {
  // The local becomes unreachable when the chunk ends, while kept stays reachable as a global. One
  // collection therefore destroys exactly one of the two accounts.
  Run("local a = Bank.Account('gone', 1) kept = Bank.Account('kept', 2)");
  rt().CollectGarbage();
  EXPECT_EQ(bank::Account::created, 2);
  EXPECT_EQ(bank::Account::destroyed, 1);
  // Makes the host a co-owner, so dropping the Lua global and collecting releases only Lua's
  // share. The account dies at kept.reset(), which takes destroyed from 1 to 2.
  auto kept = rt().GetGlobal("kept").As<std::shared_ptr<bank::Account>>();
  Run("kept = nil");
  rt().CollectGarbage();
  EXPECT_EQ(bank::Account::destroyed, 1);  // the host still shares it
  EXPECT_EQ(kept->owner, "kept");
  kept.reset();
  EXPECT_EQ(bank::Account::destroyed, 2);
}

TEST_F(ExportsTest, HostCallsIntoLuaCallbacksWithErrorsLogged) {
  auto account = std::make_shared<bank::Account>("cy", 0);
  rt().SetGlobal("acc", account);
  // The first deposit calls this with 1, which sets last; the second calls it with 2 and raises
  // before last is written.
  Run("acc.onChange = function(b) if b > 1 then error('over') end last = b end");
  account->Deposit(1);
  EXPECT_EQ(Eval<int>("last"), 1);
  account->Deposit(1);  // the callback raises: logged, the deposit stands
  EXPECT_EQ(account->balance, 2);
  // The "test:1:" prefix is the chunk name the fixture's Run passes plus the line of the error
  // call.
  EXPECT_TRUE(log().Contains("Lua error in a callback: test:1: over"));
}

TEST_F(ExportsTest, TuplesGiveSeveralResultsAndFreeAccessorsTakeTheObject) {
  Run(R"(
    local a = Bank.Account('ann', 10)
    local owner, balance = a:Parts()
    assert(owner == 'ann' and balance == 10)
    assert(a.initial == 'a')
    a.initial = 'A'
    assert(a.owner == 'Ann' and rawequal(a:Self(), a))
  )");
  Run("a = Bank.Account('ann', 10)");
  EXPECT_EQ(ErrorOf("return a.Parts(1)"),
            "bad self to 'Bank.Account.Parts' (Bank.Account expected, got number); call it with ':'");
}

TEST_F(ExportsTest, CallbacksGoBackToLuaAsTheFunctionsTheyWereOrAsCallableHostFunctions) {
  // An empty function reads as false, not nil, so its name stays visible in the table. The script
  // then adds inc and removes off, leaving double and inc.
  bank::hooks = {{"double", [](int x) { return 2 * x; }}, {"off", nullptr}};
  Run(R"(
    local h = Bank.Account.hooks
    assert(h.double(21) == 42 and h.off == false)
    assert(not pcall(h.double, 'x'))
    inc = function(x) return x + 1 end
    h.inc = inc
    h.off = nil
    Bank.Account.hooks = h
    assert(rawequal(Bank.Account.hooks.inc, inc))
  )");
  ASSERT_EQ(bank::hooks.size(), 2u);  // sorted by name when read from a table
  EXPECT_EQ(bank::hooks[0].first, "double");
  EXPECT_EQ(bank::hooks[1].first, "inc");
  EXPECT_EQ(bank::hooks[1].second(1), 2);
  // A function taken from a table has no exported member name, hence the '?' in the message.
  EXPECT_EQ(ErrorOf("Bank.Account.hooks.double('x')"), "bad argument #1 to '?' (number expected, got string)");

  // The holder of a host function has a collector of its own, as safe to call by hand (LuaJIT's
  // debug library reaches a C function's upvalues; Lua 5.1's does not).
  if (kLuaJit) {
    // debug.getupvalue returns the name first and the value second. Calling the collector twice
    // must be harmless, and f must then refuse to run instead of using the released function.
    Run("f = Bank.Account.hooks.double local _, holder = debug.getupvalue(f, 1) "
        "local gc = debug.getmetatable(holder).__gc gc(holder) gc(holder)");
    EXPECT_EQ(ErrorOf("f(1)"), "this host function was released and cannot be called");
  }
  // The list is global and still holds the Lua function inc, so it is emptied before TearDown
  // resets the runtime.
  bank::hooks.clear();
}

// Scripts can neither see nor swap the bridge's metatables, and a collector called by hand (it is
// still reachable through the debug library) leaves a box that reads as destroyed.
TEST_F(ExportsTest, MetatablesAreProtectedAndTheCollectorMayRunTwice) {
  Run("a = Bank.Account('ann', 10)");
  EXPECT_EQ(Eval<std::string>("getmetatable(a)"), "Bank.Account");
  EXPECT_EQ(Eval<std::string>("getmetatable(Bank.Account)"), "Bank.Account");
  EXPECT_THAT(ErrorOf("setmetatable(Bank.Account, {})"), ::testing::HasSubstr("protected metatable"));
  // The collector is also given a userdata of another library and a plain number. It must ignore
  // both, as Run fails the test if the chunk raises.
  Run("local gc = debug.getmetatable(a).__gc gc(a) gc(a) gc(io.stdout) gc(1)");
  EXPECT_EQ(bank::Account::destroyed, 1);
  EXPECT_EQ(ErrorOf("a:Deposit(1)"), "attempt to use a destroyed Bank.Account in 'Bank.Account.Deposit'");
  EXPECT_EQ(Eval<std::string>("tostring(a)"), "Bank.Account (destroyed)");
  Run("a = nil");
  rt().CollectGarbage();  // the real collection finds the box already released
  EXPECT_EQ(bank::Account::destroyed, 1);
}

}  // namespace
}  // namespace lua::testing
