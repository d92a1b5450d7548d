#pragma once
#include <QDialog>

#include "qt/DialogTemplate.h"
#include "settings/AboutView.h"

namespace tolvik {

// The About box: the program icon, the version line and, after a successful Start,
// the dongle's firmware revision. Its logic (ShowAboutBox) fills and runs it.
class AboutWindow final : public QDialog, public AboutView {
 public:
  explicit AboutWindow(QWidget* parent);

  QWidget* Control(int id) const { return controls_.Find(id); }
  const DialogControls& Controls() const { return controls_; }

  // AboutView
  void SetControlText(int id, const std::string& text) override;
  void ShowControl(int id, bool shown) override;
  void RunModal() override;

 private:
  DialogControls controls_;
};

}  // namespace tolvik
