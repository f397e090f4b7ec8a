// The rows of VersionUpdater::ErrorBreak: for each error type, the analytics it sends, the
// dialog's text and button, and what the button does. Plain data; any thread.
#pragma once

#include <string>

enum class ErrorAction {
  Restart,        // clear the special server URL, start the boot again from consent
  UpdateRestart,  // open the update page, then start again from consent
  LoginRestart,   // start again from consent (the channel login failed)
  Quit,
  DownloadAssetManifest,
  LoadAssetManifest,
  DownloadAsset,
  UnpackAsset,
  LoadAsset,
  DownloadLuaManifest,
  LoadLuaManifest,
  DownloadLua,
  LoadLua,
};

struct ErrorBreakRow {
  std::string type;        // empty: the row of every other type
  std::string failCode;    // the "httpfail" step code; empty: none
  bool accountFail;        // sends "account_fail" and the account-failure attribution token
  std::string textKey;     // localised and followed by the error text; see the flags
  bool fixedText;          // textKey is the text itself, without the error
  std::string buttonKey;   // localised
  bool fixedButton;        // buttonKey is the text itself
  ErrorAction action;
};

// The row of `type`; the last row ("Unknown Error : ", quit) for a type not in the table.
const ErrorBreakRow& FindErrorBreakRow(const std::string& type);
