// The window's controls: texts, tool tips, sizes and places.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>

#include "app/common/about_links.h"
#include "app/common/app_info.h"
#include "app/common/user_texts.h"
#include "app/window/link_label.h"
#include "app/window/main_window.h"
#include "app/window/pictures.h"
#include "app/window/window_text.h"
#include "app/window_model/data_files.h"
#include "platform/desktop.h"

namespace {

using user_texts::Text;

// The translator the build names, or the project's contributors.
QString translatorName() {
  // createAboutTab puts the result into the translator link with arg(), so an empty name would
  // leave a hole in that sentence; the contributors' text fills it.
  const QString configured = QString::fromUtf8(about_links::kTranslatorName);
  return configured.isEmpty() ? windowText(Text::ProjectContributors) : configured;
}

// Sizes and places below are for a system font 12 pixels high (9 points at
// 96 dots per inch); a larger font or a denser screen setting scales the
// whole layout, so that every text keeps its room.
double layoutScale() {
  // Worked out once, at the first call, so the application and its font must be in place before
  // any control is made, and a later font change moves nothing. A font of 18 pixels gives 1.5; one
  // of 9 would give 0.75 and is held at 1.0, so the layout never shrinks below its design.
  static const double scale = std::max(1.0, QFontInfo(QApplication::font()).pixelSize() / 12.0);
  return scale;
}

// Each value is rounded on its own, so edges can differ by a pixel: at a scale of 1.25, x 10 and
// width 266 become 13 and 333, ending at 346, while scaled(276) is 345.
int scaled(int designUnits) { return qRound(designUnits * layoutScale()); }

QSize scaled(int width, int height) { return QSize(scaled(width), scaled(height)); }

// The design size of the client area: the tab control, the run's panel
// below it and the status bar fill it. The tabs are 48 taller than the
// first design for the leave-out row; the panel adds 70.
constexpr int kClientWidth = 354;
// The heights have to add up: the tabs run from 7 to 365, the panel from 369 to 439, and the
// status bar takes the last 22, from 442 to 464. A taller part needs the same amount added here.
constexpr int kClientHeight = 464;
constexpr int kTabsHeight = 358;
constexpr int kRunPanelTop = 369;
constexpr int kStatusBarHeight = 22;

// Names a widget and puts it at design coordinates. Without a width it takes its natural size, so
// its text must already be set when it comes here. Returns the same pointer, so that a control can
// be made, placed and kept in one statement.
template <typename W>
W* place(W* widget, const char* name, int x, int y, int width = -1, int height = -1) {
  widget->setObjectName(QString::fromLatin1(name));
  if (width < 0) {
    widget->adjustSize();
    width = widget->width();
  } else {
    width = scaled(width);
  }
  // The size hint is in real pixels already and counts the actual font; passing it through
  // scaled() would enlarge it a second time.
  height = height < 0 ? widget->sizeHint().height() : scaled(height);
  widget->setGeometry(scaled(x), scaled(y), width, height);
  return widget;
}

// The label is measured with the font it has now. A caller that changes the font afterwards must
// call adjustSize() again, or the text is cut off.
QLabel* text(QWidget* parent, const char* name, const QString& text, int x, int y) {
  return place(new QLabel(text, parent), name, x, y);
}

QLabel* wrappingText(QWidget* parent, const char* name, const QString& text, int x, int y,
                     int width) {
  auto* label = new QLabel(text, parent);
  // Wrapping comes before the height is asked for, and the width is scaled first: heightForWidth
  // needs the final pixel width to count the lines that the text will really take.
  label->setWordWrap(true);
  label->setObjectName(QString::fromLatin1(name));
  width = scaled(width);
  label->setGeometry(scaled(x), scaled(y), width, label->heightForWidth(width));
  return label;
}

QLabel* picture(QWidget* parent, const char* name, const QString& resource, int x, int y, int side) {
  auto* label = new QLabel(parent);
  // Rendered at the same scaled side that place gives the label, so the two match at any font
  // size: a side of 128 at a scale of 1.5 is 192 for both.
  label->setPixmap(pictures::render(resource, scaled(side, side), parent->devicePixelRatioF()));
  return place(label, name, x, y, side, side);
}

}  // namespace

