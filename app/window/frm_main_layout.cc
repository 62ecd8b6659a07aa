// The window's controls: texts, tool tips, sizes and places.
#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>

#include "app/window/about_links.h"
#include "app/window/data_files.h"
#include "app/window/frm_main.h"
#include "app/window/link_label.h"
#include "app/window/pictures.h"
#include "page/app_info.h"

namespace {

// Sizes and places below are for a system font 12 pixels high (9 points at
// 96 dots per inch); a larger font or a denser screen setting scales the
// whole layout, so that every text keeps its room.
double LayoutScale() {
  // Worked out once, at the first call, so a later change of the application font has no effect.
  // An 18 pixel font gives 1.5; a 9 pixel font would give 0.75 and is held at 1.0, so the layout
  // never shrinks.
  static const double scale = std::max(1.0, QFontInfo(QApplication::font()).pixelSize() / 12.0);
  return scale;
}

// Each value is rounded by itself: at a scale of 1.5, 27 units become 40.5 and then 41 pixels.
int Scaled(int designUnits) { return qRound(designUnits * LayoutScale()); }

QSize Scaled(int width, int height) { return QSize(Scaled(width), Scaled(height)); }

// The design size of the client area; the tab control and the status bar fill it.
constexpr int kClientWidth = 354;
constexpr int kClientHeight = 344;
// Taken from the client height: 344 - 22 leaves 322 units above the bar, and the tab control ends
// at 7 + 310 = 317.
constexpr int kStatusBarHeight = 22;

// Names, sizes and positions a widget and hands the same pointer back, so a control can be created
// and stored in one statement. Position and given sizes are design units. A negative width or
// height asks for the widget's natural size, which Qt already reports in real pixels and which is
// therefore not scaled again.
template <typename W>
W* Place(W* widget, const char* name, int x, int y, int width = -1, int height = -1) {
  widget->setObjectName(QString::fromLatin1(name));
  if (width < 0) {
    // Measures with the font the widget has now; a caller that changes the font afterwards must
    // call adjustSize itself.
    widget->adjustSize();
    width = widget->width();
  } else {
    width = Scaled(width);
  }
  height = height < 0 ? widget->sizeHint().height() : Scaled(height);
  widget->setGeometry(Scaled(x), Scaled(y), width, height);
  return widget;
}

QLabel* Text(QWidget* parent, const char* name, const QString& text, int x, int y) {
  return Place(new QLabel(text, parent), name, x, y);
}

QLabel* WrappingText(QWidget* parent, const char* name, const QString& text, int x, int y,
                     int width) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  label->setObjectName(QString::fromLatin1(name));
  // Scaled first, because heightForWidth works in real pixels. Word wrap has to be on by then too,
  // as the height depends on where the lines break.
  width = Scaled(width);
  label->setGeometry(Scaled(x), Scaled(y), width, label->heightForWidth(width));
  return label;
}

QLabel* Picture(QWidget* parent, const char* name, const QString& resource, int x, int y, int side) {
  auto* label = new QLabel(parent);
  // Rendered for the scaled size and the screen's pixel ratio, so the label below has the same
  // side as the picture: 128 units are 192 pixels at a scale of 1.5.
  label->setPixmap(pictures::Render(resource, Scaled(side, side), parent->devicePixelRatioF()));
  return Place(label, name, x, y, side, side);
}

}  // namespace

void frmMain::InitializeComponent() {
  setObjectName("frmMain");
  // A fixed dialog-style border: a close button, nothing to minimise,
  // maximise or drag to another size. A normal window all the same, so the
  // desktop lists it among the running programs.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setWindowIcon(pictures::Icon(pictures::kLogo));
  setWindowTitle(QString::fromStdString(app_info::Name()));

  auto* client = new QWidget(this);
  client->setObjectName("client");
  setCentralWidget(client);

  tabControl1 = Place(new QTabWidget(client), "tabControl1", 8, 7, 338, 310);
  // The order of these calls is the order of the tabs. The object names do not follow it: the
  // second page is tabPage3 and the third tabPage2.
  tabControl1->addTab(CreateSnapshotTab(), QStringLiteral("快照"));
  tabControl1->addTab(CreateCustomDesignTab(), QStringLiteral("自定义设计"));
  tabControl1->addTab(CreateAboutTab(), QStringLiteral("关于"));

  QStatusBar* statusStrip1 = new QStatusBar(this);
  statusStrip1->setObjectName("statusStrip1");
  statusStrip1->setSizeGripEnabled(false);
  statusStrip1->setFixedHeight(Scaled(kStatusBarHeight));
  toolStripStatusLabel1 = new QLabel(statusStrip1);
  toolStripStatusLabel1->setObjectName("toolStripStatusLabel1");
  // The stretch of 1 gives the label the bar's free width for progress texts and error messages.
  statusStrip1->addWidget(toolStripStatusLabel1, 1);
  setStatusBar(statusStrip1);

  setFixedSize(Scaled(kClientWidth, kClientHeight));
}

