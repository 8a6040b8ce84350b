#include "platform/resources/detail/mo_catalog.h"

#include <iconv.h>

#include <bit>
#include <cerrno>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/core/file_bytes.h"
#include "brackenmoor/platform/core/text.h"

namespace brackenmoor::platform::detail {
namespace {

constexpr std::uint32_t kMagic = 0x950412DE;
constexpr std::uint64_t kHeaderSize = 28;

class Reader {
 public:
  Reader(std::span<const std::uint8_t> bytes, std::string_view fileName)
      : _bytes(bytes), _fileName(fileName) {}

  [[noreturn]] void Fail(std::string_view why) const {
    throw FormatException(FromUtf8("The catalog '" + std::string(_fileName) +
                                   "' is malformed: " + std::string(why) + "."));
  }

  void ReadByteOrder() {
    if (_bytes.size() < kHeaderSize)
      Fail("it is shorter than a catalog header");
    const std::uint32_t little = Word(0);
    if (little == kMagic) {
      _bigEndian = false;
    } else if (__builtin_bswap32(little) == kMagic) {
      _bigEndian = true;
    } else {
      Fail("it does not start with the catalog magic number");
    }
  }

  // The 32-bit word at `offset`, which the caller has checked lies within the bytes.
  std::uint32_t Word(std::uint64_t offset) const {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const std::uint32_t byte = _bytes[offset + static_cast<std::uint64_t>(i)];
      value |= _bigEndian ? byte << (8 * (3 - i)) : byte << (8 * i);
    }
    return value;
  }

  void CheckTable(std::uint64_t offset, std::uint64_t count, std::uint64_t entrySize,
                  std::string_view what) const {
    if (offset > _bytes.size() || count * entrySize > _bytes.size() - offset)
      Fail(std::string(what) + " lies outside the file");
  }

  // The text of table entry `index` (length, then offset) of the table at `table`.
  std::string_view Text(std::uint64_t table, std::uint64_t index, std::string_view what) const {
    const std::uint64_t entry = table + index * 8;
    const std::uint64_t length = Word(entry);
    const std::uint64_t offset = Word(entry + 4);
    if (offset > _bytes.size() || length > _bytes.size() - offset) {
      Fail(std::string(what) + " " + std::to_string(index) + " lies outside the file");
    }
    return {reinterpret_cast<const char*>(_bytes.data() + offset), length};
  }

 private:
  std::span<const std::uint8_t> _bytes;
  std::string_view _fileName;
  bool _bigEndian = false;
};

// The text up to its first null character: the singular of an entry with plural forms.
std::string_view FirstForm(std::string_view text) {
  return text.substr(0, text.find('\0'));
}

// The character set that a catalog header names in its Content-Type line; empty when none.
std::string Charset(std::string_view header) {
  const auto at = header.find("charset=");
  if (at == std::string_view::npos)
    return {};
  std::string_view rest = header.substr(at + 8);
  rest = rest.substr(0, rest.find_first_of(" \t\r\n;"));
  return std::string(rest);
}

// The name under which iconv knows the character set: a header without one, and the
// placeholder "CHARSET" of a template that nobody filled in (msgfmt passes it on), mean UTF-8.
std::string IconvName(const std::string& charset) {
  if (charset.empty() || charset == "CHARSET")
    return "UTF-8";
  return charset;
}

// Decodes the texts of a catalog from its character set into UTF-16. Every character set,
// UTF-8 and ASCII included, goes through iconv, so a text that is not valid in it (a byte
// that is no character, an overlong or surrogate form, a sequence cut short) is refused alike.
class Decoder {
 public:
  Decoder(const std::string& charset, const Reader& reader) : _reader(reader) {
    const char* target = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
    _iconv = iconv_open(target, IconvName(charset).c_str());
    if (_iconv == kNone)
      reader.Fail("its character set '" + charset + "' is not known");
  }
  ~Decoder() { iconv_close(_iconv); }
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  std::u16string operator()(std::string_view text) {
    iconv(_iconv, nullptr, nullptr, nullptr, nullptr);
    // One unit per byte holds every single-byte and UTF-8 text; a character set whose bytes
    // stand for several characters (TSCII) makes the buffer grow.
    std::u16string out(text.size() + 8, u'\0');
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    std::size_t used = 0;  // bytes of `out` written
    for (bool flushing = false;;) {
      char* outPtr = reinterpret_cast<char*>(out.data()) + used;
      std::size_t outLeft = out.size() * sizeof(char16_t) - used;
      const std::size_t result = flushing ? iconv(_iconv, nullptr, nullptr, &outPtr, &outLeft)
                                          : iconv(_iconv, &in, &inLeft, &outPtr, &outLeft);
      const int error = errno;
      used = out.size() * sizeof(char16_t) - outLeft;
      if (result != static_cast<std::size_t>(-1)) {
        if (flushing)
          break;
        flushing = true;
      } else if (error == E2BIG) {
        out.resize(out.size() * 2);
      } else {
        _reader.Fail("a text is not valid in the catalog's character set");
      }
    }
    out.resize(used / sizeof(char16_t));
    return out;
  }

