#pragma once
// A transfer run driven without its window: the data components and table lists of the
// window's description (the program must carry it), the field map in memory, and the paths,
// choice, progress, step label, start button, cursor, focus and messages recorded. Confirmation
// boxes are answered as confirm says. The progress keeps its position within its range and refuses
// a range whose minimum is above its maximum, like the window's bar.
#include <algorithm>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "transfer/FieldMapTable.h"
#include "transfer/TransferData.h"
#include "transfer/TransferRun.h"

class RecordingTransferRun : public TTransferRun {
 public:
  RecordingTransferRun() : data(*this) {}

  TTransferData data;
  rtl::AnsiString dosFolder = "C:\\ORV45C\\DATASMPL";  // DosLabel
  rtl::AnsiString target = "C:\\ORVWIN\\DATA2002.MDB";  // MdbLabel
  int choice = 1;                                      // RadioGroup1
  rtl::TStringList runTables;                          // ListBox1
  TFieldMapTable fieldMap;                             // GRID
  int progressMin = 0;
  int progressMax = 100;
  int position = 0;
  rtl::AnsiString status;                // Label4 as last set
  std::vector<rtl::AnsiString> shown;    // every status repainted at once
  std::vector<rtl::AnsiString> messages;
  std::vector<rtl::AnsiString> confirmations;
  bool confirm = true;
  bool startEnabled = true;
  bool busy = false;
  std::vector<const char*> focused;      // "dos" or "target", in order

 protected:
  rtl::AnsiString DosFolderText() const override { return dosFolder; }
  rtl::AnsiString TargetText() const override { return target; }
  void SetTargetText(const rtl::AnsiString& path) override { target = path; }
  void FocusDosFolder() override { focused.push_back("dos"); }
  void FocusTarget() override { focused.push_back("target"); }
  int TransferChoice() const override { return choice; }
  rtl::TStrings& RunTables() override { return runTables; }
  const rtl::TStrings& MasterTables() const override { return data.MasterTables; }
  const rtl::TStrings& TransactionTables() const override { return data.TransactionTables; }
  TFieldMapCells& FieldMap() override { return fieldMap; }
  void SetProgressMin(int value) override {
    if (value > progressMax) throw rtl::ERangeError("Progress out of range");
    progressMin = value;
    position = std::max(position, progressMin);
  }
  void SetProgressMax(int value) override {
    if (value < progressMin) throw rtl::ERangeError("Progress out of range");
    progressMax = value;
    position = std::min(position, progressMax);
  }
  void SetProgressPosition(int value) override { position = std::clamp(value, progressMin, progressMax); }
  void ShowStatus(const rtl::AnsiString& text, bool repaint) override {
    status = text;
    if (repaint) shown.push_back(text);
  }
  void EnableStart(bool enabled) override { startEnabled = enabled; }
  void SetBusyCursor(bool value) override { busy = value; }
  void ShowMessage(const rtl::AnsiString& text) override { messages.push_back(text); }
  bool Confirm(const rtl::AnsiString& text) override {
    confirmations.push_back(text);
    return confirm;
  }
};
