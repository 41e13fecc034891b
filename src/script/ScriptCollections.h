#pragma once
// The generics the compiler declares itself: System's TArray<T>, and Generics.Collections for scripts: TList<T>, TObjectList<T>, TStack<T>, TQueue<T> and
// TDictionary<TKey, TValue>, written in the script dialect and declared when a script uses the unit.
// Inside them DefaultEquals(A, B) and DefaultLess(A, B) compare as the type's default comparer does.
#include <string_view>

namespace ScriptCollections {
extern const std::string_view System;
extern const std::string_view Collections;
}
