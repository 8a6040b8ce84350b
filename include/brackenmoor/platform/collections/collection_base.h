// CollectionBase: an ordered list of items that calls overridable hooks around every change.
#pragma once

#include <atomic>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <ranges>
#include <span>
#include <typeinfo>
#include <vector>

#include "brackenmoor/platform/collections/list.h"
#include "brackenmoor/platform/core/export.h"
#include "brackenmoor/platform/core/object.h"

namespace brackenmoor::common {
class BindingCollectionBase;
class BindingList;
class OrderedSet;
}  // namespace brackenmoor::common

namespace brackenmoor::platform {

class CollectionBase;

namespace detail {

/// What a list that holds items of one type only accepts (the typed collections). The list
/// checks every item that is put in, on every path (its own, the list contract's, the library's
/// fast paths), before any hook is called; an item that fails raises ArgumentException (a null
/// item, ArgumentNullException), naming `type`, and is not stored. Made once per kind of list
/// and never destroyed.
struct ItemTypeCheck {
  /// The type of the items accepted at once, compared by address first.
  const std::type_info* type;
  /// Whether an item of another type is accepted (an object of a class derived from `type`);
  /// null when only items of `type` itself are.
  bool (*accepts)(const Object& item);
  /// Whether a null item is accepted.
  bool acceptsNull;
  /// The class of the list whose hooks are those of the library class it derives from: an
  /// object of exactly this class is treated as one of the library class itself.
  const std::type_info* view;
};

// The engine behind CollectionBase: the storage and its version, the one byte that says whether
// a change is plain, the change and call-out scopes, the parking of released items, the hinted
// search and removal, and the plain append and erase. It is the one door to them: everything in
// it is private, and only CollectionBase and the library's own collection classes are its
// friends, so a class that a user derives from CollectionBase can neither call it nor name it.
// The library's classes call its static members with the list:
// `detail::ListEngine::AddItem(*this, x)`.
class BRACKENMOOR_PLATFORM_API ListEngine {
 private:
  friend class platform::CollectionBase;
  friend class common::BindingCollectionBase;
  friend class common::BindingList;
  friend class common::OrderedSet;

  // The parameter of the private virtual members that only the engine's friends may override.
  struct Key {};
  struct HookTable;

  // What a CollectionBase holds of the engine.
  struct State {
    std::vector<ObjectRef> _items;
    // Changes on every change of _items; enumerators, iterators and the hooks' callers compare
    // it, and iterators rely on it to know that _items has not moved or changed size.
    std::uint64_t _version = 0;
    mutable int _changeDepth = 0;  // the ChangeScopes open
    mutable bool _owned = false;   // found owned by std::shared_ptr once, so it is until destroyed
    // The hooks of the library class that the object is of at least (set by the constructor of
    // each library class, the most derived last), and the dispatch table (DispatchKey) for which
    // the object's hooks were last compared with them: _quiet says whether each was the same.
    // Compared again whenever the object dispatches through another table, as it does while a
    // base class's constructor or destructor runs.
    const HookTable* _hookTable = nullptr;
    const void* _hooksLearntFor = nullptr;
    bool _quiet = false;
    // Whether a single change is plain, as one byte that an append reads once: kQuiet while
    // _quiet is true, kIdle while the completion hooks are idle (SetCompletionIdle, or the
    // hooks being the list base's own), kRefusesNull while _quiet is true and OnValidate is the
    // list base's own, which refuses a null item.
    static constexpr std::uint8_t kQuiet = 1;
    static constexpr std::uint8_t kIdle = 2;
    static constexpr std::uint8_t kPlain = kQuiet | kIdle;
    // Set while _itemCheck is: a plain append checks the item first (kPlain | kChecked).
    static constexpr std::uint8_t kChecked = 4;
    static constexpr std::uint8_t kRefusesNull = 8;
    std::atomic<std::uint8_t> _plainness = 0;
    // What the list accepts, when it holds items of one type only (SetItemCheck).
    const ItemTypeCheck* _itemCheck = nullptr;
    // The CallOutScopes open (searches calling the items' Equals, and the library's calls of
    // someone else's code), and the items let go of meanwhile, released when the last one ends.
    mutable std::atomic<int> _callOuts = 0;
    mutable std::vector<ObjectRef> _parked;
  };

