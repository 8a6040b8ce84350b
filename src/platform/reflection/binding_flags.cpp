/*
 * Turns BindingFlags values into text by handing them, with a single table of names, to the shared
 * FlagsToString, after the table's order has been checked at compile time.
 */
#include "brackenmoor/platform/reflection/binding_flags.h"

#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/enum_names.h"

namespace brackenmoor::platform {
namespace {

using F = BindingFlags;

// Rows climb by bit, as in DeclaredOnly 0x2, Instance 0x4, NonPublic 0x20, FlattenHierarchy 0x40;
// a new flag's row goes at its place in that order.
constexpr EnumName<BindingFlags> kNames[] = {
    {F::Default, u"Default"},
    {F::IgnoreCase, u"IgnoreCase"},
    {F::DeclaredOnly, u"DeclaredOnly"},
    {F::Instance, u"Instance"},
    {F::Static, u"Static"},
    {F::Public, u"Public"},
    {F::NonPublic, u"NonPublic"},
    {F::FlattenHierarchy, u"FlattenHierarchy"},
    {F::InvokeMethod, u"InvokeMethod"},
    {F::CreateInstance, u"CreateInstance"},
    {F::GetField, u"GetField"},
    {F::SetField, u"SetField"},
    {F::GetProperty, u"GetProperty"},
    {F::SetProperty, u"SetProperty"},
};
// A row out of order stops the build here.
static_assert(EnumNamesAreOrdered<BindingFlags>(kNames));

}  // namespace

std::u16string ToString(BindingFlags flags) {
  // A combination has no row of its own: Instance | Public is 0x14, made of the rows for 0x4 and
  // 0x10.
  return FlagsToString(flags, kNames);
}

// The box of a value, instantiated here so that its class is registered with this module.
template class Boxed<BindingFlags>;

}  // namespace brackenmoor::platform
