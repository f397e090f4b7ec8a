// Lua's view of the content classes: loaders, tweens, atlases and sprites, textures and
// materials, object templates and the skeleton runtime.
#include "engine/application.h"
#include "lua_host/tests/lua_host_fixture.h"
#include "skeleton/classes.h"
#include "ui/tween_classes.h"
#include "uikit/classes.h"

namespace {

using luahost::testing::LuaHostTest;

class ContentExports : public LuaHostTest {
 protected:
  void SetUp() override {
    LuaHostTest::SetUp();
    // AddComponent looks classes up by name, so the kits register theirs before the tests' scripts
    // run.
    ui::RegisterUiKitClasses();
    skel::RegisterSkeletonClasses();
    RegisterTweenClasses();
    PackPlugins();
    SetUpState();
  }
  // pcall turns a raised error into a second result, which select picks. Code that succeeds gives
  // its own first return value instead, or '' when it returns nothing.
  std::string ErrorOf(const std::string& code) {
    return Eval<std::string>("select(2, pcall(function() " + code + " end)) or ''");
  }
};

TEST_F(ContentExports, EveryContentClassIsAtItsPath) {
  // A nested name such as ui.Tweener.Method also needs its outer tables; a missing one raises
  // instead of giving nil.
  for (const char* path :
       {"PrefabLoader", "LocalDataLoader", "NativeCacheUtil", "TweenIntText", "TweenLongText", "TweenProgress",
        "TweenSpineColor", "TweenSpineMaterialColor", "TweenTimeScale", "ui.Atlas", "ui.SpriteData", "ui.TweenColor",
        "ui.TweenPosition", "ui.TweenRotation", "ui.TweenTransform", "ui.Tweener.Method", "engine.Texture",
        "engine.Texture2D", "engine.Sprite", "engine.Material", "engine.Renderer", "engine.AnimationCurve",
        "engine.ObjectTemplate", "skel.Animation", "skel.AnimationState", "skel.Bone", "skel.Event", "skel.Skeleton",
        "skel.TrackEntry", "skel.SkeletonRenderer", "skel.SkeletonAnimation"})
    EXPECT_TRUE(Eval<bool>(std::string("type(") + path + ") == 'table'")) << path;
}

TEST_F(ContentExports, LoadersAndTheTextCacheAnswerLua) {
  EXPECT_EQ(Eval<std::string>("PrefabLoader.resolveBundleName('prefab_character_a3')"), "prefab_character_1");
  // This name has 17 characters, so the one after the prefix is missing.
  EXPECT_THAT(ErrorOf("PrefabLoader.resolveBundleName('prefab_character_')"), ::testing::HasSubstr("18 characters"));
  Run("NativeCacheUtil.WriteChatText('me', 'you', 'hi')");
  EXPECT_EQ(Eval<std::string>("NativeCacheUtil.ReadChatText('me', 'you')"), "hi");
  EXPECT_EQ(Eval<std::string>("NativeCacheUtil.ReadText(nil)"), "");
  // A name holding path separators could lead out of the cache folder, so it is refused with an
  // error.
  EXPECT_THAT(ErrorOf("NativeCacheUtil.WriteChatText('me', '../../prefs.sqlite3', 'x')"),
              ::testing::HasSubstr("one plain name"));
  EXPECT_EQ(Eval<std::string>("NativeCacheUtil.CACHE_ROOT"), engine::Application::persistentDataPath() + "/Cache/");
}

// Durations of 0 put the end values in place at once, so no frames are run. The long target is
// passed as text because 9007199254740993 is 2^53 + 1, which a Lua number cannot hold.
TEST_F(ContentExports, TweensTakeTheirValuesFromLua) {
  Run(R"(
    local go = engine.GameObject('gold')
    label = go:AddComponent('ui.Label')
    tween = TweenLongText.Begin(go, 0, '{0}', '1', '9007199254740993')
    tween.from = 'abc'
    fromText = tween.from
    int = TweenIntText.Begin(go, 0, '{0:D}', 0, 2147483647)
    sprite = go:AddComponent('ui.Sprite')
    atlasGo = engine.GameObject('atlas')
    atlas = atlasGo:AddComponent('ui.Atlas')
    local d = ui.SpriteData()
    d.name = 'icon' d.width = 8 d.height = 4 d.paddingLeft = 2
    atlas.spriteList = {d}
    sprite.atlas = atlas
    sprite.spriteName = 'icon'
    sprite:MakePixelPerfect()
  )");
  // 'abc' is no number, so the start given to Begin remains.
  EXPECT_EQ(Eval<std::string>("fromText"), "1");
  // Both tweens write the same label and the int tween began last.
  EXPECT_EQ(Eval<std::string>("label.text"), "2147483647");
  // MakePixelPerfect adds the padding: 8 wide plus 2 on the left is 10.
  EXPECT_EQ(Eval<int>("sprite.width"), 10);
  EXPECT_EQ(Eval<std::string>("sprite.atlasName"), "atlas");
  EXPECT_EQ(Eval<int>("atlas:GetSprite('icon').width"), 8);
  EXPECT_TRUE(Eval<bool>("atlas:GetSprite('none') == nil"));
  // Left out of the exports: the time-scale tween's volume and the colour tweens' color.
  EXPECT_THAT(ErrorOf("return TweenTimeScale.Begin(engine.GameObject('t'), 1, 0).volume"), ::testing::HasSubstr("volume"));
  EXPECT_THAT(ErrorOf("return TweenSpineColor.Begin(engine.GameObject('c'), 1, Color(1, 1, 1, 1)).color"),
              ::testing::HasSubstr("color"));
}

// The steps feed one another: a PNG is made from a texture, loaded back, put on a material and
// given to the skeleton.
TEST_F(ContentExports, TexturesMaterialsAndSkeletonsWorkFromLua) {
  Run(R"(
    tex = engine.Texture2D(2, 2)
    tex:SetPixel(1, 1, engine.Color32(10, 20, 30, 40))
    tex:Apply()
    png = tex:EncodeToPNG()
    back = engine.Texture2D.FromPNG('back', png)
    mat = engine.Material('m')
    mat.mainTexture = back
    local go = engine.GameObject('hero')
    anim = go:AddComponent('skel.SkeletonAnimation')
    anim:Initialize(skel.SkeletonData.Parse('{"bones": [{"name": "root"}], "animations": {"idle": {"duration": 1}}}'))
    anim.sharedMaterials = {mat}
    completes = 0
    local entry = anim.state:SetAnimation(0, 'idle', false)
    entry.Complete = function(e) completes = completes + 1 end
    anim.state:Update(2)
    TweenSpineMaterialColor.Begin(go, 0, Color(1, 0, 0, 1))
    TweenSpineColor.Begin(go, 0, Color(0, 1, 0, 1))
  )");
  EXPECT_EQ(Eval<int>("back:GetPixel(1, 1).b"), 30);
  EXPECT_EQ(Eval<int>("mat.mainTexture.width"), 2);
  // Update(2) passes the end of the one-second animation, which does not loop.
  EXPECT_EQ(Eval<int>("completes"), 1);
  // The two tweens have different targets: red goes to the material, leaving its g at 0, and green
  // to the skeleton, leaving its g at 1.
  EXPECT_EQ(Eval<double>("mat.color.g"), 0.0);
  EXPECT_EQ(Eval<double>("anim.skeleton.g"), 1.0);
  EXPECT_EQ(Eval<std::string>("anim.skeleton:FindBone('root').name"), "root");
  EXPECT_THAT(ErrorOf("anim.state:SetAnimation(0, 'fly', true)"), ::testing::HasSubstr("no animation named 'fly'"));
}

}  // namespace