  // Whether this build can read a hook's entry in an object's dispatch table: the Itanium C++
  // ABI on x86 (GCC and Clang on Linux), where a pointer to a virtual member function holds 1 +
  // the byte offset of its entry, and the entry is the address of the function that a call
  // reaches. Elsewhere only an object of a library class itself is known to have its hooks.
#if defined(__GXX_ABI_VERSION) && defined(__ELF__) && (defined(__x86_64__) || defined(__i386__))
  static constexpr bool kReadsDispatchTables = true;
#else
  static constexpr bool kReadsDispatchTables = false;
#endif

  // The hooks of one library class: for each hook that it dispatches (the list base's nine,
  // and any that the class adds), the offset of its entry in the class's dispatch table and
  // the entry itself, read from an object of the class while the class's constructor runs. An
  // object whose entries are all the same calls exactly the class's hooks, whatever class it
  // is of: an entry is the address of the function that a call reaches, and a class that
  // overrides a hook has an entry of its own there (an adjusting thunk included). Where the
  // entries cannot be read, count is 0 and only an object of the class itself compares (its
  // exact type, or its typed view).
  struct HookTable {
    static constexpr std::size_t kMaxHooks = 12;
    const std::type_info* type = nullptr;
    std::size_t count = 0;
    std::ptrdiff_t offsets[kMaxHooks] = {};
    const void* entries[kMaxHooks] = {};
    // The bits of State::_plainness that hold while an object's hooks are these.
    std::uint8_t plainness = State::kQuiet;
  };

  // The byte offset in a dispatch table of the entry of `hook`, a pointer to a virtual member
  // function of the list base or of a library class that has the list base at its start; -1
  // when it cannot be told.
  template <class F>
  static std::ptrdiff_t SlotOf(F hook) noexcept {
    if constexpr (kReadsDispatchTables) {
      static_assert(sizeof(F) == 2 * sizeof(std::ptrdiff_t),
                    "a pointer to a member function is {function or 1 + offset, adjustment}");
      std::ptrdiff_t parts[2];
      std::memcpy(parts, &hook, sizeof parts);
      if ((parts[0] & 1) == 0 || parts[1] != 0)
        return -1;  // not virtual, or reached through an adjustment: not a slot read here
      return parts[0] - 1;
    } else {
      return -1;
    }
  }
  // The hooks of the library class `type` that `list` is being made as (its constructor calls
  // this with `self`, its `this`): the list base's nine hooks and those at `more` (SlotOf of
  // the hooks that the class adds). `plainness` names the bits beside kQuiet that hold while
  // an object's hooks are these. Read once per class, into a table that is never destroyed.
  static HookTable ReadHooks(const CollectionBase& list, const void* self,
                             const std::type_info& type, std::initializer_list<std::ptrdiff_t> more,
                             std::uint8_t plainness) noexcept;
  // Makes `list` compare its hooks with `table` from now on.
  static void UseHooks(CollectionBase& list, const HookTable& table) noexcept;
  // Whether `list`'s hooks are those of `table` at present.
  static bool HooksAre(const CollectionBase& list, const HookTable& table) noexcept;
  // What tells the dispatch of `list` at present: the address of its dispatch table (of the
  // list base's part of the object), else its type.
  static const void* DispatchKey(const CollectionBase& list) noexcept;
  // Whether what the list learnt of its hooks holds for its dispatch at present.
  static bool HooksKnown(const CollectionBase& list) noexcept;
  // Whether an append of the item just put at the end is plain, `plainness` holding kPlain with
  // kChecked or kRefusesNull beside it: the item is one that the list accepts without a call.
  static bool AcceptedPlainly(const CollectionBase& list, std::uint8_t plainness,
                              bool accepted) noexcept;

  // Marks the length of one operation of the list: while the outermost scope lasts, a list
  // owned by std::shared_ptr holds a reference to itself. Nested scopes cost a count. A read
  // that calls someone else's code opens one too, hence the const owner.
  class ChangeScope;
  // Marks a call of someone else's code during a read (an item's Equals, a key's): the list
  // stays alive as in a ChangeScope, and the items that the list lets go of meanwhile (through
  // Release) are parked until the last such call has returned, so that no object that the call
  // was handed is destroyed under it.
  class CallOutScope;