QWidget* frmMain::CreateSnapshotTab() {
  // Created without a parent; addTab in InitializeComponent places it in the tab control, which
  // owns it from then on. The pointer is kept as a member because the drop handling compares event
  // receivers with it.
  tabPage1 = new QWidget;
  tabPage1->setObjectName("tabPage1");
  QFont font = tabPage1->font();
  font.setPointSizeF(8.25 * LayoutScale());
  // Set before any child exists, so the children inherit this font and Place measures them with
  // it.
  tabPage1->setFont(font);

  Text(tabPage1, "labelRootFolder", QStringLiteral("根文件夹:"), 8, 10);
  txtRoot = Place(new QLineEdit(tabPage1), "txtRoot", 10, 28, 266, 24);
  // The user cannot type here, so the text changes only from code. That lets CurrentRootPath
  // compare it with rootPath_ and return the exact bytes of the chosen folder.
  txtRoot->setReadOnly(true);
  cmdBrowse = Place(new QPushButton(tabPage1), "cmdBrowse", 282, 27, 28, 26);
  cmdBrowse->setIcon(pictures::Icon(pictures::kOpenFolder));
  cmdBrowse->setIconSize(Scaled(18, 18));
  cmdBrowse->setToolTip(QStringLiteral("浏览根文件夹"));

  chkHidden = Place(new QCheckBox(QStringLiteral("包含隐藏项目"), tabPage1), "chkHidden", 10, 60);
  chkHidden->setToolTip(QStringLiteral("这适用于文件和文件夹"));
  chkSystem = Place(new QCheckBox(QStringLiteral("包含系统项目"), tabPage1), "chkSystem", 10, 82);
  chkSystem->setToolTip(QStringLiteral("这适用于文件和文件夹"));

  Text(tabPage1, "label2", QStringLiteral("页面标题:"), 8, 110);
  txtTitle = Place(new QLineEdit(tabPage1), "txtTitle", 10, 128, 300, 24);
  txtTitle->setToolTip(QStringLiteral("设置 HTML 页面标题"));

  Text(tabPage1, "label6", QStringLiteral("链接文件:"), 8, 160);
  chkLinkFiles = Place(new QCheckBox(QStringLiteral("启用"), tabPage1), "chkLinkFiles", 80, 158);
  chkLinkFiles->setToolTip(QStringLiteral("可以链接文件, 以便您可以从 html 文档中打开它们"));
  // Whether it can be edited follows chkLinkFiles, through chkLinkFiles_CheckedChanged.
  txtLinkRoot = Place(new QLineEdit(tabPage1), "txtLinkRoot", 10, 180, 300, 24);
  txtLinkRoot->setToolTip(
      QStringLiteral("这是将链接到的目标文件. 有关如何制作链接的示例, 请参阅 ReadMe.txt"));

  cmdCreate = Place(new QPushButton(QStringLiteral(" 创建快照"), tabPage1), "cmdCreate", 150, 212,
                    160, 37);
  cmdCreate->setIcon(pictures::Icon(pictures::kFloppyDisk));
  cmdCreate->setIconSize(Scaled(24, 24));
  cmdCreate->setStyleSheet(QStringLiteral("text-align: right; padding-right: 12px;"));
  // Qt acts on a default button only inside a dialog; in this window the Enter key is handled by
  // frmMain_KeyDown.
  cmdCreate->setDefault(true);
  // Stays off until SetRootPath is given a valid folder.
  cmdCreate->setEnabled(false);

  chkOpenOutput = Place(new QCheckBox(QStringLiteral("就绪后在浏览器中打开"), tabPage1),
                        "chkOpenOutput", 150, 253);
  return tabPage1;
}

