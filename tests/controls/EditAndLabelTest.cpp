// The path field and the label of the system's own controls, driven as a user drives them.
#include <gtest/gtest.h>

#include <vector>

#include "controls/OMaskEdit.h"
#include "controls/Olabel.h"
#include "controls/SystemControls.h"
#include "platform/vcl/FormDescription.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TypeInfo.h"
#include "platform/vcl/UserInput.h"

// Binds the four controls and the three handlers by name, so the description's objects and its
// OnChange, OnKeyDown and OnKeyPress entries resolve to them; the handlers only record what
// reaches the fields.
class TPathForm : public vcl::TForm {
  VCL_CLASS(TPathForm)
 public:
  explicit TPathForm(vcl::TComponent* owner) : vcl::TForm(owner) {
    Field("Folder", Folder);
    Field("Target", Target);
    Field("Start", Start);
    Field("Title", Title);
    Method("FieldKeyPress", &TPathForm::FieldKeyPress);
    Method("FieldKeyDown", &TPathForm::FieldKeyDown);
    Method("FieldChange", &TPathForm::FieldChange);
  }
  TOMaskEdit* Folder = nullptr;
  TOMaskEdit* Target = nullptr;
  vcl::TButton* Start = nullptr;
  TOlabel* Title = nullptr;

  std::vector<char> pressed;
  std::vector<vcl::WORD> downs;
  int changes = 0;
  void FieldKeyPress(vcl::TObject*, char& key) { pressed.push_back(key); }
  void FieldKeyDown(vcl::TObject*, vcl::WORD& key, vcl::TShiftState) { downs.push_back(key); }
  void FieldChange(vcl::TObject*) { ++changes; }
};

VCL_DEFINE_CLASS(TPathForm, vcl::TForm)

namespace {

// Both fields share the recording handlers, and TabOrder 0 to 2 gives the order that Enter, Tab
// and Up walk through; the label carries a non-empty TagText.
const char* kForm = R"(object PathForm: TPathForm
  ClientHeight = 120
  ClientWidth = 300
  object Title: TOlabel
    Left = 8
    Top = 4
    Caption = 'เลือก Directory'
    TagText = 'kept'
  end
  object Folder: TOMaskEdit
    Left = 8
    Top = 24
    TabOrder = 0
    Text = 'C:\ORV45C\DATASMPL'
    OnChange = FieldChange
    OnKeyDown = FieldKeyDown
    OnKeyPress = FieldKeyPress
  end
  object Target: TOMaskEdit
    Left = 8
    Top = 52
    TabOrder = 1
    Text = 'C:\ORVWIN\DATA2002.MDB'
    OnChange = FieldChange
    OnKeyDown = FieldKeyDown
    OnKeyPress = FieldKeyPress
  end
  object Start: TButton
    Left = 8
    Top = 84
    Caption = 'Start'
    TabOrder = 2
  end
end
)";

class EditAndLabel : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterSystemControls();
    form = std::make_unique<TPathForm>(nullptr);
    form->LoadDescriptionText(kForm);
    form->Show();
  }
  void TearDown() override { form->Close(); }
  std::unique_ptr<TPathForm> form;
};

TEST_F(EditAndLabel, EnterMovesOnWithoutReachingTheField) {
  ASSERT_EQ(form->FocusedControl(), form->Folder);
  // Enter moves forward from Folder to Target, and with Shift held it still moves forward, on to
  // Start; no carriage return reaches OnKeyPress and neither text changes.
  vcl::PressKey(*form, vcl::VK_RETURN);
  EXPECT_EQ(form->FocusedControl(), form->Target);
  vcl::PressKey(*form, vcl::VK_RETURN, vcl::ssShift);
  EXPECT_EQ(form->FocusedControl(), form->Start);
  for (char c : form->pressed) EXPECT_NE(c, '\r');
  EXPECT_EQ(form->Folder->Text(), "C:\\ORV45C\\DATASMPL");
  EXPECT_EQ(form->Target->Text(), "C:\\ORVWIN\\DATA2002.MDB");
  EXPECT_EQ(form->changes, 0);
}

TEST_F(EditAndLabel, UpMovesBackWhateverModifiersAreHeld) {
  vcl::PressKey(*form, vcl::VK_TAB);
  ASSERT_EQ(form->FocusedControl(), form->Target);
  // Each modifier case starts again from Target, and Up lands on Folder every time without ever
  // reaching the OnKeyDown handler.
  for (vcl::TShiftState shift : {0u, unsigned(vcl::ssShift), unsigned(vcl::ssCtrl)}) {
    form->Target->SetFocus();
    vcl::PressKey(*form, vcl::VK_UP, shift);
    EXPECT_EQ(form->FocusedControl(), form->Folder) << shift;
  }
  for (vcl::WORD k : form->downs) EXPECT_NE(k, vcl::VK_UP);
  EXPECT_EQ(form->changes, 0);
}

TEST_F(EditAndLabel, OtherKeysBehaveAsInTheBaseField) {
  // End puts the caret after the last character, Down keeps the focus in Folder, and Left steps
  // back one, so the typed X lands before the final L.
  vcl::PressKey(*form, vcl::VK_END);
  vcl::PressKey(*form, vcl::VK_DOWN);
  vcl::PressKey(*form, vcl::VK_LEFT);
  vcl::TypeText(*form->Folder, "X");
  EXPECT_EQ(form->FocusedControl(), form->Folder);
  EXPECT_EQ(form->Folder->Text(), "C:\\ORV45C\\DATASMPXL");
  EXPECT_EQ(form->changes, 1);
  EXPECT_EQ(form->pressed, (std::vector<char>{'X'}));
  // Typing may add key-downs of its own, so only the count's lower bound and the first two keys
  // are checked exactly.
  EXPECT_GE(form->downs.size(), 3u);
  EXPECT_EQ(form->downs[0], vcl::VK_END);
  EXPECT_EQ(form->downs[1], vcl::VK_DOWN);
}

TEST_F(EditAndLabel, TagTextIsStoredOnlyWhenNotEmpty) {
  EXPECT_EQ(form->Title->TagText(), "kept");
  EXPECT_EQ(form->Title->Caption(), rtl::T("เลือก Directory"));
  EXPECT_NE(vcl::WriteFormText(*form).find("TagText = 'kept'"), std::string::npos);
  // Once emptied, TagText is dropped from the written description altogether.
  form->Title->SetTagText("");
  EXPECT_EQ(vcl::WriteFormText(*form).find("TagText"), std::string::npos);
}

}  // namespace