  // A number that changes with every change of the items, so that code which called out can
  // tell whether the list is still the one it looked at.
  static std::uint64_t Version(const CollectionBase& list) noexcept;
  // List().Item(index), without the dispatch of the list contract.
  static ObjectRef ItemAt(const CollectionBase& list, std::int32_t index);
  // Lets `item` go, or parks it while a CallOutScope is open.
  static void Release(const CollectionBase& list, ObjectRef& item) noexcept;
  // Keeps `item` until the last CallOutScope ends (without room to keep it, it goes now).
  static void Park(const CollectionBase& list, ObjectRef& item) noexcept;
  // Lets the parked items go.
  static void ReleaseParked(const CollectionBase& list) noexcept;
  // Whether the hooks are known to be quiet for the object's dispatch at present, refuse no
  // item, and the completion hooks are idle.
  static bool KnownPlain(const CollectionBase& list) noexcept;
  // Whether the completion hooks are idle (SetCompletionIdle).
  static bool Idle(const CollectionBase& list) noexcept;
  // Raises the InvalidOperationException that tells that code called during an operation
  // changed the collection.
  [[noreturn]] static void ThrowChangedByCallback();

  // List().Add(value): appends `value` through the hooks and gives its position, without the
  // dispatch of the list contract.
  static std::int32_t AddItem(CollectionBase& list, ObjectRef&& value) {
    return Append(list, std::move(value), false);
  }
  static std::int32_t AddItem(CollectionBase& list, const ObjectRef& value) {
    ObjectRef copy = value;
    return Append(list, std::move(copy), false);
  }
  // AddItem for an item that the list's ItemTypeCheck is known to accept (its caller knows the
  // item's type at compile time): a plain append does not check it again.
  static std::int32_t AddAcceptedItem(CollectionBase& list, ObjectRef&& value) {
    return Append(list, std::move(value), true);
  }
  // The item is moved in from the caller's reference, so that a caller whose parameter is the
  // item (a virtual Add) hands it on without another move.
  static std::int32_t Append(CollectionBase& list, ObjectRef&& value, bool accepted);
  // Append when the storage is full: grows it, then appends. Out of line and handed a copy of
  // its own, so that the append into room made beforehand is a store of the item from where
  // it is, and needs nothing saved for the call.
  static std::int32_t AppendGrowing(CollectionBase& list, ObjectRef value, bool accepted);
  // Makes room for one more item at the end, so that the next append does not move the
  // storage. When the storage moves, the version changes (iterators learn of it that way).
  static void MakeRoomForAppend(CollectionBase& list);
  // Grows the storage as push_back would, and moves the version.
  static void GrowForAppend(CollectionBase& list);
  // Whether a single change would call nothing but the list itself at present: the hooks are
  // those of the list's library class, which do nothing but call the completion hooks (no null
  // item refused), and the completion hooks are idle (SetCompletionIdle).
  static bool ChangesArePlain(CollectionBase& list) noexcept;
  // Removes the item at `index` (within the list) as a plain erase, without a scope and
  // without hooks. Only for a caller that found ChangesArePlain true and knows that letting the
  // item go runs no code of anyone else (a boxed item): nothing can then end the list meanwhile.
  static void RemovePlainlyAt(CollectionBase& list, std::size_t index) noexcept;
  // Takes the item at `index` (within the list) out of the storage and closes the gap, calling
  // no one: the items after it are relocated one place towards the front, which copies their
  // pointers and touches no reference count. Gives back the item taken out; the version is the
  // caller's to move. Every removal of one item goes through it, out of line: its one memmove
  // is the cost of a removal near the front.
  static ObjectRef TakeOut(CollectionBase& list, std::size_t index) noexcept;
  // Tells the list whether the completion hooks of single changes (OnInsertComplete,
  // OnRemoveComplete, OnSetComplete) would do nothing at present; while they would and the
  // hooks are those of the list's library class, the list leaves out their calls. False at
  // first. May be called from any thread.
  static void SetCompletionIdle(CollectionBase& list, bool idle) noexcept;
  // Makes the list accept only the items that `check` accepts, from now on. Set once, by the
  // constructor of a collection that holds items of one type, before any item is held.
  static void SetItemCheck(CollectionBase& list, const ItemTypeCheck& check) noexcept;
  // Raises the error of ItemTypeCheck when `list` checks its items and refuses `item`.
  static void CheckItem(const CollectionBase& list, const ObjectRef& item);
  // Whether `list` is an object of exactly the library class `own`, or of exactly the class
  // that its ItemTypeCheck names as a view of it (whose hooks are `own`'s).
  static bool OfOwnClass(const CollectionBase& list, const std::type_info& own) noexcept;
  // Whether `check` accepts `item` without more than a comparison of its type's address.
  static bool AcceptedAtOnce(const ItemTypeCheck& check, const Object* item) noexcept {
    return item != nullptr ? &typeid(*item) == check.type : check.acceptsNull;
  }
  static void CheckItemType(const ItemTypeCheck& check, const Object* item);

