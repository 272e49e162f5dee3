#pragma once

#include "MvGuiGlobals.h"
#include "MvPaginorView.h"
#include "MvQtRapObjects.h"
#include "MvReportLoading.h"
#include "MvTypeTable.h"
#include "MvViewerPagePainter.h"

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>
#include <QScrollBar>

#include <memory>

// A model rectangle from its edges, as Pos holds them.
inline QRect ModelRect(int left, int top, int right, int bottom)
{
    QRect r;
    r.setCoords(left, top, right, bottom);
    return r;
}

inline QRect PosOf(const MvRapObject& object) { return object.Pos.ToQRect(); }

// A new object of the canvas's report at a model rectangle of a band, at the
// end of the band's group.
template <typename T>
T* AddObject(MvPaginorView& view, int band, int left, int top, int right, int bottom)
{
    auto object = std::make_unique<T>();
    object->Localization.value = band;
    object->Pos.SetCoords(left, top, right, bottom);
    T* raw = object.get();
    view.Objects()->AddToBand(std::move(object));
    return raw;
}

// A viewer's canvas of a known viewport size: no frame, no scroll bars, so
// the viewport is the widget.
inline std::unique_ptr<MvPaginorView> MakeViewerCanvas(int width, int height)
{
    auto view = std::make_unique<MvPaginorView>(nullptr, std::make_unique<MvViewerPagePainter>());
    view->setFrameShape(QFrame::NoFrame);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->resize(width, height);
    return view;
}

inline MvViewerPagePainter& ViewerPages(MvPaginorView& view)
{
    return static_cast<MvViewerPagePainter&>(view.PagePainter());
}

// Opens a report for execution into the canvas as the viewer does.
inline bool LoadForViewer(MvPaginorView& view, const QString& path)
{
    return LoadReportForViewer(view, path, QStringLiteral("mvview")) == MvLoadOutcome::Loaded;
}

// Collects what a widget is asked to paint.
class PaintSpy : public QObject
{
public:
    explicit PaintSpy(QWidget* widget) : m_pWidget(widget) { widget->installEventFilter(this); }
    ~PaintSpy() override { m_pWidget->removeEventFilter(this); }

    // Delivers pending paints and returns what they covered since the last call.
    QRegion Take()
    {
        QApplication::processEvents();
        const QRegion painted = m_Painted;
        m_Painted = QRegion();
        return painted;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            m_Painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }

private:
    QWidget* m_pWidget;
    QRegion m_Painted;
};

// The report's globals back at their start values, for tests that change them.
struct GlobalsGuard
{
    GlobalsGuard() : paper(g_CurrentPaper), attributes(g_CurrentExeAttr) { InitTypeRegistry(); }
    ~GlobalsGuard()
    {
        g_CurrentPaper = paper;
        g_CurrentExeAttr = attributes;
        g_Zoom = 1.0f;
        g_DirectPointsDx = 50;
        g_DirectPointsDy = 50;
        g_DirectPoints = false;
        g_Modified = false;
    }
    MvPaper paper;
    MvExeAttr attributes;
};

// The toolbar's font globals put back after a test of typing, and a caret
// that does not blink meanwhile, so that pixels can be compared.
class TypingGlobalsGuard
{
public:
    TypingGlobalsGuard() { QApplication::setCursorFlashTime(0); }
    ~TypingGlobalsGuard()
    {
        QApplication::setCursorFlashTime(m_iFlashTime);
        g_FontName = m_sFontName;
        g_FontStyle = m_sFontStyle;
        g_FontSize = m_iFontSize;
        g_FontColor = m_oFontColor;
        g_FontBgdColor = m_oFontBgdColor;
    }
    TypingGlobalsGuard(const TypingGlobalsGuard&) = delete;
    TypingGlobalsGuard& operator=(const TypingGlobalsGuard&) = delete;

private:
    int m_iFlashTime = QApplication::cursorFlashTime();
    QString m_sFontName = g_FontName;
    QString m_sFontStyle = g_FontStyle;
    int m_iFontSize = g_FontSize;
    QColor m_oFontColor = g_FontColor;
    MvColor m_oFontBgdColor = g_FontBgdColor;
};
