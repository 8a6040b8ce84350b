// The bindable collections: a console "grid" bound to an ordered set follows its changes.
#include <string>

#include "tour.h"

namespace {

using namespace brackenmoor::platform;
using brackenmoor::common::OrderedSet;

// Stands in for a bound grid control: it reads single rows for single changes and the whole
// list again on a reset, through the data-binding contract.
class ConsoleGrid {
 public:
  explicit ConsoleGrid(IBindingList& source) : _source(source) {
    // The handler captures this, so the grid must stay at one address while subscribed, which is
    // why copying is deleted below. The source is held by reference and has to outlive the grid.
    _subscription = source.SubscribeListChanged(
        [this](Object&, const ListChangedEventArgs& e) { OnListChanged(e); });
  }
  // Without this the source would keep a handler pointing at a destroyed grid.
  ~ConsoleGrid() { _source.UnsubscribeListChanged(_subscription); }
  ConsoleGrid(const ConsoleGrid&) = delete;
  ConsoleGrid& operator=(const ConsoleGrid&) = delete;

 private:
  void OnListChanged(const ListChangedEventArgs& e) {
    switch (e.ListChangedType()) {
      case ListChangedType::ItemAdded:
        std::cout << "  grid: row " << e.NewIndex()
                  << " added: " << tour::Show(_source.Item(e.NewIndex())) << "\n";
        break;
      case ListChangedType::ItemDeleted:
        std::cout << "  grid: row " << e.NewIndex() << " deleted\n";
        break;
      case ListChangedType::ItemChanged:
        std::cout << "  grid: row " << e.NewIndex() << " changed\n";
        break;
      // A reset lands here, as does any kind not named above; rereading all rows is right whatever
      // changed.
      default: {
        std::cout << "  grid: reset, reading all " << _source.Count() << " rows:";
        for (std::int32_t row = 0; row < _source.Count(); ++row)
          std::cout << " " << tour::Show(_source.Item(row));
        std::cout << "\n";
      }
    }
  }

  IBindingList& _source;
  ListChangedSubscription _subscription;
};

void CollectionsChapter() {
  OrderedSet cities;
  // Declared after cities, so it is destroyed first and can still unsubscribe.
  ConsoleGrid grid(cities);

  std::cout << "Single adds notify one by one; a city already present is ignored:\n";
  cities.Add(Box(u"Oslo"));
  cities.Add(Box(u"Lima"));
  cities.Add(Box(u"Oslo"));
  // A fresh box finds the stored Oslo because items match by value; Lima then moves from row 1 to
  // row 0.
  cities.Remove(Box(u"Oslo"));

  std::cout << "SetItems replaces everything with exactly one reset:\n";
  // Kyiv comes twice but is kept once, giving Kyiv, Quito, Perth, so IndexOf(Perth) is 2.
  cities.SetItems(SpanEnumerable({Box(u"Kyiv"), Box(u"Quito"), Box(u"Kyiv"), Box(u"Perth")}));
  std::cout << "  IndexOf(Perth) = " << cities.IndexOf(Box(u"Perth")) << "\n";

  std::cout << "Inside the caller's own suspension, the reset waits for its resume:\n";
  cities.SuspendChangeNotification();
  cities.SetItems(SpanEnumerable({Box(u"Accra"), Box(u"Hanoi")}));
  // Still suspended, so this prints no row of its own; the reset on resume reads Accra, Hanoi and
  // Turin together.
  cities.Add(Box(u"Turin"));
  std::cout << "  (nothing shown yet)\n";
  cities.ResumeChangeNotification();
}

}  // namespace

TOUR_CHAPTER(30, "Bindable collections", CollectionsChapter);
