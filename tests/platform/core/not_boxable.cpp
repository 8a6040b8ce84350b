// A class with a property whose value type Boxing does not know: registering it stops the build
// with one message (check_not_boxable.cmake). With MAKE_BOXABLE defined, the one declaration
// that makes the type boxable is added, and the same file compiles.
#include "brackenmoor/platform/core/type.h"

namespace shop {

struct Money {
  long long cents = 0;
};

}  // namespace shop

#ifdef MAKE_BOXABLE
template <>
struct brackenmoor::platform::Boxing<shop::Money> {
  using BoxType = Int64;
  using Reference = shop::Money;
  static ObjectRef ToItem(shop::Money value) { return Box(value.cents); }
  static shop::Money FromBox(const Int64& box) { return {box.Value()}; }
};
#endif

namespace shop {

class Account : public brackenmoor::platform::Object {
 public:
  Money Balance() const { return _balance; }
  void SetBalance(Money balance) { _balance = balance; }

 private:
  Money _balance;
};

const brackenmoor::platform::TypeRegistration kAccount{
    brackenmoor::platform::RegisterType<Account>().Base<brackenmoor::platform::Object>().Property(
        u"Balance", &Account::Balance, &Account::SetBalance)};

}  // namespace shop
