/*
 * Provides a drive picker and a folder list that can be linked together. The combo box lists each
 * letter A to Z for which rtl::DriveRoot gives a non-empty root. A user's pick goes through
 * SetDrive, which rebuilds the widget, passes the drive to the linked TDirectoryListBox and fires
 * OnChange on a real change. The folder list shows one item per level of the current path,
 * followed by its sorted subfolders. SetDirectory normalises a path, refills the list and fires
 * OnChange, and Enter or a double click opens the selected item through ItemPath.
 */
#include "platform/vcl/FileCtrl.h"

#include <QComboBox>
#include <algorithm>

#include "platform/rtl/FileFind.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/HostPath.h"
#include "platform/rtl/Paths.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/QtBridge.h"
#include "platform/vcl/QtText.h"
#include "platform/vcl/TypeInfo.h"

namespace vcl {

static const EnumNames kTextCaseNames{{"tcLowerCase", "tcUpperCase"}};

const ClassInfo& TDriveComboBox::StaticClassInfo() {
  static const ClassInfo info(
      "TDriveComboBox", &TWinControl::StaticClassInfo(),
      PropList<TDriveComboBox>()
          .Ref<TDirectoryListBox>("DirList", &TDriveComboBox::DirList, &TDriveComboBox::SetDirList)
          .Bool("TabStop", &TDriveComboBox::TabStop, &TDriveComboBox::SetTabStop, true)
          .Enum("TextCase", kTextCaseNames, &TDriveComboBox::TextCase, &TDriveComboBox::SetTextCase, tcLowerCase)
          .Event("OnChange", &TDriveComboBox::OnChange)
          .Build());
  return info;
}

TDriveComboBox::TDriveComboBox(TComponent* owner) : TWinControl(owner) {
  SetTabStop(true);
  SetColor(clWindow);
  SetBounds(0, 0, 145, 19);
  const auto drives = Drives();
  // The initial drive is kept when C exists; otherwise the first available drive is used.
  if (!drives.empty() && std::find(drives.begin(), drives.end(), 'C') == drives.end()) drive_ = drives.front();
}

std::vector<char> TDriveComboBox::Drives() const {
  std::vector<char> out;
  for (char d = 'A'; d <= 'Z'; ++d)
    if (!rtl::DriveRoot(d).empty()) out.push_back(d);
  return out;
}

std::unique_ptr<NativeWidget> TDriveComboBox::CreateNative() {
  auto n = std::make_unique<Bridged<QComboBox>>(this);
  // The combo index is the position in Drives(), the same order SyncWidget adds items in.
  // Selections raised while syncing_ is set are ignored.
  QObject::connect(n.get(), &QComboBox::activated, [this](int index) {
    if (syncing_) return;
    const auto drives = Drives();
    if (index >= 0 && index < static_cast<int>(drives.size())) {
      try {
        SetDrive(drives[static_cast<std::size_t>(index)]);
      } catch (...) {
        Application->HandleException(this);
      }
    }
  });
  return n;
}

void TDriveComboBox::SyncWidget() {
  TWinControl::SyncWidget();
  auto* box = static_cast<QComboBox*>(Widget());
  syncing_ = true;
  box->clear();
  int current = -1;
  for (char d : Drives()) {
    // Drive letters are held upper case, and adding 32 gives the ASCII lower case, so 'C' shows as
    // "c:". If drive_ is not listed, the index stays -1 and nothing is selected.
    const char letter = textCase_ == tcUpperCase ? d : static_cast<char>(d + 32);
    if (d == drive_) current = box->count();
    box->addItem(QString(QChar(letter)) + ':');
  }
  box->setCurrentIndex(current);
  syncing_ = false;
}

// A lower-case letter is turned into upper case, and anything other than a letter is ignored. The
// widget and the linked list are updated even when the drive is the same, but OnChange fires only
// on a change.
void TDriveComboBox::SetDrive(char drive) {
  if (drive >= 'a' && drive <= 'z') drive = static_cast<char>(drive - 32);
  if (drive < 'A' || drive > 'Z') return;
  const bool changed = drive != drive_;
  drive_ = drive;
  if (WidgetAllocated()) SyncWidget();
  if (dirList_ && !IsLoading()) dirList_->SetDrive(drive);
  if (changed) OnChange(this);
}

// The free notification makes Notification clear dirList_ when the linked list is destroyed.
void TDriveComboBox::SetDirList(TDirectoryListBox* list) {
  if (dirList_) dirList_->RemoveFreeNotification(this);
  dirList_ = list;
  if (list) list->FreeNotification(this);
}

void TDriveComboBox::SetTextCase(TTextCase c) {
  textCase_ = c;
  if (WidgetAllocated()) SyncWidget();
}

void TDriveComboBox::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  if (operation == opRemove && component == dirList_) dirList_ = nullptr;
}

// ---- folder list

const ClassInfo& TDirectoryListBox::StaticClassInfo() {
  // Directory and Items are not stored, because Fill rebuilds them from the file system once
  // loading ends.
  static const ClassInfo info("TDirectoryListBox", &TCustomListBox::StaticClassInfo(),
                              PropList<TDirectoryListBox>()
                                  .Str("Directory", &TDirectoryListBox::Directory, &TDirectoryListBox::SetDirectory)
                                  .Stored([](TDirectoryListBox&) { return false; })
                                  .Strings("Items", &TDirectoryListBox::Items)
                                  .Stored([](TDirectoryListBox&) { return false; })
                                  .Event("OnChange", &TDirectoryListBox::OnChange)
                                  .Build());
  return info;
}

