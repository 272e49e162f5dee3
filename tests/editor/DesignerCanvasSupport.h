#pragma once

// The canvas tests' globals guard and paint spy serve the designer too.
#include "../canvas/CanvasTestSupport.h"

#include "MvComplex.h"
#include "MvEditSteps.h"
#include "MvEditorPagePainter.h"
#include "MvEditorPressHandler.h"
#include "MvGuiGlobals.h"
#include "MvPaginorView.h"
#include "MvQtRapObjects.h"
#include "MvShapes.h"
#include "MvXorPreview.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <memory>

// The designer's canvas of a known viewport size (no frame, no scroll bars:
// the viewport is the widget), in the selection tool, its page placed by a
// first paint.
inline std::unique_ptr<MvPaginorView> MakeDesignerCanvas(int width = 1000, int height = 1200,
                                                         int mode = ToolSelectObject)
{
    auto view = std::make_unique<MvPaginorView>(nullptr, std::make_unique<MvEditorPagePainter>(),
                                                std::make_unique<MvEditorPressHandler>());
    view->setFrameShape(QFrame::NoFrame);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->resize(width, height);
    view->SetToolMode(mode);
    view->viewport()->grab();
    return view;
}

// A rectangle shape at a model rectangle of a band.
inline std::unique_ptr<MvRapObject> MakeRect(int l, int t, int r, int b, int band = BandBody)
{
    auto rect = std::make_unique<MvFillRect>();
    rect->Pos.SetCoords(l, t, r, b);
    rect->Localization.value = band;
    return rect;
}

// The container "Rows" at a model rectangle.
inline std::unique_ptr<MvComplex> MakeRows(int l, int t, int r, int b)
{
    auto complex = std::make_unique<MvComplex>(QStringLiteral("Rows"));
    complex->Pos.SetCoords(l, t, r, b);
    return complex;
}

// Creates an object on the canvas as the creation tools do: through the undo history.
inline MvRapObject* Create(MvPaginorView& view, std::unique_ptr<MvRapObject> object)
{
    MvRapObject* raw = object.get();
    view.AddUndo(UndoInsertObject, UndoFreeObject, std::move(object));
    return raw;
}

// The canvas rectangle of an object.
inline QRect CanvasRect(MvPaginorView& view, const MvRapObject& object)
{
    QRect r;
    view.PageGeometry().ModelRectToDevice(object.Pos.ToQRect(), r, object.Localization.value);
    return r;
}

// The canvas point of a model point in a band.
inline QPoint CanvasPoint(MvPaginorView& view, const QPoint& model, int band = BandBody)
{
    QPoint p;
    view.PageGeometry().ModelPointToDevice(model, p, band);
    return p;
}

// Real mouse events on the canvas's viewport, at canvas points. Each event
// carries the buttons held after it, as the window system sends them.
class CanvasMouse
{
public:
    explicit CanvasMouse(MvPaginorView& view) : m_View(view) {}

    void Hover(const QPoint& canvas) { Send(QEvent::MouseMove, canvas, Qt::NoButton); }
    void Press(const QPoint& canvas, Qt::MouseButton button = Qt::LeftButton)
    {
        m_Held |= button;
        Send(QEvent::MouseButtonPress, canvas, button);
    }
    void MoveTo(const QPoint& canvas) { Send(QEvent::MouseMove, canvas, Qt::NoButton); }
    void Release(const QPoint& canvas, Qt::MouseButton button = Qt::LeftButton)
    {
        m_Held &= ~Qt::MouseButtons(button);
        Send(QEvent::MouseButtonRelease, canvas, button);
    }
    // Hover to the start, press, move there in a few steps, release.
    void Drag(const QPoint& from, const QPoint& to, Qt::MouseButton button = Qt::LeftButton)
    {
        Hover(from);
        Press(from, button);
        for (int step = 1; step <= 3; ++step)
            MoveTo(from + (to - from) * step / 3);
        Release(to, button);
    }
    void Click(const QPoint& canvas, Qt::MouseButton button = Qt::LeftButton)
    {
        Hover(canvas);
        Press(canvas, button);
        Release(canvas, button);
    }

private:
    void Send(QEvent::Type type, const QPoint& canvas, Qt::MouseButton button)
    {
        QWidget* viewport = m_View.viewport();
        const QPointF local(m_View.CanvasToViewport(canvas));
        QMouseEvent event(type, local, viewport->mapToGlobal(local), button, m_Held,
                          Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }

    MvPaginorView& m_View;
    Qt::MouseButtons m_Held;
};

// A key pressed and released on the canvas's viewport.
inline void Key(MvPaginorView& view, Qt::Key key)
{
    QTest::keyClick(view.viewport(), key);
}

// A rectangle shape whose canvas rectangle is the one given (its top-left
// corner decides the band).
inline MvRapObject* CreateAtCanvas(MvPaginorView& view, const QRect& canvas)
{
    QRect model;
    int band = 0;
    view.PageGeometry().DeviceRectToModel(canvas, model, band);
    return Create(view, MakeRect(model.left(), model.top(), model.right(), model.bottom(), band));
}

// A paper whose body starts at the page's top-left corner: no left or top
// margin, no header. On a canvas no wider than the page and its 60-pixel
// border the body then starts at canvas (30, 30).
inline void PaperWithoutTopLeftMargins()
{
    g_CurrentPaper.LeftMargin.value = 0;
    g_CurrentPaper.TopMargin.value = 0;
    g_CurrentPaper.HeaderSize.value = 0;
}

// Closes every popup menu that opens while it lives, counting them.
class PopupWatch : public QObject
{
public:
    PopupWatch()
    {
        m_Timer.setInterval(10);
        QObject::connect(&m_Timer, &QTimer::timeout, [this] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                ++m_iOpened;
                popup->close();
            }
        });
        m_Timer.start();
    }
    int Opened() const { return m_iOpened; }

private:
    QTimer m_Timer;
    int m_iOpened = 0;
};

// The position of an object in the container's list, -1 when it is not there.
inline int ListIndex(MvPaginorView& view, const MvRapObject* object)
{
    int i = 0;
    for (const auto& o : view.Objects()->Objects()) {
        if (o.get() == object)
            return i;
        ++i;
    }
    return -1;
}

inline const MvRapObject* Current(MvPaginorView& view)
{
    MvSelectionManager& s = view.Selection();
    return s.HasSingleSelection() ? s.CurrentObject()->get() : nullptr;
}

// The rectangle handle `kind` has on the canvas now, null when there is none.
inline QRect HandleRect(MvPaginorView& view, int kind, const MvRapObject* object = nullptr)
{
    for (const MvSelectionHandle& h : view.Selection().Handles())
        if (h.kind == kind && (!object || h.object->get() == object))
            return h.rect;
    return QRect();
}

// The centre of a handle, where a press grabs it.
inline QPoint HandlePoint(MvPaginorView& view, int kind, const MvRapObject* object = nullptr)
{
    return HandleRect(view, kind, object).center();
}
