#pragma once
// Lists of texts: TStrings, the interface controls and callers share, and TStringList.
#include <functional>
#include <vector>

#include "platform/rtl/Text.h"

namespace rtl {

class TStrings {
 public:
  virtual ~TStrings() = default;

  virtual int Count() const = 0;
  // EListError "List index out of bounds (i)" outside 0 .. Count-1.
  virtual AnsiString Get(int index) const = 0;
  virtual void Put(int index, const AnsiString& s) = 0;
  // Index 0 .. Count; EListError otherwise.
  virtual void Insert(int index, const AnsiString& s) = 0;
  virtual void Delete(int index) = 0;
  virtual void Clear() = 0;

  int Add(const AnsiString& s);
  // First index of a text equal to S without regard to the case of a to z; -1 if none.
  int IndexOf(std::string_view s) const;
  AnsiString operator[](int index) const { return Get(index); }

  // Lines joined with CR LF, each ended by one; setting splits at CR LF, CR or LF.
  AnsiString Text() const;
  void SetText(std::string_view text);
  void Assign(const TStrings& source);

  // Notifications are held back between BeginUpdate and EndUpdate.
  void BeginUpdate();
  void EndUpdate();
  std::function<void()> OnChange;

 protected:
  void Changed();

 private:
  int updateCount_ = 0;
  bool changedWhileUpdating_ = false;
};

class TStringList : public TStrings {
 public:
  TStringList() = default;
  TStringList(std::initializer_list<AnsiString> items) : items_(items) {}

  int Count() const override { return static_cast<int>(items_.size()); }
  AnsiString Get(int index) const override;
  void Put(int index, const AnsiString& s) override;
  void Insert(int index, const AnsiString& s) override;
  void Delete(int index) override;
  void Clear() override;

  const std::vector<AnsiString>& Items() const { return items_; }

 private:
  void CheckIndex(int index, int limit) const;
  std::vector<AnsiString> items_;
};

}  // namespace rtl
