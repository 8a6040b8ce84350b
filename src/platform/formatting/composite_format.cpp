/*
 * Builds a text from a format with numbered items such as "{0,8:N2}" and a list of arguments. The
 * Format overloads gather their arguments into one span and end in a Composer, which walks the
 * format once from left to right, copying plain runs and replacing items. Before text is appended,
 * its length is checked against kMaxFormatLength, so an oversized result ends in a
 * FormatException. Malformed items and indexes without an argument raise the same type.
 */
#include "brackenmoor/platform/formatting/composite_format.h"

#include <array>
#include <string>

#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/core/formattable.h"
#include "platform/formatting/detail/number_text_length.h"

namespace brackenmoor::platform {
namespace {

// Indexes and alignments stay below this, so a format cannot ask for a huge padding.
constexpr std::size_t kLimit = 1000000;

[[noreturn]] void TooLong() {
  throw FormatException(u"The composed text would be longer than " +
                        FromUtf8(std::to_string(kMaxFormatLength)) +
                        u" characters, the most that a composite format makes.");
}

[[noreturn]] void Malformed(std::size_t position, std::u16string_view why) {
  throw FormatException(u"Input string was not in a correct format: " + std::u16string(why) +
                        u" at position " + FromUtf8(std::to_string(position)) + u".");
}

// Serves one Run: _at only moves forward and is not reset. It holds views, so the format and the
// arguments must outlive it.
class Composer {
 public:
  Composer(std::u16string_view format, std::span<const ObjectRef> args)
      : _format(format), _args(args) {}

  std::u16string Run() {
    std::u16string out;
    out.reserve(_format.size() + 8 * _args.size());
    while (_at < _format.size()) {
      // Copy the run of plain characters up to the next brace in one step.
      const std::size_t brace = _format.find_first_of(u"{}", _at);
      const std::size_t end = brace == std::u16string_view::npos ? _format.size() : brace;
      CheckRoom(out, end - _at);
      out.append(_format.substr(_at, end - _at));
      _at = end;
      if (_at == _format.size())
        break;
      const char16_t c = _format[_at++];
      // A doubled brace is tested before an item, so "{{{0}}}" with 5 gives "{5}": "{{" yields
      // "{", the item takes the first "}" after its number, and the last two yield "}".
      if (_at < _format.size() && _format[_at] == c) {
        CheckRoom(out, 1);
        out += c;  // "{{" or "}}"
        ++_at;
      } else if (c == u'}') {
        Malformed(_at - 1, u"a '}' that closes no format item");
      } else {
        AppendItem(out);
      }
    }
    return out;
  }

 private:
  bool AtDigit() const {
    return _at < _format.size() && _format[_at] >= u'0' && _format[_at] <= u'9';
  }

  void SkipSpaces() {
    while (_at < _format.size() && _format[_at] == u' ')
      ++_at;
  }

  // The limit is checked after each digit, so the value cannot overflow however many digits
  // follow: 999999 passes, 1000000 is refused.
  std::size_t Number(std::size_t itemStart) {
    if (!AtDigit())
      Malformed(itemStart, u"a format item without its number");
    std::size_t value = 0;
    while (AtDigit()) {
      value = value * 10 + static_cast<std::size_t>(_format[_at++] - u'0');
      if (value >= kLimit)
        Malformed(itemStart, u"a number of a million or more in a format item");
    }
    return value;
  }

