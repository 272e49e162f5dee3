#pragma once

// The designer's main window as mvedit builds it, driven by real mouse and
// key events: toolbar buttons clicked, menu keys pressed, combos worked with
// the keyboard, drags on the canvas's viewport at model points.

#include "../app/WindowTestSupport.h"
#include "../canvas/CanvasTestSupport.h"

#include "MvEditorVariant.h"
#include "MvScreenshots.h"
#include "MvToolColorButton.h"

#include <QColorDialog>
#include <QComboBox>
#include <QToolBar>
#include <QToolButton>

class EditorWindowTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // A steady caret: it does not blink while pixels are compared.
        m_iFlashTime = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0);
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        QApplication::setCursorFlashTime(m_iFlashTime);
        g_FontName = m_sFontName;
        g_FontStyle = m_sFontStyle;
        g_FontSize = m_iFontSize;
        g_FontColor = m_oFontColor;
        g_FontBgdColor = m_oFontBgdColor;
        g_TextAlign = 0;
        g_LineColor = MvColor(QColor(0, 0, 0), false);
        g_BgdColor = MvColor(QColor(255, 255, 255), false);
        g_LineSize = 1;
        g_LineStyle = 1;
        g_DirectPoints = false;
    }

    // The designer's window, shown at a size that holds a whole A4 design page.
    MainPaginorWindow& OpenEditor(QSize size = QSize(1100, 1500))
    {
        MainPaginorWindow& window = OpenWindow(&m_Editor);
        window.resize(size);
        Settle();
        return window;
    }

    // Lets the window lay out and paint, which places the design page.
    void Settle()
    {
        QApplication::processEvents();
        View().viewport()->repaint();
        QApplication::processEvents();
    }

    void ClickButton(QToolButton* button)
    {
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Picks a combo's item with the keyboard, as the user does: the combo
    // takes the focus, Home goes to the first item, Down to the one wanted.
    void ChooseItem(QComboBox* combo, int index)
    {
        ASSERT_NE(combo, nullptr);
        Window().activateWindow();
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(combo, Qt::Key_Down);
        ASSERT_EQ(combo->currentIndex(), index);
    }

    // The viewport point of a model point in a band.
    QPoint ViewportPoint(int band, const QPoint& model)
    {
        QPoint canvas;
        EXPECT_TRUE(View().PageGeometry().ModelPointToDevice(model, canvas, band));
        return View().CanvasToViewport(canvas);
    }

    // A left-button drag between two model points of a band.
    void DragModel(int band, const QPoint& from, const QPoint& to)
    {
        QWidget* viewport = View().viewport();
        const QPoint a = ViewportPoint(band, from);
        const QPoint b = ViewportPoint(band, to);
        QTest::mouseMove(viewport, a);
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, a);
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(viewport, a + (b - a) * step / 4);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, b);
    }

    void ClickModel(int band, const QPoint& model, Qt::MouseButton button = Qt::LeftButton)
    {
        const QPoint p = ViewportPoint(band, model);
        QTest::mouseMove(View().viewport(), p);
        QTest::mouseClick(View().viewport(), button, Qt::NoModifier, p);
    }

    // Types on the canvas, as keys with their text.
    void TypeOnCanvas(const QString& text) { QTest::keyClicks(View().viewport(), text); }

    // The menu of the menu bar with that title, and its item with that text.
    QMenu* MenuNamed(const QString& title)
    {
        for (QAction* action : Window().menuBar()->actions()) {
            if (action->menu() && action->text() == title)
                return action->menu();
        }
        return nullptr;
    }
    QAction* MenuItem(QMenu* menu, const QString& text)
    {
        if (!menu)
            return nullptr;
        for (QAction* action : menu->actions()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }

    MvEditorVariant m_Editor;

private:
    int m_iFlashTime = 0;
    QString m_sFontName = g_FontName;
    QString m_sFontStyle = g_FontStyle;
    int m_iFontSize = g_FontSize;
    QColor m_oFontColor = g_FontColor;
    MvColor m_oFontBgdColor = g_FontBgdColor;
};

// Answers a colour dialog with the colour given, or cancels it for an invalid one.
inline MvModalAnswer::Action ChooseColor(const QColor& color)
{
    return [color](QWidget* box) {
        auto* dialog = qobject_cast<QColorDialog*>(box);
        if (!dialog)
            return false;
        if (!color.isValid())
            return MvModalAnswer::Press(QDialogButtonBox::RejectRole)(box);
        dialog->setCurrentColor(color);
        return MvModalAnswer::Press(QDialogButtonBox::AcceptRole)(box);
    };
}
