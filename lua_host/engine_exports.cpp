// The engine's platform classes as Lua sees them, under "engine." and their C++ names: objects,
// scene objects, components, behaviours and transforms; cameras, screen, frame time, input and
// key codes; ray casts, hits and box colliders; the preferences store and built-in resources;
// asset bundles, manifests, bundle, asset and scene load requests, routine handles and waits, the bundle
// cache; scenes and the log; rectangles, keyframes and animation curves. Vectors and colours are the bridge's Lua-side value types.
#include <optional>
#include <set>
#include <string>

#include "bundles/miss_hints.h"
#include "engine/animation_curve.h"
#include "engine/bundle/asset_bundle.h"
#include "engine/bundle/bundle_cache.h"
#include "engine/bundle/manifest.h"
#include "engine/camera.h"
#include "engine/debug.h"
#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/nearest_names.h"
#include "engine/physics.h"
#include "engine/prefs.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "lua_host/export_list.h"
#include "lua_host/lua_manager.h"
#include "lua_host/plugin_log.h"
#include "luabridge/math_types.h"
#include "luabridge/value.h"

using namespace engine;

namespace {

// ---- members written as functions ----

void DestroyObject(Object* obj, std::optional<double> delay) {
  // A missing delay becomes 0 before the check, so a script that leaves it out and one that passes
  // 0 take the same path. The text names the argument for CheckSeconds, which runs before
  // engine::Destroy is called.
  engine::Destroy(obj, CheckSeconds(delay.value_or(0), "the delay of Object.Destroy"));
}
// The local values go out as copies; writes are checked (no NaN or infinity in the tree).
Vector3 LocalPositionOf(const Transform& t) { return t.localPosition; }
Vector3 LocalEulerAnglesOf(const Transform& t) { return t.localEulerAngles; }
Vector3 LocalScaleOf(const Transform& t) { return t.localScale; }
// The default stands in only for an absent name. An empty string is a value of its own, so it is
// passed on as given and does not become "GameObject".
GameObject* NewGameObject(std::optional<std::string> name) { return GameObject::Create(name.value_or("GameObject")); }
GameObject* CloneObject(GameObject* original, Transform* parent) {
  // The next statement dereferences `original`, so null has to be refused first. `parent` is
  // handed on as it came, null included.
  if (!original) throw HostError("Instantiate needs an object to clone");
  return engine::Instantiate(*original, parent);
}

// Whether the Lua class `cls` or one of its bases is at `path`.
bool IsLuaClass(const lua::ClassInfo* cls, const std::string& path) {
  // A C++ type with no Lua class gives a null `cls`, as can a base without its info. Answering
  // false here lets callers and the recursion pass either without a test of their own.
  if (!cls) return false;
  if (cls->path == path) return true;
  // Depth first through the bases, stopping at the first match. For a Transform asked about
  // "engine.Component", its own path "engine.Transform" differs, then its base matches and the
  // answer is true.
  for (const auto& base : cls->bases)
    if (IsLuaClass(base.info, path)) return true;
  return false;
}

// Whether `path` ("ui.Label") leads to a table through the Lua globals: an exported class, or a
// table of the scripts' own. Raw reads, so no class's __index is asked.
bool IsLuaTablePath(const std::string& path) {
  lua_State* L = LuaManager::L();
  // Without a state no path can lead anywhere, so the answer is false. The loop holds at most two
  // values at a time, a table with either a key or the value found in it, which the three slots
  // cover.
  if (!L || !lua_checkstack(L, 3)) return false;
  int top = lua_gettop(L);
  // The globals table is pushed as an ordinary value so that the first part of the path is looked
  // up in the same way as the later ones.
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  std::size_t from = 0;
  bool found = true;
  // At the start of each pass the value on top of the stack is a table. The loop ends as soon as a
  // part leads to something else, because lua_rawget must not be used on a value that is not a
  // table.
  while (found) {
    std::size_t dot = path.find('.', from);
    // For "ui.Label" the first pass has from 0 and dot 2, giving "ui". The second has from 3 and
    // no dot, giving "Label" up to the end. An empty part, as in "ui.", is looked up as the empty
    // key.
    std::string part = path.substr(from, dot == std::string::npos ? std::string::npos : dot - from);
    lua_pushlstring(L, part.data(), part.size());
    // The key on top is replaced by its value, which leaves the parent table just below it for
    // lua_remove to take out.
    lua_rawget(L, -2);
    lua_remove(L, -2);  // one table on the stack however long the path
    found = lua_istable(L, -1);
    // This has to come before the step to the next part: npos + 1 wraps to 0, and the path would
    // be read again from its start. `found` already holds the result for the last part.
    if (dot == std::string::npos) break;
    from = dot + 1;
  }
  // Restores the height the stack had at entry, whichever way the loop ended, so the caller sees
  // no leftover value.
  lua_settop(L, top);
  return found;
}

// The dotted paths of the tables below the Lua globals (the exported classes among them), a few
// levels deep and a bounded number of them: the names a mistyped class path may have meant.
void CollectTablePaths(lua_State* L, const std::string& prefix, int depth, std::set<const void*>& seen,
                       std::vector<std::string>& out) {
  // A cap on the whole list and not on each level, since all levels append to the same `out`. Once
  // it is reached the loops still run to their end, but add nothing and go no deeper.
  constexpr std::size_t kMaxPaths = 4096;
  // Each level keeps its key and value on the stack while the deeper ones run, so every call asks
  // for its own room. If there is none, this branch is left out and the paths gathered so far
  // stay.
  if (!lua_checkstack(L, 4)) return;
  // The table to walk must be on top at entry. The nil key starts the traversal, and the table is
  // on top again when lua_next finds no further entry.
  lua_pushnil(L);
  while (lua_next(L, -2) != 0) {
    // The key's type is tested before it is read as text, because lua_tolstring turns a number key
    // into a string in place, which would confuse lua_next. The insertion into `seen` comes last,
    // so a table counts as visited only after passing the other tests; it also stops cycles and
    // lists a table shared by two names once.
    if (lua_type(L, -2) == LUA_TSTRING && lua_istable(L, -1) && out.size() < kMaxPaths &&
        seen.insert(lua_topointer(L, -1)).second) {
      // Lua strings may contain zero bytes, so the name is built from pointer and length.
      std::size_t n = 0;
      const char* key = lua_tolstring(L, -2, &n);
      std::string name(key, n);
      // These are neither listed nor entered. Traversal order is not fixed, so without this a
      // library table could be met first as package.loaded.string and, being in `seen` from then
      // on, never be listed under its short name.
      if (name != "_G" && name != "package" && name != "_LOADED") {
        out.push_back(prefix + name);
        // The value is still on top, as the callee expects, and the callee leaves it there.
        // Starting from depth 3, paths have at most three parts, such as a.b.c.
        if (depth > 1) CollectTablePaths(L, prefix + name + ".", depth - 1, seen, out);
      }
    }
    // Only the value goes; the key stays for lua_next to continue from.
    lua_pop(L, 1);
  }
}

std::vector<std::string> LuaTablePaths() {
  std::vector<std::string> out;
  lua_State* L = LuaManager::L();
  // With no state the list is simply empty, and the caller's suggestions then come from the
  // registered class names alone.
  if (!L || !lua_checkstack(L, 2)) return out;
  int top = lua_gettop(L);
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  // The globals table counts as visited from the start, so a reference back to it from any table
  // is not walked as if it were new.
  std::set<const void*> seen{lua_topointer(L, -1)};
  CollectTablePaths(L, "", 3, seen, out);
  lua_settop(L, top);
  return out;
}

// The first component of the registered class `typeName` (or of its Lua class path), derived
// classes included, or nil. A name that is no class at all (a typo) warns once, with the
// nearest registered class names.
Component* FindComponent(const GameObject& go, const std::string& typeName) {
  // The engine's lookup by registered name goes first. The walk below serves names that are Lua
  // paths, such as "engine.Transform", and is reached only when this finds nothing.
  if (Component* c = go.GetComponent(std::string_view(typeName))) return c;
  for (const auto& owned : go.components()) {
    // typeid gives the actual derived class only when applied to the object itself, not to the
    // pointer that owns it; the reference provides that.
    const Component& c = *owned;
    // Components are tried in the order the object holds them and the first match wins. Asking for
    // an exported base finds a derived component too, as IsLuaClass climbs through the bases.
    if (IsLuaClass(lua::FindByType(typeid(c)), typeName)) return owned.get();
  }
  const auto& registry = ClassRegistry::Instance();
  // A known class that this object merely lacks gives a quiet nil. FirstMiss stands last so that
  // it is asked only about names that neither the registry nor the Lua globals know; earlier in
  // the chain, it would also see names that need no warning.
  if (!registry.Find(typeName) && !IsLuaTablePath(typeName) && FirstMiss("class", typeName)) {
    std::vector<std::string> names = registry.Names();
    // Scripts may use either kind of name, so the Lua paths compete with the registered names for
    // the nearest match. This walk of the Lua tables is made only when a warning is about to be
    // written.
    for (auto& path : LuaTablePaths()) names.push_back(std::move(path));
    // The separator is added only when there is a hint, so the message does not end in a stray ";
    // " when no name is near enough.
    std::string hint = DidYouMean(NearestNames(typeName, names));
    Debug::LogWarning(Format("GetComponent: no class '{0}' is registered or exported{1}", typeName,
                             hint.empty() ? std::string() : "; " + hint));
  }
  return nullptr;
}
Component* GameObjectGetComponent(GameObject& go, const std::string& typeName) { return FindComponent(go, typeName); }
Component* ComponentGetComponent(Component& c, const std::string& typeName) {
  // A component without an object has no siblings to search, so the answer is nil and not an
  // error.
  return c.gameObject() ? FindComponent(*c.gameObject(), typeName) : nullptr;
}
// The argument: nil for none, a boolean, or anything else as text; `requireReceiver` false
// (SendMessageOptions.DontRequireReceiver) lets the message go unreceived quietly.
void SendMessageTo(GameObject& go, const std::string& method, const lua::Value& argument,
                   std::optional<bool> requireReceiver) {
  MessageArgument arg;
  // Booleans are picked out first so that they arrive as booleans and not through the text branch.
  // For nil neither branch runs and `arg` stays as default-constructed.
  if (argument.type() == lua::Type::Boolean) arg = argument.As<bool>();
  else if (!argument.IsNil()) arg = argument.As<std::string>();
  go.SendMessage(method, arg,
                 requireReceiver.value_or(true) ? SendMessageOptions::RequireReceiver : SendMessageOptions::DontRequireReceiver);
}

std::string ManifestHash(AssetBundleManifest& m, const std::string& bundleName) {
  // Scripts get the hash as text, so no Lua class for the hash type is needed by this method.
  return m.GetAssetBundleHash(bundleName).ToString();
}
// nil for what the bundle does not hold, with a warning (once per name) naming the nearest paths.
std::shared_ptr<Asset> BundleLoadAsset(AssetBundle& b, const std::string& path, std::optional<std::string> type) {
  // An omitted type is handed on as an empty string, and the warning receives the same path and
  // type as the failed load, so it describes the request that was actually made.
  auto asset = b.LoadAsset(path, type.value_or(""));
  if (!asset) WarnAssetMiss("LoadAsset", b, path, type.value_or(""));
  return asset;
}
std::vector<std::shared_ptr<Asset>> BundleLoadAll(AssetBundle& b, std::optional<std::string> type) {
  return b.LoadAllAssets(type.value_or(""));
}
std::shared_ptr<AssetBundleRequest> BundleLoadAssetAsync(std::shared_ptr<AssetBundle> b, const std::string& path,
                                                        std::optional<std::string> type) {
  // The check has to precede the next line, which moves the pointer into the request. Taking the
  // bundle as a shared pointer gives the request an owning reference and not a bare one.
  if (!b) throw HostError("LoadAssetAsync needs a bundle");
  return AssetBundleRequest::LoadAsset(std::move(b), path, type.value_or(""));
}

std::optional<RaycastHit> CastRay(const Ray& ray, std::optional<double> maxDistance, std::optional<int> layerMask) {
  RaycastHit hit;
  // The engine reports through a boolean and an output parameter. The wrapper turns this into one
  // result, the hit or nil, so a script never receives a RaycastHit that was not filled in.
  if (!Physics::Raycast(ray, hit, maxDistance.value_or(Physics::Infinity), layerMask.value_or(Physics::DefaultRaycastLayers)))
    return std::nullopt;
  return hit;
}
std::vector<RaycastHit> CastRayAll(const Ray& ray, std::optional<double> maxDistance, std::optional<int> layerMask) {
  // The omitted distance and mask fall back to the same values as in CastRay, so switching between
  // the two calls does not change which objects the ray may reach.
  return Physics::RaycastAll(ray, maxDistance.value_or(Physics::Infinity), layerMask.value_or(Physics::DefaultRaycastLayers));
}

// Waits made by scripts: a span the clock cannot hold is refused where it is given.
template <typename W>
W MakeWait(double seconds) {
  // The check is evaluated while the wait is being built, so no wait object exists for a value it
  // refuses.
  return W{CheckSeconds(seconds, "the seconds of a wait")};
}
template <typename W>
double WaitSeconds(const W& wait) {
  // One template serves both wait classes; all it needs of W is a member `seconds` convertible to
  // double.
  return wait.seconds;
}
template <typename W>
void SetWaitSeconds(W& wait, double seconds) {
  // Writes go through the same check as creation. Otherwise a script could make a valid wait and
  // then set a span that MakeWait would have refused. The check runs before the assignment.
  wait.seconds = CheckSeconds(seconds, "the seconds of a wait");
}

// The scripts' lines: also shown apart, with their plugin (plugin_log.h).
void Log(const std::string& text) { luahost::LogFromLua(LogLevel::Log, text); }
// The three log functions differ only in the level they pass, so anything common to script lines
// belongs in LogFromLua.
void LogWarning(const std::string& text) { luahost::LogFromLua(LogLevel::Warning, text); }
void LogError(const std::string& text) { luahost::LogFromLua(LogLevel::Error, text); }

void DeclareKeyCodes(lua::Exports& exports) {
  auto keys = exports.Class<KeyCode>("engine.KeyCode");
// One argument gives both the enumerator and its Lua name, so the two cannot differ: ORB_KEY(Tab)
// becomes keys.Constant<KeyCode::Tab>("Tab"); with the semicolon included, which is why the
// entries below need no separators.
#define ORB_KEY(k) keys.Constant<KeyCode::k>(#k);
  // The list is written by hand. An enumerator added to KeyCode is not declared by this function
  // until it has an entry here.
  ORB_KEY(None) ORB_KEY(Backspace) ORB_KEY(Tab) ORB_KEY(Return) ORB_KEY(Escape) ORB_KEY(Space) ORB_KEY(Delete)
  ORB_KEY(UpArrow) ORB_KEY(DownArrow) ORB_KEY(LeftArrow) ORB_KEY(RightArrow) ORB_KEY(Home) ORB_KEY(End)
  ORB_KEY(PageUp) ORB_KEY(PageDown) ORB_KEY(LeftShift) ORB_KEY(RightShift) ORB_KEY(LeftControl)
  ORB_KEY(RightControl) ORB_KEY(LeftAlt) ORB_KEY(RightAlt)
  ORB_KEY(A) ORB_KEY(B) ORB_KEY(C) ORB_KEY(D) ORB_KEY(E) ORB_KEY(F) ORB_KEY(G) ORB_KEY(H) ORB_KEY(I) ORB_KEY(J)
  ORB_KEY(K) ORB_KEY(L) ORB_KEY(M) ORB_KEY(N) ORB_KEY(O) ORB_KEY(P) ORB_KEY(Q) ORB_KEY(R) ORB_KEY(S) ORB_KEY(T)
  ORB_KEY(U) ORB_KEY(V) ORB_KEY(W) ORB_KEY(X) ORB_KEY(Y) ORB_KEY(Z)
  ORB_KEY(Alpha0) ORB_KEY(Alpha1) ORB_KEY(Alpha2) ORB_KEY(Alpha3) ORB_KEY(Alpha4) ORB_KEY(Alpha5) ORB_KEY(Alpha6)
  ORB_KEY(Alpha7) ORB_KEY(Alpha8) ORB_KEY(Alpha9) ORB_KEY(KeypadEnter) ORB_KEY(Mouse0) ORB_KEY(Mouse1) ORB_KEY(Mouse2)
#undef ORB_KEY
}

}  // namespace

