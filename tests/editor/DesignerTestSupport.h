#pragma once

// A designer's canvas driven by real mouse and key events, with a small page
// painter of its own: it places the page as the viewer does and draws every
// object at its designed place with the selection's handles.

#include "../canvas/CanvasTestSupport.h"

#include "MvEditorPressHandler.h"
#include "MvModalAnswer.h"
#include "MvPageContext.h"
#include "MvPaginorView.h"
#include "MvQtRapObjects.h"
#include "MvViewerPagePainter.h"
#include "MvWait.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class DesignPagePainter : public MvPagePainter
{
public:
    void Paint(MvPaginorView& view, QPainter& painter, const QRect&) override
    {
        MvPageContext& g = view.PageGeometry();
        g.SetPageOffset(0, 0);
        MvViewerPagePainter::LayoutPageFrame(view);
        DrawPageSheet(painter, g.GetPageRect());
        for (const auto& object : view.Objects()->Objects())
            object->Draw(&painter, view.Objects(), &g);
        view.Selection().DrawHandles(&painter, view.Objects(), &g, false);
    }
};

// Shown, with no frame and no scroll bars, so that the viewport is the
// widget; the page is placed by a first paint.
inline std::unique_ptr<MvPaginorView> MakeDesignerCanvas(int width = 900, int height = 1200)
{
    auto view = std::make_unique<MvPaginorView>(nullptr, std::make_unique<DesignPagePainter>(),
                                                std::make_unique<MvEditorPressHandler>());
    view->setFrameShape(QFrame::NoFrame);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->resize(width, height);
    view->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    view->viewport()->grab();
    view->activateWindow();
    view->setFocus();
    return view;
}

// The first (or last) canvas pixel along one axis whose model coordinate in
// the band lies in [low, high]; the band's top-left corner is model (0, 0),
// and a row shared by two bands belongs to the band it is located in.
inline std::optional<int> PixelAlong(MvPaginorView& view, Qt::Orientation axis, int band, int low,
                                     int high, bool last = false)
{
    const MvPageContext& g = view.PageGeometry();
    const QRect rect = g.GetBandRect(band);
    const bool across = axis == Qt::Horizontal;
    std::optional<int> found;
    for (int v = across ? rect.left() : rect.top(); v <= (across ? rect.right() : rect.bottom()); ++v) {
        int model = 0;
        int inBand = -1;
        if (across)
            g.DeviceXToModel(v, model, band);
        else
            g.DeviceYToModel(v, model, band);
        if (model < low || model > high)
            continue;
        if (!across && !(g.BandAt(QPoint(rect.left() + 1, v), inBand) && inBand == band))
            continue;
        found = v;
        if (!last)
            break;
    }
    return found;
}

// A canvas point whose model point in the band lies in the ranges given:
// the first such pixel in each direction, or the last one.
inline QPoint CanvasPoint(MvPaginorView& view, int band, int xLow, int xHigh, int yLow, int yHigh,
                          bool last = false)
{
    const std::optional<int> x = PixelAlong(view, Qt::Horizontal, band, xLow, xHigh, last);
    const std::optional<int> y = PixelAlong(view, Qt::Vertical, band, yLow, yHigh, last);
    EXPECT_TRUE(x && y) << "no pixel for " << xLow << ".." << xHigh << ", " << yLow << ".." << yHigh;
    return QPoint(x.value_or(0), y.value_or(0));
}

// The canvas point of a model point in a band.
inline QPoint CanvasPointOf(MvPaginorView& view, int band, const QPoint& model)
{
    QPoint device;
    EXPECT_TRUE(view.PageGeometry().ModelPointToDevice(model, device, band));
    return device;
}

// A left-button drag on the viewport between two canvas points.
inline void Drag(MvPaginorView& view, const QPoint& from, const QPoint& to)
{
    QWidget* viewport = view.viewport();
    const QPoint a = view.CanvasToViewport(from);
    const QPoint b = view.CanvasToViewport(to);
    QTest::mouseMove(viewport, a);
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, a);
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(viewport, a + (b - a) * step / 4);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, b);
}

inline void Click(MvPaginorView& view, const QPoint& canvasPoint,
                  Qt::MouseButton button = Qt::LeftButton)
{
    const QPoint p = view.CanvasToViewport(canvasPoint);
    QTest::mouseMove(view.viewport(), p);
    QTest::mouseClick(view.viewport(), button, Qt::NoModifier, p);
}