QWidget* frmMain::CreateCustomDesignTab() {
  auto* page = new QWidget;
  page->setObjectName("tabPage3");
  WrappingText(page, "label4",
               QStringLiteral("您可以根据需要更改生成的 html 文件的外观. 例如, "
                              "您可能需要更改徽标和颜色以符合您公司的要求."),
               8, 10, 314);
  WrappingText(page, "label8",
               QStringLiteral("如果你知道一些 html/css, 你可以自己修改模板, 以更好地满足你的需要:"),
               8, 66, 314);
  linkLabel4 = Place(new LinkLabel(QStringLiteral("在记事本中打开 template.html 模板文件"), page),
                     "linkLabel4", 8, 108);
  Text(page, "label7", QStringLiteral("如有问题请联系我:"), 8, 144);
  linkLabel5 = Place(new LinkLabel(QStringLiteral("打开联系页面"), page), "linkLabel5", 8, 164);
  Picture(page, "pictureBox4", pictures::kPalette, 194, 146, 128);
  return page;
}

QWidget* frmMain::CreateAboutTab() {
  auto* page = new QWidget;
  page->setObjectName("tabPage2");
  Picture(page, "pictureBox1", pictures::kLogo, 8, 8, 128);

  QLabel* title = Text(page, "labelAboutTitle", QString::fromStdString(app_info::Name()), 146, 18);
  QFont titleFont = title->font();
  titleFont.setPointSize(18);
  title->setFont(titleFont);
  // Text() sized the label for the smaller font, so it is measured again to keep the name from
  // being cut off.
  title->adjustSize();

  labelAboutVersion = Text(page, "labelAboutVersion", QStringLiteral("版本 "), 148, 56);
  // The label is sized for the bare prefix here, and frmMain_Load appends the version later; the
  // minimum width keeps room for it.
  labelAboutVersion->setMinimumWidth(160);
  linkLabel1 = Place(new LinkLabel(QStringLiteral("界面翻译: %1")
                                       .arg(QString::fromUtf8(about_links::kTranslatorName)),
                                   page),
                     "linkLabel1", 148, 80);

  pictureBoxDonate = Place(new QToolButton(page), "pictureBoxDonate", 148, 106, 74, 21);
  // Rendered at the same 74 x 21 units as the icon size set below, so the button has no need to
  // rescale it.
  pictureBoxDonate->setIcon(QIcon(pictures::Render(pictures::kDonate, Scaled(74, 21),
                                                   page->devicePixelRatioF())));
  pictureBoxDonate->setIconSize(Scaled(74, 21));
  pictureBoxDonate->setAutoRaise(true);
  pictureBoxDonate->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));
  pictureBoxDonate->setCursor(Qt::PointingHandCursor);

  // What else this project offers: the unattended command-line mode and the
  // page itself, each with a link to more information.
  auto* more = Place(new QGroupBox(QStringLiteral("更多实用程序"), page), "groupBoxMoreApps", 6,
                     140, 318, 136);
  struct Entry {
    // The ending of the row's object names: "CommandLine" gives pictureBoxMoreCommandLine,
    // labelMoreNameCommandLine and so on. It must differ between rows for the controls to be found
    // by name.
    const char* name;
    QString picture;
    QString title;
    QString description;
    std::string moreInformation;  // the read-me describes the command line
  };
  // Rows appear in this order. The read-me path is looked up once, while the tab is built, whereas
  // F1 looks it up at each press.
  const Entry entries[] = {
      {"CommandLine", pictures::kCommandLine, QStringLiteral("命令行模式"),
       QStringLiteral("无需窗口, 从脚本或计划任务中生成快照页面."), ReadMePath()},
      {"Viewer", pictures::kLogo, QStringLiteral("快照页面"),
       QStringLiteral("在任何浏览器中浏览, 搜索和导出快照, 无需服务器."),
       about_links::kMoreUtilitiesPage},
  };
  int y = 22;
  for (const Entry& entry : entries) {
    QString suffix = QString::fromLatin1(entry.name);
    // The temporary byte array lives until the call returns, which is long enough because Place
    // turns the name into a QString of its own.
    Picture(more, ("pictureBoxMore" + suffix).toLatin1().constData(), entry.picture, 10, y, 40);
    QLabel* name = Text(more, ("labelMoreName" + suffix).toLatin1().constData(), entry.title, 58, y);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    name->adjustSize();
    WrappingText(more, ("labelMoreText" + suffix).toLatin1().constData(), entry.description, 58,
                 y + 18, 250);
    auto* link = Place(new LinkLabel(QStringLiteral("更多信息"), more),
                       ("linkLabelMore" + suffix).toLatin1().constData(), 250, y);
    // The target is captured by value: entries is local and gone by the time the link is clicked.
    connect(link, &LinkLabel::linkClicked, this,
            [this, target = entry.moreInformation] { OpenTarget(target); });
    // The rows start at 22 and 78, and the second picture ends at 78 + 40 = 118 within the box's
    // 136 units. A third row would start at 134, so adding one means making the box taller.
    y += 56;
  }
  return page;
}
