/*
 * Gives each object the next id and a liveness record that its destructor nulls.
 */
#include "engine/object.h"

namespace engine {
namespace {
int nextInstanceId = 1;
}

Object::Object() : id_(nextInstanceId++), liveness_(std::make_shared<Liveness>(Liveness{this})) {}

Object::~Object() { liveness_->object = nullptr; }

}  // namespace engine
