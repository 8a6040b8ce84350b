// The .mo reader: both byte orders, plural and header entries, character sets, and every way a
// catalog can point outside itself.
#include "platform/resources/detail/mo_catalog.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/core/text.h"

namespace {

using brackenmoor::platform::FormatException;
using brackenmoor::platform::ToUtf8;
using brackenmoor::platform::detail::MoCatalog;
using Bytes = std::vector<std::uint8_t>;

// Writes a catalog the way msgfmt lays it out: header, key table, translation table, texts.
Bytes MakeCatalog(const std::vector<std::pair<std::string, std::string>>& entries,
                  bool bigEndian = false, std::uint32_t revision = 0) {
  // All closures below append to this one buffer, so the order of the calls is the order of the
  // bytes in the file.
  Bytes bytes;
  auto word = [&](std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
      // For 0x950412DE the little-endian shifts 0, 8, 16, 24 give DE 12 04 95, and the big-endian
      // shifts 24, 16, 8, 0 give 95 04 12 DE. The texts are never swapped, only the words.
      const int shift = bigEndian ? 8 * (3 - i) : 8 * i;
      bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    }
  };
  const auto count = static_cast<std::uint32_t>(entries.size());
  // The header is seven words, so the key table starts at byte 28, and a table row is two words.
  // With two entries the translations start at 28 + 16 = 44 and the texts at 44 + 16 = 60.
  const std::uint32_t keys = 28, translations = keys + 8 * count;
  std::uint32_t text = translations + 8 * count;
  word(0x950412DE);
  word(revision);
  word(count);
  word(keys);
  word(translations);
  // The last two words are the size and offset of the optional hash table; a size of zero means
  // that there is none.
  word(0);
  word(0);
  std::string texts;
  // Both calls advance the same text offset and append to the same texts, so the keys must go
  // first: their rows come first in the file and their texts precede the translations. The texts
  // are collected apart because they may only follow once both tables are written.
  auto table = [&](bool second) {
    for (const auto& entry : entries) {
      const std::string& s = second ? entry.second : entry.first;
      // The stored length leaves out the closing NUL while the offset steps over it: "Hello" is
      // stored as 5 and moves the next text on by 6. A NUL inside a plural entry counts towards
      // the length.
      word(static_cast<std::uint32_t>(s.size()));
      word(text);
      text += static_cast<std::uint32_t>(s.size() + 1);
      texts += s;
      texts += '\0';
    }
  };
  table(false);
  table(true);
  bytes.insert(bytes.end(), texts.begin(), texts.end());
  return bytes;
}

