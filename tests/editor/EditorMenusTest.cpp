// mvedit's menus and toolbars as the window builds them: texts, keys, icons,
// What's This texts, object names, the combos' items and the state they
// start in.
#include "EditorWindowSupport.h"

#include <QFontDatabase>
#include <QRegularExpression>
#include <QSet>

#include <set>
#include <vector>

namespace {

// The toolbar's own buttons, without its extension button.
QList<QWidget*> BarWidgets(QToolBar* bar)
{
    // The list follows the order of the bar's actions, so index i is the i-th control from the
    // start of the bar, and the tests below rely on that. QToolBar gives a separator a widget of
    // its own, so a separator added to a bar would be counted here and shift the positions after
    // it.
    QList<QWidget*> widgets;
    for (QAction* action : bar->actions()) {
        if (QWidget* widget = bar->widgetForAction(action))
            widgets << widget;
    }
    return widgets;
}

// One expected tool button. The single string is compared with the object name, the text and the
// tooltip, so the row suits buttons where all three are the same; the file bar and the font colour
// button differ there and are checked by hand.
struct ButtonRow
{
    const char* text;  // also the object name
    bool toggle;
};

// Compares a bar with its rows position by position, so a swapped pair fails as much as a missing
// button. It has to return void because the ASSERT macros leave by a plain return, and they end
// this function, not the test that called it.
void ExpectButtons(QToolBar* bar, const std::vector<ButtonRow>& rows)
{
    ASSERT_NE(bar, nullptr);
    const QList<QWidget*> widgets = BarWidgets(bar);
    // The sizes must agree before the loop indexes widgets by row. The cast to qsizetype keeps
    // both sides signed.
    ASSERT_EQ(widgets.size(), qsizetype(rows.size())) << bar->objectName().toStdString();
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].text);
        auto* button = qobject_cast<QToolButton*>(widgets[qsizetype(i)]);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->objectName(), QString::fromLatin1(rows[i].text));
        EXPECT_EQ(button->text(), QString::fromLatin1(rows[i].text));
        EXPECT_EQ(button->toolTip(), QString::fromLatin1(rows[i].text));
        EXPECT_EQ(button->isCheckable(), rows[i].toggle);
        EXPECT_FALSE(button->icon().isNull());
        // A QToolBar hides the buttons that don't fit and offers them behind its extension button.
        // This therefore also checks that the bar has room for the button at the window size
        // OpenEditor sets, 1100 by 1500 unless told otherwise.
        EXPECT_TRUE(button->isVisible());
    }
}

using EditorMenus = EditorWindowTest;

}  // namespace

