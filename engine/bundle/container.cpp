/*
 * Packs named assets into one bundle file and reads them back. A file is a header, an entry table
 * and a data region, and table offsets count from the start of that region. Parse checks sizes,
 * bounds, names and compressed frame headers up front without decompressing; Read then expands one
 * entry on demand and relies on those checks. For writing, BundleWriter::Add gathers data and
 * entries, and Finish passes them to Serialize, whose field order and widths must mirror Parse.
 */
#include "engine/bundle/container.h"

#include <zstd.h>

#include <algorithm>
#include <cstring>
#include <set>

namespace engine {
namespace {

constexpr char kMagic[8] = {'O', 'R', 'B', 'B', 'N', 'D', 'L', '\0'};

// Reads big-endian numbers and text from one slice of the file, moving forward. Each read is
// checked against the slice's end, so a bad length in the header or table throws instead of
// running into the next region. It keeps a reference, so the bytes must outlive it.
class Reader {
 public:
  Reader(const std::string& bytes, std::size_t begin, std::size_t end) : bytes_(bytes), pos_(begin), end_(end) {}
  std::uint64_t Uint(int width, const char* what) {
    Need(static_cast<std::size_t>(width), what);
    std::uint64_t v = 0;
    // The first byte is the most significant: bytes 0x01 0x2c give 1, then 1 * 256 + 44 = 300.
    for (int i = 0; i < width; ++i) v = (v << 8) | static_cast<unsigned char>(bytes_[pos_++]);
    return v;
  }
  std::string Text(std::size_t size, const char* what) {
    Need(size, what);
    std::string out = bytes_.substr(pos_, size);
    pos_ += size;
    return out;
  }
  std::size_t pos() const { return pos_; }

