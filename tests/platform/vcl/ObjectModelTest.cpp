// Components, persistent assignment, collections, fonts.
#include <gtest/gtest.h>

#include "platform/vcl/Graphics.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TypeInfo.h"
#include "tests/support/ExpectError.h"

using namespace vcl;

namespace {

// Assigning between unrelated persistent classes raises EConvertError, whose message names the
// source class first and the target second.
TEST(ObjectModel, AssigningUnlikeObjectsRaisesThePlatformError) {
  TFont font;
  TBrush brush;
  try {
    font.Assign(brush);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a TBrush to a TFont");
  }
}

// Handle stands for the font's identity: colour and the letter case of the face name leave it
// equal, while a different style or height gives another. The default is size 8 (height -11), and
// size 10 rewrites the height as -13.
TEST(ObjectModel, FontIdentityComparesAllButTheColour) {
  TFont a, b;
  b.SetColor(clRed);
  EXPECT_EQ(a.Handle(), b.Handle());
  b.SetStyle(1u << fsBold);
  EXPECT_NE(a.Handle(), b.Handle());
  b.SetStyle(0);
  b.SetName("ms sans serif");  // face names compare without regard to case
  EXPECT_EQ(a.Handle(), b.Handle());
  b.SetHeight(-12);
  EXPECT_NE(a.Handle(), b.Handle());
  EXPECT_EQ(a.Size(), 8);
  a.SetSize(10);
  EXPECT_EQ(a.Height(), -13);
}

// OnChange fires only when a value changes. Assigning an equal font or setting the default height
// -11 fires nothing; SetHeight(-12) fires once, and assigning the blue font at -11 fires once more
// although two values change, giving 2.
TEST(ObjectModel, FontChangeFiresOnlyForRealChanges) {
  TFont font, same;
  int changes = 0;
  font.OnChange = TNotifyEvent([&](TObject* sender) {
    EXPECT_EQ(sender, &font);
    ++changes;
  });
  font.Assign(same);
  font.SetHeight(-11);
  EXPECT_EQ(changes, 0);
  font.SetHeight(-12);
  same.SetColor(clBlue);
  font.Assign(same);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(font.Color(), clBlue);
  EXPECT_EQ(font.Height(), -11);
}

// Makes plain items and records each Update notice; nullptr stands for a notice about the whole
// collection.
class TNoticeCollection : public TCollection {
 public:
  TNoticeCollection() : TCollection([](TCollection* c) { return new TCollectionItem(c); }) {}
  std::vector<TCollectionItem*> notices;

