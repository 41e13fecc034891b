#pragma once
// The bisection of the sorted string lists (the game's and the scripts'): on equality the search goes on
// to the left, so when duplicates are accepted the result is the first equal key; otherwise the equal
// entry found ends the search. CompareAt(I) compares entry I with the key sought (<0, 0 or >0); Index
// receives the position found, or where the key would be inserted.
template <class TCompareAt>
bool SortedListFind(int Count, bool AcceptDuplicates, TCompareAt CompareAt, int& Index) {
  bool found = false;
  int low = 0;
  int high = Count - 1;
  while (low <= high) {
    const int mid = (low + high) / 2;
    const int c = CompareAt(mid);
    if (c < 0) {
      low = mid + 1;
    } else {
      high = mid - 1;
      if (c == 0) {
        found = true;
        if (!AcceptDuplicates) low = mid;
      }
    }
  }
  Index = low;
  return found;
}

// The position of the key, or -1: a scan from the front in an unsorted list, the bisection above in a
// sorted one.
template <class TCompareAt>
int SortedListIndexOf(int Count, bool Sorted, bool AcceptDuplicates, TCompareAt CompareAt) {
  if (!Sorted) {
    for (int i = 0; i < Count; ++i)
      if (CompareAt(i) == 0) return i;
    return -1;
  }
  int index;
  return SortedListFind(Count, AcceptDuplicates, CompareAt, index) ? index : -1;
}
