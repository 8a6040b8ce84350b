// The hooked list base: every change runs the derived class's hooks.
#include "tour.h"

namespace {

using namespace brackenmoor::platform;

// A list that prints each completed change and refuses odd numbers.
class EvenNumbers : public CollectionBase {
 public:
  using CollectionBase::List;

 protected:
  // Throwing here refuses the value before it is stored, so no completion hook prints for it. The
  // base check runs first and may refuse the value before it is unboxed.
  void OnValidate(const ObjectRef& value) override {
    CollectionBase::OnValidate(value);
    // Comparing with 0 rather than 1 also catches negative odd numbers, since -3 % 2 is -1 in C++.
    if (Unbox<int>(value) % 2 != 0)
      throw ArgumentException(u"Only even numbers.", u"value");
  }
  void OnInsertComplete(std::int32_t index, const ObjectRef& value) override {
    std::cout << "  inserted " << tour::Show(value) << " at " << index << "\n";
  }
  void OnRemoveComplete(std::int32_t index, const ObjectRef& value) override {
    std::cout << "  removed " << tour::Show(value) << " from " << index << "\n";
  }
  void OnSetComplete(std::int32_t index, const ObjectRef& oldValue,
                     const ObjectRef& newValue) override {
    std::cout << "  replaced " << tour::Show(oldValue) << " by " << tour::Show(newValue) << " at "
              << index << "\n";
  }
  void OnClearComplete() override { std::cout << "  cleared\n"; }
};

void ListsChapter() {
  EvenNumbers numbers;
  IList& list = numbers.List();
  list.Add(Box(2));
  list.Add(Box(4));
  list.Insert(0, Box(0));
  // The list is 0, 2, 4 here; index 2 holds the 4, which becomes 8. Removing 2 next leaves 0, 8.
  list.SetItem(2, Box(8));
  list.Remove(Box(2));
  try {
    // The refused 3 leaves the list at 0, 8, which the count and the loop below confirm.
    list.Add(Box(3));
  } catch (const ArgumentException& error) {
    std::cout << "  Add(3) refused: " << error.what() << "\n";
  }
  try {
    list.Item(7);
  } catch (const ArgumentOutOfRangeException& error) {
    std::cout << "  Item(7) refused: " << error.what() << "\n";
  }
  std::cout << "  " << numbers.Count() << " items:";
  // The enumerator starts before the first item, so MoveNext has to succeed before Current is
  // read.
  for (auto e = numbers.GetEnumerator(); e->MoveNext();)
    std::cout << " " << tour::Show(e->Current());
  std::cout << "\n";
  numbers.Clear();
}

}  // namespace

TOUR_CHAPTER(20, "The hooked list base", ListsChapter);