// Fills the control pointers of the class. refresh() and its helpers use them without a null
// check, so this must have run before the model is drawn for the first time.
void MainWindow::createControls() {
  setObjectName("MainWindow");
  // A fixed dialog-style border: a close button, nothing to minimise,
  // maximise or drag to another size. A normal window all the same, so the
  // desktop lists it among the running programs.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setWindowIcon(pictures::icon(pictures::kLogo));
  // Stands only until the first refreshRun, which writes the model's title over it.
  setWindowTitle(QString::fromStdString(app_info::name()));

  auto* client = new QWidget(this);
  client->setObjectName("client");
  setCentralWidget(client);

  tabs = place(new QTabWidget(client), "tabs", 8, 7, 338, kTabsHeight);
  // The create functions return pages without a parent; addTab hands them to the tab widget, which
  // owns and deletes them from then on.
  tabs->addTab(createSnapshotTab(), windowText(Text::SnapshotTab));
  tabs->addTab(createCustomDesignTab(), windowText(Text::CustomDesignTab));
  tabs->addTab(createAboutTab(), windowText(Text::AboutTab));
  createRunPanel(client);

  QStatusBar* statusBar = new QStatusBar(this);
  statusBar->setObjectName("statusBar");
  statusBar->setSizeGripEnabled(false);
  statusBar->setFixedHeight(scaled(kStatusBarHeight));
  statusLabel = new QLabel(statusBar);
  statusLabel->setObjectName("statusLabel");
  statusBar->addWidget(statusLabel, 1);
  setStatusBar(statusBar);

  // The size is that of the window without its frame. As it can't change, the controls can sit at
  // fixed places with no layout to move them.
  setFixedSize(scaled(kClientWidth, kClientHeight));
}

QWidget* MainWindow::createSnapshotTab() {
  snapshotTab = new QWidget;
  snapshotTab->setObjectName("snapshotTab");
  // Set before any child exists: the children inherit this font, and place measures the labels and
  // check boxes with it. Changed later, it would leave them with sizes taken from another font.
  QFont font = snapshotTab->font();
  font.setPointSizeF(8.25 * layoutScale());
  snapshotTab->setFont(font);

  text(snapshotTab, "rootFolderLabel", windowText(Text::RootFolderLabel), 8, 10);
  // Typed or pasted, or one of the recent roots from the list.
  rootFolderBox = place(new QComboBox(snapshotTab), "rootFolderBox", 10, 28, 266, 24);
  // Must come before lineEdit() below, which gives null for a combo box that can't be edited.
  rootFolderBox->setEditable(true);
  // The list belongs to the model's recent roots, which refreshFields compares and refills; text
  // confirmed with Enter must not add an entry of its own.
  rootFolderBox->setInsertPolicy(QComboBox::NoInsert);
  rootFolderBox->setToolTip(windowText(Text::RecentRootsTip));
  rootFolderEdit = rootFolderBox->lineEdit();
  rootFolderEdit->setObjectName("rootFolderEdit");
  browseButton = place(new QPushButton(snapshotTab), "browseButton", 282, 27, 28, 26);
  browseButton->setIcon(pictures::icon(pictures::kOpenFolder));
  browseButton->setIconSize(scaled(18, 18));
  browseButton->setToolTip(windowText(Text::BrowseTip));

  // With no width given, the box is as wide as its text. The second column starts at 170, so a
  // longer translation in this one would run into it.
  includeHiddenCheck = place(new QCheckBox(windowText(Text::IncludeHidden), snapshotTab), "includeHiddenCheck", 10, 60);
  includeHiddenCheck->setToolTip(windowText(Text::FilesAndFoldersTip));
  includeSystemCheck = place(new QCheckBox(windowText(Text::IncludeSystem), snapshotTab), "includeSystemCheck", 10, 82);
  includeSystemCheck->setToolTip(windowText(Text::FilesAndFoldersTip));
  followLinksCheck = place(new QCheckBox(windowText(Text::FollowLinks), snapshotTab), "followLinksCheck", 170, 60);
  followLinksCheck->setToolTip(windowText(Text::FollowLinksTip));
  stayOnFileSystemCheck =
      place(new QCheckBox(windowText(Text::StayOnFileSystem), snapshotTab), "stayOnFileSystemCheck", 170, 82);
  stayOnFileSystemCheck->setToolTip(windowText(Text::StayOnFileSystemTip));

  text(snapshotTab, "titleLabel", windowText(Text::TitleLabel), 8, 110);
  titleEdit = place(new QLineEdit(snapshotTab), "titleEdit", 10, 128, 300, 24);
  titleEdit->setToolTip(windowText(Text::TitleTip));

  text(snapshotTab, "linkFilesLabel", windowText(Text::LinkFilesLabel), 8, 160);
  linkFilesCheck = place(new QCheckBox(windowText(Text::LinkFilesCheck), snapshotTab), "linkFilesCheck", 80, 158);
  linkFilesCheck->setToolTip(windowText(Text::LinkFilesTip));
  linkRootEdit = place(new QLineEdit(snapshotTab), "linkRootEdit", 10, 180, 300, 24);
  linkRootEdit->setToolTip(windowText(Text::LinkRootTip));

  text(snapshotTab, "leaveOutLabel", windowText(Text::LeaveOutLabel), 8, 210);
  leaveOutEdit = place(new QLineEdit(snapshotTab), "leaveOutEdit", 10, 228, 300, 24);
  leaveOutEdit->setToolTip(windowText(Text::LeaveOutTip));

  // Each item holds its PageLanguage.
  text(snapshotTab, "pageLanguageLabel", windowText(Text::PageLanguageLabel), 8, 262);
  pageLanguageBox = place(new QComboBox(snapshotTab), "pageLanguageBox", 10, 280, 130, 24);
  pageLanguageBox->setToolTip(windowText(Text::PageLanguageTip));
  // The order here is the order in the list. refreshFields finds the item by its data, not by its
  // position, so entries can be moved freely; a language without an entry would leave the box with
  // nothing chosen.
  for (auto [language, key] : {std::pair{PageLanguage::ViewerChooses, Text::PageLanguageViewerChooses},
                               std::pair{PageLanguage::Chinese, Text::PageLanguageChinese},
                               std::pair{PageLanguage::English, Text::PageLanguageEnglish}}) {
    // Stored as an int because refreshFields searches with the same cast.
    pageLanguageBox->addItem(windowText(key), static_cast<int>(language));
  }

  createButton = place(new QPushButton(windowText(Text::CreateButton), snapshotTab), "createButton", 150, 260, 160, 37);
  createButton->setIcon(pictures::icon(pictures::kFloppyDisk));
  createButton->setIconSize(scaled(24, 24));
  createButton->setStyleSheet(QStringLiteral("text-align: right; padding-right: 12px;"));
  createButton->setDefault(true);
  // Only the state before the first refresh; from then on refreshFields follows the model's
  // createEnabled().
  createButton->setEnabled(false);

  openInBrowserCheck =
      place(new QCheckBox(windowText(Text::OpenInBrowser), snapshotTab), "openInBrowserCheck", 150, 301);
  return snapshotTab;
}

