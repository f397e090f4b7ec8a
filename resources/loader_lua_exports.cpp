// The loaders of resources/ as Lua sees them: PrefabLoader, LocalDataLoader and NativeCacheUtil.
#include "luabridge/exports.h"
#include "resources/local_data_loader.h"
#include "resources/native_cache_util.h"
#include "resources/prefab_loader.h"

// The quoted names are what scripts use, and the member pointers are resolved when this is
// compiled. Renaming a C++ member therefore leaves scripts working as long as its string stays the
// same.
void ExportResourceLoaderClasses(lua::Exports& exports) {
  exports.Class<PrefabLoader>("PrefabLoader")
      .Base<engine::MonoBehaviour>()
      .Static<&PrefabLoader::resolveBundleName>("resolveBundleName")
      .Static<&PrefabLoader::GetFromBundle>("GetFromBundle")
      .Static<&PrefabLoader::Get>("Get")
      .Static<&PrefabLoader::LoadFromBundle>("LoadFromBundle")
      .Static<&PrefabLoader::Load>("Load")
      .Static<&PrefabLoader::ReloadBundle>("ReloadBundle");
  // The fields and StartLoad are exposed together so that a script can change the name or the
  // actions of a loader and start it again, for instance one that stayed alive after a failure.
  exports.Class<LocalDataLoader>("LocalDataLoader")
      .Base<engine::MonoBehaviour>()
      .Field<&LocalDataLoader::name>("name")
      .Field<&LocalDataLoader::loadEnd>("loadEnd")
      .Field<&LocalDataLoader::loadFailed>("loadFailed")
      .Static<&LocalDataLoader::Load>("Load")
      .Method<&LocalDataLoader::StartLoad>("StartLoad");
  // This class has no component base, as scripts reach it through static members alone. CACHE_ROOT
  // is bound with a getter and no setter.
  exports.Class<NativeCacheUtil>("NativeCacheUtil")
      .StaticProperty<&NativeCacheUtil::CACHE_ROOT>("CACHE_ROOT")
      .Static<&NativeCacheUtil::ReadText>("ReadText")
      .Static<&NativeCacheUtil::WriteText>("WriteText")
      .Static<&NativeCacheUtil::ReadChatText>("ReadChatText")
      .Static<&NativeCacheUtil::WriteChatText>("WriteChatText")
      .Static<&NativeCacheUtil::TouchDirectory>("TouchDirectory")
      .Static<&NativeCacheUtil::TouchFile>("TouchFile");
}