 private:
  static inline const iconv_t kNone = reinterpret_cast<iconv_t>(-1);
  const Reader& _reader;
  iconv_t _iconv = kNone;
};

// A finished load: the catalog (null: no such file), or the format error that it raised.
struct CacheEntry {
  std::shared_ptr<const MoCatalog> catalog;
  std::u16string formatError;
};

[[noreturn]] void ThrowUnreadable(const std::string& name, std::string_view why) {
  throw IOException(
      FromUtf8("The catalog '" + name + "' cannot be read: " + std::string(why) + "."));
}

// The bytes of the catalog file `path`; null when there is no such file: nothing at the path,
// or a path that cannot name a file (a component too long, too many links, a component that
// is not a folder), which the search skips as it skips a missing file. Never blocks: a pipe or
// a device is refused, as is a file larger than kMaxCatalogBytes.
std::optional<std::string> ReadCatalogFile(const std::filesystem::path& path) {
  FileBytes file = ReadRegularFile(path, MoCatalog::kMaxCatalogBytes);
  switch (file.status) {
    case FileBytes::Status::Read:
      return std::move(file.bytes);
    case FileBytes::Status::Missing:
      return std::nullopt;
    case FileBytes::Status::Unreadable:
      ThrowUnreadable(path.string(), file.reason);
    case FileBytes::Status::TooLarge:
      break;
  }
  throw FormatException(FromUtf8("The catalog '" + path.string() + "' is larger than " +
                                 std::to_string(MoCatalog::kMaxCatalogBytes >> 20) +
                                 " MiB, which no catalog is."));
}

}  // namespace

MoCatalog MoCatalog::Parse(std::span<const std::uint8_t> bytes, std::string_view fileName) {
  Reader reader(bytes, fileName);
  reader.ReadByteOrder();
  const std::uint32_t revision = reader.Word(4);
  if ((revision >> 16) > 1)
    reader.Fail("its revision " + std::to_string(revision >> 16) + " is not supported");
  const std::uint64_t count = reader.Word(8);
  const std::uint64_t originals = reader.Word(12);
  const std::uint64_t translations = reader.Word(16);
  const std::uint64_t hashSize = reader.Word(20);
  const std::uint64_t hashTable = reader.Word(24);
  reader.CheckTable(originals, count, 8, "the table of keys");
  reader.CheckTable(translations, count, 8, "the table of translations");
  if (hashSize != 0)
    reader.CheckTable(hashTable, hashSize, 4, "the hash table");

  // The header entry, whose key is empty, names the character set of every other text.
  std::string_view header;
  for (std::uint64_t i = 0; i < count; ++i) {
    if (reader.Text(originals, i, "key").empty()) {
      header = reader.Text(translations, i, "translation");
      break;
    }
  }
  Decoder decode(Charset(header), reader);

  MoCatalog catalog;
  catalog._entries.reserve(count);
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::string_view key = FirstForm(reader.Text(originals, i, "key"));
    const std::string_view translation = FirstForm(reader.Text(translations, i, "translation"));
    if (key.empty())
      continue;
    catalog._entries.try_emplace(decode(key), decode(translation));
  }
  return catalog;
}

std::shared_ptr<const MoCatalog> MoCatalog::Load(const std::filesystem::path& path) {
  static std::mutex mutex;
  static auto* const cache = new std::unordered_map<std::string, CacheEntry>;
  const std::string name = path.string();
  auto outcome = [](const CacheEntry& entry) {
    if (!entry.formatError.empty())
      throw FormatException(entry.formatError);
    return entry.catalog;
  };
  {
    std::lock_guard lock(mutex);
    if (const auto found = cache->find(name); found != cache->end())
      return outcome(found->second);
  }
  // Read and parsed outside the lock. Only a finished outcome is cached: a file that cannot be
  // read raises IOException, is not remembered, and is tried again on the next call.
  CacheEntry entry;
  try {
    if (const auto bytes = ReadCatalogFile(path)) {
      const std::span<const std::uint8_t> span(reinterpret_cast<const std::uint8_t*>(bytes->data()),
                                               bytes->size());
      entry.catalog = std::make_shared<const MoCatalog>(Parse(span, name));
    }
  } catch (const FormatException& error) {
    entry.formatError = error.Message();
  }
  std::lock_guard lock(mutex);
  // A thread that read the same file meanwhile may have been first; its outcome stands.
  return outcome(cache->try_emplace(name, std::move(entry)).first->second);
}

const std::u16string* MoCatalog::Find(std::u16string_view key) const {
  const auto found = _entries.find(key);
  return found == _entries.end() ? nullptr : &found->second;
}

}  // namespace brackenmoor::platform::detail
