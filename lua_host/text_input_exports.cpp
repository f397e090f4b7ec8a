// The text-entry platform classes as Lua sees them: the engine's on-screen keyboard
// (engine.TouchScreenKeyboard, opened with the text and the usual options in order), the UI
// kit's event camera with its control schemes, its event listener (callbacks per event), key
// navigation and the kit's plain input field.
#include <memory>
#include <optional>
#include <string>

#include "engine/camera.h"
#include "engine/input.h"
#include "lua_host/export_list.h"
#include "luabridge/math_types.h"
#include "uikit/event_camera.h"
#include "uikit/event_listener.h"
#include "uikit/input_field.h"
#include "uikit/label.h"
#include "uikit/key_navigation.h"

using engine::TouchScreenKeyboard;

namespace {

// Flattens the keyboard's Options struct into positional arguments, so Lua can open a keyboard
// without building a struct. Each argument after the text is optional and independent of the
// others. With text "hi", no type and autocorrection false, the result is keyboardType 0,
// autocorrection false, and multiline, secure and alert all false.
std::shared_ptr<TouchScreenKeyboard> OpenKeyboard(const std::string& text, std::optional<int> type,
                                                  std::optional<bool> autocorrection, std::optional<bool> multiline,
                                                  std::optional<bool> secure, std::optional<bool> alert,
                                                  std::optional<std::string> placeholder) {
  TouchScreenKeyboard::Options o;
  // value_or replaces only a missing value; a false or 0 that was passed in is kept.
  // Autocorrection is the one switch here whose default is true, so a caller who wants it off has
  // to pass false explicitly.
  o.keyboardType = type.value_or(0);
  o.autocorrection = autocorrection.value_or(true);
  o.multiline = multiline.value_or(false);
  o.secure = secure.value_or(false);
  o.alert = alert.value_or(false);
  o.textPlaceholder = placeholder.value_or("");
  // The options are not used after this call, so they are moved and the placeholder string need
  // not be copied. The shared pointer goes straight back to the caller, and nothing here keeps a
  // second handle.
  return TouchScreenKeyboard::Open(text, std::move(o));
}

void ExportKeyboard(lua::Exports& exports) {
  // hideInput, text and active each use one C++ name for both reader and writer, so the casts pick
  // the overloads: getter first, setter second. A cast must match the signature exactly, including
  // const and the by-value string of the text setter; changing either in the engine header stops
  // this from compiling. visible, done and wasCanceled are given without a setter.
  exports.Class<TouchScreenKeyboard>("engine.TouchScreenKeyboard")
      .Static<&OpenKeyboard>("Open")
      .StaticProperty<static_cast<bool (*)()>(&TouchScreenKeyboard::hideInput),
                      static_cast<void (*)(bool)>(&TouchScreenKeyboard::hideInput)>("hideInput")
      .StaticProperty<&TouchScreenKeyboard::visible>("visible")
      .Property<static_cast<const std::string& (TouchScreenKeyboard::*)() const>(&TouchScreenKeyboard::text),
                static_cast<void (TouchScreenKeyboard::*)(std::string)>(&TouchScreenKeyboard::text)>("text")
      .Property<static_cast<bool (TouchScreenKeyboard::*)() const>(&TouchScreenKeyboard::active),
                static_cast<void (TouchScreenKeyboard::*)(bool)>(&TouchScreenKeyboard::active)>("active")
      .Property<&TouchScreenKeyboard::done>("done")
      .Property<&TouchScreenKeyboard::wasCanceled>("wasCanceled");
}

void ExportEventSystem(lua::Exports& exports) {
  using ui::EventCamera;
  // Gives scripts named values to compare with, or assign to, EventCamera.currentScheme, whose
  // accessors below use this same enumeration.
  exports.Class<ui::ControlScheme>("ui.ControlScheme")
      .Constant<ui::ControlScheme::Mouse>("Mouse")
      .Constant<ui::ControlScheme::Touch>("Touch")
      .Constant<ui::ControlScheme::Controller>("Controller");
  // The use flags and the submit and cancel keys are data members of one camera, so they are set
  // per instance. selectedObject, hoveredObject, currentScheme, currentKey and lastHit are static
  // and shared by all cameras, so a script that assigns selectedObject changes it for the whole
  // interface.
  exports.Class<EventCamera>("ui.EventCamera")
      .Base<engine::MonoBehaviour>()
      .Field<&EventCamera::eventReceiverMask>("eventReceiverMask")
      .Field<&EventCamera::useMouse>("useMouse")
      .Field<&EventCamera::useTouch>("useTouch")
      .Field<&EventCamera::useKeyboard>("useKeyboard")
      .Field<&EventCamera::submitKey0>("submitKey0")
      .Field<&EventCamera::submitKey1>("submitKey1")
      .Field<&EventCamera::cancelKey0>("cancelKey0")
      .Field<&EventCamera::cancelKey1>("cancelKey1")
      .Property<&EventCamera::cachedCamera>("cachedCamera")
      .StaticProperty<&EventCamera::current>("current")
      .Static<&EventCamera::FindCameraForLayer>("FindCameraForLayer")
      .StaticProperty<static_cast<engine::GameObject* (*)()>(&EventCamera::selectedObject),
                      static_cast<void (*)(engine::GameObject*)>(&EventCamera::selectedObject)>("selectedObject")
      .StaticProperty<&EventCamera::hoveredObject>("hoveredObject")
      .StaticProperty<static_cast<ui::ControlScheme (*)()>(&EventCamera::currentScheme),
                      static_cast<void (*)(ui::ControlScheme)>(&EventCamera::currentScheme)>("currentScheme")
      .StaticProperty<static_cast<engine::KeyCode (*)()>(&EventCamera::currentKey),
                      static_cast<void (*)(engine::KeyCode)>(&EventCamera::currentKey)>("currentKey")
      .StaticProperty<&EventCamera::lastHit>("lastHit")
      .Static<&EventCamera::GetKeyDown>("GetKeyDown")
      .Static<&EventCamera::GetKeyUp>("GetKeyUp");
  // No constructor is registered, so Get is the way offered here to reach a listener. The
  // callbacks are plain fields with no setter function in between.
  exports.Class<ui::EventListener>("ui.EventListener")
      .Base<engine::MonoBehaviour>()
      .Static<&ui::EventListener::Get>("Get")
      .Field<&ui::EventListener::onHover>("onHover")
      .Field<&ui::EventListener::onPress>("onPress")
      .Field<&ui::EventListener::onSelect>("onSelect")
      .Field<&ui::EventListener::onClick>("onClick")
      .Field<&ui::EventListener::onDrag>("onDrag")
      .Field<&ui::EventListener::onKey>("onKey");
  exports.Class<ui::KeyNavigation>("ui.KeyNavigation")
      .Base<engine::MonoBehaviour>()
      .Field<&ui::KeyNavigation::onUp>("onUp")
      .Field<&ui::KeyNavigation::onDown>("onDown")
      .Field<&ui::KeyNavigation::onLeft>("onLeft")
      .Field<&ui::KeyNavigation::onRight>("onRight");
}

// Registers the input field. Its value and isSelected go through member functions, so a write from
// Lua runs the field's own setter code, while characterLimit, onChange and onSubmit are written
// directly as data.
void ExportInputField(lua::Exports& exports) {
  using ui::InputField;
  exports.Class<InputField>("ui.InputField")
      .Base<engine::MonoBehaviour>()
      .StaticProperty<&InputField::current>("current")
      .Field<&InputField::label>("label")
      .Field<&InputField::characterLimit>("characterLimit")
      .Field<&InputField::onChange>("onChange")
      .Field<&InputField::onSubmit>("onSubmit")
      .Property<static_cast<const std::string& (InputField::*)() const>(&InputField::value),
                static_cast<void (InputField::*)(std::string)>(&InputField::value)>("value")
      .Property<static_cast<bool (InputField::*)() const>(&InputField::isSelected),
                static_cast<void (InputField::*)(bool)>(&InputField::isSelected)>("isSelected")
      .Method<&InputField::Submit>("Submit");
}

}  // namespace

// Sits outside the unnamed namespace because other source files have to link to it; the three
// helpers stay private to this one. They share nothing but the exports object.
void ExportTextInputClasses(lua::Exports& exports) {
  ExportKeyboard(exports);
  ExportEventSystem(exports);
  ExportInputField(exports);
}