  // The position of the first item equal to `value` (by `value`'s Equals; null equals only
  // null), trying the position `hint` before the search from 0; -1 when none is equal. Raises
  // InvalidOperationException when an Equals changes the list.
  static std::int32_t IndexOfItem(const CollectionBase& list, const ObjectRef& value,
                                  std::int32_t hint);
  // The position of the object `item` itself, compared by address and calling no one, in the
  // order in which RemoveItem searches: `hint` first, then the positions before it from both
  // ends inwards, then those after it; -1 when the list does not hold it.
  static std::int32_t PositionOfObject(const CollectionBase& list, const Object* item,
                                       std::int32_t hint) noexcept;
  // Removes an item equal to `value`, with the hooks and arguments of List().Remove(value): the
  // one at `hint` when it is equal, otherwise one before it, searched from both ends of that
  // range inwards, otherwise the nearest after it (for a hint of -1, the first). While the list
  // holds no two equal items, that is the item that List().Remove(value) removes; the search is
  // short when the item is near the front, or when positions have only moved towards the front
  // by a few removals since `hint` was right. Gives back whether an item was removed. `intact`
  // is set to whether the list is as it was before the call: also when the call raises an
  // error, so that the caller can tell whether the item is still held without asking its Equals.
  static bool RemoveItem(CollectionBase& list, const ObjectRef& value, std::int32_t hint,
                         bool& intact);
  // RemoveAt(index), which is this call without `intact`: removes the item at `index` through
  // the hooks. `intact` is set as RemoveItem sets it (true when `index` is outside the list).
  static void RemoveAt(CollectionBase& list, std::int32_t index, bool& intact);
  // A reference to `list` when std::shared_ptr owns it, null otherwise.
  static std::shared_ptr<const CollectionBase> KeepAlive(const CollectionBase& list);
};

}  // namespace detail

/// The base of hooked lists: positions from 0, duplicates and null items allowed. Every change,
/// whether made through List(), Clear(), RemoveAt() or the list contract, runs the hooks:
///
///   add/insert   OnValidate, OnInsert, the insertion, OnInsertComplete
///   remove       OnValidate, OnRemove, the removal, OnRemoveComplete
///   replace      OnValidate, OnSet, the replacement, OnSetComplete
///   clear        OnClear, the removal of every item, OnClearComplete
///
/// A completion hook runs once, after the list shows the change and before the call returns.
/// When it raises an error the change is undone (an added item taken out, a removed item put
/// back at its position, a replaced item restored; a clear is not undone) and the error goes on
/// unchanged. An error from any other hook leaves the list unchanged. Removing an item that the
/// list does not hold does nothing: it runs OnValidate only and changes and notifies nothing.
/// The contract's members are reachable through IList whatever members a derived class adds.
/// Those that would let a caller change the list behind a derived class's own operations, or
/// that only serve the contract (SetItem, Insert, the Add that gives a position, CopyTo,
/// IsReadOnly, IsFixedSize), are reachable only through `IList&`: `list.Insert(0, x)` does not
/// compile, `static_cast<IList&>(list).Insert(0, x)` does.
///
/// Beside the contract, every hooked list is a read-only random-access range of its items:
///
///   for (const ObjectRef& item : list) ...
///   std::vector<ObjectRef> copy(list.begin(), list.end());
///   std::ranges::count_if(list, [](const ObjectRef& item) { return !item; });
///
/// An iterator remembers the collection's version; dereferencing or moving it after the
/// collection changed raises InvalidOperationException, as the enumerator's MoveNext does.
/// Comparing iterators and taking their distance do not look at the collection. An iterator
/// must not outlive its collection.
///
/// Hooks and the items' Equals may call back into the list. A change never relies on what it
/// saw before such a call: when a hook that runs before the change (OnValidate, OnInsert,
/// OnRemove, OnSet, OnClear), or an Equals called by a search, has changed the list, the
/// operation raises InvalidOperationException and makes no change of its own. A completion
/// hook that changes the list ends nothing; but if it then raises an error, the change is not
/// undone, since the list is no longer the one that the change left.
///
/// Lifetime: a list owned by std::shared_ptr keeps itself alive until each change (hooks and
/// notifications included) and each search that calls the items' Equals has returned, so code
/// called back may drop its last owner. A list owned otherwise (on the stack, as a member, by
/// std::unique_ptr) cannot do that: code called back must leave it alive. shared_from_this()
/// comes from this class's base std::enable_shared_from_this<CollectionBase>; a derived class
/// must not add another such base, which would leave both unset. Items that an Equals removes
/// during a search stay alive until the search has ended, so the Equals may still read them.
//
// For maintainers: the storage and the fast paths are the engine's (detail::ListEngine, above),
// which only this class and the library's collection classes may open; this class keeps the
// hooked steps.
class BRACKENMOOR_PLATFORM_API CollectionBase
    : public Object,
      public virtual IList,
      public std::enable_shared_from_this<CollectionBase> {
 public:
  class const_iterator;
  /// The member types of a standard container whose items are read only.
  /// @{
  using iterator = const_iterator;
  using value_type = ObjectRef;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using reference = const ObjectRef&;
  using const_reference = const ObjectRef&;
  /// @}

  ~CollectionBase() override;
  CollectionBase(const CollectionBase&) = delete;
  CollectionBase& operator=(const CollectionBase&) = delete;

  /// The number of items.
  std::int32_t Count() const noexcept { return static_cast<std::int32_t>(_state._items.size()); }
  /// Removes every item: OnClear, the removal, then OnClearComplete.
  void Clear();
  /// Removes the item at `index` through the hooks. Raises ArgumentOutOfRangeException for a
  /// position outside the list.
  void RemoveAt(std::int32_t index);
  /// An enumerator over the items in order. Its MoveNext raises InvalidOperationException once
  /// the collection has changed.
  std::unique_ptr<IEnumerator> GetEnumerator() const final;

  /// An iterator at the first item. Costs nothing; never raises.
  const_iterator begin() const noexcept;
  /// An iterator past the last item. Costs nothing; never raises.
  const_iterator end() const noexcept;
  /// The number of items, as Count().
  std::size_t size() const noexcept { return _state._items.size(); }
  /// Whether there are no items.
  bool empty() const noexcept { return _state._items.empty(); }
  /// The item at `index`, read without hooks. Raises ArgumentOutOfRangeException for a
  /// position outside the list.
  const ObjectRef& operator[](std::size_t index) const {
    if (index >= _state._items.size()) [[unlikely]]
      CheckIndex(-1);  // raises the out-of-range error; -1 because `index` may not fit
    return _state._items[index];
  }

  /// A read-only random-access iterator over the items; see the class comment for when it
  /// raises InvalidOperationException.
  class const_iterator {
   public:
    /// The member types of a standard random-access iterator.
    /// @{
    using iterator_concept = std::random_access_iterator_tag;
    using iterator_category = std::random_access_iterator_tag;
    using value_type = ObjectRef;
    using difference_type = std::ptrdiff_t;
    using reference = const ObjectRef&;
    using pointer = const ObjectRef*;
    /// @}

    /// An iterator of no collection; only assignment and comparison are valid on it.
    const_iterator() noexcept = default;

    /// The item. Raises InvalidOperationException after a change of the collection and
    /// ArgumentOutOfRangeException past the last item.
    reference operator*() const {
      CheckVersion();
      if (static_cast<std::size_t>(_position) >= _size) [[unlikely]]
        _owner->CheckIndex(-1);  // raises the out-of-range error
      return _items[_position];
    }
    /// The item, as operator* reads it.
    pointer operator->() const { return &**this; }
    /// The item `n` places on.
    reference operator[](difference_type n) const { return *(*this + n); }

    /// Steps of a random-access iterator. Moving raises InvalidOperationException after a
    /// change of the collection; moving past either end is allowed, reading there is not.
    /// @{
    const_iterator& operator++() {
      CheckVersion();
      ++_position;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++*this;
      return before;
    }
    const_iterator& operator--() {
      CheckVersion();
      --_position;
      return *this;
    }
    const_iterator operator--(int) {
      const_iterator before = *this;
      --*this;
      return before;
    }
    const_iterator& operator+=(difference_type n) {
      CheckVersion();
      _position += n;
      return *this;
    }
    const_iterator& operator-=(difference_type n) { return *this += -n; }
    friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
    friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
    friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const const_iterator& a, const const_iterator& b) noexcept {
      return a._position - b._position;
    }
    /// @}

    /// Iterators compare by position.
    /// @{
    friend bool operator==(const const_iterator& a, const const_iterator& b) noexcept {
      return a._position == b._position;
    }
    friend std::strong_ordering operator<=>(const const_iterator& a,
                                            const const_iterator& b) noexcept {
      return a._position <=> b._position;
    }
    /// @}

   private:
    friend class CollectionBase;

    // While the version stays the same, so do the items' storage and number, which the
    // iterator therefore keeps beside the version.
    const_iterator(const CollectionBase* owner, difference_type position) noexcept
        : _owner(owner),
          _items(owner->_state._items.data()),
          _size(owner->_state._items.size()),
          _position(position),
          _version(owner->_state._version) {}

    void CheckVersion() const {
      if (_version != _owner->_state._version) [[unlikely]]
        detail::ThrowCollectionModified();
    }

    const CollectionBase* _owner = nullptr;
    const ObjectRef* _items = nullptr;
    std::size_t _size = 0;
    difference_type _position = 0;
    std::uint64_t _version = 0;
  };

