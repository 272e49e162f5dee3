#pragma once

// The designer's main window as mvedit builds it, driven by real mouse and
// key events: toolbar buttons clicked, menu keys pressed, combos worked with
// the keyboard, drags on the canvas's viewport at model points.

#include "../app/WindowTestSupport.h"
#include "../canvas/CanvasTestSupport.h"

#include "MvEditorVariant.h"
#include "MvObjectStream.h"
#include "MvPageContext.h"
#include "MvScreenshots.h"
#include "MvToolColorButton.h"

#include <QColorDialog>
#include <QComboBox>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

class EditorWindowTest : public WindowTest
{
protected:
    void TearDown() override
    {
        WindowTest::TearDown();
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
    void DragModel(int band, const QPoint& from, const QPoint& to) { DragModel(band, from, band, to); }
    // The same from a point of one band to a point of another.
    void DragModel(int fromBand, const QPoint& from, int toBand, const QPoint& to)
    {
        QWidget* viewport = View().viewport();
        const QPoint a = ViewportPoint(fromBand, from);
        const QPoint b = ViewportPoint(toBand, to);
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
    QMenu* MenuNamed(const QString& title) { return ::MenuNamed(Window(), title); }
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
    TypingGlobalsGuard m_Typing;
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

// Clicks a radio button of a tabbed dialog, its page chosen first as the
// user would; false when the dialog has no such button.
inline bool ClickRadioOnItsPage(QWidget* dialog, const char* name)
{
    auto* radio = dialog->findChild<QRadioButton*>(QString::fromLatin1(name));
    if (!radio)
        return false;
    for (QTabWidget* tabs : dialog->findChildren<QTabWidget*>()) {
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->widget(i)->isAncestorOf(radio))
                tabs->setCurrentIndex(i);
        }
    }
    // A radio button takes clicks on its indicator and label, at its left.
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
    return radio->isChecked();
}

// A report file read as it is stored: no exchange, no layout.
struct StoredReport
{
    explicit StoredReport(const QString& path)
    {
        report.AttachObjects(std::make_unique<MvQtRapObjects>());
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        MvObjectStream stream(&file, report.GetObjects(), &report, &context);
        MvFileHeader header;
        header.Read(*stream.GetDataStream());
        read = header.IsValid() && report.ReadBinary(stream);
    }
    const MvRapObjectList& Objects() { return report.GetObjects()->Objects(); }

    MvRaport report{QString(), QString()};
    MvPageContext context;
    bool read = false;
};
