// Text, array and error helpers: hexadecimal both ways, stripping, first lines, slicing and
// the innermost error of a nested chain.
#include <exception>
#include <stdexcept>

#include "tour.h"

namespace {

using brackenmoor::common::ArrayUtilities;
using brackenmoor::common::ExceptionUtilities;
using brackenmoor::common::StringUtilities;
using namespace brackenmoor::platform;

// Runs each helper on a small fixed input and prints the result. The hexadecimal steps and the
// slice share one five-byte key, and the two failures are raised on purpose and caught here, so
// the chapter runs on to its end.
void TextChapter() {
  const ByteArray key{0xDE, 0xAD, 0xBE, 0xEF, 0x42};
  const std::u16string plain = StringUtilities::ToHex(key, false);
  // The hyphen falls after every second byte, not every byte: DEAD-BEEF-42.
  const std::u16string grouped = StringUtilities::ToHex(key, true);
  tour::Out(u"  ToHex: " + plain + u", hyphenated: " + grouped) << "\n";
  const ByteArray back = StringUtilities::FromHex(grouped);
  std::cout << "  FromHex reads it back: " << (back == key ? "same bytes" : "different") << "\n";
  try {
    // Three digits cannot pair into bytes, so this raises FormatException.
    StringUtilities::FromHex(u"ABC");
  } catch (const FormatException& error) {
    std::cout << "  FromHex(\"ABC\") refused: " << error.what() << "\n";
  }

  tour::Out(u"  Strip: " + *StringUtilities::Strip(u"(555) 123-4567", u"() -")) << "\n";
  tour::Out(u"  FirstLine: " + *StringUtilities::FirstLine(u"Subject\r\nBody text")) << "\n";
  std::cout << "  IsBlank(\" \\t\"): " << std::boolalpha << StringUtilities::IsBlank(u" \t")
            << "\n";
  // Start 1 and length 2 pick AD and BE, giving ADBE.
  tour::Out(u"  Slice(key, 1, 2): " +
            StringUtilities::ToHex(ArrayUtilities::Slice(key, 1, 2), false))
      << "\n";

  try {
    try {
      throw std::runtime_error("disk full");
    } catch (...) {
      // Must run inside a handler: it attaches the exception being handled, here "disk full", to
      // the new one.
      std::throw_with_nested(InvalidOperationException(u"Could not save the settings."));
    }
  } catch (...) {
    const std::exception_ptr innermost =
        ExceptionUtilities::GetInnermostException(std::current_exception());
    try {
      // An exception_ptr cannot be read directly; rethrowing it gives access to what().
      std::rethrow_exception(innermost);
    } catch (const std::exception& cause) {
      std::cout << "  innermost error: " << cause.what() << "\n";
    }
  }
}

}  // namespace

TOUR_CHAPTER(40, "Text, array and error helpers", TextChapter);
