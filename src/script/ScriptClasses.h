/*
 * Gives scripts and bound C++ code one tree of objects under a root with a virtual destructor, so
 * an object can be deleted through a base pointer. Components and collection items know what holds
 * them, while the holder keeps the owning list of raw pointers, so the two sides have to change
 * together. The abstract string list leaves storage to virtual methods and declares its text,
 * comma and name views once for every implementation. Exceptions are ordinary objects of the same
 * tree that carry a message, an error code and the place they were raised.
 */
#pragma once
// The standard classes scripts see: the roots, the exception classes and the class library without
// streams (string lists, bit sets, collections).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ScriptExec.h"

class TObject {
public:
  // Needed because owners hold raw base pointers: without a virtual destructor, deleting through
  // one would not run the derived destructor.
  virtual ~TObject() = default;
};

class TPersistent : public TObject {};

class TComponent : public TPersistent {
public:
  // FOwner has no initializer of its own, so this constructor has to set it even when AOwner is
  // null. No setter is offered afterwards.
  explicit TComponent(TComponent* AOwner = nullptr);
  ~TComponent() override;
  const std::string& Name() const { return FName; }
  void SetName(const std::string& Value) { FName = Value; }
  int32_t Tag() const { return FTag; }
  void SetTag(int32_t Value) { FTag = Value; }
  TComponent* Owner() const { return FOwner; }
  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  TComponent* Components(int Index) const;

private:
  std::string FName;
  int32_t FTag = 0;
  TComponent* FOwner;
  std::vector<TComponent*> FComponents;  // owned
};

// Script exceptions: raised by scripts, by runtime errors, and by bound code throwing a C++ exception.
class TScriptException : public TObject {
public:
  // Takes the message only, so a thrower that wants another error code sets Code on the object
  // after building it.
  explicit TScriptException(std::string AMessage) : FMessage(std::move(AMessage)) {}
  const std::string& Message() const { return FMessage; }
  void SetMessage(const std::string& Value) { FMessage = Value; }
  TScriptError Code = TScriptError::Exception;
  // Both stay -1 until the exception has a known place, so -1 must not be used as an index.
  int Proc = -1, Pos = -1;  // where it was raised, set by the executor

private:
  std::string FMessage;
};
// SCRIPT_EXCEPTION_CLASS(ListError) defines TScriptListError. Each class adds nothing but its C++
// type, and its Code starts as TScriptError::Exception like the base. The using line stands in the
// private part of the class, yet the inherited constructors stay public, because they keep the
// access they have in the base.
#define SCRIPT_EXCEPTION_CLASS(name) \
  class TScript##name : public TScriptException { using TScriptException::TScriptException; };
SCRIPT_EXCEPTION_CLASS(ConvertError)
SCRIPT_EXCEPTION_CLASS(ListError)
SCRIPT_EXCEPTION_CLASS(InvalidCast)
SCRIPT_EXCEPTION_CLASS(DivByZero)
SCRIPT_EXCEPTION_CLASS(RangeError)
SCRIPT_EXCEPTION_CLASS(AccessViolation)
SCRIPT_EXCEPTION_CLASS(IntError)
SCRIPT_EXCEPTION_CLASS(MathError)
SCRIPT_EXCEPTION_CLASS(ZeroDivide)
SCRIPT_EXCEPTION_CLASS(InvalidOp)
#undef SCRIPT_EXCEPTION_CLASS

class TStrings : public TPersistent {
public:
  // The pure virtual methods from here to Clear are what a concrete list must supply. The
  // non-virtual ones further down are shared by all lists.
  virtual int Count() const = 0;
  virtual std::string Strings(int Index) const = 0;
  virtual void SetStrings(int Index, const std::string& S) = 0;
  virtual TObject* Objects(int Index) const = 0;
  virtual void SetObjects(int Index, TObject* O) = 0;
  virtual int AddObject(const std::string& S, TObject* O) = 0;
  virtual void Insert(int Index, const std::string& S) = 0;
  virtual void Delete(int Index) = 0;
  virtual void Clear() = 0;
  // Virtual with a default body, so a list with its own case rule or order can replace the search,
  // as TStringList does.
  virtual int IndexOf(const std::string& S) const;
  // Takes the same path as AddObject, so whatever an implementation does there about order and
  // duplicates holds for plain strings too.
  int Add(const std::string& S) { return AddObject(S, nullptr); }
  int IndexOfObject(TObject* O) const;
  int IndexOfName(const std::string& Name) const;
  std::string Values(const std::string& Name) const;
  void SetValues(const std::string& Name, const std::string& Value);
  std::string Names(int Index) const;
  std::string Text() const;
  void SetText(const std::string& Value);
  std::string CommaText() const;
  void SetCommaText(const std::string& Value);
  void AddStrings(TStrings* Other);
  void Assign(TStrings* Other);
};