QWidget* MainWindow::createRunPanel(QWidget* parent) {
  // Outside the tabs, so Cancel stays live while they are locked. During a
  // run: the bar, Cancel and the current item; after it: the result line and
  // what can be done with the page.
  auto* panel = place(new QWidget(parent), "runPanel", 8, kRunPanelTop, 338, 70);
  progressBar = place(new QProgressBar(panel), "progressBar", 0, 2, 254, 20);
  progressBar->setTextVisible(false);
  // Progress is counted in thousandths, the same range that refreshRun sets when the share of the
  // work is known.
  progressBar->setRange(0, 1000);
  cancelButton = place(new QPushButton(windowText(Text::CancelButton), panel), "cancelButton", 262, 0, 76, 24);
  currentPathLabel = place(new QLabel(panel), "currentPathLabel", 0, 28, 338, 20);

  // High enough for two lines. The width is fixed, since showLines cuts each line to it instead of
  // letting a long path widen the label.
  resultLabel = place(new QLabel(panel), "resultLabel", 0, 0, 338, 38);
  openPageButton = place(new QPushButton(windowText(Text::OpenPageButton), panel), "openPageButton", 0, 44, 76, 24);
  showInFolderButton =
      place(new QPushButton(windowText(Text::ShowInFolderButton), panel), "showInFolderButton", 82, 44, 120, 24);
  copyPathButton = place(new QPushButton(windowText(Text::CopyPathButton), panel), "copyPathButton", 208, 44, 96, 24);
  // None of them takes Enter from the create button.
  for (QPushButton* button : {cancelButton, openPageButton, showInFolderButton, copyPathButton}) {
    button->setAutoDefault(false);
  }
  return panel;
}

