#include "platform/resources/detail/mo_catalog.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <system_error>
#include <vector>

#include "brackenmoor/platform/core/exceptions.h"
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

bool IsUtf8(std::string charset) {
  for (char& c : charset)
    c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  // "CHARSET" is the placeholder of a template that nobody filled in; msgfmt passes it on.
  return charset.empty() || charset == "UTF-8" || charset == "UTF8" || charset == "ASCII" ||
         charset == "US-ASCII" || charset == "ANSI_X3.4-1968" || charset == "CHARSET";
}

// Decodes the texts of a catalog from its character set.
class Decoder {
 public:
  Decoder(const std::string& charset, const Reader& reader) : _reader(reader) {
    if (IsUtf8(charset))
      return;
    _iconv = iconv_open("UTF-8", charset.c_str());
    if (_iconv == reinterpret_cast<iconv_t>(-1))
      reader.Fail("its character set '" + charset + "' is not known");
  }
  ~Decoder() {
    if (_iconv != reinterpret_cast<iconv_t>(-1))
      iconv_close(_iconv);
  }
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  std::u16string operator()(std::string_view text) {
    if (_iconv == reinterpret_cast<iconv_t>(-1))
      return FromUtf8(text);
    iconv(_iconv, nullptr, nullptr, nullptr, nullptr);
    std::string out(text.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    if (iconv(_iconv, &in, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) ||
        iconv(_iconv, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
      _reader.Fail("a text is not valid in the catalog's character set");
    }
    out.resize(out.size() - outLeft);
    return FromUtf8(out);
  }

 private:
  const Reader& _reader;
  iconv_t _iconv = reinterpret_cast<iconv_t>(-1);
};

// A cached load: the catalog, or the error that reading it raised.
struct CacheEntry {
  std::shared_ptr<const MoCatalog> catalog;
  std::u16string error;
  bool isFormatError = false;
};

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

  std::lock_guard lock(mutex);
  auto [found, inserted] = cache->try_emplace(name);
  CacheEntry& entry = found->second;
  if (inserted) {
    std::ifstream file(path, std::ios::binary);
    const int openError = errno;
    std::error_code status;
    if (!file && !std::filesystem::exists(path, status) && !status) {
      // No catalog: remembered like any other outcome, so the file system is asked once.
    } else {
      std::vector<std::uint8_t> bytes;
      if (file)
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
      if (!file && !file.eof()) {
        entry.error = FromUtf8("The catalog '" + name + "' cannot be read: " +
                               std::strerror(file.is_open() ? EIO : openError) + ".");
      } else {
        try {
          entry.catalog = std::make_shared<const MoCatalog>(Parse(bytes, name));
        } catch (const FormatException& error) {
          entry.error = error.Message();
          entry.isFormatError = true;
        }
      }
    }
  }
  if (!entry.error.empty()) {
    if (entry.isFormatError)
      throw FormatException(entry.error);
    throw IOException(entry.error);
  }
  return entry.catalog;
}

const std::u16string* MoCatalog::Find(std::u16string_view key) const {
  const auto found = _entries.find(key);
  return found == _entries.end() ? nullptr : &found->second;
}

}  // namespace brackenmoor::platform::detail