 protected:
  void Update(TCollectionItem* item) override { notices.push_back(item); }
};

// Each Add sends one whole-collection notice. Between BeginUpdate and EndUpdate notices are held
// back, and EndUpdate sends a single one. The count goes 2 + 1 - 1 = 2.
TEST(ObjectModel, CollectionsHoldNoticesBackWhileUpdating) {
  TNoticeCollection c;
  c.Add();
  c.Add();
  EXPECT_EQ(c.notices, (std::vector<TCollectionItem*>{nullptr, nullptr}));
  c.notices.clear();
  c.BeginUpdate();
  c.Add();
  c.Delete(0);
  EXPECT_TRUE(c.notices.empty());
  c.EndUpdate();
  EXPECT_EQ(c.notices, std::vector<TCollectionItem*>{nullptr});  // one all-items notice
  EXPECT_EQ(c.Count(), 2);
  // Moving item 1 to index 0 renumbers the items, so the item now first reports index 0.
  c.Items(1)->SetIndex(0);
  EXPECT_EQ(c.Items(0)->Index(), 0);
  EXPECT_EQ(MessageOf<rtl::EListError>([&] { c.Items(5); }), "List index out of bounds (5)");
  // Plain items have nothing to copy: the collection copy raises the assignment error.
  TNoticeCollection copy;
  EXPECT_THROW(copy.Assign(c), EConvertError);
}

// Items that copy their settings, as the grid's column objects do.
class TCopiedItem : public TCollectionItem {
 public:
  explicit TCopiedItem(TCollection* c) : TCollectionItem(c) {}
  AnsiString caption;
  int copies = 0;
  void Assign(const TPersistent& source) override {
    if (const auto* other = dynamic_cast<const TCopiedItem*>(&source)) {
      caption = other->caption;
      ++copies;
      return;
    }
    TCollectionItem::Assign(source);
  }
};

// Assign rebuilds the target from the source through each item's own Assign: the target's one
// earlier item does not survive with stale data, since each of the three items shows exactly one
// copy.
TEST(ObjectModel, ACollectionCopiesItsItemsThroughTheirOwnAssign) {
  // The factory makes every item a TCopiedItem, which the static_casts below rely on.
  auto make = [] {
    return std::make_unique<TCollection>([](TCollection* c) -> TCollectionItem* { return new TCopiedItem(c); });
  };
  auto source = make(), target = make();
  for (const char* caption : {"one", "two", "three"}) static_cast<TCopiedItem*>(source->Add())->caption = caption;
  target->Add();
  target->Assign(*source);
  ASSERT_EQ(target->Count(), 3);
  for (int i = 0; i < 3; ++i) {
    const auto* item = static_cast<TCopiedItem*>(target->Items(i));
    EXPECT_EQ(item->caption, static_cast<TCopiedItem*>(source->Items(i))->caption);
    EXPECT_EQ(item->copies, 1) << "a fresh item, copied once";
  }
  // A copy of itself keeps every item.
  target->Assign(*target);
  EXPECT_EQ(target->Count(), 3);
  EXPECT_EQ(static_cast<TCopiedItem*>(target->Items(2))->caption, "three");
  // An empty source empties the target.
  target->Assign(*make());
  EXPECT_EQ(target->Count(), 0);
}

// FindComponent matches names without regard to case. A name already used in the owner or starting
// with a digit raises EComponentError. Deleting the menu clears the label's reference to it and
// leaves the owner with one component.
TEST(ObjectModel, OwnersNameAndFreeTheirComponents) {
  auto owner = std::make_unique<TComponent>(nullptr);
  auto* menu = new TPopupMenu(owner.get());
  menu->SetName("Menu1");
  auto* label = new TLabel(owner.get());
  label->SetName("Label1");
  EXPECT_EQ(owner->FindComponent("menu1"), menu);
  EXPECT_THROW(label->SetName("Menu1"), EComponentError);
  EXPECT_THROW(label->SetName("1abc"), EComponentError);
  label->SetPopupMenu(menu);
  delete menu;
  EXPECT_EQ(label->PopupMenu(), nullptr);
  EXPECT_EQ(owner->ComponentCount(), 1);
  owner.reset();  // frees the label with it; the sanitizer sees any leak or double free
}

// Published properties are listed in declaration order, Left before TabOrder before Cancel. The
// TabStop redeclared by buttons appears once, carrying the button's default of 1.
TEST(ObjectModel, PublishedPropertiesKeepTheirDeclaredOrderAndDefaults) {
  const ClassInfo& info = TButton::StaticClassInfo();
  const PropInfo* tabStop = info.FindProperty("TabStop");
  ASSERT_NE(tabStop, nullptr);
  EXPECT_EQ(tabStop->defaultOrd, 1);  // buttons redeclare the default of windowed controls
  auto props = info.Properties();
  auto indexOf = [&](const char* name) {
    for (std::size_t i = 0; i < props.size(); ++i)
      if (props[i]->name == name) return static_cast<int>(i);
    return -1;
  };
  EXPECT_LT(indexOf("Left"), indexOf("TabOrder"));
  EXPECT_LT(indexOf("TabOrder"), indexOf("Cancel"));
  EXPECT_GE(indexOf("TabStop"), 0);
  EXPECT_EQ(std::count_if(props.begin(), props.end(), [](const PropInfo* p) { return p->name == "TabStop"; }), 1);
}

}  // namespace
