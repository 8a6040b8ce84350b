// Module files by name: what a shared object's file name says of it.
#pragma once

#include <filesystem>
#include <string>

namespace brackenmoor::ide::detail {

/// "dir/libx.so" for "dir/libx.so.1.2.3"; any other path as it is.
std::string WithoutVersion(const std::string& path);

/// Whether the file's name is that of a shared object: "libx.so", "x.so", "libx.so.1.2".
bool IsSharedObject(const std::filesystem::path& file);

/// The module name of a module file, as Assembly::Name() gives it: the file name without "lib",
/// ".so" and the version after it ("gears" for libgears.so.1).
std::u16string ModuleName(const std::filesystem::path& file);

}  // namespace brackenmoor::ide::detail
