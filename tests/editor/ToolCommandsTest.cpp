// The designer's tool and attribute commands behind its toolbars and menus,
// worked by clicks on the real buttons, menu keys and the keyboard on the
// combos, with their effect on the canvas, the selected object and the
// current attributes.
#include "EditorWindowSupport.h"

#include "MvShapes.h"

#include <QFontDatabase>

#include <functional>
#include <iterator>

namespace {

// GoogleTest builds a new fixture for each test, so each one begins with its own opened editor and
// adds the objects it needs through the helpers below.
class ToolCommands : public EditorWindowTest
{
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        OpenEditor();
    }

    // Places an object in a band and hands its ownership to the view's object list. The raw
    // pointer is taken before the move, because the unique_ptr is empty afterwards. It stays
    // usable only as long as the list keeps the object.
    template <typename T>
    T* Add(std::unique_ptr<T> object, int band, const QRect& model)
    {
        T* raw = object.get();
        object->Localization.value = band;
        // QRect's right() and bottom() are one less than left plus width and top plus height:
        // QRect(2000, 2000, 4000, 2000) gives the corners 2000, 2000 and 5999, 3999.
        object->Pos.SetCoords(model.left(), model.top(), model.right(), model.bottom());
        View().Objects()->AddToBand(std::move(object));
        Settle();
        return raw;
    }
    MvFillRect* AddRect() { return Add(std::make_unique<MvFillRect>(), BandBody, QRect(2000, 2000, 4000, 2000)); }
    // The object goes into the list first and gets its words second, since the run needs a font
    // that lives in that list. The local font is only the pattern to look up or add; the run gets
    // the address of the list's entry. The second Settle() covers the change made by the run.
    MvText* AddText(const QString& words)
    {
        MvText* text = Add(std::make_unique<MvText>(), BandBody, QRect(2000, 6000, 8000, 1500));
        MvFontAttr font;
        font.FontName.value = QStringLiteral("DejaVu Sans");
        font.FontSize.value = 12;
        text->AppendRun(words, &*View().Objects()->FindOrAddFont(font, nullptr), View().Objects(), -1);
        Settle();
        return text;
    }
    // Selects with the selection tool, by a click inside the object.
    void Select(const MvRapObject& object)
    {
        // A click on the tool that is already on would switch it off, so the button is clicked
        // only when needed.
        if (!Window().m_pBtnSelectObject->isChecked())
            ClickButton(Window().m_pBtnSelectObject);
        // The click lands 300 model units in from the top left corner, such as 2300, 2300 for the
        // shape from AddRect(). An object must be larger than that both ways, with nothing else
        // over the point.
        const QRect r = object.Pos.ToQRect();
        ClickModel(object.Localization.value, QPoint(r.left() + 300, r.top() + 300));
        // A failing ASSERT leaves only this helper: the failure is recorded and the calling test
        // runs on.
        ASSERT_TRUE(View().Selection().HasSingleSelection());
        // Compares addresses, so another object with equal contents does not pass.
        ASSERT_EQ(View().Selection().CurrentObject()->get(), &object);
    }

    // The order here is what the indexes in kTools and the results of ToolsOn() refer to. The
    // index is not checked and must be 0 to 10; a new button also needs the loop limit in
    // ToolsOn() raised.
    QToolButton* ToolButton(int i) const
    {
        const MainPaginorWindow& w = *m_pWindow;
        QToolButton* const buttons[] = {w.m_pBtnSelectObject, w.m_pBtnSelectObjects, w.m_pBtnComplex, w.m_pBtnText,
                                        w.m_pBtnEditText,     w.m_pBtnPicture,       w.m_pBtnLine,    w.m_pBtnRectangle,
                                        w.m_pBtnCircle,       w.m_pBtnBarcode,       w.m_pBtnPageNumber};
        return buttons[i];
    }
    // Which tool buttons are on.
    std::vector<int> ToolsOn() const
    {
        std::vector<int> on;
        for (int i = 0; i < 11; ++i) {
            if (ToolButton(i)->isChecked())
                on.push_back(i);
        }
        return on;
    }
    // The shape is read from the viewport, the widget the mouse is over, not from the scroll area
    // around it.
    Qt::CursorShape CanvasCursor() { return View().viewport()->cursor().shape(); }
};