 protected:
  /// An empty list.
  CollectionBase();

  /// The list itself, seen through the list contract; every change through it runs the hooks.
  IList& List() noexcept { return *this; }
  /// The list itself, read only.
  const IList& List() const noexcept { return *this; }
  /// The items, read without hooks or copies.
  std::span<const ObjectRef> InnerList() const noexcept { return _state._items; }

  /// Called before every change with the item concerned. By default refuses a null item with
  /// ArgumentNullException.
  virtual void OnValidate(const ObjectRef& value);
  /// Called before `value` is inserted at `index`.
  virtual void OnInsert(std::int32_t index, const ObjectRef& value);
  /// Called after `value` was inserted at `index`.
  virtual void OnInsertComplete(std::int32_t index, const ObjectRef& value);
  /// Called before the item `value` at `index` is removed.
  virtual void OnRemove(std::int32_t index, const ObjectRef& value);
  /// Called after the item `value` was removed from `index`.
  virtual void OnRemoveComplete(std::int32_t index, const ObjectRef& value);
  /// Called before the item at `index` is replaced.
  virtual void OnSet(std::int32_t index, const ObjectRef& oldValue, const ObjectRef& newValue);
  /// Called after the item at `index` was replaced.
  virtual void OnSetComplete(std::int32_t index, const ObjectRef& oldValue,
                             const ObjectRef& newValue);
  /// Called before every item is removed.
  virtual void OnClear();
  /// Called after every item was removed.
  virtual void OnClearComplete();

