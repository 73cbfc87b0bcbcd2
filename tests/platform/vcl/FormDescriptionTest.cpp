// Form descriptions: reading, writing, declared defaults and the errors of a bad text.
#include <gtest/gtest.h>

#include "platform/vcl/FormDescription.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/TypeInfo.h"
#include "TestForm.h"

using namespace vcl;

namespace {

// A component with a collection, to read and write collection items.
class TBandItem : public TCollectionItem {
  VCL_CLASS(TBandItem)
 public:
  explicit TBandItem(TCollection* c) : TCollectionItem(c) {}
  AnsiString Caption;
  // Starts at 64, the value the Size property declares as its default below, so an unchanged item
  // writes no Size line; the first item in ReadsCollectionsSetsAndReferences is written with its
  // Caption alone.
  int Size = 64;
};

class TBandHost : public TComponent {
  VCL_CLASS(TBandHost)
 public:
  // The collection's factory lambda makes every new item a TBandItem, which is why the tests can
  // static_cast the items of bands to TBandItem*.
  explicit TBandHost(TComponent* owner)
      : TComponent(owner), bands([](TCollection* c) -> TCollectionItem* { return new TBandItem(c); }) {}
  TCollection bands;
  // The Coll property registered in StaticClassInfo reaches the collection through this accessor.
  TCollection* Bands() { return &bands; }
};

// Names the item's properties with getter and setter lambdas, on top of TCollectionItem's info;
// Size also carries 64 as its declared default.
const ClassInfo& TBandItem::StaticClassInfo() {
  static const ClassInfo info("TBandItem", &TCollectionItem::StaticClassInfo(),
                              PropList<TBandItem>()
                                  .Str("Caption", [](TBandItem& i) { return i.Caption; },
                                       [](TBandItem& i, const AnsiString& v) { i.Caption = v; })
                                  .Int("Size", [](TBandItem& i) { return i.Size; }, [](TBandItem& i, int v) { i.Size = v; }, 64)
                                  .Build());
  return info;
}

// Adds only the Bands collection on top of TComponent's properties.
const ClassInfo& TBandHost::StaticClassInfo() {
  static const ClassInfo info("TBandHost", &TComponent::StaticClassInfo(),
                              PropList<TBandHost>().Coll("Bands", &TBandHost::Bands).Build());
  return info;
}

// A component that makes its own items when it is created, as a grid makes its columns.
class TPresetBandHost : public TBandHost {
  VCL_CLASS(TPresetBandHost)
 public:
  explicit TPresetBandHost(TComponent* owner) : TBandHost(owner) {
    // The three items exist as soon as the host is constructed, before any stored text is applied
    // to it; AnEmptyStoredCollectionKeepsTheItemsTheComponentMade checks which stored texts
    // replace them.
    for (const char* caption : {"a", "b", "c"}) static_cast<TBandItem*>(bands.Add())->Caption = caption;
  }
};

const ClassInfo& TPresetBandHost::StaticClassInfo() {
  // Declares no properties of its own, so Bands comes through TBandHost's info as the base.
  static const ClassInfo info("TPresetBandHost", &TBandHost::StaticClassInfo());
  return info;
}

// Makes an unowned form and loads it from the text; anything LoadDescriptionText throws reaches
// the caller, which BadTextsRaiseNamingTheLine relies on.
std::unique_ptr<TTestForm> Load(std::string_view text) {
  auto form = std::make_unique<TTestForm>(nullptr);
  form->LoadDescriptionText(text);
  return form;
}

TEST(FormDescription, RoundTripsAWindow) {
  auto first = std::make_unique<TTestForm>(nullptr);
  // Loads without a text argument, unlike Load, so the round trip starts from the description
  // TTestForm loads by itself.
  first->LoadDescription();
  const std::string written = WriteFormText(*first);
  auto second = Load(written);
  // Writing the reloaded form must give the same text byte for byte, so nothing the first form
  // wrote is lost or changed on reading.
  EXPECT_EQ(WriteFormText(*second), written);
  EXPECT_EQ(second->Title->Caption(), first->Title->Caption());
  EXPECT_EQ(second->Edit2->Text(), "C:\\ORVWIN\\DATA2002.MDB");
  EXPECT_EQ(second->Edit1->TabOrder(), 0);
  EXPECT_EQ(second->Edit2->TabOrder(), 1);
  EXPECT_EQ(second->Choice->Items()->Get(0), rtl::T("เฉพาะแฟ้มหลัก"));
  // The negative height keeps its sign through writing and reading.
  EXPECT_EQ(second->Title->Font()->Height(), -20);
  EXPECT_EQ(second->Panel1->Align(), alTop);
  EXPECT_NE(written.find("BorderIcons = [biSystemMenu]"), std::string::npos);
  EXPECT_NE(written.find("Caption = '[ เงื่อนไขการโอนย้าย ]'"), std::string::npos);
  EXPECT_NE(written.find("OnClick = ButtonClick"), std::string::npos);
}

TEST(FormDescription, WritesOnlyWhatDiffersFromTheDeclaredDefaults) {
  // Only the client size is given, so everything else in the written text comes from the defaults
  // and from the three controls added below.
  auto form = Load("object TestForm: TTestForm\n  ClientHeight = 50\n  ClientWidth = 80\nend\n");
  auto* button = new TButton(form.get());
  button->SetName("Plain");
  button->SetParent(form.get());
  auto* label = new TLabel(form.get());
  label->SetName("Note");
  label->SetParent(form.get());
  label->SetCaption("x");
  auto* group = new TRadioGroup(form.get());
  group->SetName("Group");
  group->SetParent(form.get());
  const std::string plain = WriteFormText(*form);
  // The "\n  Width = " and "\n  Height = " entries carry the form's two-space indent, so they
  // catch a Width or Height on the form itself, while the controls' lines, indented four spaces,
  // do not match them.
  for (const char* absent : {"Cancel", "Default", "ModalResult", "Enabled", "Visible", "AutoSize", "ParentFont",
                             "ItemIndex", "Columns", "\n  Width = ", "\n  Height = ", "BorderStyle", "\n    Color", "Text = ", "Note.Font",
                             "Hint", "Tag", "Cursor", "Position"})
    EXPECT_EQ(plain.find(absent), std::string::npos) << absent << " in\n" << plain;
  EXPECT_NE(plain.find("ClientWidth = 80"), std::string::npos);
  EXPECT_NE(plain.find("TabOrder = 0"), std::string::npos);
  EXPECT_NE(plain.find("Font.Name = 'MS Sans Serif'"), std::string::npos);  // the form's own font

  button->SetDefault(true);
  label->SetAutoSize(false);
  // The style is a bit set: 1u << fsBold sets only the bold bit, which is written as [fsBold];
  // changing the label's font also makes ParentFont = False appear.
  label->Font()->SetStyle(1u << fsBold);
  group->SetColumns(2);
  group->Items()->Add("a");
  // One item was added just before, so index 0 names a real item.
  group->SetItemIndex(0);
  form->SetBorderStyle(bsDialog);
  const std::string changed = WriteFormText(*form);
  for (const char* present : {"Default = True", "AutoSize = False", "ParentFont = False", "Font.Style = [fsBold]",
                              "Columns = 2", "ItemIndex = 0", "BorderStyle = bsDialog", "Items.Strings = ("})
    EXPECT_NE(changed.find(present), std::string::npos) << present << " missing in\n" << changed;
}

TEST(FormDescription, TextsKeepQuotesControlCharactersAndEvery874Byte) {
  AnsiString all;
  // Every byte value from 1 to 255, each exactly once; byte 0 is left out.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  auto form = Load("object TestForm: TTestForm\nend\n");
  form->SetCaption(all);
  const std::string written = WriteFormText(*form);
  // Control bytes are written as #nn codes, so bytes 13 and 14 appear as the run #13#14.
  EXPECT_NE(written.find("#13#14"), std::string::npos);
  // The quote byte is written doubled inside a quoted run.
  EXPECT_NE(written.find("''"), std::string::npos);
  EXPECT_EQ(Load(written)->Caption(), all);
  // A doubled quote, a #9 between two quoted runs and non-Latin letters all join into one caption.
  EXPECT_EQ(Load("object TestForm: TTestForm\n  Caption = 'it''s'#9'ไทย'\nend")->Caption(), rtl::T("it's\tไทย"));
}

TEST(FormDescription, ReadsCollectionsSetsAndReferences) {
  // Registered so that the reader can find the class TBandHost by the name given in the text.
  RegisterClass<TBandHost>();
  auto form = Load(
      "object TestForm: TTestForm\n"
      "  object Bands1: TBandHost\n"
      "    Bands = <\n"
      "      item\n"
      "        Caption = 'หนึ่ง'\n"
      "      end\n"
      "      item\n"
      "        Size = 10\n"
      "      end>\n"
      "  end\n"
      "  object Menu1: TPopupMenu\n"
      "    AutoPopup = False\n"
      "  end\n"
      "  object Edit1: TEdit\n"
      "    PopupMenu = Menu1\n"
      "  end\n"
      "end\n");
  auto* host = form->Find<TBandHost>("Bands1");
  ASSERT_NE(host, nullptr);
  ASSERT_EQ(host->bands.Count(), 2);
  EXPECT_EQ(static_cast<TBandItem*>(host->bands.Items(0))->Caption, rtl::T("หนึ่ง"));
  EXPECT_EQ(static_cast<TBandItem*>(host->bands.Items(1))->Size, 10);
  // PopupMenu = Menu1 names a component declared earlier in the same text and is resolved to that
  // menu object.
  ASSERT_NE(form->Edit1->PopupMenu(), nullptr);
  EXPECT_FALSE(form->Edit1->PopupMenu()->AutoPopup());
  const std::string written = WriteFormText(*form);
  EXPECT_NE(written.find("Bands = <\n      item\n        Caption = 'หนึ่ง'\n      end\n      item\n        Size = 10\n      end>"),
            std::string::npos)
      << written;
  EXPECT_NE(written.find("PopupMenu = Menu1"), std::string::npos);
  EXPECT_EQ(written.find("AutoPopup = True"), std::string::npos);
  // The menu goes: the edit forgets it, and so does the form's field table.
  delete form->Find<TPopupMenu>("Menu1");
  EXPECT_EQ(form->Edit1->PopupMenu(), nullptr);
}

TEST(FormDescription, AnEmptyStoredCollectionKeepsTheItemsTheComponentMade) {
  RegisterClass<TPresetBandHost>();
  // An empty <> and a missing Bands line both keep the three items the constructor made; any
  // stored item replaces all of them, and stored items with no Caption come back with empty
  // captions.
  const struct {
    const char* stored;
    std::vector<AnsiString> captions;
  } cases[] = {
      {"    Bands = <>\n", {"a", "b", "c"}},
      {"", {"a", "b", "c"}},
      {"    Bands = <\n      item\n        Caption = 'x'\n      end>\n", {"x"}},
      {"    Bands = <\n      item\n      end\n      item\n      end>\n", {"", ""}},
  };
  for (const auto& c : cases) {
    // c.stored goes between the object line and its end, so the case with an empty string stores
    // no Bands line at all.
    auto form = Load(std::string("object TestForm: TTestForm\n  object Bands1: TPresetBandHost\n") + c.stored +
                     "  end\nend\n");
    auto* host = form->Find<TPresetBandHost>("Bands1");
    ASSERT_NE(host, nullptr);
    std::vector<AnsiString> captions;
    for (int i = 0; i < host->bands.Count(); ++i) captions.push_back(static_cast<TBandItem*>(host->bands.Items(i))->Caption);
    EXPECT_EQ(captions, c.captions) << c.stored;
  }
}

TEST(FormDescription, BadTextsRaiseNamingTheLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Each case pairs a bad text with a fragment its message must contain, checked with find, so the
  // rest of the message may vary.
  const Case cases[] = {
      {"object TestForm: TTestForm\n  Colour = 1\nend", "(line 2): Property Colour does not exist"},
      {"object TestForm: TTestForm\n  object X: TNoSuchClass\n  end\nend", "line 2: Class TNoSuchClass not found"},
      {"object TestForm: TTestForm\n  OnCreate = Missing\nend", "Method Missing not found"},
      {"object TestForm: TTestForm\n  OnClose = FormCreate\nend", "does not fit the event"},
      {"object TestForm: TTestForm\n  BorderStyle = bsRound\nend", "Invalid property value bsRound"},
      {"object TestForm: TTestForm\n  Caption = 'open\nend", "line 2: unterminated text"},
      {"object TestForm: TTestForm\n  Left = 1\n", "'end' expected"},
      {"object Other: TOtherForm\nend", "does not fit the class TTestForm"},
      {"object TestForm: TTestForm\n  object Edit1: TButton\n  end\nend", "field Edit1 is not a TButton"},
      {"object TestForm: TTestForm\n  object A: TEdit\n  end\n  object A: TEdit\n  end\nend",
       "A component named A already exists"},
  };
  for (const Case& c : cases) {
    try {
      Load(c.text);
      // Reached only when Load returned without throwing.
      ADD_FAILURE() << "no error for: " << c.text;
    } catch (const rtl::Exception& e) {
      // An exception of any other type leaves the loop, and gtest reports it as a failure of the
      // test.
      EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
    }
  }
}

}  // namespace