// One tool with what the tests expect once it is on. The button and menu tests share these rows.
struct ToolRow
{
    const char* name;
    int button;  // in toolbar order
    // Compared with what the view's ToolMode() returns.
    int mode;
    Qt::CursorShape cursor;
    Qt::Key menuKey;  // Qt::Key_unknown: an item without a key
};

// The button number of each row equals its position, and both follow the array in ToolButton().
const ToolRow kTools[] = {
    {"Select object", 0, ToolSelectObject, Qt::ArrowCursor, Qt::Key_J},
    {"Select objects", 1, ToolSelectObjects, Qt::CrossCursor, Qt::Key_unknown},
    {"Complex object", 2, ToolComplex, Qt::CrossCursor, Qt::Key_C},
    {"Text object", 3, ToolCreateText, Qt::CrossCursor, Qt::Key_T},
    {"Edit text", 4, ToolEditText, Qt::IBeamCursor, Qt::Key_E},
    {"Picture object", 5, ToolPicture, Qt::CrossCursor, Qt::Key_U},
    {"Line object", 6, ToolLine, Qt::CrossCursor, Qt::Key_L},
    {"Rectangle object", 7, ToolRectangle, Qt::CrossCursor, Qt::Key_R},
    {"Circle object", 8, ToolCircle, Qt::CrossCursor, Qt::Key_I},
    {"Barcode object", 9, ToolBarcode, Qt::CrossCursor, Qt::Key_B},
    {"Page number object", 10, ToolPageNumber, Qt::CrossCursor, Qt::Key_M},
};

}  // namespace

TEST_F(ToolCommands, EachToolButtonSwitchesItsToolOnAndASecondClickOff)
{
    const MvFillRect* rect = AddRect();
    // Every tool after another one: the one before goes off.
    ClickButton(Window().m_pBtnPageNumber);
    for (const ToolRow& tool : kTools) {
        SCOPED_TRACE(tool.name);
        ClickButton(ToolButton(tool.button));
        // Comparing the whole list checks two things at once: this button is on and the other ten
        // are off.
        EXPECT_EQ(ToolsOn(), std::vector<int>{tool.button});
        EXPECT_EQ(View().ToolMode(), tool.mode);
        EXPECT_EQ(CanvasCursor(), tool.cursor);

        // A second click on the active tool: no tool, the arrow, nothing selected.
        View().Selection().SelectObject(std::next(View().Objects()->Begin(), 0));
        // Without a selection at this point, the last check in the loop would pass even if the
        // click deselected nothing.
        ASSERT_TRUE(View().Selection().HasSingleSelection());
        ClickButton(ToolButton(tool.button));
        EXPECT_TRUE(ToolsOn().empty());
        EXPECT_EQ(View().ToolMode(), int(ToolNone));
        EXPECT_EQ(CanvasCursor(), Qt::ArrowCursor);
        EXPECT_FALSE(View().Selection().HasSingleSelection());
    }
    // Switching through the tools must neither create nor delete an object; the rectangle is still
    // the only one.
    EXPECT_EQ(View().Objects()->Objects().size(), 1u);
    EXPECT_EQ(rect->Localization.value, int(BandBody));
}

TEST_F(ToolCommands, MenuItemsSwitchTheirToolOnAndLeaveItOn)
{
    for (const ToolRow& tool : kTools) {
        SCOPED_TRACE(tool.name);
        // The second pass chooses the item while its tool is on. A toolbar button would switch off
        // here, but the menu item must leave the same button, mode and cursor: for the text tool,
        // ToolsOn() is {3} both times.
        for (int time = 0; time < 2; ++time) {
            if (tool.menuKey == Qt::Key_unknown) {
                // "Select object&s" gave Ctrl+S to saving; its item is chosen from the menu.
                QAction* item = MenuItem(MenuNamed("&Edit"), QStringLiteral("Select object&s"));
                ASSERT_NE(item, nullptr);
                item->trigger();
            } else {
                Press(tool.menuKey);
            }
            EXPECT_EQ(ToolsOn(), std::vector<int>{tool.button}) << time;
            EXPECT_EQ(View().ToolMode(), tool.mode) << time;
            EXPECT_EQ(CanvasCursor(), tool.cursor) << time;
        }
    }
}

