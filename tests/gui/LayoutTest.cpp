// The windows are laid out from their dialog units in the font they use.
#include <QAbstractProxyModel>
#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTemporaryDir>
#include <QTest>
#include <map>

#include "GuiFixture.h"
#include "dialogs/AboutTemplate.h"
#include "qt/AboutWindow.h"
#include "dialogs/ConfigTemplate.h"
#include "qt/ConfigWindow.h"
#include "qt/DialogUnits.h"
#include "dialogs/MainTemplate.h"
#include "qt/WindowHooks.h"
#include "settings/ConfigDialog.h"
#include "state/ProjectState.h"

namespace tolvik::gui_testing {
namespace {

// Every visible control lies inside `area`, and controls that are not group boxes
// do not overlap: a wrong unit conversion or a slipped number shows here. Edges
// that meet in dialog units may share one pixel once each is rounded on its own.
void ExpectControlsFit(const QWidget& window, const QRect& area) {
  std::vector<QWidget*> placed;
  for (QObject* child : window.children()) {
    auto* control = qobject_cast<QWidget*>(child);
    if (!control || control->isHidden() || control->inherits("QStatusBar")) continue;
    EXPECT_TRUE(area.contains(control->geometry())) << control->metaObject()->className();
    if (!control->inherits("QGroupBox")) placed.push_back(control);
  }
  for (size_t i = 0; i < placed.size(); ++i) {
    for (size_t j = i + 1; j < placed.size(); ++j) {
      const QRect overlap = placed[i]->geometry() & placed[j]->geometry();
      EXPECT_TRUE(overlap.isEmpty() || overlap.width() == 1 || overlap.height() == 1)
          << placed[i]->metaObject()->className() << " / " << placed[j]->metaObject()->className();
    }
  }
}

// The frame of a group box, in its parent's coordinates: as far outside the
// contents the style gives it on top as on the left.
QRect GroupFrame(const QGroupBox& box) {
  QStyleOptionGroupBox option;
  option.initFrom(&box);
  option.text = box.title();
  option.textAlignment = box.alignment();
  option.lineWidth = 1;
  option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
  const QRect contents =
      box.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, &box);
  QRect frame = box.rect();
  frame.setTop(contents.top() - contents.left());
  return frame.translated(box.pos());
}

// What a group box frames lies inside its frame line, clear of the title and the
// border: the check box and labels of the Configuration dialog once sat on it.
void ExpectGroupsFrameTheirControls(const QWidget& window) {
  const auto groups = window.findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly);
  for (const QGroupBox* group : groups) {
    if (group->isHidden()) continue;
    const QRect frame = GroupFrame(*group);
    for (QObject* child : window.children()) {
      auto* control = qobject_cast<QWidget*>(child);
      if (!control || control->isHidden() || control == group || control->inherits("QGroupBox") ||
          !group->geometry().contains(control->geometry().center()))
        continue;
      EXPECT_GT(control->geometry().top(), frame.top())
          << group->title().toStdString() << " / " << control->metaObject()->className();
      EXPECT_TRUE(frame.contains(control->geometry()))
          << group->title().toStdString() << " / " << control->metaObject()->className();
    }
  }
}

TEST(DialogUnits, ConvertEachEdgeOnItsOwnWithRounding) {
  const DialogBaseUnits base{7, 14};
  // 330 * 7 / 4 = 577.5 and 170 * 14 / 8 = 297.5 round up; widths are not derived
  // from the converted right edge.
  EXPECT_EQ(ToPixels(DialogRect{330, 170, 70, 20}, base), QRect(578, 298, 123, 35));
  EXPECT_EQ(ToPixels(405, 218, base), QSize(709, 382));
}

TEST(DialogUnits, BaseUnitsFollowTheFont) {
  QFont small;
  small.setPixelSize(10);
  QFont large;
  large.setPixelSize(20);
  const DialogBaseUnits a = BaseUnitsOf(small);
  const DialogBaseUnits b = BaseUnitsOf(large);
  EXPECT_GT(a.horizontal, 0);
  EXPECT_GT(b.horizontal, a.horizontal);
  EXPECT_EQ(a.vertical, QFontMetrics(small).height());
  EXPECT_EQ(b.vertical, QFontMetrics(large).height());
}

TEST_F(GuiTest, MainWindowHasTheTemplateSizeAndItsControlsFit) {
  MainWindow& window = OpenWindow(kI2cVariant);
  const DialogBaseUnits base = BaseUnitsOf(window.font());
  EXPECT_EQ(window.size(), ToPixels(405, 218, base));
  EXPECT_EQ(window.minimumSize(), window.size());
  EXPECT_EQ(window.Control(kIdExit)->geometry(), ToPixels(DialogRect{330, 170, 70, 20}, base));
  EXPECT_EQ(window.Control(kIdLog)->geometry(), ToPixels(DialogRect{10, 60, 385, 90}, base));

  // The status bar runs along the bottom, below every control.
  const QRect bar = window.StatusBar().geometry();
  EXPECT_EQ(bar.bottom(), window.height() - 1);
  EXPECT_EQ(bar.width(), window.width());
  ExpectControlsFit(window, QRect(0, 0, window.width(), bar.top()));
}