 private:
  class Enumerator;

  // The contract's members that stay off the class's own surface (see the class comment).
  using ICollection::CopyTo;
  using IList::Add;
  using IList::Insert;
  using IList::IsFixedSize;
  using IList::IsReadOnly;
  using IList::SetItem;

  std::int32_t CollectionCount() const final { return Count(); }
  void CollectionCopyTo(std::span<ObjectRef> array, std::int32_t index) const final;
  ObjectRef ListItem(std::int32_t index) const final;
  void ListSetItem(std::int32_t index, ObjectRef value) final;
  std::int32_t ListAdd(ObjectRef value) final;
  bool ListContains(const ObjectRef& value) const final { return ListIndexOf(value) >= 0; }
  void ListClear() final { Clear(); }
  std::int32_t ListIndexOf(const ObjectRef& value) const final;
  void ListInsert(std::int32_t index, ObjectRef value) final;
  void ListRemove(const ObjectRef& value) final;
  void ListRemoveAt(std::int32_t index) final { RemoveAt(index); }
  bool ListIsReadOnly() const final { return false; }
  bool ListIsFixedSize() const final { return false; }

  friend class detail::ListEngine;
  // Called before a change through the list contract's Insert, SetItem, Remove or RemoveAt
  // (not Add, nor Clear), ahead of any hook: a library class that keeps an index beside the
  // items prepares it for a change it does not make itself. Does nothing by default; may raise
  // an error, which ends the change before it begins. Only the library's own classes can
  // override it (the parameter is the engine's).
  virtual void BeforeContractChange(detail::ListEngine::Key);