TEST_F(ToolCommands, EditTextEndsTheTextToolAndItsCaret)
{
    MvText* text = AddText(QStringLiteral("Caret"));
    ClickButton(Window().m_pBtnEditText);
    // The text object starts at 2000, 6000, so this point lies inside it and the click sets the
    // caret.
    ClickModel(BandBody, QPoint(2300, 6400));
    ASSERT_TRUE(View().Caret().IsVisible());
    ASSERT_TRUE(View().Selection().TextCursor().IsActive());

    // The text tool deselects; editing text again ends it.
    Press(Qt::Key_T);
    EXPECT_FALSE(View().Caret().IsVisible());
    Press(Qt::Key_E);
    EXPECT_EQ(ToolsOn(), std::vector<int>{4});
    EXPECT_EQ(View().ToolMode(), int(ToolEditText));
    EXPECT_FALSE(View().Caret().IsVisible());
    // Typing edits nothing until a text is clicked.
    TypeOnCanvas(QStringLiteral("xy"));
    EXPECT_EQ(text->GetText(), QStringLiteral("Caret"));
}

TEST_F(ToolCommands, OneAlignmentButtonIsAlwaysOnAndAppliesToTheSelectedText)
{
    MvText* text = AddText(QStringLiteral("Aligned words"));
    Select(*text);
    MainPaginorWindow& w = Window();
    // The position in this array is the alignment value: 0 left, 1 center, 2 right, 3 justify.
    QToolButton* const buttons[] = {w.m_pBtnAlignLeft, w.m_pBtnAlignCenter, w.m_pBtnAlignRight, w.m_pBtnAlignJustify};
    // Each value differs from the one before it, so each click has to change something. Ending on
    // 0 leaves the left button on for the last part of the test.
    for (int align : {2, 1, 3, 0}) {
        SCOPED_TRACE(align);
        // Cleared on each pass; otherwise the flag set by the first click would satisfy the check
        // for the later ones.
        g_Modified = false;
        ClickButton(buttons[align]);
        EXPECT_EQ(g_TextAlign, align);
        EXPECT_EQ(text->Aligin.value, align);
        for (int other = 0; other < 4; ++other)
            EXPECT_EQ(buttons[other]->isChecked(), other == align) << other;
        // No undo record holds the change: the report is marked changed.
        EXPECT_TRUE(g_Modified);
        EXPECT_FALSE(View().HasUndo());
    }
    // The button that is on stays on and applies again.
    text->Aligin.value = 2;
    // The left button is still on while the object was set to 2 behind its back. The value going
    // from 2 to 0 shows that the click was applied and not ignored.
    ClickButton(w.m_pBtnAlignLeft);
    EXPECT_TRUE(w.m_pBtnAlignLeft->isChecked());
    EXPECT_EQ(text->Aligin.value, 0);
}