// A larger window gives all its room to the log; what lies below the log keeps its
// distance from the bottom, what lies right of it from the right edge.
TEST_F(GuiTest, MainWindowGrowsItsLogAndKeepsTheRestInPlace) {
  MainWindow& window = OpenWindow(kI2cVariant);
  const QSize start = window.size();
  std::map<int, QRect> before;
  for (int id : {kIdExit, kIdFileEdit, kIdBrowse, kIdLog, kIdProgress, kIdConfigure, kIdStart,
                 kIdFlash, kIdRun, kIdCrcText})
    before[id] = window.Control(id)->geometry();

  const QSize grown(250, 180);
  window.resize(start + grown);
  QApplication::processEvents();
  ASSERT_EQ(window.size(), start + grown);
  const int dx = grown.width();
  const int dy = grown.height();
  EXPECT_EQ(window.Control(kIdLog)->geometry(), before[kIdLog].adjusted(0, 0, dx, dy));
  EXPECT_EQ(window.Control(kIdFileEdit)->geometry(), before[kIdFileEdit].adjusted(0, 0, dx, 0));
  EXPECT_EQ(window.Control(kIdBrowse)->geometry(), before[kIdBrowse].translated(dx, 0));
  EXPECT_EQ(window.Control(kIdExit)->geometry(), before[kIdExit].translated(dx, dy));
  EXPECT_EQ(window.Control(kIdProgress)->geometry(),
            before[kIdProgress].translated(0, dy).adjusted(0, 0, dx, 0));
  EXPECT_EQ(window.Control(kIdCrcText)->geometry(),
            before[kIdCrcText].translated(0, dy).adjusted(0, 0, dx, 0));
  for (int id : {kIdConfigure, kIdStart, kIdFlash, kIdRun})
    EXPECT_EQ(window.Control(id)->geometry(), before[id].translated(0, dy)) << id;
  const QRect bar = window.StatusBar().geometry();
  EXPECT_EQ(bar.bottom(), window.height() - 1);
  EXPECT_EQ(bar.width(), window.width());
  ExpectControlsFit(window, QRect(0, 0, window.width(), bar.top()));

  // Back to the start, everything is where the template puts it; smaller is refused.
  window.resize(start - QSize(100, 100));
  QApplication::processEvents();
  EXPECT_EQ(window.size(), start);
  EXPECT_EQ(window.Control(kIdLog)->geometry(), before[kIdLog]);
  EXPECT_EQ(window.Control(kIdExit)->geometry(), before[kIdExit]);
}

TEST_F(GuiTest, StatusBarPanesHaveTheirWidthsGrowForTheirTextAndTheLastTakesTheRest) {
  MainWindow& window = OpenWindow(kI2cVariant);
  StatusPanes& bar = window.StatusBar();
  const int widths[] = {80, 60, 50, 115, 80, 100};
  for (int pane = 0; pane < kStatusPaneCount; ++pane) bar.SetPaneText(pane, QStringLiteral(" "));
  bar.layout()->activate();
  for (int pane = 0; pane < kStatusPaneCount - 1; ++pane) {
    EXPECT_EQ(bar.Pane(pane)->width(), widths[pane]) << pane;
  }
  QLabel* last = bar.Pane(kStatusPaneCount - 1);
  EXPECT_GT(last->geometry().left(), bar.Pane(kStatusPaneCount - 2)->geometry().right());
  EXPECT_GE(last->geometry().right(), bar.width() - 20);

  // The longest texts the panes show are never cut off, whatever the font.
  const QStringList longest = {
      "  no MassErase", " no Program",        " no Verify ", " Communication: none",
      " Mode: offline", " Speed: 19,2 KBaud", " CPU: 5512"};
  for (int pane = 0; pane < kStatusPaneCount; ++pane) bar.SetPaneText(pane, longest[pane]);
  bar.layout()->activate();
  for (int pane = 0; pane < kStatusPaneCount; ++pane) {
    QLabel* label = bar.Pane(pane);
    EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(longest[pane]))
        << pane;
  }
}

