// The items of a picture list or a wave list: kept in the order they were added, reached
// by index, and found by name without regard to case, the one added last winning.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vclclasses.h"

// True when two names are equal without regard to the case of A to Z.
bool SameNameNoCase(const std::string& A, const std::string& B);

// TDerived names its own "not found" message (with %s for the name) as NotFoundMessage;
// each item is made with the collection as its owner.
template <class TDerived, class TItem, class TOwner>
class TNamedCollection {
 public:
  explicit TNamedCollection(TOwner* Owner) : FOwner(Owner) {}
  TNamedCollection(const TNamedCollection&) = delete;
  TNamedCollection& operator=(const TNamedCollection&) = delete;

  int Count() const { return static_cast<int>(FItems.size()); }
  // Raises "List index out of bounds (%s)" for an index outside 0 .. Count() - 1.
  TItem& Items(int Index) const {
    if (Index < 0 || Index >= Count())
      throw Exception(FormatMessage("List index out of bounds (%s)", std::to_string(Index)));
    return *FItems[static_cast<std::size_t>(Index)];
  }
  TItem& operator[](int Index) const { return Items(Index); }
  // Like Find, but nullptr when there is no such item.
  TItem* FindOrNull(const std::string& Name) const {
    for (auto It = FItems.rbegin(); It != FItems.rend(); ++It)
      if (SameNameNoCase((*It)->Name, Name)) return It->get();
    return nullptr;
  }
  // Raises the collection's "not found" message with the name.
  TItem& Find(const std::string& Name) const {
    TItem* Item = FindOrNull(Name);
    if (!Item) throw Exception(FormatMessage(TDerived::NotFoundMessage, Name));
    return *Item;
  }

  // Loading a list: Clear(), then Add() per item (the caller fills the new item's fields),
  // then the list's EndLoad().
  void Clear() { FItems.clear(); }
  TItem& Add() {
    FItems.push_back(std::make_unique<TItem>(static_cast<TDerived*>(this)));
    return *FItems.back();
  }

  TOwner* Owner() const { return FOwner; }

 protected:
  TOwner* FOwner;
  std::vector<std::unique_ptr<TItem>> FItems;
};