  // Reads the format item whose "{" was just passed and appends its argument's text.
  void AppendItem(std::u16string& out) {
    // With 42 as argument 0, "{0,6:D3}" gives index 0, width 6 and format string "D3"; the text
    // "042" then gets three spaces before it, or after it for a width of -6.
    const std::size_t itemStart = _at - 1;
    const std::size_t index = Number(itemStart);
    if (index >= _args.size()) {
      throw FormatException(
          u"Index (zero based) must be greater than or equal to zero and less than the size of "
          u"the argument list: the format item at position " +
          FromUtf8(std::to_string(itemStart)) + u" asks for argument " +
          FromUtf8(std::to_string(index)) + u" of " + FromUtf8(std::to_string(_args.size())) +
          u".");
    }
    SkipSpaces();
    bool leftAligned = false;
    std::size_t width = 0;
    if (_at < _format.size() && _format[_at] == u',') {
      ++_at;
      SkipSpaces();
      if (_at < _format.size() && _format[_at] == u'-') {
        leftAligned = true;
        ++_at;
      }
      width = Number(itemStart);
      SkipSpaces();
    }
    std::u16string_view formatString;
    if (_at < _format.size() && _format[_at] == u':') {
      const std::size_t start = ++_at;
      // The format string runs to the first "}" and keeps its spaces, so it cannot contain a
      // brace, not even a doubled one.
      while (_at < _format.size() && _format[_at] != u'}') {
        if (_format[_at] == u'{')
          Malformed(_at, u"a '{' inside the format string of a format item");
        ++_at;
      }
      formatString = _format.substr(start, _at - start);
    }
    if (_at >= _format.size() || _format[_at] != u'}')
      Malformed(itemStart, u"a format item that is not closed");
    ++_at;

    // A width that cannot fit is refused before the argument is asked for its text. The second
    // check below covers the final length, the larger of width and text.
    CheckRoom(out, width);
    const std::u16string text = TextOf(_args[index], formatString, kMaxFormatLength - out.size());
    const std::size_t padding = width > text.size() ? width - text.size() : 0;
    CheckRoom(out, padding + text.size());
    if (!leftAligned)
      out.append(padding, u' ');
    out += text;
    if (leftAligned)
      out.append(padding, u' ');
  }

  // Raises FormatException when `count` more units would make the text too long.
  static void CheckRoom(const std::u16string& out, std::size_t count) {
    // Written as a subtraction so that a huge count cannot wrap a sum; out never exceeds the
    // maximum, so the difference does not wrap either.
    if (count > kMaxFormatLength - out.size())
      TooLong();
  }

  // The text of `arg`; a platform number that would surely be longer than `room` is refused
  // before its text is made.
  static std::u16string TextOf(const ObjectRef& arg, std::u16string_view formatString,
                               std::size_t room) {
    // A null argument counts as an empty text, which AppendItem still pads to the width.
    if (!arg)
      return {};
    // An empty format string, as in "{0:}", is treated like none. An argument that is not
    // IFormattable ignores its format string and gives its plain text.
    if (!formatString.empty()) {
      if (const auto* formattable = dynamic_cast<const IFormattable*>(arg.get())) {
        if (detail::LeastNumberTextLength(*arg, formatString) > room)
          TooLong();
        return formattable->ToString(formatString);
      }
    }
    return arg->ToString();
  }

  std::u16string_view _format;
  std::span<const ObjectRef> _args;
  std::size_t _at = 0;
};

}  // namespace

// A null format raises, while an empty one gives an empty text.
std::u16string Format(TextView format, std::span<const ObjectRef> args) {
  if (!format)
    throw ArgumentNullException(u"format");
  return Composer(*format, args).Run();
}

std::u16string Format(TextView format, const ObjectRef& arg0) {
  return Format(format, std::span<const ObjectRef>(&arg0, 1));
}

std::u16string Format(TextView format, const ObjectRef& arg0, const ObjectRef& arg1) {
  // A span needs its elements side by side, so the separate arguments are copied into an array
  // that lives until the call returns.
  const std::array<ObjectRef, 2> args{arg0, arg1};
  return Format(format, args);
}

std::u16string Format(TextView format, const ObjectRef& arg0, const ObjectRef& arg1,
                      const ObjectRef& arg2) {
  const std::array<ObjectRef, 3> args{arg0, arg1, arg2};
  return Format(format, args);
}

}  // namespace brackenmoor::platform
