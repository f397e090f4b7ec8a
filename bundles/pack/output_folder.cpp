/*
 * Builds a new output in a staging folder beside the target and then renames it into place. The
 * constructor checks the target and creates the folder, Write fills it and Commit swaps it in, so
 * files must be written before Commit. staging_ changes meaning in Commit: first it names the new
 * output, after an exchange the old one, which is then deleted. committed_ tells the destructor
 * whether the folder is still its to remove.
 */
#include "bundles/pack/output_folder.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "engine/bundle/atomic_file.h"
#include "engine/error.h"

namespace pack {
namespace fs = std::filesystem;
using engine::HostError;
namespace {

constexpr char kBundleMagic[8] = {'O', 'R', 'B', 'B', 'N', 'D', 'L', '\0'};

bool IsBundleFile(const fs::path& path) {
  char head[sizeof kBundleMagic] = {};
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened or is shorter than eight bytes fails the read and counts as
  // foreign.
  return in.read(head, sizeof head) && std::memcmp(head, kBundleMagic, sizeof head) == 0;
}

// Refuses an existing output that holds anything an earlier pack did not write.
void CheckReplaceable(const fs::path& out) {
  std::error_code ec;
  auto status = fs::status(out, ec);
  if (!fs::exists(status)) return;
  if (!fs::is_directory(status)) throw HostError(out.string() + " exists and is not a folder; give a folder for the output");
  for (fs::recursive_directory_iterator it(out, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_directory(ec)) continue;
    if (it->is_symlink(ec) || !it->is_regular_file(ec) || !IsBundleFile(it->path()))
      throw HostError(out.string() + " holds " + it->path().string() +
                      ", which orbhost pack did not write; give an empty or new output folder (nothing was written)");
  }
  if (ec) throw HostError("cannot read " + out.string() + ": " + ec.message());
}

}  // namespace

OutputFolder::OutputFolder(const std::string& outDir) : given_(outDir) {
  std::error_code ec;
  out_ = fs::absolute(outDir, ec).lexically_normal();
  if (out_.filename().empty()) out_ = out_.parent_path();  // "out/" names the folder "out"
  if (!ec && fs::exists(out_, ec)) out_ = fs::canonical(out_, ec);  // replace the folder a link points to, not the link
  if (ec) throw HostError("cannot resolve " + outDir + ": " + ec.message());
  CheckReplaceable(out_);
  if (out_.has_parent_path()) fs::create_directories(out_.parent_path(), ec);
  if (ec) throw HostError("cannot create the folder of " + outDir + ": " + ec.message());
  // A sibling of the output is normally on the same file system, which rename needs.
  staging_ = engine::TempPathFor(out_.string());
  // create_directory returns false without an error when the folder is already there, so both are
  // tested. This has to stay the last step that can throw: a throwing constructor runs no
  // destructor to remove the folder.
  if (!fs::create_directory(staging_, ec) || ec)
    throw HostError("cannot create " + staging_.string() + ": " + (ec ? ec.message() : "it exists"));
}

OutputFolder::~OutputFolder() {
  std::error_code ec;
  if (!committed_) fs::remove_all(staging_, ec);
}

void OutputFolder::Write(const std::string& name, std::string_view bytes) {
  fs::path path = staging_ / name;
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a full disk shows in the stream state tested next.
  out.close();
  if (ec || !out) throw HostError("cannot write " + path.string() + " (nothing of the output was replaced)");
}

void OutputFolder::Commit() {
  std::error_code ec;
  if (!fs::exists(out_, ec)) {
    if (::rename(staging_.c_str(), out_.c_str()) != 0)
      throw HostError("cannot move " + staging_.string() + " to " + out_.string() + ": " + std::strerror(errno));
  } else if (::renameat2(AT_FDCWD, staging_.c_str(), AT_FDCWD, out_.c_str(), RENAME_EXCHANGE) != 0) {
    // EINVAL and ENOSYS mean the file system or kernel offers no exchange; other errors are real
    // failures.
    if (errno != EINVAL && errno != ENOSYS)
      throw HostError("cannot put the new output in place of " + out_.string() + ": " + std::strerror(errno));
    // No atomic exchange here: move the old output aside, then the new one in.
    fs::path old = engine::TempPathFor(out_.string());
    if (::rename(out_.c_str(), old.c_str()) != 0)
      throw HostError("cannot move the old " + out_.string() + " aside: " + std::strerror(errno));
    if (::rename(staging_.c_str(), out_.c_str()) != 0) {
      // Saved because the rename back may change errno.
      int err = errno;
      ::rename(old.c_str(), out_.c_str());
      throw HostError("cannot move " + staging_.string() + " to " + out_.string() + ": " + std::strerror(err));
    }
    // staging_ now names the old output, as after an exchange, so one remove_all below serves both
    // ways.
    staging_ = old;
  }
  committed_ = true;
  engine::SyncFolder(out_.parent_path().empty() ? "." : out_.parent_path().string());
  fs::remove_all(staging_, ec);  // after an exchange it holds the old output
}

}  // namespace pack