TEST_F(EditorMenus, MenuBarAndEveryMenu)
{
    MainPaginorWindow& window = OpenEditor();
    const QList<QAction*> bar = window.menuBar()->actions();
    // Six menus and two separators. The count is asserted first because the loop reads bar[0] to
    // bar[7].
    ASSERT_EQ(bar.size(), 8);
    // A null title stands for a separator: positions 4 and 6, on either side of &Report.
    const char* const titles[] = {"&File", "&Edit", "&Insert", "&View", nullptr, "&Report", nullptr, "&Help"};
    for (int i = 0; i < 8; ++i) {
        if (titles[i])
            EXPECT_EQ(bar[i]->text(), QString::fromLatin1(titles[i]));
        else
            EXPECT_TRUE(bar[i]->isSeparator()) << i;
    }

    // A row without a text stands for a separator, as the null titles do in the menu bar above.
    const MenuRow separator{nullptr, {}, false, {}};
    ExpectMenu(MenuNamed("&File"), {{"&New", QKeySequence("Ctrl+N"), false, {}},
                                    separator,
                                    {"&Open", QKeySequence("Ctrl+O"), true, kOpenText},
                                    {"&Save", QKeySequence("Ctrl+S"), true, kSaveText},
                                    {"Save &as...", QKeySequence("Ctrl+A"), false, kSaveText},
                                    separator,
                                    {"&Print", QKeySequence("Ctrl+P"), true, kPrintText},
                                    separator,
                                    {"&Quit", QKeySequence("Ctrl+Q"), false, {}}});
    // Copy and Paste go by Ctrl+Ins and Shift+Ins here, because Ctrl+C belongs to &Complex in the
    // Insert menu. Ctrl+A is taken too, by Save as.
    ExpectMenu(MenuNamed("&Edit"), {{"Undo", QKeySequence("Ctrl+Z"), false, {}},
                                    {"Redo", QKeySequence("Ctrl+Shift+Z"), false, {}},
                                    separator,
                                    {"Copy", QKeySequence("Ctrl+Ins"), false, {}},
                                    {"Paste", QKeySequence("Shift+Ins"), false, {}},
                                    separator,
                                    {"Select ob&ject", QKeySequence("Ctrl+J"), true, {}},
                                    // Ctrl+S is the save key alone.
                                    {"Select object&s", QKeySequence(), true, {}},
                                    {"&Edit text", QKeySequence("Ctrl+E"), true, {}}});
    // The keys follow the letter after the ampersand: Pict&ure has Ctrl+U, C&ircle Ctrl+I, Page
    // nu&mber Ctrl+M. A new letter in a text therefore calls for a new key, which must still be
    // free in the whole window.
    ExpectMenu(MenuNamed("&Insert"), {{"&Complex", QKeySequence("Ctrl+C"), true, {}},
                                      {"&Text", QKeySequence("Ctrl+T"), true, {}},
                                      {"Pict&ure", QKeySequence("Ctrl+U"), true, {}},
                                      {"&Line", QKeySequence("Ctrl+L"), true, {}},
                                      {"&Rectangle", QKeySequence("Ctrl+R"), true, {}},
                                      {"C&ircle", QKeySequence("Ctrl+I"), true, {}},
                                      {"&Barcode", QKeySequence("Ctrl+B"), true, {}},
                                      {"Page nu&mber", QKeySequence("Ctrl+M"), true, {}}});
    ExpectMenu(MenuNamed("&View"), {{"&Size", QKeySequence(), false, {}},
                                    {"Direct points", QKeySequence(), false, {}}});
    // The zoom steps are a submenu hanging on the &Size action. MenuItem compares the whole action
    // text, so the ampersand is part of the name to look for.
    ExpectMenu(MenuItem(MenuNamed("&View"), "&Size")->menu(), {{"50%", QKeySequence(), false, {}},
                                                               {"100%", QKeySequence(), false, {}},
                                                               {"200%", QKeySequence(), false, {}},
                                                               {"300%", QKeySequence(), false, {}},
                                                               {"400%", QKeySequence(), false, {}}});
    ExpectMenu(MenuNamed("&Report"), {{"&Edit script", QKeySequence(), false, {}},
                                      separator,
                                      {"Refresh report", QKeySequence("F5"), false, {}},
                                      {"Execute report", QKeySequence("Ctrl+F5"), false, {}},
                                      separator,
                                      {"Attributes", QKeySequence("Shift+F9"), false, {}}});
    ExpectMenu(MenuNamed("&Help"), {{"&About", QKeySequence("F1"), false, {}}});

    // Every key reaches one command: none is given twice.
    std::multiset<QString> keys;
    // The search goes through all descendants of the window, so an action outside the menus that
    // carries a shortcut is counted as well. A multiset is needed because a set would swallow the
    // very duplicates looked for.
    for (QAction* action : window.findChildren<QAction*>()) {
        if (!action->shortcut().isEmpty())
            keys.insert(action->shortcut().toString());
    }
    for (const QString& key : keys)
        EXPECT_EQ(keys.count(key), 1u) << key.toStdString();
    // The sum of the tables above: 6 keys in File, 6 in Edit, 8 in Insert, 3 in Report and 1 in
    // Help. A command added with a key has to raise this number too.
    EXPECT_EQ(keys.size(), 24u);
}