TEST_F(GuiTest, DialogsHaveTheirTemplateSizesAndTheirControlsFit) {
  MainWindow& window = OpenWindow(kI2cVariant);
  // Each variant hides the group of the other, which shares its place.
  ConfigWindow config(&window, window.Hooks());
  ConfigDialog(config).OnInitDialog();
  AboutWindow about(&window);
  for (QDialog* dialog : {static_cast<QDialog*>(&config), static_cast<QDialog*>(&about)}) {
    dialog->show();
    ExpectControlsFit(*dialog, dialog->rect());
  }
  ExpectGroupsFrameTheirControls(window);
  ExpectGroupsFrameTheirControls(config);
  // The other variant shows the other group in the same place.
  WriteStartupDefaults(projectState, kLinVariant);
  ConfigWindow linConfig(&window, window.Hooks());
  ConfigDialog(linConfig).OnInitDialog();
  linConfig.show();
  ExpectGroupsFrameTheirControls(linConfig);
  EXPECT_EQ(config.size(), ClientSize(config, ConfigWindowTemplate()));
  EXPECT_EQ(about.size(), ClientSize(about, AboutWindowTemplate()));
  EXPECT_EQ(config.windowTitle(), QStringLiteral("Configuration"));
  EXPECT_EQ(about.windowTitle(), QStringLiteral("Versioninfo"));
}

TEST_F(GuiTest, MnemonicsOfLabelsAndGroupBoxesMoveToTheNextControl) {
  MainWindow& window = OpenWindow(kI2cVariant);
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QTest::keyClick(&window, Qt::Key_M, Qt::AltModifier);  // "&Monitor Status"
  EXPECT_EQ(QApplication::focusWidget(), window.Control(kIdLog));
  QTest::keyClick(&window, Qt::Key_D, Qt::AltModifier);  // "File to &download"
  EXPECT_EQ(QApplication::focusWidget(), window.Control(kIdFileEdit));
}

struct FilterCase {
  const char* paired;
  const char* qt;
};

TEST(FileFilter, PairedFiltersBecomeQtFilters) {
  const FilterCase cases[] = {
      {"Firmware|*.hex;*.elf;*.axf;*.srec;*.s19;*.s28;*.s37;*.mot|All files|*.*||",
       "Firmware (*.hex *.elf *.axf *.srec *.s19 *.s28 *.s37 *.mot);;All files (*)"},
      {"*.hex |*.hex|All Files|*.*||", "*.hex (*.hex);;All Files (*)"},
      {"Programs|*||", "Programs (*)"},
      {"Pages|*.html;*.htm||", "Pages (*.html *.htm)"},
      {"", ""},
  };
  for (const FilterCase& c : cases) {
    EXPECT_EQ(QtFileFilter(c.paired), QString::fromLatin1(c.qt)) << c.paired;
  }
}

// What a file dialog lists in `folder`, once its lister has read the folder.
QStringList Listed(QFileDialog& dialog, const QString& folder) {
  auto* files = dialog.findChild<QFileSystemModel*>();
  QAbstractItemModel* shown = files;
  if (dialog.proxyModel()) shown = dialog.proxyModel();
  QStringList names;
  (void)QTest::qWaitFor(
      [&] {
        QModelIndex root = files->index(folder);
        if (dialog.proxyModel()) root = dialog.proxyModel()->mapFromSource(root);
        names.clear();
        for (int row = 0; row < shown->rowCount(root); ++row) {
          names << shown->index(row, 0, root).data().toString();
        }
        return names.size() >= 3;
      },
      3000);
  names.sort();
  return names;
}

// The desktop's own file dialog: the browser chooser lists folders and what this
// user may run; the firmware chooser opens at the file in use and lists every file
// its filter names.
TEST(FileChooser, TheBrowserChooserListsFoldersAndPrograms) {
  QTemporaryDir folder;
  ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sub")));
  for (const char* name : {"browser", "notes.txt", "board.hex"}) {
    QFile file(folder.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    if (QString::fromLatin1(name) == QStringLiteral("browser")) {
      file.setPermissions(file.permissions() | QFileDevice::ExeUser);
    }
  }
  const WindowHooks hooks = DesktopWindowHooks();
  struct Case {
    bool executablesOnly;
    std::string initialPath;
    QStringList listed;
  } cases[] = {
      {true, folder.path().toStdString() + "/", {"browser", "sub"}},
      {false,
       folder.filePath(QStringLiteral("board.hex")).toStdString(),
       {"board.hex", "browser", "notes.txt", "sub"}},
  };
  for (const Case& c : cases) {
    FileChooserRequest request;
    request.title = c.executablesOnly ? "Select Browser" : "Select File";
    request.filter = c.executablesOnly ? "Programs|*||" : "All files|*.*||";
    request.executablesOnly = c.executablesOnly;
    request.initialPath = c.initialPath;
    bool opened = false;
    WhenModalOpens([&](QDialog& dialog) {
      auto* files = qobject_cast<QFileDialog*>(&dialog);
      ASSERT_TRUE(files);
      opened = true;
      EXPECT_EQ(files->windowTitle(), QString::fromStdString(request.title));
      EXPECT_EQ(QDir(files->directory()).canonicalPath(), QDir(folder.path()).canonicalPath());
      EXPECT_EQ(Listed(*files, folder.path()), c.listed);
    });
    EXPECT_FALSE(hooks.chooseOpenFile(nullptr, request));
    EXPECT_TRUE(opened) << c.executablesOnly;
  }
}

}  // namespace
}  // namespace tolvik::gui_testing
