/*
 * Ties C++ classes and members to the strings that scene data knows them by. Each Register call
 * names a class, and the calls chained to it name member pointers: references that a scene fills
 * with its own objects, plain values, and methods that can be called as messages. The strings are
 * the contract with the scenes, so a C++ member can be renamed freely while its string stays as it
 * is.
 */
#include "boot/screen_classes.h"

#include "boot/cn_loading.h"
#include "boot/cn_loading_policy.h"
#include "boot/load_login.h"
#include "boot/version_updater.h"
#include "boot/version_updater_dialog.h"
#include "boot/version_updater_fields.h"
#include "engine/registry.h"

void RegisterBootScreenClasses() {
  // One registry serves the whole process, and the test fixtures call this function before each
  // test, so registering the same names again has to work.
  auto& registry = engine::ClassRegistry::Instance();
  registry.Register<VersionUpdaterDialog>("VersionUpdaterDialog")
      .Reference("btn1", &VersionUpdaterDialog::btn1)
      .Reference("btn2", &VersionUpdaterDialog::btn2)
      .Reference("textLabel", &VersionUpdaterDialog::textLabel)
      .Reference("alphaTweener", &VersionUpdaterDialog::alphaTweener)
      .Reference("scaleTweener", &VersionUpdaterDialog::scaleTweener)
      .Message("Hide", &VersionUpdaterDialog::Hide);
  registry.Register<CNLoading>("CNLoading")
      .Reference("label1", &CNLoading::label1)
      .Reference("label3", &CNLoading::label3)
      .Reference("checkIconObj", &CNLoading::checkIconObj)
      .Reference("updateDialog", &CNLoading::updateDialog)
      .Reference("termsObj", &CNLoading::termsObj)
      .Reference("sixteenObj", &CNLoading::sixteenObj)
      .Reference("btnSixteen", &CNLoading::btnSixteen)
      .Reference("obj_textAndroid", &CNLoading::obj_textAndroid)
      .Reference("obj_textIOS", &CNLoading::obj_textIOS)
      .Field("agree", &CNLoading::agree)
      .Message("PolicyClick", &CNLoading::PolicyClick)
      .Message("EnterClick", &CNLoading::EnterClick)
      .Message("CheckClick", &CNLoading::CheckClick);
  registry.Register<CNLoadingPolicy>("CNLoadingPolicy")
      .Reference("yesBtnObj", &CNLoadingPolicy::yesBtnObj)
      .Reference("noBtnObj", &CNLoadingPolicy::noBtnObj);
  registry.Register<LoadLogin>("LoadLogin");
  // The updater's plain settings come in one call from the kVersionUpdaterSettings table, while
  // its references and handlers are listed one by one.
  registry.Register<VersionUpdater>("VersionUpdater")
      .Fields(kVersionUpdaterSettings)
      .Reference("progressWidget", &VersionUpdater::progressWidget)
      .Reference("infoLabel", &VersionUpdater::infoLabel)
      .Reference("versionLabel", &VersionUpdater::versionLabel)
      .Reference("feedbackObj", &VersionUpdater::feedbackObj)
      .Reference("dialog", &VersionUpdater::dialog)
      .Reference("testChosenObj", &VersionUpdater::testChosenObj)
      .Message("Load", &VersionUpdater::Load)
      .Message("SetFinished", &VersionUpdater::SetFinished)
      .Message("ClickDev", &VersionUpdater::ClickDev)
      .Message("ClickAlpha", &VersionUpdater::ClickAlpha)
      .Message("ClickDis", &VersionUpdater::ClickDis)
      .Message("ClickClearCache", &VersionUpdater::ClickClearCache)
      .Message("FeedbackClick", &VersionUpdater::FeedbackClick);
}