// Answers the next popup menu from a timer: notes its entries, then walks
// to the chosen one with the Down key and takes it with Return (or closes
// the menu with Escape when the choice is empty).
class PopupAnswer : public QObject
{
public:
    struct Entry
    {
        QString text;
        bool separator = false;
        bool checkable = false;
        bool checked = false;
    };

    explicit PopupAnswer(QString choice) : m_Choice(std::move(choice))
    {
        m_Timer.setInterval(20);
        connect(&m_Timer, &QTimer::timeout, this, &PopupAnswer::Poll);
        m_Timer.start();
    }

    bool Seen() const { return m_Seen; }
    bool Chosen() const { return m_Chosen; }
    const std::vector<Entry>& Entries() const { return m_Entries; }
    const Entry* Find(const QString& text) const
    {
        for (const Entry& e : m_Entries)
            if (e.text == text)
                return &e;
        return nullptr;
    }

private:
    void Poll()
    {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible()) {
            if (++m_Ticks > 500)
                m_Timer.stop();
            return;
        }
        m_Timer.stop();
        m_Seen = true;
        for (QAction* action : menu->actions())
            m_Entries.push_back({action->text(), action->isSeparator(), action->isCheckable(),
                                 action->isChecked()});
        if (m_Choice.isEmpty()) {
            QTest::keyClick(menu, Qt::Key_Escape);
            return;
        }
        for (int i = 0; i < 2 * int(m_Entries.size()); ++i) {
            QTest::keyClick(menu, Qt::Key_Down);
            if (menu->activeAction() && menu->activeAction()->text() == m_Choice) {
                m_Chosen = true;
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        }
        QTest::keyClick(menu, Qt::Key_Escape);
    }

    QString m_Choice;
    QTimer m_Timer;
    int m_Ticks = 0;
    bool m_Seen = false;
    bool m_Chosen = false;
    std::vector<Entry> m_Entries;
};

// Answers modal boxes one after the other, each with its own action; notes
// the caption and text of each box it answered.
class ModalSequence : public QObject
{
public:
    explicit ModalSequence(std::vector<MvModalAnswer::Action> actions) : m_Actions(std::move(actions))
    {
        Next();
        m_Timer.setInterval(10);
        connect(&m_Timer, &QTimer::timeout, this, [this] {
            if (!m_Answers.empty() && m_Answers.back()->Seen() && m_Captions.size() < m_Answers.size()) {
                m_Captions.push_back(m_Answers.back()->Caption());
                m_Texts.push_back(m_Answers.back()->Text());
                Next();
            }
        });
        m_Timer.start();
    }
    // How many boxes were answered.
    int Count() const { return int(m_Captions.size()); }
    // Lets the timers note the last answers; false when fewer than n came.
    bool WaitFor(int n, int timeoutMs = 2000)
    {
        return MvWaitUntil([&] { return Count() >= n; }, timeoutMs);
    }
    const std::vector<QString>& Captions() const { return m_Captions; }
    const std::vector<QString>& Texts() const { return m_Texts; }

    // Types a text into an input dialog with real keys and presses OK.
    static MvModalAnswer::Action Type(const QString& text)
    {
        return [text](QWidget* box) {
            QWidget* target = box->focusWidget() ? box->focusWidget() : box;
            QTest::keyClicks(target, text);
            return MvModalAnswer::Press(QDialogButtonBox::AcceptRole)(box);
        };
    }

private:
    void Next()
    {
        if (m_Answers.size() >= m_Actions.size())
            return;
        // The box just answered may not be closed yet: the next answer leaves it alone.
        std::vector<QWidget*> skip;
        if (m_pLastBox)
            skip.push_back(m_pLastBox);
        MvModalAnswer::Action action = m_Actions[m_Answers.size()];
        m_Answers.push_back(std::make_unique<MvModalAnswer>(
            [this, action](QWidget* box) {
                m_pLastBox = box;
                return action(box);
            },
            skip));
    }

    std::vector<MvModalAnswer::Action> m_Actions;
    QPointer<QWidget> m_pLastBox;
    // Kept alive to the end: an answer may still be inside its own timer.
    std::vector<std::unique_ptr<MvModalAnswer>> m_Answers;
    QTimer m_Timer;
    std::vector<QString> m_Captions;
    std::vector<QString> m_Texts;
};