enum TDuplicatesMode { dmIgnore, dmAccept, dmError };

class TStringList : public TStrings {
public:
  int Count() const override { return static_cast<int>(FItems.size()); }
  std::string Strings(int Index) const override;
  void SetStrings(int Index, const std::string& S) override;
  TObject* Objects(int Index) const override;
  void SetObjects(int Index, TObject* O) override;
  int AddObject(const std::string& S, TObject* O) override;
  void Insert(int Index, const std::string& S) override;
  void Delete(int Index) override;
  // Drops the strings and the object pointers stored with them. The objects themselves are not
  // deleted, as the list holds plain pointers.
  void Clear() override { FItems.clear(); }
  int IndexOf(const std::string& S) const override;
  bool Find(const std::string& S, int& Index) const;
  void Sort();
  void Exchange(int A, int B);

  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool Value);
  TDuplicatesMode Duplicates() const { return FDuplicates; }
  // Only stores the mode: strings already in the list are not looked at again. Changing the order
  // or the case rule goes through setters with a body of their own.
  void SetDuplicates(TDuplicatesMode Value) { FDuplicates = Value; }
  // Virtual, so a derived list can supply its own comparison.
  virtual int CompareStrings(const std::string& A, const std::string& B) const;

private:
  void Check(int Index) const;
  bool IsInOrder() const;  // a list already in order needs no sort when it becomes sorted
  // String and object sit in one pair, so moving an entry keeps the two together.
  std::vector<std::pair<std::string, TObject*>> FItems;
  bool FSorted = false;
  bool FCaseSensitive = false;
  TDuplicatesMode FDuplicates = dmIgnore;
};

class TBits : public TObject {
public:
  int Size() const { return static_cast<int>(FBits.size()); }
  void SetSize(int Value);
  bool Bits(int Index) const;
  void SetBits(int Index, bool Value);  // grows the set when Index >= Size
  int OpenBit() const;                  // first clear bit, or Size

private:
  // std::vector<bool> packs its elements and has no real bool to refer to, so bits are read and
  // written by value.
  std::vector<bool> FBits;
};

// Item and collection refer to each other, so the collection's name is needed before its
// definition.
class TCollection;

class TCollectionItem : public TPersistent {
public:
  explicit TCollectionItem(TCollection* ACollection);
  ~TCollectionItem() override;
  TCollection* Collection() const { return FCollection; }
  void SetCollection(TCollection* Value);
  // Unlike the ID, the position is not stored in the item, so an insertion in front of it leaves
  // nothing here to update.
  int Index() const;
  void SetIndex(int Value);
  int ID() const { return FID; }
  std::string DisplayName() const { return FDisplayName; }
  void SetDisplayName(const std::string& Value) { FDisplayName = Value; }

private:
  // Together with the matching friend line in TCollection, this lets either class update
  // FCollection and FItems in one step. An item's FCollection should name the collection whose
  // FItems holds it.
  friend class TCollection;
  TCollection* FCollection = nullptr;
  int FID = 0;
  std::string FDisplayName;
};

class TCollection : public TPersistent {
public:
  TCollection() = default;
  ~TCollection() override;
  int Count() const { return static_cast<int>(FItems.size()); }
  TCollectionItem* Items(int Index) const;
  TCollectionItem* Add();
  TCollectionItem* Insert(int Index);
  void Delete(int Index);
  void Clear();
  TCollectionItem* FindItemID(int ID) const;

private:
  friend class TCollectionItem;
  std::vector<TCollectionItem*> FItems;  // owned
  int FNextID = 0;
};

class TOwnedCollection : public TCollection {
public:
  // The owner is remembered, not owned: this class has no destructor of its own and leaves AOwner
  // alone.
  explicit TOwnedCollection(TPersistent* AOwner) : FOwner(AOwner) {}
  TPersistent* Owner() const { return FOwner; }

private:
  TPersistent* FOwner;
};