// Bases are declared ahead of the classes that name them. A function pointer carries no C++
// default arguments, which is why members with optional parameters go through the wrappers above
// with std::optional. The paths are also what FindComponent compares with, so renaming one changes
// what GetComponent finds.
void ExportEngineClasses(lua::Exports& exports) {
  // Getter and setter of `name` are overloads of one function, and a template argument needs a
  // single function, so each cast picks one by its signature. The same pattern recurs below
  // wherever a property has two casts.
  exports.Class<Object>("engine.Object", "The base of every engine object: scene objects, components and assets.")
      .Property<static_cast<const std::string& (Object::*)() const>(&Object::name),
                static_cast<void (Object::*)(std::string)>(&Object::name)>("name", "The object's name.")
      .Method<&Object::GetInstanceID>("GetInstanceID", "A number unique to this object for the run.")
      .Static<&DestroyObject>("Destroy", {"Destroys the object (or component) at the end of the frame, or after `delay` seconds of game time.", "obj, delay"})
      .Static<&engine::DestroyImmediate>("DestroyImmediate", {"Destroys the object now.", "obj"})
      .Static<&engine::DontDestroyOnLoad>("DontDestroyOnLoad", {"Keeps the object when another scene loads.", "obj"})
      .Static<&CloneObject>("Instantiate", {"A copy of the object and its children, under `parent` when given.", "original, parent"});

  // Calling the class and calling Create both run NewGameObject, so they cannot differ in the
  // default name. GetComponent goes through FindComponent and so takes Lua paths as well, while
  // AddComponent is bound straight to the engine's overload that takes a name. `layer` and `tag`
  // are plain fields, written with no setter in between.
  exports.Class<GameObject>("engine.GameObject", "An object in the scene: a transform and the components added to it.")
      .Base<Object>()
      .Factory<&NewGameObject>({"A new object at the scene's root, named \"GameObject\" unless `name` is given.", "name"})
      .Static<&NewGameObject>("Create", lua::NeverNil("A new object at the scene's root, named \"GameObject\" unless `name` is given.", "name"))
      .Static<&GameObject::Find>("Find", {"An active object by name or by a \"root/child\" path, or nil.", "nameOrPath"})
      .Property<&GameObject::transform>("transform", lua::NeverNil("The object's transform: its place in the tree and in space."))
      .Property<&GameObject::activeSelf>("activeSelf", "Whether the object itself is active.")
      .Property<&GameObject::activeInHierarchy>("activeInHierarchy", "Whether the object and all its parents are active.")
      .Field<&GameObject::layer>("layer", "The object's layer.")
      .Field<&GameObject::tag>("tag", "The object's tag.")
      .Method<&GameObject::SetActive>("SetActive", {"Activates or deactivates the object (and so its children).", "value"})
      .Method<static_cast<Component* (GameObject::*)(std::string_view)>(&GameObject::AddComponent)>(
          "AddComponent", {"Adds a component of the class named `typeName` (\"ui.Label\") and returns it.", "typeName"})
      .Method<&GameObjectGetComponent>("GetComponent", {"The object's component of the class named `typeName`, or nil.", "typeName"})
      .Method<&SendMessageTo>("SendMessage", {"Calls the method `method` on every component that has one.",
                                              "method, argument: string|boolean|nil, requireReceiver"});

  exports.Class<Component>("engine.Component", "A part added to a scene object.")
      .Base<Object>()
      .Property<&Component::gameObject>("gameObject", lua::NeverNil("The object the component is on."))
      .Property<&Component::transform>("transform", lua::NeverNil("The transform of the object the component is on."))
      .Method<&ComponentGetComponent>("GetComponent", {"The object's component of the class named `typeName`, or nil.", "typeName"});

  exports.Class<Behaviour>("engine.Behaviour")
      .Base<Component>()
      .Property<static_cast<bool (Behaviour::*)() const>(&Behaviour::enabled),
                static_cast<void (Behaviour::*)(bool)>(&Behaviour::enabled)>("enabled")
      .Property<&Behaviour::isActiveAndEnabled>("isActiveAndEnabled");

  exports.Class<MonoBehaviour>("engine.MonoBehaviour")
      .Base<Behaviour>()
      .Method<&MonoBehaviour::StopCoroutine>("StopCoroutine")
      .Method<&MonoBehaviour::StopAllCoroutines>("StopAllCoroutines");

  // SetParent is both the setter of `parent` and a method, so the two ways of moving an object
  // behave alike. The local vectors are read as copies: setting x on the result of t.localPosition
  // leaves the transform as it was, and the whole vector has to be assigned back to reach the
  // checked setter.
  exports.Class<Transform>("engine.Transform", "An object's place in the tree (parent, children) and in space.")
      .Base<Component>()
      .Property<&Transform::parent, &Transform::SetParent>("parent", "The parent transform; nil at the scene's root.")
      .Method<&Transform::SetParent>("SetParent", {"Moves the object under `parent` (nil: to the root); keeps the local values.", "parent"})
      .Property<&Transform::childCount>("childCount", "The number of children.")
      .Method<&Transform::GetChild>("GetChild", {"The child at `index`, from 0.", "index"})
      .Method<&Transform::GetSiblingIndex>("GetSiblingIndex", "The object's index among its parent's children.")
      .Method<&Transform::Find>("Find", {"A descendant by name or by an \"a/b/c\" path, inactive ones included, or nil.", "path"})
      .Method<&Transform::IsChildOf>("IsChildOf", {"Whether this transform is `other` or below it.", "other"})
      .Property<&Transform::root>("root", lua::NeverNil("The topmost transform above this one (itself at the root)."))
      .Property<&LocalPositionOf, &Transform::SetLocalPosition>("localPosition", "The position relative to the parent.")
      .Property<&LocalEulerAnglesOf, &Transform::SetLocalEulerAngles>("localEulerAngles", "The rotation relative to the parent, in degrees.")
      .Property<&LocalScaleOf, &Transform::SetLocalScale>("localScale", "The scale relative to the parent.")
      .Property<static_cast<Vector3 (Transform::*)() const>(&Transform::position),
                static_cast<void (Transform::*)(const Vector3&)>(&Transform::position)>("position", "The position in the world.")
      .Property<static_cast<Quaternion (Transform::*)() const>(&Transform::localRotation),
                static_cast<void (Transform::*)(const Quaternion&)>(&Transform::localRotation)>("localRotation", "The rotation relative to the parent.")
      .Property<static_cast<Quaternion (Transform::*)() const>(&Transform::rotation),
                static_cast<void (Transform::*)(const Quaternion&)>(&Transform::rotation)>("rotation", "The rotation in the world.")
      .Method<&Transform::Rotate>("Rotate", {"Turns by `eulerAngles` degrees about the object's own axes, or the world's.", "eulerAngles, relativeTo"})
      .Method<&Transform::TransformPoint>("TransformPoint", {"A point in this object's space, in the world's.", "local"})
      .Method<&Transform::InverseTransformPoint>("InverseTransformPoint", {"A point in the world, in this object's space.", "world"});

  // `main` belongs to the class and is read without an object. `aspect` has a getter only, so
  // scripts cannot assign it, unlike the fields beside it.
  exports.Class<Camera>("engine.Camera")
      .Base<Behaviour>()
      .StaticProperty<&Camera::main>("main")
      .Field<&Camera::orthographic>("orthographic")
      .Field<&Camera::orthographicSize>("orthographicSize")
      .Field<&Camera::fieldOfView>("fieldOfView")
      .Field<&Camera::nearClipPlane>("nearClipPlane")
      .Field<&Camera::farClipPlane>("farClipPlane")
      .Field<&Camera::depth>("depth")
      .Property<&Camera::aspect>("aspect")
      .Method<&Camera::ScreenPointToRay>("ScreenPointToRay")
      .Method<&Camera::ScreenToWorldPoint>("ScreenToWorldPoint")
      .Method<&Camera::WorldToScreenPoint>("WorldToScreenPoint")
      .Method<&Camera::ViewportToWorldPoint>("ViewportToWorldPoint")
      .Method<&Camera::WorldToViewportPoint>("WorldToViewportPoint");

  // Collider derives from Component and not from Behaviour, so it does not inherit `enabled` and
  // declares its own.
  exports.Class<Collider>("engine.Collider")
      .Base<Component>()
      .Field<&Collider::enabled>("enabled")
      .Property<&Collider::bounds>("bounds");
  exports.Class<BoxCollider>("engine.BoxCollider")
      .Base<Collider>()
      .Field<&BoxCollider::center>("center")
      .Field<&BoxCollider::size>("size");
  exports.Class<Ray>("engine.Ray")
      .Constructor<Vector3, Vector3>()
      .Field<&Ray::origin>("origin")
      .Field<&Ray::direction>("direction");
  // No constructor is declared: scripts obtain hits from Physics.Raycast and Physics.RaycastAll.
  // `transform` is computed by a member function and is read-only, while the three fields can be
  // written.
  exports.Class<RaycastHit>("engine.RaycastHit")
      .Field<&RaycastHit::collider>("collider")
      .Field<&RaycastHit::point>("point")
      .Field<&RaycastHit::distance>("distance")
      .Property<&RaycastHit::transform>("transform");
  // Both casts are bound to the wrappers, which supply the optional arguments. The layer constants
  // are exported so that scripts can name them when passing a mask.
  exports.Class<Physics>("engine.Physics")
      .Constant<Physics::IgnoreRaycastLayer>("IgnoreRaycastLayer")
      .Constant<Physics::DefaultRaycastLayers>("DefaultRaycastLayers")
      .Static<&CastRay>("Raycast")
      .Static<&CastRayAll>("RaycastAll");

  exports.Class<Screen>("engine.Screen")
      .StaticProperty<static_cast<int (*)()>(&Screen::width), static_cast<void (*)(int)>(&Screen::width)>("width")
      .StaticProperty<static_cast<int (*)()>(&Screen::height), static_cast<void (*)(int)>(&Screen::height)>("height")
      .StaticProperty<static_cast<double (*)()>(&Screen::dpi), static_cast<void (*)(double)>(&Screen::dpi)>("dpi");

  // Only timeScale has a setter; the clocks and the frame count are read-only to scripts.
  exports.Class<Time>("engine.Time")
      .StaticProperty<&Time::deltaTime>("deltaTime")
      .StaticProperty<&Time::unscaledDeltaTime>("unscaledDeltaTime")
      .StaticProperty<&Time::time>("time")
      .StaticProperty<&Time::unscaledTime>("unscaledTime")
      .StaticProperty<&Time::realtimeSinceStartup>("realtimeSinceStartup")
      .StaticProperty<&Time::frameCount>("frameCount")
      .StaticProperty<static_cast<double (*)()>(&Time::timeScale), static_cast<void (*)(double)>(&Time::timeScale)>(
          "timeScale");

  DeclareKeyCodes(exports);
  // Members bound as static properties are read without a call, as in Input.mousePosition, whereas
  // those bound as statics are functions, as in Input.GetKey(key).
  exports.Class<Input>("engine.Input")
      .Static<&Input::GetKey>("GetKey")
      .Static<&Input::GetKeyDown>("GetKeyDown")
      .Static<&Input::GetKeyUp>("GetKeyUp")
      .StaticProperty<&Input::anyKeyDown>("anyKeyDown")
      .StaticProperty<&Input::mousePosition>("mousePosition")
      .StaticProperty<&Input::inputString>("inputString")
      .Static<&Input::GetMouseButton>("GetMouseButton")
      .Static<&Input::GetMouseButtonDown>("GetMouseButtonDown")
      .Static<&Input::GetMouseButtonUp>("GetMouseButtonUp")
      .StaticProperty<&Input::touchCount>("touchCount")
      .StaticProperty<&Input::compositionString>("compositionString");

  exports.Class<PlayerPrefs>("engine.PlayerPrefs")
      .Static<&PlayerPrefs::SetInt>("SetInt")
      .Static<&PlayerPrefs::GetInt>("GetInt")
      .Static<&PlayerPrefs::SetFloat>("SetFloat")
      .Static<&PlayerPrefs::GetFloat>("GetFloat")
      .Static<&PlayerPrefs::SetString>("SetString")
      .Static<&PlayerPrefs::GetString>("GetString")
      .Static<&PlayerPrefs::HasKey>("HasKey")
      .Static<&PlayerPrefs::DeleteKey>("DeleteKey")
      .Static<&PlayerPrefs::DeleteAll>("DeleteAll")
      .Static<&PlayerPrefs::Save>("Save");

  // It adds no members of its own but gives the asset classes below a common base, through which
  // they take over what Object declares, such as `name`.
  exports.Class<Asset>("engine.Asset").Base<Object>();
  exports.Class<TextAsset>("engine.TextAsset")
      .Base<Asset>()
      .Property<&TextAsset::text>("text")
      .Property<&TextAsset::bytes>("bytes");
  exports.Class<Resources>("engine.Resources")
      .Static<static_cast<std::shared_ptr<Asset> (*)(std::string_view)>(&Resources::Load)>("Load")
      .Static<static_cast<std::vector<std::shared_ptr<Asset>> (*)(std::string_view)>(&Resources::LoadAll)>("LoadAll")
      .Static<&Resources::UnloadAll>("UnloadAll");

  // LoadAsset and LoadAssetAsync use the wrappers for the optional type, and LoadAsset also for
  // the warning on a miss; LoadAllAssets gives no such warning. LoadFromFileAsync is a free
  // function of the engine, placed here so that scripts find it next to LoadFromFile.
  exports.Class<AssetBundle>("engine.AssetBundle")
      .Base<Object>()
      .Method<&AssetBundle::GetAllAssetNames>("GetAllAssetNames")
      .Method<&AssetBundle::Contains>("Contains")
      .Method<&AssetBundle::Unload>("Unload")
      .Method<&BundleLoadAsset>("LoadAsset")
      .Method<&BundleLoadAll>("LoadAllAssets")
      // The asynchronous load needs the bundle's owner: the object comes as a shared pointer.
      .Method<&BundleLoadAssetAsync>("LoadAssetAsync")
      .Static<&AssetBundle::LoadFromFile>("LoadFromFile")
      .Static<&engine::LoadFromFileAsync>("LoadFromFileAsync");
  // Everything on the request is read-only, so a script can follow the load and take the bundle
  // but cannot alter its state.
  exports.Class<AssetBundleCreateRequest>("engine.AssetBundleCreateRequest")
      .Property<&AssetBundleCreateRequest::isDone>("isDone")
      .Property<&AssetBundleCreateRequest::progress>("progress")
      .Property<&AssetBundleCreateRequest::assetBundle>("assetBundle");
  exports.Class<AssetBundleManifest>("engine.AssetBundleManifest")
      .Base<Asset>()
      .Method<&AssetBundleManifest::GetAllAssetBundles>("GetAllAssetBundles")
      .Method<&ManifestHash>("GetAssetBundleHash");
  exports.Class<AssetBundleRequest>("engine.AssetBundleRequest")
      .Property<&AssetBundleRequest::isDone>("isDone")
      .Property<&AssetBundleRequest::progress>("progress")
      .Property<&AssetBundleRequest::asset>("asset")
      .Property<&AssetBundleRequest::allAssets>("allAssets");
  exports.Class<AsyncOperation>("engine.AsyncOperation")
      .Property<&AsyncOperation::isDone>("isDone")
      .Property<&AsyncOperation::progress>("progress");
  exports.Class<BundleCache>("engine.BundleCache")
      .Static<&BundleCache::ClearCache>("ClearCache")
      .StaticProperty<static_cast<int (*)()>(&BundleCache::expirationDelay),
                      static_cast<void (*)(int)>(&BundleCache::expirationDelay)>("expirationDelay");

  exports.Class<Rect>("engine.Rect")
      .Constructor<double, double, double, double>()
      .Field<&Rect::x>("x")
      .Field<&Rect::y>("y")
      .Field<&Rect::width>("width")
      .Field<&Rect::height>("height")
      .Method<&Rect::Contains>("Contains");
  exports.Class<Keyframe>("engine.Keyframe")
      .Constructor<double, double, double, double>()
      .Field<&Keyframe::time>("time")
      .Field<&Keyframe::value>("value")
      .Field<&Keyframe::inTangent>("inTangent")
      .Field<&Keyframe::outTangent>("outTangent");
  // The curve is built from a list of Keyframe objects. `keys` has no setter, so a script that
  // wants other keys makes a new curve.
  exports.Class<AnimationCurve>("engine.AnimationCurve")
      .Constructor<std::vector<Keyframe>>()
      .Static<&AnimationCurve::Linear>("Linear")
      .Property<&AnimationCurve::keys>("keys")
      .Method<&AnimationCurve::Evaluate>("Evaluate");

  exports.Class<Coroutine>("engine.Coroutine").Property<&Coroutine::done>("done");
  // A factory and a property pair replace the plain constructor and field, so that creation and
  // later writes both pass CheckSeconds. Binding `seconds` as a field would let unchecked values
  // in.
  exports.Class<WaitForSeconds>("engine.WaitForSeconds")
      .Factory<&MakeWait<WaitForSeconds>>()
      .Property<&WaitSeconds<WaitForSeconds>, &SetWaitSeconds<WaitForSeconds>>("seconds");
  exports.Class<WaitForSecondsRealtime>("engine.WaitForSecondsRealtime")
      .Factory<&MakeWait<WaitForSecondsRealtime>>()
      .Property<&WaitSeconds<WaitForSecondsRealtime>, &SetWaitSeconds<WaitForSecondsRealtime>>("seconds");
  // This wait has no span to check, so the plain constructor without arguments is enough.
  exports.Class<WaitForEndOfFrame>("engine.WaitForEndOfFrame").Constructor<>();

  exports.Class<SceneManager>("engine.SceneManager")
      .Static<&SceneManager::LoadScene>("LoadScene")
      .Static<&SceneManager::LoadSceneAsync>("LoadSceneAsync")
      .StaticProperty<&SceneManager::activeSceneName>("activeSceneName");

  // These go to the wrappers above and not to the engine's Debug functions, because a script's
  // line has to pass through LogFromLua. The host's own messages, such as the warning in
  // FindComponent, call Debug directly.
  exports.Class<Debug>("engine.Debug", "The engine's log.")
      .Static<&Log>("Log", {"Logs `text`.", "text"})
      .Static<&LogWarning>("LogWarning", {"Logs `text` as a warning.", "text"})
      .Static<&LogError>("LogError", {"Logs `text` as an error.", "text"});
}
