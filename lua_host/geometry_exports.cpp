// The engine's geometry and helper classes as Lua sees them, under "engine.": 4-component
// vectors, bounds, the spaces rotations turn in, the seedable random sequence, collisions, and
// the mesh and sprite renderers. Quaternions are the bridge's Lua-side Quaternion values.
#include <memory>

#include "engine/bounds.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/renderer.h"
#include "engine/transform.h"
#include "lua_host/export_list.h"
#include "luabridge/math_types.h"

using namespace engine;

namespace {

// Bound as a property, so each read of Random.value in Lua calls this again and draws from the
// sequence; a script that needs the same number twice must store it.
double RandomValue() { return Random::value(); }
// Both bounds and the result are doubles: Range(1, 6) passes 1.0 and 6.0, and a script that needs
// an index has to round the result itself.
double RandomRange(double min, double max) { return Random::Range(min, max); }

}  // namespace

void ExportEngineGeometryClasses(lua::Exports& exports) {
  exports.Class<Vector4>("engine.Vector4")
      .Constructor<double, double, double, double>()
      .Field<&Vector4::x>("x")
      .Field<&Vector4::y>("y")
      .Field<&Vector4::z>("z")
      .Field<&Vector4::w>("w")
      .Property<&Vector4::magnitude>("magnitude")
      .Static<&Vector4::Dot>("Dot");
  // min and max have getters alone; SetMinMax takes the place of their setters. Encapsulate is
  // bound with both its forms under one name, so a script can grow the box by a point or by
  // another box.
  exports.Class<Bounds>("engine.Bounds")
      .Constructor<Vector3, Vector3>()
      .Field<&Bounds::center>("center")
      .Field<&Bounds::extents>("extents")
      .Property<static_cast<Vector3 (Bounds::*)() const>(&Bounds::size), static_cast<void (Bounds::*)(Vector3)>(&Bounds::size)>(
          "size")
      .Property<&Bounds::min>("min")
      .Property<&Bounds::max>("max")
      .Method<&Bounds::SetMinMax>("SetMinMax")
      .Overloads<static_cast<void (Bounds::*)(Vector3)>(&Bounds::Encapsulate),
                 static_cast<void (Bounds::*)(const Bounds&)>(&Bounds::Encapsulate)>("Encapsulate")
      .Method<&Bounds::Expand>("Expand")
      .Method<&Bounds::Contains>("Contains")
      .Method<&Bounds::Intersects>("Intersects");
  // An enum has no instances to build, so its values are bound as constants of a class.
  exports.Class<Space>("engine.Space").Constant<Space::World>("World").Constant<Space::Self>("Self");
  exports.Class<Random>("engine.Random")
      .Static<&Random::InitState>("InitState")
      .StaticProperty<&RandomValue>("value")
      .Static<&RandomRange>("Range");
  // Has no constructor here; a script can read a collision it is given but not make one.
  exports.Class<Collision>("engine.Collision")
      .Field<&Collision::collider>("collider")
      .Field<&Collision::relativeVelocity>("relativeVelocity")
      .Property<&Collision::transform>("transform")
      .Property<&Collision::gameObject>("gameObject");
  // Adds nothing to what it inherits from Renderer; the type itself is what scripts can tell
  // apart.
  exports.Class<MeshRenderer>("engine.MeshRenderer").Base<Renderer>();
  exports.Class<SpriteRenderer>("engine.SpriteRenderer")
      .Base<Renderer>()
      .Field<&SpriteRenderer::sprite>("sprite")
      .Field<&SpriteRenderer::color>("color")
      .Field<&SpriteRenderer::flipX>("flipX")
      .Field<&SpriteRenderer::flipY>("flipY");
}
