#pragma once
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "state/DialogView.h"

namespace tolvik {

// The modal interactions of the windows, replaceable so that tests answer them
// instead of a person and no box is ever left open.
struct WindowHooks {
  // A message box with one OK button; returns when it is acknowledged.
  std::function<void(QWidget* owner, const QString& caption, const QString& text)> messageBox;
  // A file-open dialog; the chosen file's path, or nothing when cancelled.
  std::function<std::optional<QString>(QWidget* owner, const FileChooserRequest& request)>
      chooseOpenFile;
  // A file-save dialog asking before it overwrites; the path, or nothing when cancelled.
  std::function<std::optional<QString>(QWidget* owner, const QString& title,
                                       const QString& suggestedPath)>
      chooseSaveFile;
};

// Real dialogs: a QMessageBox and QFileDialogs.
WindowHooks DesktopWindowHooks();

// "*.hex |*.hex|All Files|*.*||" (label and pattern pairs) in Qt's form
// "*.hex (*.hex);;All Files (*)". "*.*" becomes "*": here a file need not have a dot.
QString QtFileFilter(const std::string& pairedFilter);

}  // namespace tolvik