// Overwrites one header or table word in little-endian order, so it suits only catalogs built with
// the default byte order. The caller must keep offset + 4 within the buffer.
void Poke(Bytes& bytes, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Stored as the translation of the empty key, which is where a catalog keeps its header; the
// charset named here decides how the other texts are decoded.
const std::string kHeader = "Content-Type: text/plain; charset=UTF-8\n";

TEST(MoCatalogTest, ReadsBothByteOrders) {
  for (const bool bigEndian : {false, true}) {
    const auto catalog = MoCatalog::Parse(
        MakeCatalog({{"", kHeader}, {"Hello", "Hallo"}, {"Tschüss", "Grüß dich"}}, bigEndian),
        "x.mo");
    // Three entries go in and two are counted, since the header is left out.
    EXPECT_EQ(catalog.Count(), 2u);
    ASSERT_NE(catalog.Find(u"Hello"), nullptr);
    EXPECT_EQ(*catalog.Find(u"Hello"), u"Hallo");
    ASSERT_NE(catalog.Find(u"Tschüss"), nullptr);
    EXPECT_EQ(*catalog.Find(u"Tschüss"), u"Grüß dich");
    EXPECT_EQ(catalog.Find(u""), nullptr) << "the header is never an entry";
    // Lookup is exact, so a difference in case alone is a miss.
    EXPECT_EQ(catalog.Find(u"hello"), nullptr);
  }
}

TEST(MoCatalogTest, KeepsTheSingularOfPluralEntriesAndEmptyTranslations) {
  // The explicit lengths keep the NUL between singular and plural, at which a plain literal would
  // end. "one file" is 8 bytes, the NUL 1 and "{0} files" 9, which makes 18; the translation is 10
  // + 1 + 11 = 22.
  const auto catalog = MoCatalog::Parse(MakeCatalog({{"", kHeader},
                                                     {std::string("one file\0{0} files", 18),
                                                      std::string("eine Datei\0{0} Dateien", 22)},
                                                     {"Blank", ""}}),
                                        "x.mo");
  ASSERT_NE(catalog.Find(u"one file"), nullptr);
  EXPECT_EQ(*catalog.Find(u"one file"), u"eine Datei");
  EXPECT_EQ(catalog.Find(u"{0} files"), nullptr);
  // An empty translation is still an entry: it is found and holds an empty string, unlike a
  // missing key, which yields null.
  ASSERT_NE(catalog.Find(u"Blank"), nullptr);
  EXPECT_EQ(*catalog.Find(u"Blank"), u"");
}

TEST(MoCatalogTest, DecodesTheCharacterSetThatTheHeaderNames) {
  // The final "e" is written as \x65 because a hex escape takes in every hex digit that follows,
  // so "\xe9e" would be read as one oversized character.
  const auto catalog =
      MoCatalog::Parse(MakeCatalog({{"", "Content-Type: text/plain; charset=ISO-8859-1\n"},
                                    {"Cr\xe8me", "Cr\xe8me br\xfbl\xe9\x65"}}),
                       "x.mo");
  ASSERT_NE(catalog.Find(u"Crème"), nullptr);
  EXPECT_EQ(*catalog.Find(u"Crème"), u"Crème brûlée");
}

// Each row damages a good catalog; the error names the file and says what is wrong.
TEST(MoCatalogTest, ReportsMalformedCatalogsNamingTheFile) {
  const Bytes good = MakeCatalog({{"", kHeader}, {"Hello", "Hallo"}});
  struct Case {
    const char* name;
    Bytes bytes;
    const char* says;
  };
  // Works on a copy, so a row carries only its own damage.
  auto damaged = [&](std::size_t offset, std::uint32_t value) {
    Bytes bytes = good;
    Poke(bytes, offset, value);
    return bytes;
  };
  // In the good catalog the key rows start at 28 and the translation rows at 44, a row being
  // length then offset; entry 1 is "Hello", as the header is entry 0. So 28 + 8 is the length of
  // key 1, and 28 + 16 + 8 + 4 the offset of its translation. Some values catch sums done in 32
  // bits: 0xFFFFFFF0 plus the 16 bytes of the key table wraps to 0, and 0xFFFFFFFE plus a length
  // of 5 wraps to 3, both of which would seem to lie inside. The revision's major part is its
  // upper 16 bits, hence 2u << 16.
  const std::vector<Case> cases{
      {"empty", {}, "shorter than a catalog header"},
      {"truncated header", Bytes(good.begin(), good.begin() + 27), "shorter than a catalog header"},
      {"wrong magic", damaged(0, 0x12345678), "magic number"},
      {"future revision", damaged(4, 2u << 16), "revision 2"},
      {"key table past the end", damaged(12, 0xFFFFFFF0), "table of keys"},
      {"too many entries", damaged(8, 0x10000000), "table of keys"},
      {"translation table past the end", damaged(16, static_cast<std::uint32_t>(good.size())),
       "table of translations"},
      {"hash table past the end", damaged(20, 1000), "hash table"},
      {"key text past the end", damaged(28 + 8 + 4, 0xFFFFFFFF), "key 1 lies outside"},
      {"key length past the end", damaged(28 + 8, 0x7FFFFFFF), "key 1 lies outside"},
      {"translation text past the end", damaged(28 + 16 + 8 + 4, 0xFFFFFFFE),
       "translation 1 lies outside"},
      {"unknown character set",
       MakeCatalog({{"", "Content-Type: text/plain; charset=NO-SUCH-SET\n"}}), "NO-SUCH-SET"},
      {"text invalid in its character set",
       MakeCatalog({{"", "Content-Type: text/plain; charset=ISO-2022-JP\n"}, {"a\x1b$", "b"}}),
       "not valid in the catalog's character set"},
  };
  for (const auto& c : cases) {
    try {
      MoCatalog::Parse(c.bytes, "/some/where/de.mo");
      // This failure does not end the test, so the remaining rows still run; an exception of
      // another type would escape the handler and fail the test as a whole.
      ADD_FAILURE() << c.name << ": no error";
    } catch (const FormatException& error) {
      const std::string what = error.what();
      EXPECT_NE(what.find("'/some/where/de.mo'"), std::string::npos) << c.name << ": " << what;
      EXPECT_NE(what.find(c.says), std::string::npos) << c.name << ": " << what;
    }
  }
}

// Invalid bytes are refused in every character set, those that need no conversion included.
TEST(MoCatalogTest, RefusesTextsThatAreNotValidInTheirCharacterSet) {
  // The order matters: headers[1], the ASCII one, is used again at the end of the test.
  const char* const headers[] = {
      "Content-Type: text/plain; charset=UTF-8\n",
      "Content-Type: text/plain; charset=ASCII\n",
      "Content-Type: text/plain; charset=CHARSET\n",
      "Project-Id-Version: no charset\n",
  };
  // In UTF-8 terms, C0 AF spells "/" (0x2F) in two bytes where one is enough, ED A0 80 decodes to
  // U+D800, E2 82 lacks its third byte, and F4 90 80 80 decodes to U+110000, one past the last
  // code point.
  const struct {
    const char* name;
    std::string bytes;
  } texts[] = {
      {"a byte that starts no character", "ab\xFF"}, {"an overlong form", "\xC0\xAF"},
      {"an encoded surrogate", "x\xED\xA0\x80"},     {"a sequence cut short", "ab\xE2\x82"},
      {"a value past U+10FFFF", "\xF4\x90\x80\x80"},
  };
  for (const char* header : headers) {
    for (const auto& text : texts) {
      // The bad bytes go once into the key and once into the translation, with a valid text on the
      // other side, so a check of only one of them would show.
      for (const bool inKey : {false, true}) {
        const auto bytes = inKey ? MakeCatalog({{"", header}, {text.bytes, "ok"}})
                                 : MakeCatalog({{"", header}, {"ok", text.bytes}});
        try {
          MoCatalog::Parse(bytes, "x.mo");
          ADD_FAILURE() << header << text.name << (inKey ? " in a key" : " in a translation");
        } catch (const FormatException& error) {
          EXPECT_NE(std::string(error.what()).find("not valid in the catalog's character set"),
                    std::string::npos)
              << error.what();
        }
      }
    }
  }
  // Bytes past 0x7F are UTF-8 where no character set is named, and not ASCII.
  const auto plain =
      MoCatalog::Parse(MakeCatalog({{"", "X: y\n"}, {"Gr\xC3\xBC\xC3\x9F", "ok"}}), "x.mo");
  EXPECT_NE(plain.Find(u"Grüß"), nullptr);
  EXPECT_THROW(
      MoCatalog::Parse(MakeCatalog({{"", headers[1]}, {"Gr\xC3\xBC\xC3\x9F", "ok"}}), "x.mo"),
      FormatException);
}

// TSCII writes some syllables as one byte that stands for four characters.
TEST(MoCatalogTest, ReadsACharacterSetThatExpandsMoreThanFourTimes) {
  // 100 bytes become 400 UTF-16 units, or 800 bytes, so an output buffer of four bytes per input
  // byte would be too small.
  const std::string syllables(100, '\x82');
  const auto catalog = MoCatalog::Parse(
      MakeCatalog({{"", "Content-Type: text/plain; charset=TSCII\n"}, {"x", syllables}}), "x.mo");
  ASSERT_NE(catalog.Find(u"x"), nullptr);
  std::u16string expected;
  for (int i = 0; i < 100; ++i)
    expected += u"\u0BB8\u0BCD\u0BB0\u0BC0";
  EXPECT_EQ(*catalog.Find(u"x"), expected);
}

// Gives a test its own folder, named after the process and the test. Runs side by side do not
// collide, and as loaded catalogs are remembered, distinct paths keep one test's catalog out of
// another's.
class MoCatalogFileTest : public testing::Test {
 protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() /
             ("mo-catalog-test-" + std::to_string(::getpid()) + "-" +
              testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
  }
  // Symbolic links are removed as links and not followed, so the links to /dev/zero and to itself
  // made below are harmless here.
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::filesystem::path Write(const std::string& name, const Bytes& bytes) {
    const auto path = folder / name;
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before the path is handed to Load. An existing file of that name is replaced.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  std::filesystem::path folder;
};

TEST_F(MoCatalogFileTest, LoadsEachFileOnceAndSharesIt) {
  const auto path = Write("good.mo", MakeCatalog({{"", kHeader}, {"Hello", "Hallo"}}));
  const auto first = MoCatalog::Load(path);
  ASSERT_NE(first, nullptr);
  // Changing the file afterwards changes nothing: the catalog was read once.
  Write("good.mo", MakeCatalog({{"", kHeader}, {"Hello", "Servus"}}));
  const auto second = MoCatalog::Load(path);
  // Compares the pointers, not the contents: both loads must yield the same catalog object.
  EXPECT_EQ(first, second);
  EXPECT_EQ(*second->Find(u"Hello"), u"Hallo");
  EXPECT_EQ(MoCatalog::Load(folder / "missing.mo"), nullptr);
}

TEST_F(MoCatalogFileTest, AMalformedFileFailsOnEveryLoad) {
  const auto path = Write("bad.mo", Bytes{1, 2, 3});
  // The second pass shows that a failed load is not remembered as a missing or empty catalog.
  for (int i = 0; i < 2; ++i) {
    try {
      MoCatalog::Load(path);
      ADD_FAILURE() << "no error";
    } catch (const FormatException& error) {
      EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos);
    }
  }
}

}  // namespace

