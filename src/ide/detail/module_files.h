// Module files by name: what a shared object's file name says of it.
#pragma once

#include <filesystem>
#include <string>

namespace brackenmoor::ide::detail {

/// "dir/libx.so" for "dir/libx.so.1.2.3"; any other path as it is.
std::string WithoutVersion(const std::string& path);

/// Whether the file's name is that of a shared object: "libx.so", "x.so", "libx.so.1.2".
bool IsSharedObject(const std::filesystem::path& file);

}  // namespace brackenmoor::ide::detail