QWidget* MainWindow::createCustomDesignTab() {
  auto* page = new QWidget;
  page->setObjectName("customDesignTab");
  // The height follows the wrapped text but the next label is fixed at 66, so a translation of
  // this one has 56 units of height to fill.
  wrappingText(page, "customDesignIntroLabel", windowText(Text::CustomDesignIntro), 8, 10, 314);
  wrappingText(page, "customDesignTemplateLabel", windowText(Text::CustomDesignTemplate), 8, 66, 314);
  editTemplateLink =
      place(new LinkLabel(QString::fromStdString(user_texts::editTemplateLinkText(platform::textEditor())), page),
                     "editTemplateLink", 8, 108);
  text(page, "contactLabel", windowText(Text::ContactLabel), 8, 144);
  contactLink = place(new LinkLabel(windowText(Text::ContactLink), page), "contactLink", 8, 164);
  picture(page, "paletteImage", pictures::kPalette, 194, 146, 128);
  return page;
}

QWidget* MainWindow::createAboutTab() {
  auto* page = new QWidget;
  page->setObjectName("aboutTab");
  picture(page, "logoImage", pictures::kLogo, 8, 8, 128);

  QLabel* title = text(page, "productNameLabel", QString::fromStdString(app_info::name()), 146, 18);
  QFont titleFont = title->font();
  titleFont.setPointSize(18);
  title->setFont(titleFont);
  // text() measured the label in its smaller font, so it has to be measured again.
  title->adjustSize();

  // Sized for the prefix alone; the minimum width below leaves room for the version number that
  // joins it later.
  versionLabel = text(page, "versionLabel", windowText(Text::VersionPrefix), 148, 56);
  versionLabel->setMinimumWidth(160);
  translatorLink =
      place(new LinkLabel(windowText(Text::TranslatorLink).arg(translatorName()), page), "translatorLink", 148, 80);

  donateButton = place(new QToolButton(page), "donateButton", 148, 106, 74, 21);
  donateButton->setIcon(QIcon(pictures::renderWithWord(pictures::kDonate, scaled(74, 21), page->devicePixelRatioF(),
                                                       windowText(Text::DonateButton))));
  // The word is painted into the picture and the button has no text of its own, so this name is
  // what a screen reader can say.
  donateButton->setAccessibleName(windowText(Text::DonateButton));
  donateButton->setIconSize(scaled(74, 21));
  donateButton->setAutoRaise(true);
  donateButton->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));
  donateButton->setCursor(Qt::PointingHandCursor);

  // What else this project offers: the unattended command-line mode and the
  // page itself, each with a link to more information.
  auto* more = place(new QGroupBox(windowText(Text::MoreUtilities), page), "moreUtilitiesBox", 6, 140, 318, 136);
  struct Entry {
    const char* name;
    QString picture;
    QString title;
    QString description;
    std::string moreInformation;  // the read-me describes the command line
  };
  const Entry entries[] = {
      {"CommandLine", pictures::kCommandLine, windowText(Text::CommandLineTitle), windowText(Text::CommandLineText),
       readMePath()},
      {"Viewer", pictures::kLogo, windowText(Text::ViewerTitle), windowText(Text::ViewerText),
       about_links::kMoreUtilitiesPage},
  };
  // Each entry takes 56 units: the pictures start at 22 and 78, and the second ends at 118 in a
  // box 136 high. A third would start at 134 and need a taller box.
  int y = 22;
  for (const Entry& entry : entries) {
    QString suffix = QString::fromLatin1(entry.name);
    // The bytes behind constData() live only until the statement ends, which is enough because
    // place copies the name into a QString.
    picture(more, ("moreImage" + suffix).toLatin1().constData(), entry.picture, 10, y, 40);
    QLabel* name = text(more, ("moreNameLabel" + suffix).toLatin1().constData(), entry.title, 58, y);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    name->adjustSize();
    wrappingText(more, ("moreTextLabel" + suffix).toLatin1().constData(), entry.description, 58,
                 y + 18, 250);
    auto* link = place(new LinkLabel(windowText(Text::MoreInformation), more),
                       ("moreInfoLink" + suffix).toLatin1().constData(), 250, y);
    // The target is copied into the handler: entries is gone once this function returns, long
    // before a click. The link is connected here because no member keeps it.
    connect(link, &LinkLabel::linkClicked, this,
            [this, target = entry.moreInformation] { openTarget(target); });
    y += 56;
  }
  return page;
}
