// Texts whose units are written once: sized without setting the units first where the standard
// library allows it, so that a kernel's output is the only write.
#pragma once

#include <cstddef>
#include <string>

namespace brackenmoor::common::detail {

/// Writes the units of a text of at most `size` units: given where they go (room for `size`
/// units), gives back how many it wrote. Must not raise.
using TextWriter = std::size_t (*)(char16_t* out, const void* context) noexcept;

/// A text of `size` units made by `write` with `context`, cut to the number of units it gave
/// back. Where the standard library can size a text without setting its units (the text
/// buffer's resize_and_overwrite), the units are written only by `write`; elsewhere they are
/// set to 0 first. Raises std::bad_alloc and std::length_error like any text of that size.
std::u16string MakeText(std::size_t size, TextWriter write, const void* context);

/// MakeText into `text`, whose units are replaced and whose capacity is reused.
void OverwriteText(std::u16string& text, std::size_t size, TextWriter write, const void* context);

/// The adapter of a callable taking the output to a TextWriter.
template <class Write>
std::size_t CallWriter(char16_t* out, const void* context) noexcept {
  return (*static_cast<const Write*>(context))(out);
}

/// MakeText with a callable taking the output, without a pointer to its state at the call.
template <class Write>
std::u16string MakeText(std::size_t size, const Write& write) {
  return MakeText(size, &CallWriter<Write>, &write);
}

/// OverwriteText with a callable taking the output.
template <class Write>
void OverwriteText(std::u16string& text, std::size_t size, const Write& write) {
  OverwriteText(text, size, &CallWriter<Write>, &write);
}

}  // namespace brackenmoor::common::detail