// Besides the widgets this reads globals such as g_LineSize and g_FontName, which outlive a
// window. EditorWindowTest::TearDown sets the line size and style back to 1, so that a test that
// changed them doesn't disturb the start values expected here.
TEST_F(EditorMenus, ToolbarsTheirControlsAndHowTheyStart)
{
    MainPaginorWindow& window = OpenEditor();
    // The bars come in the order of the window's child list, normally the order they were created
    // in. The rest of the test addresses them as bars[0] to bars[4], so building them in another
    // order breaks it even if they look the same on screen.
    const QList<QToolBar*> bars = window.findChildren<QToolBar*>();
    ASSERT_EQ(bars.size(), 5);
    // Object name, then title. The comparison minds upper and lower case, and some pairs differ in
    // nothing else, as "Align Bar" and "Align bar".
    const char* const names[][2] = {{"File operations", "File Operations"},
                                    {"Report operations", "Report operations"},
                                    {"Report GDI", "Report GDI"},
                                    {"Align Bar", "Align bar"},
                                    {"Line Bar", "Line bar"}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(bars[i]->objectName(), QString::fromLatin1(names[i][0]));
        EXPECT_EQ(bars[i]->windowTitle(), QString::fromLatin1(names[i][1]));
    }
    EXPECT_EQ(window.m_pOperationsBar, bars[1]);
    EXPECT_EQ(window.m_pGdiBar, bars[2]);
    EXPECT_EQ(window.m_pAlignBar, bars[3]);
    EXPECT_EQ(window.m_pLineBar, bars[4]);

    // The file bar saves where the viewer's saves as.
    const QList<QWidget*> file = BarWidgets(bars[0]);
    ASSERT_EQ(file.size(), 3);
    const char* const fileButtons[][2] = {{"Open file", "Open File"},
                                          {"Save file", "Save File"},
                                          {"Print file", "Print File"}};
    // The same constants as in the File menu's rows, so a button and its menu command must explain
    // themselves in the same words.
    const QString fileTexts[] = {kOpenText, kSaveText, kPrintText};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(file[i]->objectName(), QString::fromLatin1(fileButtons[i][0]));
        EXPECT_EQ(static_cast<QToolButton*>(file[i])->text(), QString::fromLatin1(fileButtons[i][1]));
        EXPECT_EQ(file[i]->whatsThis(), fileTexts[i]);
    }

    ExpectButtons(bars[1], {{"Select object", true}, {"Select objects", true}, {"Complex object", true},
                            {"Text object", true}, {"Edit text", true}, {"Picture object", true},
                            {"Line object", true}, {"Rectangle object", true}, {"Circle object", true},
                            {"Barcode object", true}, {"Page number object", true}});
    const QList<QWidget*> operations = BarWidgets(bars[1]);
    // In the order of the rows just checked, which ties each member to its name: position 4 must
    // be both "Edit text" and m_pBtnEditText.
    QToolButton* const tools[] = {window.m_pBtnSelectObject, window.m_pBtnSelectObjects, window.m_pBtnComplex,
                                  window.m_pBtnText, window.m_pBtnEditText, window.m_pBtnPicture,
                                  window.m_pBtnLine, window.m_pBtnRectangle, window.m_pBtnCircle,
                                  window.m_pBtnBarcode, window.m_pBtnPageNumber};
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(operations[i], tools[i]) << i;
        EXPECT_FALSE(tools[i]->isChecked()) << i;
    }
    // The canvas has to agree with the buttons: none is pressed, so no tool is active.
    EXPECT_EQ(View().ToolMode(), int(ToolNone));

    // The font combos, then the font colour button.
    const QList<QWidget*> gdi = BarWidgets(bars[2]);
    ASSERT_EQ(gdi.size(), 4);
    QComboBox* const combos[] = {window.m_oFontName, window.m_oFontSize, window.m_oFontStyle};
    const char* const comboNames[] = {"m_oFontName", "m_oFontSize", "m_oFontStyle"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(gdi[i], combos[i]);
        EXPECT_EQ(combos[i]->objectName(), QString::fromLatin1(comboNames[i]));
        EXPECT_FALSE(combos[i]->isEditable());
    }
    auto* fontColor = qobject_cast<QToolButton*>(gdi[3]);
    ASSERT_NE(fontColor, nullptr);
    EXPECT_EQ(fontColor->objectName(), QStringLiteral("FontColorButton"));
    // Polish for font colour.
    EXPECT_EQ(fontColor->toolTip(), QStringLiteral("Kolor czcionki"));
    EXPECT_FALSE(fontColor->isCheckable());
    // An exact list: the icon holds one image of 22 by 22 pixels. A missing image would give an
    // empty list and fail as well.
    EXPECT_EQ(fontColor->icon().availableSizes(), QList<QSize>{QSize(22, 22)});

    // Every family of the system once, the first one shown with its styles
    // and sizes; which style comes first is the font combos' own test.
    QStringList shown;
    for (int i = 0; i < window.m_oFontName->count(); ++i)
        shown << window.m_oFontName->itemText(i);
    QStringList families = QFontDatabase::families();
    // Qt writes a family that several foundries supply as "Name [Foundry]". Cutting the bracket at
    // the end turns "Name [A]" and "Name [B]" into two equal entries, of which removeDuplicates
    // keeps the first, so the order of the database stays.
    for (QString& family : families)
        family.remove(QRegularExpression(QStringLiteral(" \\[[^\\]]*\\]$")));
    families.removeDuplicates();
    // families[0] is read below, so a machine without fonts must stop here.
    ASSERT_FALSE(families.isEmpty());
    EXPECT_EQ(shown, families);
    EXPECT_EQ(window.m_oFontName->currentIndex(), 0);
    EXPECT_EQ(g_FontName, families[0]);
    QStringList styles;
    for (int i = 0; i < window.m_oFontStyle->count(); ++i)
        styles << window.m_oFontStyle->itemText(i);
    const QStringList known = QFontDatabase::styles(g_FontName);
    // Compared as sets, because the combo moves a regular style to the front while the database
    // keeps its own order.
    EXPECT_EQ(QSet<QString>(styles.begin(), styles.end()), QSet<QString>(known.begin(), known.end()));
    EXPECT_EQ(window.m_oFontStyle->currentIndex(), 0);
    EXPECT_EQ(g_FontStyle, styles.value(0));
    // The sizes depend on family and style, so they are asked for with the globals checked just
    // before. The value(0) calls give an empty string or 0 for an empty list, where an index would
    // be out of range.
    const QList<int> sizes = QFontDatabase::pointSizes(g_FontName, g_FontStyle);
    ASSERT_EQ(window.m_oFontSize->count(), sizes.size());
    for (int i = 0; i < sizes.size(); ++i)
        EXPECT_EQ(window.m_oFontSize->itemText(i), QString::number(sizes[i]));
    EXPECT_EQ(g_FontSize, sizes.value(0));

    ExpectButtons(bars[3], {{"Align left", true}, {"Align center", true}, {"Align right", true},
                            {"Align justify", true}});
    // ExpectButtons checks that the buttons can be toggled, not which one is down. At the start
    // that is the left one alone.
    EXPECT_TRUE(window.m_pBtnAlignLeft->isChecked());
    EXPECT_FALSE(window.m_pBtnAlignCenter->isChecked());
    EXPECT_FALSE(window.m_pBtnAlignRight->isChecked());
    EXPECT_FALSE(window.m_pBtnAlignJustify->isChecked());
    EXPECT_EQ(window.m_pBtnAlignLeft->icon().availableSizes(), QList<QSize>{QSize(16, 14)});

    const QList<QWidget*> line = BarWidgets(bars[4]);
    ASSERT_EQ(line.size(), 8);
    // For tool buttons the name is also the tooltip. The toggle value of the two combos isn't
    // compared, since they fail the cast to QToolButton in the loop and are checked for place and
    // name alone.
    const struct
    {
        QWidget* member;
        const char* name;
        bool toggle;
    } lineControls[] = {
        {window.m_pBtnBorderColor, "Border color", false},
        {window.m_pBtnBorderTransparent, "Transparency of border color", true},
        {window.m_pBorderColorBar, "Change border color of selected object", false},
        {window.m_pBtnBgdColor, "Background color", false},
        {window.m_pBtnBgdTransparent, "Transparency of background color", true},
        {window.m_pBgdColorBar, "Change background color of selected object", false},
        {window.m_oLineSize, "LineSizeComboBox", false},
        {window.m_oLineStyle, "LineStyleComboBox", false},
    };
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(lineControls[i].name);
        EXPECT_EQ(line[i], lineControls[i].member);
        EXPECT_EQ(line[i]->objectName(), QString::fromLatin1(lineControls[i].name));
        if (auto* button = qobject_cast<QToolButton*>(line[i])) {
            EXPECT_EQ(button->toolTip(), QString::fromLatin1(lineControls[i].name));
            EXPECT_EQ(button->isCheckable(), lineControls[i].toggle);
            EXPECT_FALSE(button->isChecked());
        }
    }
    EXPECT_EQ(window.m_pBtnBorderColor->icon().availableSizes(), QList<QSize>{QSize(18, 18)});
    EXPECT_EQ(window.m_pBtnBorderTransparent->icon().availableSizes(), QList<QSize>{QSize(16, 18)});
    // Black border and white background, both opaque, which fits the transparency buttons found
    // unpressed above. TearDown restores the same values in g_LineColor and g_BgdColor.
    EXPECT_EQ(window.m_pBorderColorBar->Color(), QColor(0, 0, 0));
    EXPECT_FALSE(window.m_pBorderColorBar->IsTransparent());
    EXPECT_EQ(window.m_pBgdColorBar->Color(), QColor(255, 255, 255));
    EXPECT_FALSE(window.m_pBgdColorBar->IsTransparent());
    // A bar, not its label: as wide as the buttons beside it.
    for (MvToolColorButton* bar : {window.m_pBorderColorBar, window.m_pBgdColorBar})
        EXPECT_LE(bar->sizeHint().width(), window.m_pBtnBorderColor->sizeHint().width())
            << bar->objectName().toStdString();
    QStringList widths;
    for (int i = 0; i < window.m_oLineSize->count(); ++i)
        widths << window.m_oLineSize->itemText(i);
    EXPECT_EQ(widths, (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}));
    EXPECT_EQ(window.m_oLineSize->currentText(), QStringLiteral("1"));
    EXPECT_EQ(g_LineSize, 1);
    QStringList lineStyles;
    for (int i = 0; i < window.m_oLineStyle->count(); ++i)
        lineStyles << window.m_oLineStyle->itemText(i);
    EXPECT_EQ(lineStyles, (QStringList{"Solid line", "Dash line", "Dash dot line", "Dash dot dot line"}));
    EXPECT_EQ(window.m_oLineStyle->currentText(), QStringLiteral("Solid line"));
    // The global isn't the combo's index: "Solid line" is item 0 while g_LineStyle is 1.
    EXPECT_EQ(g_LineStyle, 1);

    // 100 % carries the check mark; the grid of direct points is off.
    for (int i = 0; i < 9; ++i) {
        QAction* item = window.m_aZoomItemIds[size_t(i)];
        // The array has nine slots for five zoom steps: slots 0 to 4 must hold an action and slots
        // 5 to 8 must be null. The check mark belongs to slot 1, after the 50% of slot 0.
        EXPECT_EQ(item != nullptr, i < 5) << i;
        if (item)
            EXPECT_EQ(item->isChecked(), i == 1) << i;
    }
    EXPECT_EQ(window.m_pZoomMenu, MenuItem(MenuNamed("&View"), "&Size")->menu());
    EXPECT_EQ(window.m_pViewMenu, MenuNamed("&View"));
    ASSERT_NE(window.m_iDirectPointsItem, nullptr);
    EXPECT_TRUE(window.m_iDirectPointsItem->isCheckable());
    EXPECT_FALSE(window.m_iDirectPointsItem->isChecked());

    const QString shot = ScreenshotPath(QStringLiteral("editor-toolbars.png"));
    // Keeps the top 120 pixels of the window as a picture to look at. The check covers the saving
    // of the file, not what it shows.
    EXPECT_TRUE(window.grab(QRect(0, 0, window.width(), 120)).save(shot));
}