TDirectoryListBox::TDirectoryListBox(TComponent* owner) : TCustomListBox(owner) {
  const AnsiString cwd = rtl::GetCurrentDir();
  // A current folder without a drive-letter prefix falls back to "C:\".
  directory_ = cwd.size() >= 2 && cwd[1] == ':' ? cwd : AnsiString("C:\\");
  SetBounds(0, 0, 145, 97);
}

// Fill does nothing while loading, so the list is filled here once loading has finished.
void TDirectoryListBox::Loaded() {
  TCustomListBox::Loaded();
  Fill();
}

char TDirectoryListBox::Drive() const {
  return directory_.size() >= 2 && directory_[1] == ':' ? directory_[0] : 'C';
}

void TDirectoryListBox::SetDrive(char drive) {
  if (drive >= 'a' && drive <= 'z') drive = static_cast<char>(drive - 32);
  if (drive == Drive() && !directory_.empty()) return;
  SetDirectory(AnsiString(1, drive) + ":\\");
}

// A path is full when it has a drive and the third character is a separator, e.g. "D:\x". "D:x"
// and "x" are expanded first.
void TDirectoryListBox::SetDirectory(const AnsiString& path) {
  // A path that does not start at a drive's root is taken as DOS takes it: against the current
  // folder, or from the current drive's root for one that begins with a backslash.
  const bool full = !rtl::ExtractFileDrive(path).empty() && path.size() > 2 && rtl::IsPathSeparator(path[2]);
  AnsiString dir = rtl::ExcludeTrailingPathDelimiter(full ? path : rtl::ExpandFileName(path));
  // Removing the trailing delimiter turns "D:\" into "D:", so the root's backslash is put back
  // here.
  if (dir.size() == 2 && dir[1] == ':') dir += '\\';
  if (!IsLoading() && !rtl::DirectoryExists(dir)) rtl::RaiseInOutError(3);
  // The comparison ignores case, so "c:\data" to "C:\Data" is not a change, although the new
  // spelling is still stored.
  const bool changed = !rtl::SameText(dir, directory_);
  directory_ = dir;
  Fill();
  if (changed && !IsLoading()) OnChange(this);
}

void TDirectoryListBox::Fill() {
  if (IsLoading()) return;
  rtl::TStrings* items = Items();
  items->BeginUpdate();
  items->Clear();
  // The path from the root down: "C:\" (or the host's "/"), then each folder name.
  const std::size_t drive = rtl::ExtractFileDrive(directory_).size();
  const AnsiString root = directory_.substr(0, std::min(drive + 1, directory_.size()));
  items->Add(root);
  std::size_t from = root.size();
  while (from < directory_.size()) {
    std::size_t sep = directory_.find_first_of("\\/", from);
    if (sep == AnsiString::npos) sep = directory_.size();
    if (sep > from) items->Add(directory_.substr(from, sep - from));
    from = sep + 1;
  }
  depth_ = items->Count();
  std::vector<AnsiString> subfolders;
  rtl::TSearchRec rec;
  if (rtl::FindFirst(rtl::IncludeTrailingPathDelimiter(directory_) + "*.*", rtl::faDirectory, rec) == 0) {
    do {
      if ((rec.Attr & rtl::faDirectory) && rec.Name != "." && rec.Name != "..") subfolders.push_back(rec.Name);
    } while (rtl::FindNext(rec) == 0);
  }
  rtl::FindClose(rec);
  std::sort(subfolders.begin(), subfolders.end(),
            [](const AnsiString& a, const AnsiString& b) { return rtl::CompareText(a, b) < 0; });
  for (const AnsiString& s : subfolders) items->Add(s);
  items->EndUpdate();
  SetItemIndex(depth_ - 1);
}

// Joins the path items up to the index. A subfolder item (index of depth_ or more) is appended to
// the full current path instead: with depth 3, the subfolder "Old" gives "C:\Data\Work\Old". An
// index out of range answers the current directory.
AnsiString TDirectoryListBox::ItemPath(int index) const {
  if (index < 0 || index >= Count()) return directory_;
  auto* self = const_cast<TDirectoryListBox*>(this);
  rtl::TStrings* items = self->Items();
  AnsiString path = items->Get(0);
  const int last = index < depth_ ? index : depth_ - 1;
  for (int i = 1; i <= last; ++i) path = rtl::IncludeTrailingPathDelimiter(path) + items->Get(i);
  if (index >= depth_) path = rtl::IncludeTrailingPathDelimiter(path) + items->Get(index);
  return path;
}

void TDirectoryListBox::OpenCurrent() {
  if (ItemIndex() >= 0) SetDirectory(ItemPath(ItemIndex()));
}

// Enter opens the selected item, and the key is zeroed so it is not handled further.
void TDirectoryListBox::KeyDown(WORD& key, TShiftState shift) {
  TCustomListBox::KeyDown(key, shift);
  if (key == VK_RETURN) {
    OpenCurrent();
    key = 0;
  }
}

void TDirectoryListBox::WndProc(TMessage& m) {
  TCustomListBox::WndProc(m);
  // Opens the item after the base class has handled the double click.
  if (m.Msg == WM_LBUTTONDBLCLK) OpenCurrent();
}

}  // namespace vcl
