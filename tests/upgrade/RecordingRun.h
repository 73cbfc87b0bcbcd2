#pragma once
// The upgrade's work driven without its window: labels, progress bar, messages, cursor and
// closing are recorded. The progress bar keeps its position within its range like the real one.
#include <algorithm>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "upgrade/UpgradeRun.h"

class RecordingRun : public TUpgradeRun {
 public:
  rtl::AnsiString label2;
  rtl::AnsiString label4 = ".\\STDDB\\BLANK.MDB";
  std::vector<rtl::AnsiString> statuses;  // repainted or not
  std::vector<rtl::AnsiString> messages;
  int position = 0;
  int max = 100;
  bool busy = false;
  bool closed = false;

 protected:
  rtl::AnsiString CompanyFileText() const override { return label2; }
  void ShowCompanyFile(const rtl::AnsiString& fileName) override { label2 = fileName; }
  rtl::AnsiString TemplateText() const override { return label4; }
  void ShowStatus(const rtl::AnsiString& text, bool) override { statuses.push_back(text); }
  int ProgressPosition() const override { return position; }
  void SetProgressMax(int value) override {
    if (value < 0) throw rtl::ERangeError("Range check error");
    max = value;
    position = std::min(position, max);
  }
  void SetProgressPosition(int value) override { position = std::clamp(value, 0, max); }
  void ShowMessage(const rtl::AnsiString& text) override { messages.push_back(text); }
  void SetBusyCursor(bool value) override { busy = value; }
  void CloseWindow() override { closed = true; }
  rtl::AnsiString WorkingFolder() const override { return rtl::GetCurrentDir(); }
};