namespace {

// A catalog file that exists but cannot be read: an error naming it, on every load, and no
// outcome remembered, so that the file is read once it can be.
TEST_F(MoCatalogFileTest, AFileThatCannotBeReadFailsOnEveryLoadAndIsNotRemembered) {
  const auto path = folder / "folder.mo";
  // A directory under the catalog's name exists but cannot be read as a file, whoever runs the
  // test; permission bits would not stop root.
  std::filesystem::create_directory(path);
  for (int i = 0; i < 2; ++i) {
    try {
      MoCatalog::Load(path);
      ADD_FAILURE() << "no error";
    } catch (const brackenmoor::platform::IOException& error) {
      const std::string what = error.what();
      EXPECT_NE(what.find("'" + path.string() + "'"), std::string::npos) << what;
      EXPECT_NE(what.find("folder"), std::string::npos) << what;
    }
  }
  // The directory must go first, because the good file takes exactly the same path; another path
  // would not show that the failure was forgotten.
  std::filesystem::remove(path);
  Write("folder.mo", MakeCatalog({{"", kHeader}, {"Hello", "Hallo"}}));
  const auto catalog = MoCatalog::Load(path);
  ASSERT_NE(catalog, nullptr);
  EXPECT_EQ(*catalog->Find(u"Hello"), u"Hallo");
}

// Neither a pipe nor a device is read: a pipe would block for ever, /dev/zero never ends.
TEST_F(MoCatalogFileTest, APipeOrADeviceIsRefusedWithoutBlocking) {
  const auto fifo = folder / "fifo.mo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto zero = folder / "zero.mo";
  // Creating a device node needs privileges, so the device is reached through a link. The error is
  // expected to name the link's path, the one that was asked for.
  std::filesystem::create_symlink("/dev/zero", zero);
  for (const auto& path : {fifo, zero}) {
    try {
      MoCatalog::Load(path);
      ADD_FAILURE() << path << ": no error";
    } catch (const brackenmoor::platform::IOException& error) {
      const std::string what = error.what();
      EXPECT_NE(what.find("'" + path.string() + "'"), std::string::npos) << what;
      EXPECT_NE(what.find("not a regular file"), std::string::npos) << what;
    }
  }
}

TEST_F(MoCatalogFileTest, AFileLargerThanTheLimitIsRefused) {
  // Sparse files: a good catalog followed by zeros, which a catalog may hold.
  const auto atLimit = Write("at-limit.mo", MakeCatalog({{"", kHeader}, {"Hello", "Hallo"}}));
  // The tables still point at the original texts, so the added zeros change nothing but the size.
  // The limit itself is still accepted.
  std::filesystem::resize_file(atLimit, MoCatalog::kMaxCatalogBytes);
  const auto catalog = MoCatalog::Load(atLimit);
  ASSERT_NE(catalog, nullptr);
  EXPECT_EQ(*catalog->Find(u"Hello"), u"Hallo");

  const auto over = Write("over.mo", MakeCatalog({{"", kHeader}, {"Hello", "Hallo"}}));
  // One byte more is refused, and since the catalog is otherwise good, its size is the only
  // reason.
  std::filesystem::resize_file(over, MoCatalog::kMaxCatalogBytes + 1);
  for (int i = 0; i < 2; ++i) {
    try {
      MoCatalog::Load(over);
      ADD_FAILURE() << "no error";
    } catch (const FormatException& error) {
      const std::string what = error.what();
      EXPECT_NE(what.find("'" + over.string() + "' is larger than 64 MiB"), std::string::npos)
          << what;
    }
  }
}

// A path that cannot name a file is no catalog, as a missing file is.
TEST_F(MoCatalogFileTest, APathThatCannotNameAFileIsNoCatalog) {
  // The link points to itself, so resolving anything beneath it never reaches a folder.
  std::filesystem::create_directory_symlink(folder / "loop", folder / "loop");
  Write("plain", Bytes{1});
  // These paths make the system report different errors, none of them a plain "no such file", yet
  // all must give null and not an exception. Common file systems allow 255 bytes in a name, so 300
  // is too long.
  const std::filesystem::path paths[] = {
      folder / std::string(300, 'a') / "LC_MESSAGES" / "x.mo",  // a name too long
      folder / "loop" / "x.mo",                                 // a loop of links
      folder / "plain" / "x.mo",                                // a file as a folder
  };
  for (const auto& path : paths)
    EXPECT_EQ(MoCatalog::Load(path), nullptr) << path;
}

}  // namespace
