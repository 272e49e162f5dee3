#pragma once

#include <QPoint>
#include <QRect>

#include <functional>
#include <memory>

class MvPaper;
class MvRect;
class QPaintDevice;
class QPixmap;

// Band codes of page objects; model coordinates are relative to the top-left
// corner of the object's band.
enum MvBand { BandHeader = 0, BandFooter = 1, BandBody = 2 };

// Where model units (0.01 mm) meet device pixels: the device scale, the paper
// and its bands on the device, the slice of the body strip that the current
// page shows, and what happens when a new page begins. Every conversion adds
// 0.5 and truncates toward zero. Device rectangles have inclusive corners;
// header and body, and body and footer, share their border row.
class MvPageContext
{
public:
    // Called by NewPage with this context and the pass's argument (its painter).
    using NewPageCallback = std::function<void(MvPageContext*, void*)>;

    MvPageContext();
    ~MvPageContext();
    MvPageContext(const MvPageContext&) = delete;
    MvPageContext& operator=(const MvPageContext&) = delete;

    // Set-up.
    void SetDevice(QPaintDevice* device);
    void SetDeviceZoomed(float zoom, QPaintDevice* device);
    // All in millimetres; a turned paper comes with width and height exchanged.
    // A value beyond MaxPaperMm either way (a damaged file, a bound value)
    // counts as that limit, so that no sum of them on a device overflows.
    static constexpr int MaxPaperMm = 100000;
    void SetPaper(int width, int height, int left, int right, int top, int bottom, int header,
                  int footer);
    // The report's paper, turned when it is not upright.
    void SetPaper(const MvPaper& paper);
    // The sheet on the device; rebuilds the bands and resets the body window.
    void SetPageRect(int x, int y, int w, int h);
    void ClearRects();
    // 1: the body is cut into pages; 0: continuous design view (builds the markers).
    void SetPrinting(int flag);
    int GetPrinting() const { return m_Printing; }
    // Starts page 1 and switches printing on.
    void SetNewPageCallback(NewPageCallback callback);
    void SetPageOffset(int x, int y);
    QPoint GetPageOffset() const { return QPoint(m_OffsetX, m_OffsetY); }
    // 1 when the report was loaded for execution.
    void SetRunFlag(int flag) { m_RunFlag = flag; }
    int GetRunFlag() const { return m_RunFlag; }
    // Design-time frames and markers show only outside pagination and runs.
    bool ShowsDesignMarks() const { return m_Printing == 0 && m_RunFlag != 1; }

    // Pages.
    void ResetPageWindow();
    // Moves the body window down by its height and, when notify is set, calls
    // the callback. False when the window has no height and so cannot advance.
    bool NewPage(void* argument, bool notify);
    int GetPageNumber() const { return m_PageNumber; }
    // Moves the window by n - 1 of its heights from where it stands.
    void SetPageWindow(int n);
    bool TopOnPage(const MvRect& pos) const;
    bool BottomOnPage(const MvRect& pos) const;
    // The same for the edge's coordinate alone.
    bool TopOnPage(int top) const { return top < m_BodyWindow.bottom(); }
    bool BottomOnPage(int bottom) const { return bottom < m_BodyWindow.bottom(); }
    // Whether the paper leaves a body of positive height, so that pagination
    // can advance; a layout without one must be refused.
    bool HasBody() const;

    // Conversions.
    int ToDeviceX(int model) const;
    int ToDeviceY(int model) const;
    int MmToDeviceX(int mm) const;
    int MmToDeviceY(int mm) const;
    int ToModelX(int px) const;
    int ToModelY(int px) const;
    bool ModelPointToDevice(const QPoint& model, QPoint& device, int band) const;
    bool ModelRectToDevice(const QRect& model, QRect& device, int band) const;
    void DeviceDeltaToModel(int dx, int dy, QPoint& model) const;
    bool IsInBand(const QPoint& device) const;
    bool BandAt(const QPoint& device, int& band) const;
    bool DevicePointToModel(const QPoint& device, QPoint& model, int& band) const;
    bool DeviceRectToModel(const QRect& device, QRect& model, int& band) const;
    bool DeviceXToModel(int x, int& model, int band) const;
    bool DeviceYToModel(int y, int& model, int band) const;

    // State.
    float GetScaleX() const { return m_ScaleX; }
    float GetScaleY() const { return m_ScaleY; }
    int GetPaperWidth() const { return m_PaperWidth; }
    int GetPaperHeight() const { return m_PaperHeight; }
    int GetLeftMargin() const { return m_LeftMargin; }
    int GetRightMargin() const { return m_RightMargin; }
    int GetTopMargin() const { return m_TopMargin; }
    int GetBottomMargin() const { return m_BottomMargin; }
    int GetHeaderHeight() const { return m_HeaderHeight; }
    int GetFooterHeight() const { return m_FooterHeight; }
    const QRect& GetPageRect() const { return m_PageRect; }
    const QRect& GetBodyRect() const { return m_BodyRect; }
    const QRect& GetHeaderRect() const { return m_HeaderRect; }
    const QRect& GetFooterRect() const { return m_FooterRect; }
    // The rectangle of a band code; an empty rectangle for any other code.
    QRect GetBandRect(int band) const;
    // Model units.
    const QRect& GetBodyWindow() const { return m_BodyWindow; }
    // Markers of repeating containers, built for the design view.
    const QPixmap* GetHorizontalMarker() const { return m_HorizontalMarker.get(); }
    const QPixmap* GetVerticalMarker() const { return m_VerticalMarker.get(); }

private:
    const QRect* BandRect(int band) const;

    std::unique_ptr<QPixmap> m_HorizontalMarker;
    std::unique_ptr<QPixmap> m_VerticalMarker;
    float m_ScaleX = 0.0f;
    float m_ScaleY = 0.0f;
    int m_PaperWidth = 0;
    int m_PaperHeight = 0;
    int m_LeftMargin = 0;
    int m_RightMargin = 0;
    int m_HeaderHeight = 0;
    int m_FooterHeight = 0;
    int m_TopMargin = 0;
    int m_BottomMargin = 0;
    QRect m_PageRect;
    QRect m_BodyRect;
    QRect m_HeaderRect;
    QRect m_FooterRect;
    int m_OffsetX = 0;
    int m_OffsetY = 0;
    NewPageCallback m_NewPageCallback;
    int m_Printing = 1;
    int m_PageNumber = 1;
    QRect m_BodyWindow;
    int m_RunFlag = 0;
    int m_BodyMm = 0;  // paper height less margins, header and footer
};
