// ResourceManager on real catalogs, compiled by msgfmt beside the test program.
#include "brackenmoor/platform/resources/resource_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "brackenmoor/platform/core/assembly.h"
#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/core/object.h"
#include "brackenmoor/platform/core/type.h"
#include "brackenmoor/platform/globalization/culture_info.h"

namespace resources_test {
class Catalogs {};
class Broken {};
class Folder {};
class Uncatalogued {};
}  // namespace resources_test

namespace {

using namespace brackenmoor::platform;

const TypeRegistration kBroken{RegisterType<resources_test::Broken>()};
const TypeRegistration kFolder{RegisterType<resources_test::Folder>()};
const TypeRegistration kUncatalogued{RegisterType<resources_test::Uncatalogued>()};

class ResourceManagerTest : public testing::Test {
 protected:
  // GoogleTest calls this after a failed assertion too, so no test starts with the cultures of the
  // one before it.
  void TearDown() override { CultureInfo::ResetCurrentUICultures(); }
  static void Use(std::vector<CultureInfo> cultures) {
    CultureInfo::SetCurrentUICultures(std::move(cultures));
  }
};

TEST_F(ResourceManagerTest, TheDomainIsTheFullNameWithDotsAndTheFoldersStartBesideTheModule) {
  const ResourceManager manager(Type::Of<resources_test::Catalogs>());
  EXPECT_EQ(manager.BaseName(), "resources_test.Catalogs");
  const auto module = Type::Of<resources_test::Catalogs>().Assembly().Location().parent_path();
  ASSERT_GE(manager.SearchFolders().size(), 2u);
  EXPECT_EQ(manager.SearchFolders()[0], (module / "locale").lexically_normal());
  // With the module in /app/bin, the path /app/bin/../share/locale becomes /app/share/locale once
  // normalized, which is the form the manager must report.
  EXPECT_EQ(manager.SearchFolders()[1], (module / ".." / "share" / "locale").lexically_normal());
}

TEST_F(ResourceManagerTest, EachCultureFallsBackToItsLanguageAndThenToTheNextCulture) {
  const ResourceManager manager(Type::Of<resources_test::Catalogs>());
  // Each case goes through the cultures from left to right. For de_AT and then fr, the key Only
  // French is missed in de_AT and in de, so fr answers it. With C first, de is not asked, although
  // it has Hello.
  const struct {
    std::vector<const char16_t*> cultures;
    const char16_t* key;
    Text expected;
  } cases[] = {
      {{u"de"}, u"Hello", u"Hallo"},
      {{u"de_AT.UTF-8"}, u"Hello", u"Servus"},
      {{u"de_AT.UTF-8"}, u"Goodbye", u"Auf Wiedersehen"},  // only in de
      {{u"de_CH"}, u"Hello", u"Hallo"},
      {{u"xx", u"fr_FR"}, u"Hello", u"Bonjour"},
      {{u"de_AT", u"fr"}, u"Only French", u"Seulement en français"},
      {{u"fr"}, u"Crème", u"Crème brûlée"},  // a Latin-1 catalog
      {{u"xx"}, u"Hello", std::nullopt},
      {{}, u"Hello", std::nullopt},
      // The invariant culture means untranslated texts: the search ends there.
      {{u"C", u"de"}, u"Hello", std::nullopt},
      {{u"de"}, u"No such key", std::nullopt},
      {{u"de"}, u"", std::nullopt},  // the header entry
      {{u"de"}, u"one file", u"eine Datei"},
      {{u"de"}, u"{0} files", u"{0} Dateien"},
      {{u"de"}, u"Open", std::nullopt},  // only with a context, which a key never has
  };
  for (const auto& c : cases) {
    std::vector<CultureInfo> cultures;
    for (const char16_t* name : c.cultures)
      cultures.emplace_back(name);
    Use(cultures);
    EXPECT_EQ(manager.GetString(c.key), c.expected) << ToUtf8(c.key);
  }
}

TEST_F(ResourceManagerTest, NoCatalogMeansNoEntryAndANullKeyIsRefused) {
  Use({CultureInfo(u"de")});
  const ResourceManager manager(Type::Of<resources_test::Uncatalogued>());
  EXPECT_EQ(manager.GetString(u"Hello"), std::nullopt);
  try {
    manager.GetString(std::nullopt);
    ADD_FAILURE() << "no error";
  } catch (const ArgumentNullException& error) {
    EXPECT_EQ(error.ParamName(), u"name");
  }
}

TEST_F(ResourceManagerTest, AMalformedCatalogIsReportedWithItsFileOnEveryLookup) {
  Use({CultureInfo(u"de")});
  const ResourceManager manager(Type::Of<resources_test::Broken>());
  // The second pass shows that a failed load is not remembered as a missing catalog: the lookup
  // must raise the error again rather than return no entry.
  for (int i = 0; i < 2; ++i) {
    try {
      manager.GetString(u"Hello");
      ADD_FAILURE() << "no error";
    } catch (const FormatException& error) {
      // Only the end of the path is compared, as the folder in front depends on where the test
      // program lies.
      EXPECT_NE(std::string(error.what()).find("de/LC_MESSAGES/resources_test.Broken.mo"),
                std::string::npos)
          << error.what();
    }
  }
}

TEST_F(ResourceManagerTest, ACatalogThatCannotBeReadIsReportedWithItsFileOnEveryLookup) {
  Use({CultureInfo(u"de")});
  // A failed read must come as an IOException, while contents that do not parse come as a
  // FormatException, so a caller can tell the two apart.
  const ResourceManager manager(Type::Of<resources_test::Folder>());
  for (int i = 0; i < 2; ++i) {
    try {
      manager.GetString(u"Hello");
      ADD_FAILURE() << "no error";
    } catch (const IOException& error) {
      EXPECT_NE(std::string(error.what()).find("de/LC_MESSAGES/resources_test.Folder.mo"),
                std::string::npos)
          << error.what();
    }
  }
}

// Such a name cannot be a folder of catalogs; the lookup goes on with the next culture.
TEST_F(ResourceManagerTest, ACultureNameTooLongForAFileNameIsSkipped) {
  const ResourceManager manager(Type::Of<resources_test::Catalogs>());
  // Common Linux file systems allow 255 bytes in one name, so 255 is the longest folder name
  // possible and 256 the first impossible one; neither may stop the search before de.
  for (const std::size_t length : {255u, 256u, 5000u}) {
    Use({CultureInfo(std::u16string(length, u'x')), CultureInfo(u"de")});
    EXPECT_EQ(manager.GetString(u"Hello"), u"Hallo") << length;
  }
}

TEST_F(ResourceManagerTest, ManyThreadsShareOneManagerAndItsCatalogs) {
  Use({CultureInfo(u"de_AT"), CultureInfo(u"fr")});
  const ResourceManager shared(Type::Of<resources_test::Catalogs>());
  // Sized before the threads start: each thread writes only its own element, so the vector never
  // moves and needs no lock.
  std::vector<std::vector<Text>> seen(8);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < seen.size(); ++t) {
    // The loop changes t, so each thread copies it; the rest is captured by reference and must
    // live until the joins.
    threads.emplace_back([&, t] {
      // Half the threads bring a manager of their own, which shares the loaded catalogs.
      const ResourceManager own(Type::Of<resources_test::Catalogs>());
      const ResourceManager& manager = t % 2 == 0 ? shared : own;
      for (int i = 0; i < 50; ++i) {
        // The four keys take different ways: Hello is in de_AT, Goodbye comes from de, Only French
        // from fr, and Nothing is nowhere. Each round overwrites the one before, so the last round
        // is what gets compared.
        seen[t] = {manager.GetString(u"Hello"), manager.GetString(u"Goodbye"),
                   manager.GetString(u"Only French"), manager.GetString(u"Nothing")};
      }
    });
  }
  for (auto& thread : threads)
    thread.join();
  for (const auto& texts : seen) {
    EXPECT_EQ(texts, (std::vector<Text>{u"Servus", u"Auf Wiedersehen", u"Seulement en français",
                                        std::nullopt}));
  }
}