TEST_F(ToolCommands, LineAndFillColoursFromTheirDialogsToggleAndBars)
{
    MvFillRect* rect = AddRect();
    MainPaginorWindow& w = Window();
    // The rows point straight at the globals and at the rectangle's members, so the rectangle must
    // stay in the list until the loop ends.
    const struct
    {
        const char* name;
        QToolButton* chooser;
        QToolButton* transparency;
        MvToolColorButton* bar;
        MvColor* global;
        MvColor* object;
    } rows[] = {
        {"border", w.m_pBtnBorderColor, w.m_pBtnBorderTransparent, w.m_pBorderColorBar, &g_LineColor, &rect->Color},
        {"background", w.m_pBtnBgdColor, w.m_pBtnBgdTransparent, w.m_pBgdColorBar, &g_BgdColor, &rect->BgdColor},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Drops the steps left by the previous row, so that the HasUndo() checks below speak for
        // this row alone.
        View().ClearUndo();
        // Also serves as the colour the rectangle is expected to return to after undo, so the test
        // relies on a new rectangle's colours being equal to the globals at the start.
        const QColor before = row.global->Color.ToQColor();

        // The toggle with nothing selected changes the global and the two buttons only.
        View().DeselectAll();
        ClickButton(row.transparency);
        EXPECT_TRUE(row.global->IsTransparent.value);
        EXPECT_TRUE(row.transparency->isChecked());
        EXPECT_TRUE(row.bar->IsTransparent());
        // Transparency is kept apart from the colour: the bar still holds the old colour while it
        // is switched on.
        EXPECT_EQ(row.bar->Color(), before);
        EXPECT_FALSE(View().HasUndo());
        EXPECT_FALSE(row.object->IsTransparent.value);
        ClickButton(row.transparency);
        EXPECT_FALSE(row.global->IsTransparent.value);
        EXPECT_FALSE(row.transparency->isChecked());
        EXPECT_FALSE(row.bar->IsTransparent());

        // A colour chosen in the dialog goes to the global, the bar and the
        // selected object, by an undo step.
        Select(*rect);
        {
            // The answer is set up before the click that opens the dialog, and the braces end it
            // before the next one is made.
            MvModalAnswer answer(ChooseColor(QColor(200, 30, 40)));
            ClickButton(row.chooser);
            ASSERT_TRUE(answer.Answered());
            EXPECT_EQ(answer.ParentWidget(), &w);
        }
        EXPECT_EQ(row.global->Color.ToQColor(), QColor(200, 30, 40));
        EXPECT_EQ(row.bar->Color(), QColor(200, 30, 40));
        EXPECT_EQ(row.object->Color.ToQColor(), QColor(200, 30, 40));
        EXPECT_TRUE(View().HasUndo());
        // Undo takes back the object's colour only. The global keeps 200, 30, 40, which the checks
        // after the cancelled dialog rely on.
        Press(Qt::Key_Z);
        EXPECT_EQ(row.object->Color.ToQColor(), before);

        // Cancelled: nothing changes.
        {
            // An invalid QColor stands for a cancelled dialog.
            MvModalAnswer answer(ChooseColor(QColor()));
            ClickButton(row.chooser);
            ASSERT_TRUE(answer.Answered());
        }
        EXPECT_EQ(row.global->Color.ToQColor(), QColor(200, 30, 40));
        EXPECT_EQ(row.object->Color.ToQColor(), before);

        // The bar applies the current colour again.
        Select(*rect);
        // The object has its old colour here and the global has the chosen one, so a match
        // afterwards can only come from this click.
        ClickButton(row.bar);
        EXPECT_EQ(row.object->Color.ToQColor(), QColor(200, 30, 40));
    }
}

TEST_F(ToolCommands, LineWidthAndStyleApplyToTheSelectedShapeAndMarkTheReport)
{
    MvFillRect* rect = AddRect();
    Select(*rect);
    // The item index counts from 0 and the value from 1: item 4 gives size 5, and item 2 of the
    // style combo gives style 3.
    ChooseItem(Window().m_oLineSize, 4);
    EXPECT_EQ(g_LineSize, 5);
    // The global holds the size as chosen, while the shape stores it converted to model units.
    EXPECT_EQ(rect->Thickness.value, View().PageGeometry().ToModelX(5));
    EXPECT_TRUE(g_Modified);
    EXPECT_FALSE(View().HasUndo());
    ChooseItem(Window().m_oLineStyle, 2);
    EXPECT_EQ(g_LineStyle, 3);
    EXPECT_EQ(rect->PenStyle.value, 3);
    // The canvas takes the keys again.
    EXPECT_TRUE(View().viewport()->hasFocus());

    // New shapes take both.
    ClickButton(Window().m_pBtnRectangle);
    // The drag runs well below the first rectangle, which ends at 3999, and so draws on an empty
    // part of the band.
    DragModel(BandBody, QPoint(2000, 8000), QPoint(6000, 10000));
    ASSERT_EQ(View().Objects()->Objects().size(), 2u);
    // The new shape is expected at the end of the list.
    const auto* created = dynamic_cast<const MvFillRect*>(View().Objects()->Objects().back().get());
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->PenStyle.value, 3);
    EXPECT_EQ(created->Thickness.value, View().PageGeometry().ToModelX(5));
}