 private:
  void Need(std::size_t n, const char* what) {
    // Compares with what is left instead of adding to pos_, as a huge n could overflow the sum.
    // pos_ never passes end_, so the subtraction cannot wrap.
    if (end_ - pos_ < n) throw BundleFormatError(std::string("truncated ") + what);
  }
  const std::string& bytes_;
  std::size_t pos_;
  std::size_t end_;
};

// The inverse of Reader::Uint: 300 at width 2 becomes 0x01 0x2c. Bits above the width are dropped,
// so callers must keep values within it.
void PutUint(std::string& out, std::uint64_t v, int width) {
  for (int i = width - 1; i >= 0; --i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// Two entries sharing stored bytes would let a small file stand for many large assets.
void CheckNoOverlap(const std::vector<BundleEntry>& entries) {
  // Empty entries occupy no bytes and may share an offset with another, so they are left out.
  std::vector<const BundleEntry*> byOffset;
  for (const auto& e : entries)
    if (e.storedSize > 0) byOffset.push_back(&e);
  std::sort(byOffset.begin(), byOffset.end(), [](const auto* a, const auto* b) { return a->offset < b->offset; });
  // Once sorted by offset, comparing neighbours is enough: if any two ranges overlap, some
  // adjacent pair does too. A range of 10 bytes at 0 clashes with one at 8 but not with one at 10.
  // The sum cannot wrap, because Parse has already placed each range inside the data.
  for (std::size_t i = 1; i < byOffset.size(); ++i)
    if (byOffset[i - 1]->offset + byOffset[i - 1]->storedSize > byOffset[i]->offset)
      throw BundleFormatError("entries '" + byOffset[i - 1]->path + "' and '" + byOffset[i]->path + "' overlap");
}

// The most raw bytes one stored byte of a zstd frame can stand for: a block repeating one byte
// (3-byte header + the byte) yields at most 128 KiB, and no other block does better.
constexpr std::uint64_t kMaxZstdRatio = (128 * 1024) / 4;

// Reads only the frame's headers: whether the stored bytes are one zstd frame that declares
// exactly the entry's raw size, and whether that many bytes could come out of them at all.
void CheckFrame(const BundleEntry& e, const char* stored) {
  // The frame must end exactly where the entry does, so trailing bytes or a second frame are
  // refused.
  std::size_t frame = ZSTD_findFrameCompressedSize(stored, e.storedSize);
  if (ZSTD_isError(frame) || frame != e.storedSize)
    throw BundleFormatError("entry '" + e.path + "' is not one complete compressed frame");
  unsigned long long content = ZSTD_getFrameContentSize(stored, e.storedSize);
  if (content == ZSTD_CONTENTSIZE_UNKNOWN || content == ZSTD_CONTENTSIZE_ERROR)
    throw BundleFormatError("entry '" + e.path + "' has a compressed frame without its content size");
  if (content != e.rawSize)
    throw BundleFormatError("entry '" + e.path + "' declares " + std::to_string(e.rawSize) + " bytes but its frame holds " +
                            std::to_string(content));
  // 1 MiB divided by 32768 is 32, so such an entry needs at least 32 stored bytes. This bounds
  // what Read will allocate for a tiny entry. Dividing, instead of multiplying storedSize, avoids
  // overflow.
  if (e.rawSize / kMaxZstdRatio > e.storedSize)
    throw BundleFormatError("entry '" + e.path + "' declares more bytes than its " + std::to_string(e.storedSize) +
                            " compressed bytes can hold");
}

// Gives each thread its own decompression context, reused between calls and freed when the thread
// ends. A context cannot serve two decompressions at once, so sharing one would break parallel
// Reads.
ZSTD_DCtx* ThreadDecoder() {
  struct Holder {
    ZSTD_DCtx* ctx = ZSTD_createDCtx();
    ~Holder() { ZSTD_freeDCtx(ctx); }
  };
  thread_local Holder holder;
  return holder.ctx;
}

}  // namespace

// `file` must not be null. On success the container shares ownership of the bytes, which Read
// needs later; on any mismatch a BundleFormatError is thrown and no container results.
BundleContainer BundleContainer::Parse(std::shared_ptr<const std::string> file) {
  const std::string& bytes = *file;
  if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
    throw BundleFormatError("not a bundle file (no bundle header)");
  Reader header(bytes, sizeof kMagic, kHeaderSize);
  auto version = header.Uint(2, "header");
  if (version != kFormatVersion)
    throw BundleFormatError("unsupported bundle format version " + std::to_string(version) + " (this build reads " +
                            std::to_string(kFormatVersion) + ")");
  // Two bytes that Serialize writes as zero; they are skipped whatever they hold.
  header.Uint(2, "header");
  auto count = header.Uint(4, "header");
  auto tableSize = header.Uint(4, "header");
  auto dataSize = header.Uint(8, "header");
  if (count > kMaxEntries) throw BundleFormatError("too many entries (" + std::to_string(count) + ")");
  std::uint64_t rest = bytes.size() - kHeaderSize;
  // With 1000 bytes after the header and a table of 200, the data size must be exactly 800.
  // Testing the table size first keeps the subtraction from wrapping.
  if (tableSize > rest || dataSize != rest - tableSize)
    throw BundleFormatError("file size " + std::to_string(bytes.size()) + " does not match its header (truncated or padded)");

  BundleContainer out;
  out.dataStart_ = kHeaderSize + tableSize;
  Reader table(bytes, kHeaderSize, out.dataStart_);
  std::set<std::string_view> paths;
  // The smallest entry: a 2-byte path length, 1 path byte, a type length, a compression byte and
  // three 8-byte numbers, 29 in all. Ten entries thus need a table of at least 290 bytes, which
  // stops a false count from driving the reserve below.
  constexpr std::uint64_t kMinEntryBytes = 2 + 1 + 1 + 1 + 24;
  if (count * kMinEntryBytes > tableSize) throw BundleFormatError("entry table is too small for its entry count");
  out.entries_.reserve(static_cast<std::size_t>(count));
  std::uint64_t totalRaw = 0;
  for (std::uint64_t i = 0; i < count; ++i) {
    BundleEntry e;
    auto pathLen = table.Uint(2, "entry table");
    if (pathLen == 0) throw BundleFormatError("entry " + std::to_string(i) + " has an empty path");
    e.path = table.Text(pathLen, "entry table");
    e.type = table.Text(table.Uint(1, "entry table"), "entry table");
    auto compression = table.Uint(1, "entry table");
    if (compression > 1) throw BundleFormatError("entry '" + e.path + "' has unknown compression " + std::to_string(compression));
    e.compression = static_cast<BundleCompression>(compression);
    e.offset = table.Uint(8, "entry table");
    e.storedSize = table.Uint(8, "entry table");
    e.rawSize = table.Uint(8, "entry table");
    // Written as a subtraction because offset + storedSize could wrap around for huge values and
    // pass. An empty entry may sit right at the end of the data.
    if (e.offset > dataSize || e.storedSize > dataSize - e.offset)
      throw BundleFormatError("entry '" + e.path + "' lies outside the data");
    if (e.rawSize > kMaxAssetBytes) throw BundleFormatError("entry '" + e.path + "' is too large (" + std::to_string(e.rawSize) + " bytes)");
    if (e.compression == BundleCompression::Stored && e.storedSize != e.rawSize)
      throw BundleFormatError("entry '" + e.path + "' is stored but its sizes differ");
    totalRaw += e.rawSize;  // each term is capped, so the sum cannot wrap
    if (totalRaw > kMaxBundleRawBytes)
      throw BundleFormatError("the entries' raw sizes add up to more than a bundle may hold (" +
                              std::to_string(kMaxBundleRawBytes) + " bytes)");
    out.entries_.push_back(std::move(e));
  }
  // The entries must use up the table exactly, so a count that is too low is caught here.
  if (table.pos() != out.dataStart_) throw BundleFormatError("entry table has trailing bytes");
  // Done after the loop above because the set holds views into the path strings; moving an entry
  // into the vector could leave its view dangling.
  for (const auto& e : out.entries_)
    if (!paths.insert(e.path).second) throw BundleFormatError("duplicate entry '" + e.path + "'");
  CheckNoOverlap(out.entries_);
  // Must follow the bounds checks, since it reads frame headers at the entry's offset.
  for (const auto& e : out.entries_)
    if (e.compression == BundleCompression::Zstd) CheckFrame(e, bytes.data() + out.dataStart_ + e.offset);
  out.file_ = std::move(file);
  return out;
}

// Makes no bounds check of its own, so `entry` must come from this container. The result is a
// fresh copy that does not depend on the container.
std::string BundleContainer::Read(const BundleEntry& entry) const {
  const char* stored = file_->data() + dataStart_ + entry.offset;
  if (entry.compression == BundleCompression::Stored) return std::string(stored, entry.storedSize);
  std::string out(entry.rawSize, '\0');
  // The buffer is exactly rawSize long: a frame that yields more fails inside zstd, and one that
  // yields less is caught by the size comparison below.
  std::size_t n = ZSTD_decompressDCtx(ThreadDecoder(), out.data(), out.size(), stored, entry.storedSize);
  if (ZSTD_isError(n)) throw BundleFormatError("entry '" + entry.path + "' does not decompress: " + ZSTD_getErrorName(n));
  if (n != entry.rawSize) throw BundleFormatError("entry '" + entry.path + "' decompresses to the wrong size");
  return out;
}

void BundleWriter::Add(std::string path, std::string type, std::string_view bytes) {
  for (const auto& e : entries_)
    if (e.path == path) throw HostError("bundle already holds an asset named '" + path + "'");
  // The limits follow the table's field widths: a path length has 2 bytes and a type length 1. A
  // longer name would be written with a cut-off length, and what follows would be misread.
  if (path.empty() || path.size() > 0xffff) throw HostError("asset path must be 1 to 65535 bytes long");
  if (type.size() > 0xff) throw HostError("asset type name '" + type + "' is too long");
  if (bytes.size() > BundleContainer::kMaxAssetBytes) throw HostError("asset '" + path + "' is too large for a bundle");
  if (rawTotal_ + bytes.size() > BundleContainer::kMaxBundleRawBytes)
    throw HostError("asset '" + path + "' would take the bundle past " + std::to_string(BundleContainer::kMaxBundleRawBytes) +
                    " raw bytes; split the content into more bundles");
  rawTotal_ += bytes.size();
  // The offset is the data size before this asset's bytes are appended, so appending must come
  // after. The entry starts out as stored, with both sizes equal, and changes only if compression
  // pays off.
  BundleEntry e{std::move(path), std::move(type), BundleCompression::Stored, data_.size(), bytes.size(), bytes.size()};
  if (level_ > 0 && !bytes.empty()) {
    std::string packed(ZSTD_compressBound(bytes.size()), '\0');
    std::size_t n = ZSTD_compress(packed.data(), packed.size(), bytes.data(), bytes.size(), level_);
    if (ZSTD_isError(n)) throw HostError("cannot compress asset '" + e.path + "': " + ZSTD_getErrorName(n));
    // Compression is kept only when it saves space. An asset of 1000 bytes that packs to 400 gets
    // storedSize 400 and rawSize 1000; one that packs to 1000 or more falls through and is
    // appended raw. A level of 0 or less, or an empty asset, also ends there.
    if (n < bytes.size()) {
      packed.resize(n);
      e.compression = BundleCompression::Zstd;
      e.storedSize = n;
      data_ += packed;
      entries_.push_back(std::move(e));
      return;
    }
  }
  data_.append(bytes);
  entries_.push_back(std::move(e));
}

std::string BundleWriter::Finish() const { return BundleContainer::Serialize(entries_, data_); }

// Checks nothing itself: offsets and sizes must already describe `data`. The table is built first
// because the header in front of it records its length.
std::string BundleContainer::Serialize(const std::vector<BundleEntry>& entries, std::string_view data) {
  std::string table;
  for (const auto& e : entries) {
    PutUint(table, e.path.size(), 2);
    table += e.path;
    PutUint(table, e.type.size(), 1);
    table += e.type;
    PutUint(table, static_cast<std::uint8_t>(e.compression), 1);
    PutUint(table, e.offset, 8);
    PutUint(table, e.storedSize, 8);
    PutUint(table, e.rawSize, 8);
  }
  // The header is 8 + 2 + 2 + 4 + 4 + 8 = 28 bytes, and kHeaderSize must equal that, since Parse
  // starts the table there.
  std::string out(kMagic, sizeof kMagic);
  PutUint(out, kFormatVersion, 2);
  PutUint(out, 0, 2);
  PutUint(out, entries.size(), 4);
  PutUint(out, table.size(), 4);
  PutUint(out, data.size(), 8);
  out.reserve(out.size() + table.size() + data.size());
  out += table;
  out += data;
  return out;
}

}  // namespace engine