// The platform's own texts are found by name in the platform's module's folders.
TEST_F(ResourceManagerTest, AManagerByNameReadsThatDomainBesideTheAssembly) {
  const Assembly& platform = Type::Of<Object>().Assembly();
  const ResourceManager manager(u"brackenmoor-platform", platform);
  EXPECT_EQ(manager.BaseName(), "brackenmoor-platform");
  ASSERT_FALSE(manager.SearchFolders().empty());
  EXPECT_EQ(manager.SearchFolders()[0],
            (platform.Location().parent_path() / "locale").lexically_normal());
  Use({CultureInfo(u"de_DE.UTF-8")});
  EXPECT_EQ(manager.GetString(u"Yes"), u"Ja");
  Use({CultureInfo(u"fr")});
  EXPECT_EQ(manager.GetString(u"Yes"), u"Oui");
  // The test catalogs have Hello in French, but under another domain, so this manager must not
  // find it.
  EXPECT_EQ(manager.GetString(u"Hello"), std::nullopt);
  for (const char16_t* name : {u"", u"a/b", u"a\\b", u".", u".."}) {
    try {
      ResourceManager{name, platform};
      ADD_FAILURE() << ToUtf8(name) << ": no error";
    } catch (const ArgumentException& error) {
      EXPECT_EQ(error.ParamName(), u"baseName");
    }
  }
}

TEST_F(ResourceManagerTest, RefusesATypeNameThatCannotNameAFile) {
  struct Slashed {};
  // Static, so a repeated run of the test in one process does not register the type twice.
  static const TypeRegistration registration{RegisterType<Slashed>(u"a/b")};
  EXPECT_THROW(ResourceManager{Type::Of<Slashed>()}, ArgumentException);
}

}  // namespace