TEST_F(ToolCommands, ChangesWithoutUndoAreNotLostAfterASave)
{
    MvText* text = AddText(QStringLiteral("Changed without undo"));
    // Gives the report a file before the first save, so that the save key has somewhere to write.
    Window().SetReportPath(Path("changed.mvr"));
    const struct
    {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"line width", [&] { ChooseItem(Window().m_oLineSize, 3); }},
        {"line style", [&] { ChooseItem(Window().m_oLineStyle, 1); }},
        {"alignment", [&] { ClickButton(Window().m_pBtnAlignRight); }},
        {"text background", [&] { Window().FontBgdColorTr(); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        Press(Qt::Key_S);
        // The save must have cleared the flag, or the check after the change would prove nothing.
        ASSERT_FALSE(g_Modified);
        ASSERT_FALSE(View().HasUndo());
        Select(*text);
        c.change();
        EXPECT_TRUE(g_Modified);
        // Closing asks before the change is lost.
        MvModalAnswer answer(MvModalAnswer::Press(QMessageBox::No));
        // The answer No lets the close go ahead, which hides the window. It is shown again below
        // because the next row needs it exposed for its keys and clicks.
        EXPECT_TRUE(Window().close());
        EXPECT_TRUE(answer.Answered());
        EXPECT_EQ(answer.Text(), QStringLiteral("Do you want to save the changes you made?"));
        Window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window()));
    }
}

TEST_F(ToolCommands, ZoomStepsCarryOneCheckMarkAndRefresh)
{
    MainPaginorWindow& w = Window();
    // The reference for all later heights; it assumes that the editor opens at 100 %.
    const QSize at100 = View().ContentsSize();
    const struct
    {
        int item;
        // These factors are exact in binary, so the test can compare them for equality.
        float zoom;
    } steps[] = {{2, 2.0f}, {0, 0.5f}, {4, 4.0f}, {3, 3.0f}, {1, 1.0f}, {1, 1.0f}};
    PaintSpy spy(View().viewport());
    for (const auto& step : steps) {
        SCOPED_TRACE(step.zoom);
        // Empties the spy, so that what it holds after the trigger was painted because of this
        // step. The repeated last step depends on this.
        spy.Take();
        // The items have no keys: chosen from the open menu.
        w.m_aZoomItemIds[size_t(step.item)]->trigger();
        EXPECT_EQ(g_Zoom, step.zoom);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(w.m_aZoomItemIds[size_t(i)]->isChecked(), i == step.item) << i;
        // Also 100 % while it is marked refreshes the canvas.
        EXPECT_FALSE(spy.Take().isEmpty());
        View().viewport()->repaint();
        // Rounding grows with the zoom, and so does the tolerance: 1 at 0.5 and 8 at 4.0.
        EXPECT_NEAR(View().ContentsSize().height(), at100.height() * step.zoom, 2 * step.zoom);
    }
    // The steps beyond the menu's set the zoom and mark no item.
    w.WindowSize800();
    EXPECT_EQ(g_Zoom, 8.0f);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(w.m_aZoomItemIds[size_t(i)]->isChecked()) << i;
    // New starts at 100 %.
    Press(Qt::Key_N);
    EXPECT_EQ(g_Zoom, 1.0f);
    EXPECT_TRUE(w.m_aZoomItemIds[1]->isChecked());
}

TEST_F(ToolCommands, DirectPointsShowAndHideTheGrid)
{
    QAction* item = Window().m_iDirectPointsItem;
    // Counts the pixels with a gray value below 100; each comparison adds 0 or 1.
    const auto dark = [&] {
        const QImage shot = View().viewport()->grab().toImage();
        int dots = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                dots += qGray(shot.pixel(x, y)) < 100;
        return dots;
    };
    const int without = dark();
    item->trigger();
    EXPECT_TRUE(g_DirectPoints);
    EXPECT_TRUE(item->isChecked());
    const int with = dark();
    // The margin of 1000 pixels keeps a few stray dark pixels from passing for the grid.
    EXPECT_GT(with, without + 1000);
    EXPECT_TRUE(View().viewport()->grab().save(ScreenshotPath(QStringLiteral("editor-direct-points.png"))));
    item->trigger();
    EXPECT_FALSE(g_DirectPoints);
    EXPECT_FALSE(item->isChecked());
    // The count must match exactly, so nothing else on the canvas may change between the first and
    // the last shot.
    EXPECT_EQ(dark(), without);
}