  void InsertItem(std::int32_t index, ObjectRef&& value);
  void RemoveItemAt(std::int32_t index, std::uint64_t version, bool& restored);
  // Whether the hooks are quiet: they are those of the list's library class (ListEngine::
  // HookTable), of which OnValidate does nothing or only refuses a null item (ValidateQuietly),
  // OnInsert, OnRemove, OnSet and OnClear do nothing, and the completion hooks keep no reference
  // to the items they are given. The list then leaves out the calls of the first (making the
  // check of OnValidate itself) and passes the second the stored items themselves, which saves
  // a copy of each. Learnt at the first change, and again whenever the object's dispatch is
  // another (while a base class's constructor or destructor runs).
  bool Quiet() noexcept {
    return detail::ListEngine::HooksKnown(*this) ? _state._quiet : LearnHooks();
  }
  bool LearnHooks() noexcept;
  // What OnValidate does when the hooks are quiet.
  void ValidateQuietly(const ObjectRef& value) const {
    if (!value && (_state._plainness.load(std::memory_order_relaxed) &
                   detail::ListEngine::State::kRefusesNull)) [[unlikely]]
      ThrowNullItem();
  }
  [[noreturn]] static void ThrowNullItem();
  std::int32_t InsertAppended();
  std::int32_t Search(const ObjectRef& value, std::int32_t hint, bool nearest) const;
  void CheckIndex(std::int32_t index) const {
    if (index < 0 || index >= Count()) [[unlikely]]
      ThrowBadIndex();
  }
  [[noreturn]] static void ThrowBadIndex();
  void CheckUnchanged(std::uint64_t version) const;

  detail::ListEngine::State _state;
};

inline CollectionBase::const_iterator CollectionBase::begin() const noexcept {
  return const_iterator(this, 0);
}

inline CollectionBase::const_iterator CollectionBase::end() const noexcept {
  return const_iterator(this, static_cast<difference_type>(_state._items.size()));
}

namespace detail {

class ListEngine::ChangeScope {
 public:
  explicit ChangeScope(const CollectionBase& owner) : _owner(owner) {
    // A list not owned by shared_ptr has an empty weak reference, and costs no atomic step.
    if (owner._state._changeDepth++ == 0 &&
        (owner._state._owned || !owner.weak_from_this().expired()))
      _keepAlive = KeepAlive(owner);
  }
  ~ChangeScope() { --_owner._state._changeDepth; }  // _keepAlive goes last, and may end the owner
  ChangeScope(const ChangeScope&) = delete;
  ChangeScope& operator=(const ChangeScope&) = delete;

