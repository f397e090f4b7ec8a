/*
 * Maps a failure type to the constant row that says which text keys go with it and which action
 * follows. Lookup is a linear scan, and the last row, whose type is empty, answers for types that
 * are not listed.
 */
#include "boot/error_break_table.h"

#include <array>

namespace {

// "UpdatePackage" builds its text from two keys (VersionUpdater::ErrorBreak); "QuickLogin" is the
// channel login's failure, which the boot offers to retry.
const std::array<ErrorBreakRow, 15> kRows{{
    {"CheckServerState", "101", true, "base_check_account_server_error", false, "base_retry", false, ErrorAction::Restart},
    {"ServerStateDown", "", false, "base_server_maintenance", false, "base_retry", false, ErrorAction::Restart},
    {"UpdatePackage", "", false, "", false, "base_update", false, ErrorAction::UpdateRestart},
    {"DeleteAccount", "", false, "该账号已经注销，请卸载游戏", true, "账号删除", true, ErrorAction::Quit},
    {"DownloadAssetManifest", "201", false, "base_check_asset_error", false, "base_retry", false, ErrorAction::DownloadAssetManifest},
    {"LoadAssetManifest", "", false, "base_check_asset_error", false, "base_retry", false, ErrorAction::LoadAssetManifest},
    {"DownloadAsset", "202", false, "base_download_asset_error", false, "base_retry", false, ErrorAction::DownloadAsset},
    {"UnpackAsset", "", false, "base_upack_asset_error", false, "base_retry", false, ErrorAction::UnpackAsset},
    {"LoadAsset", "", false, "base_load_asset_error", false, "base_retry", false, ErrorAction::LoadAsset},
    {"DownloadLuaManifest", "203", false, "base_check_script_error", false, "base_retry", false, ErrorAction::DownloadLuaManifest},
    {"LoadLuaManifest", "", false, "base_check_script_error", false, "base_retry", false, ErrorAction::LoadLuaManifest},
    {"DownloadLua", "203", false, "base_download_script_error", false, "base_retry", false, ErrorAction::DownloadLua},
    {"LoadLua", "", false, "base_load_script_error", false, "base_retry", false, ErrorAction::LoadLua},
    {"QuickLogin", "", false, "base_login_error", false, "base_retry", false, ErrorAction::LoginRestart},
    {"", "", false, "", false, "base_confirm", false, ErrorAction::Quit},
}};

}  // namespace

// The comparison is exact and case-sensitive, and the first match wins, so a second row with the
// same type would never be returned. "DownloadLua", for example, gives the row with "203" and
// ErrorAction::DownloadLua.
const ErrorBreakRow& FindErrorBreakRow(const std::string& type) {
  for (const auto& row : kRows)
    if (row.type == type) return row;
  // An unlisted type gets the "base_confirm" row with ErrorAction::Quit, so that row must stay
  // last: add new rows above it and raise the array size by the same number, since a spare blank
  // row at the end would become the fallback.
  return kRows.back();
}