TEST_F(ToolCommands, FontCombosSetTheFontOfNewText)
{
    MainPaginorWindow& w = Window();
    // A family after the first with more than one style.
    int family = -1;
    // The search starts at 1 so that choosing the family moves the combo off its first item, and
    // it stops at the first match. The machine needs such a font installed, or the assertion below
    // fails.
    for (int i = 1; i < w.m_oFontName->count() && family < 0; ++i) {
        const QString name = w.m_oFontName->itemText(i);
        if (QFontDatabase::styles(name).size() > 1 && !QFontDatabase::pointSizes(name).isEmpty())
            family = i;
    }
    ASSERT_GE(family, 0);
    ChooseItem(w.m_oFontName, family);
    EXPECT_EQ(g_FontName, w.m_oFontName->itemText(family));
    QStringList styles;
    for (int i = 0; i < w.m_oFontStyle->count(); ++i)
        styles << w.m_oFontStyle->itemText(i);
    ASSERT_EQ(styles.size(), QFontDatabase::styles(g_FontName).size());
    // Choosing a family also chooses the first of its styles.
    EXPECT_EQ(g_FontStyle, styles[0]);
    EXPECT_TRUE(View().viewport()->hasFocus());

    ChooseItem(w.m_oFontStyle, 1);
    EXPECT_EQ(g_FontStyle, styles[1]);
    // The sizes are not filled again for the style.
    const int sizes = w.m_oFontSize->count();
    // With a single size, the last item would also be the first, and choosing it would show
    // nothing.
    ASSERT_GT(sizes, 1);
    ChooseItem(w.m_oFontSize, sizes - 1);
    EXPECT_EQ(g_FontSize, w.m_oFontSize->itemText(sizes - 1).toInt());
    EXPECT_TRUE(View().viewport()->hasFocus());

    // The colour for new text, from its dialog.
    {
        MvModalAnswer answer(ChooseColor(QColor(10, 120, 30)));
        ClickButton(w.findChild<QToolButton*>(QStringLiteral("FontColorButton")));
        ASSERT_TRUE(answer.Answered());
    }
    EXPECT_EQ(g_FontColor, QColor(10, 120, 30));

    // The combos follow the font at the caret without choosing anything again.
    const int lastSize = g_FontSize;
    // Both combos are moved to their first items and the globals are then set directly. The combos
    // now lag behind, so SyncFontCombos() has real work to do.
    ChooseItem(w.m_oFontStyle, 0);
    ChooseItem(w.m_oFontSize, 0);
    g_FontStyle = styles[1];
    g_FontSize = lastSize;
    w.SyncFontCombos();
    EXPECT_EQ(w.m_oFontName->currentIndex(), family);
    EXPECT_EQ(w.m_oFontStyle->currentIndex(), 1);
    EXPECT_EQ(w.m_oFontSize->currentIndex(), sizes - 1);
    // Moving the combos must not run their choose handling, which would write to these globals
    // again.
    EXPECT_EQ(g_FontStyle, styles[1]);
    EXPECT_EQ(g_FontSize, lastSize);

    // A family the font database does not list keeps the style and size it
    // was given, shown as they are.
    g_FontName = QStringLiteral("No such family at all");
    w.FillFontStyles();
    w.FillFontSizes();
    EXPECT_EQ(w.m_oFontStyle->count(), 1);
    EXPECT_EQ(w.m_oFontStyle->currentText(), styles[1]);
    EXPECT_EQ(g_FontStyle, styles[1]);
    EXPECT_EQ(w.m_oFontSize->count(), 1);
    EXPECT_EQ(w.m_oFontSize->currentText(), QString::number(lastSize));
    EXPECT_EQ(g_FontSize, lastSize);
}

TEST_F(ToolCommands, ClipboardUndoAndRedoKeys)
{
    MvFillRect* rect = AddRect();
    Select(*rect);
    Press(Qt::Key_Insert);
    Press(Qt::Key_Insert, Qt::ShiftModifier);
    // The count goes 2, 1, 2: pasting adds a rectangle, undo removes it and redo brings it back.
    EXPECT_EQ(View().Objects()->Objects().size(), 2u);
    Press(Qt::Key_Z);
    EXPECT_EQ(View().Objects()->Objects().size(), 1u);
    Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(View().Objects()->Objects().size(), 2u);
}