 private:
  const CollectionBase& _owner;
  std::shared_ptr<const CollectionBase> _keepAlive;
};

class ListEngine::CallOutScope {
 public:
  explicit CallOutScope(const CollectionBase& owner) : _scope(owner), _owner(owner) {
    // One thread at a time uses the list, so the count is kept by plain steps.
    std::atomic<int>& callOuts = owner._state._callOuts;
    callOuts.store(callOuts.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  }
  ~CallOutScope() {
    std::atomic<int>& callOuts = _owner._state._callOuts;
    const int left = callOuts.load(std::memory_order_relaxed) - 1;
    callOuts.store(left, std::memory_order_relaxed);
    if (left == 0 && !_owner._state._parked.empty()) [[unlikely]]
      ReleaseParked(_owner);
  }
  CallOutScope(const CallOutScope&) = delete;
  CallOutScope& operator=(const CallOutScope&) = delete;

 private:
  const ChangeScope _scope;
  const CollectionBase& _owner;
};

inline std::uint64_t ListEngine::Version(const CollectionBase& list) noexcept {
  return list._state._version;
}

inline ObjectRef ListEngine::ItemAt(const CollectionBase& list, std::int32_t index) {
  list.CheckIndex(index);
  return list._state._items[static_cast<std::size_t>(index)];
}

inline void ListEngine::Release(const CollectionBase& list, ObjectRef& item) noexcept {
  if (list._state._callOuts.load(std::memory_order_relaxed) > 0) [[unlikely]]
    Park(list, item);
  item.reset();
}

inline bool ListEngine::KnownPlain(const CollectionBase& list) noexcept {
  constexpr std::uint8_t kBits = State::kPlain | State::kRefusesNull;
  return (list._state._plainness.load(std::memory_order_acquire) & kBits) == State::kPlain &&
         HooksKnown(list);
}

inline bool ListEngine::Idle(const CollectionBase& list) noexcept {
  return (list._state._plainness.load(std::memory_order_acquire) & State::kIdle) != 0;
}

inline const void* ListEngine::DispatchKey(const CollectionBase& list) noexcept {
  if constexpr (kReadsDispatchTables) {
    // The list base's part of the object starts with the address of its dispatch table.
    const void* table;
    std::memcpy(&table, static_cast<const void*>(&list), sizeof table);
    return table;
  } else {
    return &typeid(list);
  }
}

inline bool ListEngine::HooksKnown(const CollectionBase& list) noexcept {
  return DispatchKey(list) == list._state._hooksLearntFor;
}

inline void ListEngine::UseHooks(CollectionBase& list, const HookTable& table) noexcept {
  list._state._hookTable = &table;
}

inline bool ListEngine::AcceptedPlainly(const CollectionBase& list, std::uint8_t plainness,
                                        bool accepted) noexcept {
  const Object* const item = list._state._items.back().get();
  if ((plainness & State::kRefusesNull) != 0 && item == nullptr)
    return false;
  return (plainness & State::kChecked) == 0 || accepted ||
         AcceptedAtOnce(*list._state._itemCheck, item);
}

inline std::int32_t ListEngine::Append(CollectionBase& list, ObjectRef&& value, bool accepted) {
  // The item goes in first, into room made beforehand, so that on the common path it stays in
  // registers: a change that runs hooks takes it back out before any of them is called.
  std::vector<ObjectRef>& items = list._state._items;
  if (items.size() == items.capacity()) [[unlikely]]
    return AppendGrowing(list, ObjectRef(std::move(value)), accepted);
  items.push_back(std::move(value));
  const std::uint8_t plainness = list._state._plainness.load(std::memory_order_acquire);
  if ((plainness == State::kPlain || ((plainness & State::kPlain) == State::kPlain &&
                                      AcceptedPlainly(list, plainness, accepted))) &&
      HooksKnown(list)) [[likely]] {
    // No hook would do anything but what was just checked, nothing else is called, and the
    // item is one the list accepts: a plain append. (Hooks not yet known for the object's
    // dispatch are learnt by the hooked path, and any other item is checked there, once the
    // item is out again.)
    ++list._state._version;
    return list.Count() - 1;
  }
  return list.InsertAppended();
}

inline void ListEngine::MakeRoomForAppend(CollectionBase& list) {
  if (list._state._items.size() == list._state._items.capacity()) [[unlikely]]
    GrowForAppend(list);
}

inline bool ListEngine::ChangesArePlain(CollectionBase& list) noexcept {
  if (!HooksKnown(list)) [[unlikely]]
    list.LearnHooks();
  return KnownPlain(list);
}

inline void ListEngine::RemovePlainlyAt(CollectionBase& list, std::size_t index) noexcept {
  ObjectRef value = TakeOut(list, index);
  ++list._state._version;
  Release(list, value);
}

inline void ListEngine::SetCompletionIdle(CollectionBase& list, bool idle) noexcept {
  if (idle)
    list._state._plainness.fetch_or(State::kIdle, std::memory_order_release);
  else
    list._state._plainness.fetch_and(static_cast<std::uint8_t>(~State::kIdle),
                                     std::memory_order_release);
}

inline void ListEngine::CheckItem(const CollectionBase& list, const ObjectRef& item) {
  const ItemTypeCheck* const check = list._state._itemCheck;
  if (check != nullptr && !AcceptedAtOnce(*check, item.get())) [[unlikely]]
    CheckItemType(*check, item.get());
}

inline bool ListEngine::OfOwnClass(const CollectionBase& list, const std::type_info& own) noexcept {
  const std::type_info& type = typeid(list);
  const ItemTypeCheck* const check = list._state._itemCheck;
  return type == own || (check != nullptr && check->view != nullptr && type == *check->view);
}

inline void ListEngine::SetItemCheck(CollectionBase& list, const ItemTypeCheck& check) noexcept {
  list._state._itemCheck = &check;
  list._state._plainness.fetch_or(State::kChecked, std::memory_order_release);
}

}  // namespace detail

static_assert(std::ranges::random_access_range<const CollectionBase>);
static_assert(std::ranges::sized_range<const CollectionBase>);

}  // namespace brackenmoor::platform
